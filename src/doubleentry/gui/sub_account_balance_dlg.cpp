/*
 * Extends the account-range dialog with a choice of output dimension and one code filter per
 * dimension, for the balance table of a multi-dimensional account. A change of the account text
 * reloads the account record and rebuilds the labels, the filters and the output list from it.
 * SaveData reads the base dialog's controls by number, checks the dates and the account, and only
 * then writes the conditions. The base dialog is started from a request derived from the same
 * conditions, but the results go back through the conditions.
 */
#include "doubleentry/gui/sub_account_balance_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "books/account_range.h"
#include "doubleentry/ck_km.h"
#include "foundation/db/sql_value.h"
#include "foundation/jetsql/jet_translate.h"
#include "shell/period_calendar.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/records/qv_data.h"
#include "foundation/text_helpers.h"
#include "ui/ui_kit.h"

using qvui::Q;
using qvui::S;

qvbooks::AccountRangeRequest CSubAccountBalanceDlg::RequestFor(const qvde::SubBalanceConditions& c) {
  qvbooks::AccountRangeRequest r;
  r.chartFlag = 1;
  r.startDate = c.startDate;
  r.endDate = c.endDate;
  r.account = c.account;
  r.levels = c.levels;
  r.includeUnreviewed = c.includeUnreviewed ? 1 : 0;
  r.ownAccount = 1;
  r.dropFlat = c.dropFlat ? 1 : 0;
  r.dropIdle = c.dropIdle ? 1 : 0;
  r.closingOnly = c.balanceOnly;
  // The year is the first four characters of the start date, so 2024-03-01 gives 2024; a shorter
  // text gives an empty year.
  r.year = c.startDate.size() >= 4 ? c.startDate.substr(0, 4) : std::string();
  return r;
}

CSubAccountBalanceDlg::CSubAccountBalanceDlg(CQvDatabase& db, qvde::SubBalanceConditions& conditions,
                                             qvbooks::AccountRangeRequest& request, QWidget* parent)
    : CAccountRangeDlg(db, request, kDialogId, parent), db_(db), conditions_(conditions), request_(request) {
  setWindowTitle(QStringLiteral("打开余额及发生额表"));
  auto* box = new QGroupBox(QStringLiteral("子目输出模式"), this);
  auto* grid = new QGridLayout(box);
  output_ = new QComboBox(box);
  output_->setObjectName(QStringLiteral("1178"));
  grid->addWidget(output_, 0, 0, 1, 3);
  for (int i = 0; i < 5; ++i) {
    const auto d = static_cast<std::size_t>(i);
    labels_[d] = new QLabel(box);
    items_[d] = new QLineEdit(box);
    items_[d]->setObjectName(QString::number(1181 + i));
    items_[d]->setMaxLength(20);
    // Only digits can be entered, because the dimension's mark is added by the code and is not
    // typed.
    items_[d]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), items_[d]));
    picks_[d] = new QPushButton(QStringLiteral("…"), box);
    picks_[d]->setAutoDefault(false);
    grid->addWidget(labels_[d], 1 + i, 0);
    grid->addWidget(items_[d], 1 + i, 1);
    grid->addWidget(picks_[d], 1 + i, 2);
    connect(picks_[d], &QPushButton::clicked, this, [this, i] { PickItem(i); });
  }
  // Index 1 places the box after the first item of the base dialog's vertical layout.
  if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout())) layout->insertWidget(1, box);
  if (auto* account = qobject_cast<QLineEdit*>(Control(1080)))
    connect(account, &QLineEdit::textChanged, this, [this] { OnAccountChanged(); });
}

void CSubAccountBalanceDlg::OnInitDialog() {
  CAccountRangeDlg::OnInitDialog();
  for (std::size_t d = 0; d < 5; ++d) {
    const std::string& code = conditions_.codes[d];
    // Stored codes begin with the dimension's mark, which is not shown: "205" appears as "05", and
    // a mark alone appears as an empty field.
    items_[d]->setText(Q(code.size() > 1 ? code.substr(1) : std::string()));
  }
  // This comes after the codes are filled in, so that those of dimensions the account does not use
  // are cleared again.
  OnAccountChanged();
}

void CSubAccountBalanceDlg::OnAccountChanged() {
  const auto* edit = qobject_cast<QLineEdit*>(Control(1080));
  const std::string code = edit == nullptr ? std::string() : TrimChars(S(edit->text()), " ");
  account_ = CZwSubt(CZwSubt::kAccounts);
  // A failed load is followed by a fresh record, so nothing of a partly loaded or earlier account
  // is left to enable a dimension.
  if (code.empty() || !account_.LoadMultiDimAccount(code, &db_)) account_ = CZwSubt(CZwSubt::kAccounts);
  output_->clear();
  int selected = -1;
  bool any = false;
  for (int i = 0; i < 5; ++i) {
    const auto d = static_cast<std::size_t>(i);
    const bool used = !account_.K(i).empty();
    std::string name;
    if (used) {
      int method = 0;
      CCkKm::LoadGroupInfo(TextToInt(account_.K(i), 0), method, name, db_);
    }
    const std::string numeral = IntToChineseDigits(i + 1);
    // The fallback label counts from 1, while the output entry below begins with the index from 0:
    // the second dimension without a name is "&2.第二子目" here and "1 第二子目" in the list.
    labels_[d]->setText(Q(name.empty() ? FormatString("&%d.第%s子目", i + 1, numeral.c_str())
                                       : FormatString("&%d.%s", i + 1, name.c_str())));
    if (!used) items_[d]->clear();
    items_[d]->setEnabled(used);
    picks_[d]->setEnabled(used);
    if (!used) continue;
    any = true;
    output_->addItem(Q(name.empty() ? FormatString("%d 第%s子目", i, numeral.c_str())
                                    : FormatString("%d %s", i, name.c_str())));
    // The position in the list is kept, not the dimension, because unused dimensions have no
    // entry. With dimensions 0 and 2 in use, a stored dimension 2 selects position 1.
    if (i == conditions_.outputDimension) selected = output_->count() - 1;
  }
  // If the stored dimension is not used by this account, the index stays -1 and SaveData asks for
  // a choice.
  output_->setCurrentIndex(selected);
  output_->setEnabled(any);
}

void CSubAccountBalanceDlg::PickItem(int dimension) {
  const std::string mark = account_.K(dimension);
  if (mark.empty()) return;
  const auto d = static_cast<std::size_t>(dimension);
  // The first true opens the table for picking with groups allowed, so a filter may be a whole
  // group as well as a single item.
  CSubAccountTableDlg table(db_, 1, mark + S(items_[d]->text()), true, false, this);
  if (table.exec() == QDialog::Accepted) items_[d]->setText(Q(table.state.currentCode));
  items_[d]->setFocus();
}

bool CSubAccountBalanceDlg::SaveData() {
  // The base dialog's date check; the account is checked here (a multi-dimensional
  // account has no sub-accounts and is still accepted).
  auto text = [this](int id) {
    const auto* e = qobject_cast<QLineEdit*>(Control(id));
    // A control that is absent reads as empty text, and in the next helper as not checked.
    return e == nullptr ? std::string() : S(e->text());
  };
  auto checked = [this](int id) {
    const auto* b = qobject_cast<QAbstractButton*>(Control(id));
    return b != nullptr && b->isChecked();
  };
  qvbooks::AccountRangeInput input;
  input.startYear = text(1072);
  input.startMonth = text(1073);
  input.startDay = text(1074);
  input.endYear = text(1075);
  input.endMonth = text(1076);
  input.endDay = text(1077);
  input.account = text(1080);
  input.closingOnly = checked(1002);
  // The range is checked against the start boundary of period 1 and the end boundary of period 12
  // in the year file.
  const qvbooks::AccountRangeVerdict verdict =
      qvbooks::CheckAccountRange(input, CPeriodCalendar::GetBoundaryText(db_, 1, false),
                                 CPeriodCalendar::GetBoundaryText(db_, 12, true));
  if (!verdict.Accepted()) {
    ShowMessage(verdict.message, MessageIcon::Error);
    if (QWidget* focus = Control(verdict.focus)) focus->setFocus();
    return false;
  }
  const std::string code = TrimChars(input.account, " ");
  CZwSubt probe(CZwSubt::kAccounts);
  // The account is loaded into a separate record, so a refusal below leaves account_ matching what
  // the dialog shows.
  const bool multi = !code.empty() && probe.LoadMultiDimAccount(code, &db_);
  if (!code.empty() && !multi &&
      SqlLong(&db_, "Select Count(*) From Subt Where KNO=? Or KNO Like ?", {code, jetsql::LikeLiteral(code) + "-*"}) <= 1) {
    ShowMessage(FormatString("会计科目“%s”不存在或没有子科目，请重输！", code.c_str()), MessageIcon::Error);
    if (QWidget* w = Control(1080)) w->setFocus();
    return false;
  }
  if (multi && output_->currentIndex() < 0) {
    ShowMessage("未选择按何种子目输出余额表！", MessageIcon::Error);
    output_->setFocus();
    return false;
  }
  // From here on nothing is refused, so the conditions are never left half written by a failed
  // check.
  conditions_.startDate = verdict.startDate;
  conditions_.endDate = verdict.endDate;
  conditions_.account = code;
  conditions_.levels = checked(1047) ? "1" : "0";
  conditions_.includeUnreviewed = checked(1052);
  conditions_.dropFlat = checked(1060);
  // Dropping idle accounts is forced off when only closing balances are wanted, even if its box is
  // still checked.
  conditions_.dropIdle = !input.closingOnly && checked(1061);
  conditions_.balanceOnly = input.closingOnly;
  // The codes are emptied first, so those of an earlier account do not survive for an ordinary
  // account or for unused dimensions.
  conditions_.codes = {};
  if (!multi) return true;
  account_ = probe;
  const std::string entry = S(output_->currentText());  // "%d name"
  // The entry's leading digit is the dimension itself, so "2 name" gives 2 wherever it stands in
  // the list; any other beginning falls back to 0.
  conditions_.outputDimension = !entry.empty() && entry[0] >= '0' && entry[0] <= '4' ? entry[0] - '0' : 0;
  for (int i = 0; i < 5; ++i) {
    const auto d = static_cast<std::size_t>(i);
    // An empty filter is stored as the mark alone, which still tells a used dimension from an
    // unused one, whose code stays empty.
    if (!account_.K(i).empty()) conditions_.codes[d] = account_.K(i) + S(items_[d]->text());
  }
  return true;
}

void qvde::gui::InstallSubBalanceWindows() {
  qvde::InstallSubAccountBalanceClasses();
  qvde::InstallSubBalanceDialog([](CQvDatabase& db, qvde::SubBalanceConditions& conditions) {
    // The request is a local that must outlive the dialog, which refers to it; it is discarded
    // afterwards, as the caller reads the conditions.
    qvbooks::AccountRangeRequest request = CSubAccountBalanceDlg::RequestFor(conditions);
    CSubAccountBalanceDlg dlg(db, conditions, request, QApplication::activeWindow());
    return dlg.exec() == QDialog::Accepted;
  });
}

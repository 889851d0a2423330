#include "doubleentry/gui/sub_account_balance_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "doubleentry/ck_km.h"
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
    items_[d]->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), items_[d]));
    picks_[d] = new QPushButton(QStringLiteral("…"), box);
    picks_[d]->setAutoDefault(false);
    grid->addWidget(labels_[d], 1 + i, 0);
    grid->addWidget(items_[d], 1 + i, 1);
    grid->addWidget(picks_[d], 1 + i, 2);
    connect(picks_[d], &QPushButton::clicked, this, [this, i] { PickItem(i); });
  }
  if (auto* layout = qobject_cast<QVBoxLayout*>(this->layout())) layout->insertWidget(1, box);
  if (auto* account = qobject_cast<QLineEdit*>(Control(1080)))
    connect(account, &QLineEdit::textChanged, this, [this] { OnAccountChanged(); });
}

void CSubAccountBalanceDlg::OnInitDialog() {
  CAccountRangeDlg::OnInitDialog();
  for (std::size_t d = 0; d < 5; ++d) {
    const std::string& code = conditions_.codes[d];
    items_[d]->setText(Q(code.size() > 1 ? code.substr(1) : std::string()));
  }
  OnAccountChanged();
}

void CSubAccountBalanceDlg::OnAccountChanged() {
  const auto* edit = qobject_cast<QLineEdit*>(Control(1080));
  const std::string code = edit == nullptr ? std::string() : TrimChars(S(edit->text()), " ");
  account_ = CZwSubt(CZwSubt::kAccounts);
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
    labels_[d]->setText(Q(name.empty() ? FormatString("&%d.第%s子目", i + 1, numeral.c_str())
                                       : FormatString("&%d.%s", i + 1, name.c_str())));
    if (!used) items_[d]->clear();
    items_[d]->setEnabled(used);
    picks_[d]->setEnabled(used);
    if (!used) continue;
    any = true;
    output_->addItem(Q(name.empty() ? FormatString("%d 第%s子目", i, numeral.c_str())
                                    : FormatString("%d %s", i, name.c_str())));
    if (i == conditions_.outputDimension) selected = output_->count() - 1;
  }
  output_->setCurrentIndex(selected);
  output_->setEnabled(any);
}

void CSubAccountBalanceDlg::PickItem(int dimension) {
  const std::string mark = account_.K(dimension);
  if (mark.empty()) return;
  const auto d = static_cast<std::size_t>(dimension);
  CSubAccountTableDlg table(db_, 1, mark + S(items_[d]->text()), true, false, this);
  if (table.exec() == QDialog::Accepted) items_[d]->setText(Q(table.state.currentCode));
  items_[d]->setFocus();
}

bool CSubAccountBalanceDlg::SaveData() {
  if (!CAccountRangeDlg::SaveData()) return false;
  const std::string code = TrimChars(request_.account, " ");
  if (!code.empty()) {
    CZwSubt probe(CZwSubt::kAccounts);
    const bool multi = probe.LoadMultiDimAccount(code, &db_);
    const long rows = SqlLong(&db_, "Select Count(*) From Subt Where KNO=? Or KNO Like ?", {code, code + "-*"});
    if (!multi && rows <= 1) {
      ShowMessage(FormatString("会计科目“%s”不存在或没有子科目，请重输！", code.c_str()), MessageIcon::Error);
      if (QWidget* w = Control(1080)) w->setFocus();
      return false;
    }
  }
  conditions_.startDate = request_.startDate;
  conditions_.endDate = request_.endDate;
  conditions_.account = code;
  conditions_.levels = request_.levels;
  conditions_.includeUnreviewed = request_.includeUnreviewed != 0;
  conditions_.dropFlat = request_.dropFlat != 0;
  conditions_.dropIdle = request_.dropIdle != 0;
  conditions_.balanceOnly = request_.closingOnly;
  if (account_.OP() != "a") {
    conditions_.codes = {};
    return true;
  }
  if (output_->currentIndex() < 0) {
    ShowMessage("未选择按何种子目输出余额表！", MessageIcon::Error);
    output_->setFocus();
    return false;
  }
  conditions_.outputDimension = TextToInt(S(output_->currentText()), 0);
  for (int i = 0; i < 5; ++i) {
    const auto d = static_cast<std::size_t>(i);
    conditions_.codes[d] = account_.K(i).empty() ? std::string() : account_.K(i) + S(items_[d]->text());
  }
  return true;
}

void qvde::gui::InstallSubBalanceWindows() {
  qvde::InstallSubAccountBalanceClasses();
  qvde::InstallSubBalanceDialog([](CQvDatabase& db, qvde::SubBalanceConditions& conditions) {
    qvbooks::AccountRangeRequest request = CSubAccountBalanceDlg::RequestFor(conditions);
    CSubAccountBalanceDlg dlg(db, conditions, request, QApplication::activeWindow());
    return dlg.exec() == QDialog::Accepted;
  });
}

/*
 * Edits the options of a report in a grid of six rows, five dimensions and the account, with
 * month, unit and scope below. OnInitDialog first derives from the postings which rows may be
 * chosen, then fills the controls; FollowRow combines those states with the person's choices to
 * enable the fields of a row. SaveData collects everything in a copy and assigns it to the
 * caller's options only when the check passes. The dialog is reached through a callback that the
 * last function installs.
 */
#include "doubleentry/gui/ck_rpt_options_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "accounting/zw_subt.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/gui/sub_account_structure_dlg.h"
#include "doubleentry/gui/sub_account_table_dlg.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "ui/ok_cancel_row.h"
#include "ui/ui_kit.h"

using qvui::Q;
using qvui::S;

// Only builds the controls; their values come in OnInitDialog. Database and options are held by
// reference, so both must outlive the dialog.
CCkRptOptionsDlg::CCkRptOptionsDlg(CQvDatabase& db, qvde::RptOptions& options, QWidget* parent)
    : CQvDlg(kDialogId, parent), db_(db), options_(options) {
  setWindowTitle(QStringLiteral("打开报表"));
  auto* grid = new QGridLayout;
  const char* heads[] = {"", "子目组", "代码", "输出次序", "最低级次", "去空"};
  for (int c = 0; c < 6; ++c) grid->addWidget(new QLabel(QString::fromUtf8(heads[c]), this), 0, c);
  auto orderList = [this] {
    auto* list = new QComboBox(this);
    // The blank entry at index 0 means no output order. The stored order is the index less 1, so
    // blank is -1 and the entry "1" is 0.
    list->addItem(QString());
    for (int n = 1; n <= 6; ++n) list->addItem(QString::number(n));
    return list;
  };
  for (int row = 0; row < 6; ++row) {
    const auto r = static_cast<std::size_t>(row);
    const bool account = row == qvde::kAccountColumn;
    grid->addWidget(new QLabel(account ? QStringLiteral("会计科目") : QStringLiteral("第%1子目").arg(row + 1), this),
                    1 + row, 0);
    code_[r] = new QLineEdit(this);
    code_[r]->setMaxLength(account ? 25 : 15);
    // The account takes digits and hyphens, a dimension digits with ? and *. An empty text passes
    // in both cases.
    code_[r]->setValidator(new QRegularExpressionValidator(
        QRegularExpression(account ? QStringLiteral("[0-9-]*") : QStringLiteral("[0-9?*]*")), code_[r]));
    pick_[r] = new QPushButton(QStringLiteral("…"), this);
    // The condition also keeps the account's row, 5, from indexing the array of five.
    pick_[r]->setObjectName(QString::number(account ? 1036 : std::array{1037, 1038, 1190, 1191, 1192}[r]));
    // A push button in a dialog is otherwise an auto default, and Enter could press it instead of
    // the OK button.
    pick_[r]->setAutoDefault(false);
    pick_[r]->setFixedWidth(28);
    connect(pick_[r], &QPushButton::clicked, this, [this, row] { PickCode(row); });
    auto* codeRow = new QHBoxLayout;
    codeRow->setSpacing(2);
    codeRow->addWidget(code_[r]);
    codeRow->addWidget(pick_[r]);
    grid->addLayout(codeRow, 1 + row, 2);
    order_[r] = orderList();
    grid->addWidget(order_[r], 1 + row, 3);
    empty_[r] = new QCheckBox(this);
    grid->addWidget(empty_[r], 1 + row, 5);
    connect(order_[r], qOverload<int>(&QComboBox::activated), this, [this, row] { FollowRow(row); });
    // The account has neither group nor level, and those arrays hold five entries: going on with
    // row 5 would write past their end.
    if (account) continue;
    group_[r] = new QComboBox(this);
    group_[r]->addItem(QString());
    // The fifth dimension offers group 9 alone, the others 0 to 8. After the blank entry, group g
    // therefore stands at index g + 1 in rows 0 to 3, and group 9 at index 1 in row 4.
    for (int g = row == 4 ? 9 : 0; g <= (row == 4 ? 9 : 8); ++g) {
      int method = 0;
      std::string name;
      CCkKm::LoadGroupInfo(g, method, name, db_);
      group_[r]->addItem(Q(FormatString("%d %s", g, name.c_str())));
    }
    grid->addWidget(group_[r], 1 + row, 1);
    level_[r] = new QComboBox(this);
    for (int n = 1; n <= 6; ++n) level_[r]->addItem(QString::number(n));
    grid->addWidget(level_[r], 1 + row, 4);
    connect(group_[r], qOverload<int>(&QComboBox::activated), this, [this, row] {
      // A code belongs to the table of its group, so it is dropped when another group is chosen.
      code_[static_cast<std::size_t>(row)]->clear();
      FollowRow(row);
    });
  }
  period_ = new QComboBox(this);
  period_->setObjectName(QStringLiteral("1030"));
  for (int m = 1; m <= 12; ++m) period_->addItem(QStringLiteral("%1月").arg(m, 2, 10, QLatin1Char('0')));
  unit_ = new QComboBox(this);
  unit_->setObjectName(QStringLiteral("1050"));
  for (int u = 0; u <= 6; ++u) unit_->addItem(Q(qvde::UnitText(u)));
  unreviewed_ = new QCheckBox(QStringLiteral("&L.包含未核凭证"), this);
  own_ = new QCheckBox(QStringLiteral("账簿记录"), this);
  loaded_ = new QCheckBox(QStringLiteral("报入报表"), this);
  // clicked passes the state after the click, so !on is the one before it.
  connect(own_, &QCheckBox::clicked, this, [this](bool on) { OnScopeClicked(!on, loaded_->isChecked()); });
  connect(loaded_, &QCheckBox::clicked, this, [this](bool on) { OnScopeClicked(own_->isChecked(), !on); });
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("报告期："), this));
  row->addWidget(period_);
  row->addWidget(new QLabel(QStringLiteral("金额单位："), this));
  row->addWidget(unit_);
  row->addWidget(unreviewed_);
  row->addWidget(own_);
  row->addWidget(loaded_);
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  buttons.ok->setText(QStringLiteral("&O.打开"));
  buttons.ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(row);
  layout->addLayout(buttons.layout);
}

void CCkRptOptionsDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  // The postings decide which rows can be chosen at all.
  CZwSubt derived(CZwSubt::kAccounts);
  derived.DeriveFromPostings(&db_);
  std::array<std::string, 5> marks;
  for (int d = 0; d < 5; ++d) marks[static_cast<std::size_t>(d)] = derived.K(d);
  // Gets options_ itself, so it has to run before the controls are filled from them. The states it
  // returns are also what FollowRow reads.
  states_ = qvde::ApplyPostingMarks(derived.KNO(), marks, options_);
  for (int row = 0; row < 6; ++row) {
    const auto r = static_cast<std::size_t>(row);
    order_[r]->setCurrentIndex(options_.order[r] + 1);
    order_[r]->setEnabled(states_.orderList[r]);
    empty_[r]->setChecked(options_.removeEmpty[r] != 0);
    if (row == qvde::kAccountColumn) {
      code_[r]->setText(Q(options_.account));
    } else {
      const int g = options_.group[r];
      // Group 3 gives index 4 in rows 0 to 3; in row 4, group 9 gives index 1. A group that the
      // row's list doesn't offer, or a negative one, shows as blank.
      group_[r]->setCurrentIndex(g < 0 ? 0 : row == 4 ? (g == 9 ? 1 : 0) : (g <= 8 ? g + 1 : 0));
      group_[r]->setEnabled(states_.groupList[r]);
      code_[r]->setText(Q(options_.codes[r]));
      level_[r]->setCurrentIndex(options_.level[r]);
    }
    // Filling the lists by code emits no activated signal, so the dependent fields are enabled
    // here.
    FollowRow(row);
  }
  // The month is kept as two-digit text, the form SaveData writes, while the list counts from 0.
  period_->setCurrentIndex(TextToInt(options_.month, 1) - 1);
  unit_->setCurrentIndex(options_.unit);
  unreviewed_->setChecked(options_.unreviewed);
  own_->setChecked(options_.own);
  loaded_->setChecked(options_.loaded);
}

// Level and remove-empty need an output order, code and picker need a group. The account's code
// depends on the postings alone, so its row returns before group_ and level_, which have no entry
// for it.
void CCkRptOptionsDlg::FollowRow(int row) {
  const auto r = static_cast<std::size_t>(row);
  const bool ordered = order_[r]->currentIndex() > 0;
  empty_[r]->setEnabled(ordered);
  if (row == qvde::kAccountColumn) {
    code_[r]->setEnabled(states_.accountCode);
    pick_[r]->setEnabled(states_.accountCode);
    return;
  }
  level_[r]->setEnabled(ordered);
  code_[r]->setEnabled(group_[r]->currentIndex() > 0);
  pick_[r]->setEnabled(group_[r]->currentIndex() > 0);
}

void CCkRptOptionsDlg::PickCode(int row) {
  const auto r = static_cast<std::size_t>(row);
  if (row == qvde::kAccountColumn) {
    CSubAccountStructureDlg dlg(1, TrimChars(S(code_[r]->text()), " "), db_, this);
    if (dlg.exec() == QDialog::Accepted) code_[r]->setText(Q(dlg.Account().KNO()));
  } else {
    // The group is the first character of the chosen caption ("3 单位").
    const std::string caption = S(group_[r]->currentText());
    if (caption.empty()) return;
    // Group and code go in as one text: group 3 with code 0102 becomes "30102". Cancelling leaves
    // the field unchanged.
    CSubAccountTableDlg table(db_, 1, caption.substr(0, 1) + S(code_[r]->text()), true, false, this);
    if (table.exec() == QDialog::Accepted) code_[r]->setText(Q(table.state.currentCode));
  }
  code_[r]->setFocus();
}

void CCkRptOptionsDlg::OnScopeClicked(bool previousOwn, bool previousLoaded) {
  bool own = own_->isChecked();
  bool loaded = loaded_->isChecked();
  // The states before the click go in as well, so the pair can be settled from what it was.
  // Writing the result back with setChecked emits no clicked and doesn't call this again.
  qvde::KeepOneScope(own, loaded, previousOwn, previousLoaded);
  own_->setChecked(own);
  loaded_->setChecked(loaded);
}

bool CCkRptOptionsDlg::SaveData() {
  auto refuse = [](const std::string& text, QWidget* focus) {
    ShowMessage(text, MessageIcon::Error);
    if (focus != nullptr) focus->setFocus();
    return false;
  };
  if (period_->currentIndex() < 0) return refuse("未选择报告期!", period_);
  if (unit_->currentIndex() < 0) return refuse("未选择金额单位!", unit_);
  // Starting from a copy keeps option values that have no control here, and a refusal further down
  // leaves the caller's options untouched.
  qvde::RptOptions chosen = options_;
  chosen.month = FormatString("%02d", period_->currentIndex() + 1);
  chosen.unit = unit_->currentIndex();
  chosen.unreviewed = unreviewed_->isChecked();
  chosen.own = own_->isChecked();
  chosen.loaded = loaded_->isChecked();
  for (int row = 0; row < 6; ++row) {
    const auto r = static_cast<std::size_t>(row);
    chosen.order[r] = order_[r]->currentIndex() - 1;
    chosen.removeEmpty[r] = empty_[r]->isChecked() ? 1 : 0;
    if (row == qvde::kAccountColumn) {
      chosen.account = TrimChars(S(code_[r]->text()), " ");
      continue;
    }
    const int index = group_[r]->currentIndex();
    // Reverses the mapping in OnInitDialog: index 4 in row 0 is group 3, index 1 in row 4 is group
    // 9, and blank is -1.
    chosen.group[r] = index <= 0 ? -1 : row == 4 ? 9 : index - 1;
    // Without a group the code is stored empty, whatever the field still shows.
    chosen.codes[r] = chosen.group[r] < 0 ? std::string() : TrimChars(S(code_[r]->text()), " ");
    chosen.level[r] = level_[r]->currentIndex();
  }
  const std::string message = qvde::CheckRptOptions(chosen);
  // The check returns only a text, so the focus goes to the first order list whatever the message
  // is about.
  if (!message.empty()) return refuse(message, order_[0]);
  options_ = chosen;
  return true;
}

void qvde::gui::InstallSubAccountTableWindows() {
  qvde::InstallSubAccountTableClasses();
  qvde::InstallRptOptionsDialog([](CQvDatabase& db, qvde::RptOptions& options) {
    // The dialog is modal and lives only during this call, so the references it holds stay valid.
    // The parent is whichever window is active when the options are asked for.
    CCkRptOptionsDlg dlg(db, options, QApplication::activeWindow());
    return dlg.exec() == QDialog::Accepted;
  });
}

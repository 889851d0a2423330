/*
 * Runs the data relation check for one month and shows the outcome in a topic list. The dialog
 * owns the book of statuses and the list reads it back through its owner, so a check first fills
 * the book and then refills the list. The rights are fixed when the dialog is built and are
 * consulted again wherever a check can start. The installed command opens the dialog modally on
 * the year file that is open at that moment.
 */
#include "formula/gui/data_relation_dlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "formula/formula_file_context.h"
#include "formula/gui/relation_topic_list_ctrl.h"
#include "formula/gui/var_table_dlg.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "shell/app_session.h"
#include "shell/gui/system_command_actions.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "shell/system_commands.h"
#include "ui/guarded.h"
#include "ui/wait_box.h"

using qvui::Q;

CDataRelationDlg::CDataRelationDlg(CQvDatabase& yearDb, int year, Rights rights, QWidget* parent)
    : CQvDlg(kDialogId, parent), db_(yearDb), year_(year), rights_(rights) {
  setWindowTitle(QStringLiteral("数据关系检测..."));
  SetEnterMovesFocus(false);
  list_ = new CRelationTopicListCtrl(*this, yearDb, this);
  month_ = new QComboBox(this);
  check_ = new QPushButton(QStringLiteral("&S.检测"), this);
  variables_ = new QPushButton(QStringLiteral("&V.变量表"), this);
  cancel_ = new QPushButton(QStringLiteral("&X.取消"), this);
  // As the OK button, the check goes through SaveData, whose false result keeps the dialog open.
  SetOkButton(check_);
  check_->setAutoDefault(false);
  variables_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  connect(variables_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { OnVariables(); }); });
  connect(cancel_, &QPushButton::clicked, this, &CQvDlg::reject);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("月份:"), this));
  bottom->addWidget(month_);
  bottom->addStretch();
  bottom->addWidget(check_);
  bottom->addWidget(variables_);
  bottom->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(bottom);
  resize(760, 420);
}

void CDataRelationDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  // A failure to store the default variables is shown but does not stop the dialog from being
  // filled.
  try {
    (void)formula::EnsureRelationVariables(db_);
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("默认变量没有写入：", e);
  }
  // The columns have to exist before Refill appends rows to them.
  list_->Setup();
  qvui::Guarded([this] { list_->Refill(false); });
  for (int m = 1; m <= 12; ++m) month_->addItem(Q(FormatString("%-3d月", m)));
  const int current = formula::Today().month;
  // The index is the month minus one, so March selects 2; -1 leaves no month chosen, which
  // RunCheck refuses.
  month_->setCurrentIndex(current >= 1 && current <= 12 ? current - 1 : -1);
  // Without right "0003" nothing can be checked.
  check_->setEnabled(rights_.check);
}

bool CDataRelationDlg::SaveData() {
  RunCheck();
  return false;
}

// Also called by the list's own command, so it tests the month and the right itself instead of
// relying on the button being disabled.
void CDataRelationDlg::RunCheck() {
  formula::RelationCheckRequest request;
  request.yearDb = &db_;
  request.year = year_;
  request.month = month_->currentIndex() >= 0 ? month_->currentIndex() + 1 : 0;
  request.mayCheck = rights_.check;
  if (request.month == 0) {
    ShowMessage("未选择月份！", MessageIcon::Error);
    month_->setFocus();
    return;
  }
  if (!rights_.check) return;
  std::vector<formula::RelationTopic> chosen;
  const std::vector<int> rows = list_->Logic().SelectedRows();
  // A reference to the list's own topics, which Refill replaces; the topics to check are therefore
  // copied into `chosen`.
  const auto& topics = list_->Topics();
  if (rows.empty()) {
    chosen = topics;
  } else {
    for (int row : rows)
      if (row < static_cast<int>(topics.size())) chosen.push_back(topics[static_cast<std::size_t>(row)]);
  }
  EnableControls(false);
  // Enables the controls again on every way out, including an exception from the check or the
  // refill. Being declared before the wait box, it is destroyed after it.
  struct Restore {
    CDataRelationDlg* dlg;
    ~Restore() { dlg->EnableControls(true); }
  } restore{this};
  CWaitBox wait;
  wait.Show();
  // The list gets its results from `statuses_`, not from the returned value.
  const formula::RelationCheckResult result = formula::RunRelationCheck(request, chosen, statuses_);
  (void)result;
  // Rows are rebuilt from the year file with the new statuses; true keeps the user's selection by
  // topic number.
  list_->Refill(true);
}

void CDataRelationDlg::OnVariables() {
  CQvVarTable loaded(0, 0);
  loaded.Load(&db_);
  // The user edits a copy, and nothing is written unless the table dialog returns true.
  CQvVarTable edited = loaded;
  if (!formula::gui::EditVariableTable(edited, db_.GetName(), this)) return;
  edited.Save(&db_);
}

void CDataRelationDlg::EnableControls(bool enable) {
  cancel_->setEnabled(enable);
  // Enabling must not give the button to a user without the right to check.
  check_->setEnabled(enable && rights_.check);
  variables_->setEnabled(enable);
  list_->setEnabled(enable);
  month_->setEnabled(enable);
}

void formula::gui::InstallRelationCheck() {
  // Database and session are looked up each time the command runs, not at installation; without an
  // open year file or a session the command does nothing.
  qvshell::InstallSystemCommandAction(qvcmd::kRelationCheck, [](QWidget* mainWindow) {
    CQvDatabase* yearDb = GetYearDatabase();
    CQvSession* session = GetSession();
    if (yearDb == nullptr || !yearDb->IsOpen() || session == nullptr) return;
    CDataRelationDlg::Rights rights;
    rights.check = HasRight("0003");
    rights.edit = HasRight("0004");
    CDataRelationDlg dlg(*yearDb, session->Environment().GetYear(), rights, mainWindow);
    dlg.exec();
  });
}

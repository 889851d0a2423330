/*
 * Holds one SQL statement as text and lets the user load, save or run it. The text lives in the
 * edit and in statement_, and DataExchange copies between them. Running comes through SaveData,
 * which uses statement_ and not the edit, so the exchange to the members must come first. Its
 * result is false on every path, because a finished statement must not close the dialog. Reading
 * and saving share AskFileName and report file errors in a message.
 */
#include "shell/gui/sql_maintenance_dlg.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/db/db_exception.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/interface_services.h"
#include "shell/sql_maintenance.h"
#include "ui/guarded.h"
#include "ui/wait_box.h"

using qvui::Q;
using qvui::S;

CSqlMaintenanceDlg::CSqlMaintenanceDlg(CQvDatabase& db, QWidget* parent) : CQvDlg(kDialogId, parent), db_(db) {
  setWindowTitle(QStringLiteral("SQL语言数据维护"));
  setFont(qvui::DialogFont(QStringLiteral("宋体"), 11));
  SetEnterMovesFocus(false);
  edit_ = new QPlainTextEdit(this);
  edit_->setObjectName(QStringLiteral("1000"));
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // A plain text edit takes Enter for itself as a new line, so the key has to be caught before it
  // gets there.
  edit_->installEventFilter(this);
  read_ = new QPushButton(QStringLiteral("&R.读取SQL"), this);
  save_ = new QPushButton(QStringLiteral("&W.保存SQL"), this);
  run_ = new QPushButton(QStringLiteral("&E.执行SQL"), this);
  auto* close = new QPushButton(QStringLiteral("&X.关闭"), this);
  // Buttons in a Qt dialog are auto-default, and a focused one would take over Enter. Switching
  // that off leaves the run button as the default.
  for (QPushButton* b : {read_, save_, close}) b->setAutoDefault(false);
  run_->setDefault(true);
  SetOkButton(run_);
  connect(read_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { OnReadSql(); }); });
  connect(save_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { OnSaveSql(); }); });
  connect(close, &QPushButton::clicked, this, &CQvDlg::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(read_);
  buttons->addWidget(save_);
  buttons->addStretch(1);
  buttons->addWidget(run_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edit_, 1);
  layout->addLayout(buttons);
  resize(520, 330);
}

bool CSqlMaintenanceDlg::DataExchange(bool toMembers) {
  if (toMembers)
    statement_ = S(edit_->toPlainText());
  else
    edit_->setPlainText(Q(statement_));
  return true;
}

bool CSqlMaintenanceDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Ctrl or Shift with either Enter key inserts a line break; other combinations, such as
      // Alt+Enter, run the statement. Returning true keeps the edit from handling the key a second
      // time.
      if (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) {
        edit_->insertPlainText(QStringLiteral("\n"));
      } else {
        accept();
      }
      return true;
    }
  }
  return CQvDlg::eventFilter(watched, event);
}

bool CSqlMaintenanceDlg::SaveData() {
  // The box is modal while the statement runs, so nothing starts a second one; a key
  // that came before it showed finds the first still running.
  if (running_) return false;
  running_ = true;
  {
    // Clears the flag on an exception too; otherwise no further statement could run. The wait box
    // is declared later and so is destroyed first, before the flag falls.
    struct Running {
      bool& flag;
      ~Running() { flag = false; }
    } running{running_};
    CWaitBox wait(WaitCancel::Offered);
    (void)qvshell::RunMaintenanceStatement(
        db_, statement_, [&wait] { wait.Hide(); }, [&wait] { return wait.CancelRequested(); });
  }
  edit_->setFocus();
  return false;
}

std::string CSqlMaintenanceDlg::ProposedFileName() {
  try {
    return SqlString(&db_, "Select RTrim(NA) From SYSTAB");
  } catch (const CQvDbException&) {
    return std::string();  // a file without its unit row proposes no name
  }
}

// The path is written only when the result is true. The default suffix is added to a typed name
// that has none.
bool CSqlMaintenanceDlg::AskFileName(bool save, std::string& path) {
  QFileDialog dlg(this);
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dlg.setNameFilter(QStringLiteral("SQL语句(*.sql)"));
  dlg.setDefaultSuffix(QStringLiteral("sql"));
  const std::string name = ProposedFileName();
  if (!name.empty()) dlg.selectFile(Q(name + ".sql"));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  path = S(dlg.selectedFiles().first());
  return true;
}

void CSqlMaintenanceDlg::OnReadSql() {
  std::string path;
  if (!AskFileName(false, path)) return;
  // Read into a local first, so a failed read leaves both the statement and the edit untouched.
  std::string text, error;
  if (!qvshell::ReadSqlFile(path, text, error)) {
    ShowMessage(error, MessageIcon::Error);
    return;
  }
  statement_ = text;
  DataExchange(false);
  edit_->setFocus();
}

void CSqlMaintenanceDlg::OnSaveSql() {
  // Typed text is so far only in the edit; without this an older statement would be saved.
  DataExchange(true);
  if (statement_.empty()) return;
  std::string path;
  if (!AskFileName(true, path)) return;
  if (std::string error; !qvshell::WriteSqlFile(path, statement_, error)) {
    ShowMessage(error, MessageIcon::Error);
    return;
  }
  edit_->setFocus();
}

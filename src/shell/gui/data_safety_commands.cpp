#include "shell/gui/data_safety_commands.h"

#include <cstdlib>
#include <memory>

#include "shell/app_session.h"
#include "shell/compaction.h"
#include "shell/gui/backup_dlg.h"
#include "shell/gui/qv_app_windows.h"
#include "shell/gui/year_transfer_dlg.h"
#include "shell/log_entry.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "ui/wait_box.h"

namespace qvshell {

namespace {

constexpr int kCompactYearFileCommand = 43113;
constexpr int kCompactLogFileCommand = 43114;

CompactHooks CommandHooks() {
  CompactHooks hooks;
  auto box = std::make_shared<std::unique_ptr<CWaitBox>>();
  hooks.wait = [box](bool on) {
    if (on) *box = std::make_unique<CWaitBox>();
    else box->reset();
  };
  hooks.log = [](int code) { CQvLogEntry(code, std::string()); };
  // The file is gone from under the program: it ends at once, nothing more is written.
  hooks.endProgram = [](int code) { std::_Exit(code); };
  return hooks;
}

}  // namespace

int DataSafetyCommandState(int id, CQvApp& app, bool documentActive) {
  switch (id) {
    case CBackupDlg::kBackupCommand:
    case CBackupDlg::kRestoreCommand:
    case kCompactYearFileCommand:
    case kCompactLogFileCommand:
    case CYearTransferDlg::kCommand: break;
    default: return -1;
  }
  CQvSession* session = GetSession();
  if (session == nullptr || !session->Environment().GetDatabase()->IsOpen()) return 0;
  const bool admin = session->Environment().GetOperatorNo() == "101";
  if (id == CBackupDlg::kBackupCommand) return (admin || app.HasRight("0006")) && !documentActive ? 1 : 0;
  return admin ? 1 : 0;
}

bool RunDataSafetyCommand(int id, CQvApp& app, CQvAppWindows& windows, QWidget* parent) {
  CQvSession* session = GetSession();
  if (DataSafetyCommandState(id, app, false) < 0) return false;
  if (session == nullptr) return true;
  CQvEnvironment& env = session->Environment();
  switch (id) {
    case CBackupDlg::kBackupCommand: {
      CBackupDlg dlg(CBackupDialogState::kBackup, CBackupDlg::SessionContext(), parent);
      dlg.exec();
      return true;
    }
    case CBackupDlg::kRestoreCommand: {
      CBackupDlg dlg(CBackupDialogState::kRestore, CBackupDlg::SessionContext(), parent);
      if (dlg.exec() == QDialog::Accepted) windows.LoginAndOpen(std::string());
      return true;
    }
    case kCompactYearFileCommand: (void)CompactYearFile(env, CommandHooks()); return true;
    case kCompactLogFileCommand: (void)CompactLogFile(session->Log(), env, CommandHooks()); return true;
    case CYearTransferDlg::kCommand: {
      CYearTransferDlg dlg(env, app, parent);
      if (dlg.Prepare()) dlg.exec();
      return true;
    }
    default: return false;
  }
}

}  // namespace qvshell

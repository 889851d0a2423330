#include "shell/gui/data_safety_commands.h"

#include "shell/app_session.h"
#include "shell/compaction.h"
#include "shell/gui/backup_dlg.h"
#include "shell/gui/qv_app_windows.h"
#include "shell/gui/year_transfer_dlg.h"
#include "shell/log_entry.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "shell/system_commands.h"

namespace qvshell {

namespace {

// The compaction shows its own wait box (qvwork::RunWaited) while it works.
CompactHooks CommandHooks() {
  CompactHooks hooks;
  hooks.log = [](int code) { CQvLogEntry(code, std::string()); };
  return hooks;
}

}  // namespace

bool RunDataSafetyCommand(int id, CQvApp& app, CQvAppWindows& windows, QWidget* parent) {
  switch (id) {
    case qvcmd::kBackup:
    case qvcmd::kRestore:
    case qvcmd::kCompactDataFile:
    case qvcmd::kCompactLogFile:
    case qvcmd::kYearEndTransfer: break;
    default: return false;
  }
  CQvSession* session = GetSession();
  if (session == nullptr || !session->Environment().GetDatabase()->IsOpen()) return true;
  CQvEnvironment& env = session->Environment();
  switch (id) {
    case qvcmd::kBackup: {
      CBackupDlg dlg(CBackupDialogState::kBackup, CBackupDlg::SessionContext(), parent);
      dlg.exec();
      return true;
    }
    case qvcmd::kRestore: {
      CBackupDlg dlg(CBackupDialogState::kRestore, CBackupDlg::SessionContext(), parent);
      dlg.exec();
      // Restored, the session cannot go on with what it read at sign-in: the restored file
      // is entered only as its own operators sign in.
      if (dlg.State().state == 11) windows.LoginAfterRestore();
      return true;
    }
    case qvcmd::kCompactDataFile: (void)CompactYearFile(env, CommandHooks()); return true;
    case qvcmd::kCompactLogFile: (void)CompactLogFile(session->Log(), env, CommandHooks()); return true;
    case qvcmd::kYearEndTransfer: {
      CYearTransferDlg dlg(env, app, parent);
      if (dlg.Prepare()) dlg.exec();
      return true;
    }
    default: return false;
  }
}

}  // namespace qvshell

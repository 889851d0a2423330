#pragma once
// The system commands that keep a unit's year safe: backup (43117), restore (43118),
// compaction of the year file (43113) and of the log (43114), and the year-end transfer
// (43109). The rules that enable them are the command table's (shell/system_commands.h).

class CQvApp;
class CQvAppWindows;
class QWidget;

namespace qvshell {

/// Runs the command (dialogs over parent) when a year file is open; true when the
/// number is one of these. After a restore the person signs in again as one of the
/// restored file's operators (windows.LoginAfterRestore).
bool RunDataSafetyCommand(int id, CQvApp& app, CQvAppWindows& windows, QWidget* parent);

}  // namespace qvshell

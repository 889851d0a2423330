#pragma once
// The system commands that keep a unit's year safe: backup (43117), restore (43118),
// compaction of the year file (43113) and of the log (43114), and the year-end transfer
// (43109), with the rules that enable them.

class CQvApp;
class CQvAppWindows;
class QWidget;

namespace qvshell {

/// 1 enabled, 0 disabled, -1 not one of these commands. Backup: operator "101" or the
/// right "0006", and no document window active; the others: operator "101".
[[nodiscard]] int DataSafetyCommandState(int id, CQvApp& app, bool documentActive);

/// Runs the command (dialogs over parent); true when it was one of these. After a
/// restore the person signs in again (windows.LoginAndOpen).
bool RunDataSafetyCommand(int id, CQvApp& app, CQvAppWindows& windows, QWidget* parent);

}  // namespace qvshell

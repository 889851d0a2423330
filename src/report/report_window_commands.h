#pragma once
// The commands of a report window as a person reaches them: the window's menus in order
// (menu 304 with the window's own items), its keys (accelerator table 304), and when the
// document's commands are enabled and checked. The window (report/gui) builds its menu
// bar and keys from these tables and asks these rules before a menu opens.

#include <optional>
#include <string_view>
#include <vector>

class CQvbbDoc;

namespace qvbb {

// Commands of the window and its document.
inline constexpr int kCmdClose = 57602;
inline constexpr int kCmdSave = 57603;
inline constexpr int kCmdSaveAs = 57604;
inline constexpr int kCmdFileFormat = 43349;
inline constexpr int kCmdDatabaseFormat = 32850;
inline constexpr int kCmdPageSetup = 57605;
inline constexpr int kCmdPrint = 57607;
inline constexpr int kCmdPrintPreview = 57609;
inline constexpr int kCmdPdfFile = 43360;
inline constexpr int kCmdFormatBar = 43306;
inline constexpr int kCmdToolBar = 59392;
inline constexpr int kCmdStatusBar = 59393;
inline constexpr int kCmdSplit = 43361;
inline constexpr int kCmdArrange = 57649;
inline constexpr int kCmdCascade = 57650;
inline constexpr int kCmdTile = 57651;
inline constexpr int kCmdHelpTopics = 57670;
// The program's end, as the main window's 退出 runs it.
inline constexpr int kCmdExitProgram = 57665;
// The edit states (0 report text, 1 fetch formula, 2 audit formula, 3 sub-table text).
inline constexpr int kCmdEditText = 43313;
inline constexpr int kCmdEditSubTable = 43314;
inline constexpr int kCmdEditAudit = 43315;
inline constexpr int kCmdEditFetch = 43316;

/// One entry of a menu: the command and its caption ("\t" before the key shown); id 0
/// is a separator.
struct MenuEntry {
  int id = 0;
  std::string_view caption;
  bool checkable = false;
};

struct MenuDef {
  std::string_view title;
  std::vector<MenuEntry> entries;
};

/// The report window's menus, in order: 文件, 编辑, 查看, 格式, 报表, 窗口, 帮助.
[[nodiscard]] const std::vector<MenuDef>& ReportWindowMenus();

/// One key of the window: its name as a key sequence text ("Ctrl+S", "F5") and command.
struct Accelerator {
  std::string_view keys;
  int id = 0;
};

/// The window's keys: save, the clipboard and undo keys, the cell formula editor, the
/// edit states, calculation, audit, summary, the calculator and help.
[[nodiscard]] const std::vector<Accelerator>& ReportAccelerators();

/// The edit state a command chooses; nothing for another command.
[[nodiscard]] std::optional<int> EditStateOfCommand(int id);

struct CommandState {
  bool enabled = false;
  bool checked = false;
};

/// What the document decides of a command: save (rows and columns, not read-only), save
/// as (rows and columns and the right to export), the two storage formats (always,
/// checked by the document's storage), page setup (rows and columns), the edit states
/// (text always; fetch and audit formula with rows and columns; sub-table text besides
/// with a sub-table; the current one checked), the variables and passwords, calculation,
/// audit and summary (report/report_calc_commands.h). Nothing for any other command.
[[nodiscard]] std::optional<CommandState> DocumentCommandState(const CQvbbDoc& doc, int id, bool canExport);

}  // namespace qvbb

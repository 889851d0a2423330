#pragma once
// The commands of the main window's "文件" and "系统" menus: their numbers, texts,
// shortcuts, separators and the rule that enables each. The main window builds both
// menus from these tables, asks IsSystemCommandEnabled before a menu opens and before a
// command runs, and the tests read the same tables; nothing else keeps these numbers.
//
// A command whose action is not part of the program yet keeps its rule here but stays
// disabled (actionBuilt false) until its action lands.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvcmd {

// Command numbers of the two menus.
inline constexpr int kRelogin = 43100;
inline constexpr int kPassword = 43105;
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kCalculator = 43002;
inline constexpr int kRelationCheck = 43123;
inline constexpr int kPrinterSetup = 57606;
inline constexpr int kSpecialPrint = 43124;
inline constexpr int kExit = 57665;
inline constexpr int kYearFileInfo = 43108;
inline constexpr int kNewYearFile = 43107;
inline constexpr int kYearEndTransfer = 43109;
inline constexpr int kBusinessMonths = 43110;
inline constexpr int kOperators = 43104;
inline constexpr int kViewLog = 43115;
inline constexpr int kBackup = 43117;
inline constexpr int kRestore = 43118;
inline constexpr int kExportInterface = 43132;
inline constexpr int kSqlMaintenance = 43130;
inline constexpr int kCompactDataFile = 43113;
inline constexpr int kCompactLogFile = 43114;

// When a command may run.
enum class EnableRule {
  Always,                   // at any time
  NoDocument,               // while no document window is open
  Administrator,            // the signed-in operator is "101"
  AdministratorNoDocument,  // "101", and no document window is open
  BackupRight,              // ("101" or right 0006), and no document window is open
  SqlRight,                 // ("101" or right 0007), and no document window is open
  RelationCheckRight,       // right 0003 or 0004
  SpecialPrintRight,        // right 0005
};

// One entry of a menu.
struct SystemCommand {
  int id = 0;
  std::string_view text;      // the menu text, with "\t" and the shortcut's text where it has one
  std::string_view shortcut;  // "Alt+1", "Ctrl+N", "F12" ... ("" when none)
  EnableRule rule = EnableRule::Always;
  bool separatorBefore = false;
  bool actionBuilt = false;  // false: the command's function is not part of the program yet
};

// What the rules look at.
struct CommandContext {
  std::string operatorNo;   // the signed-in operator ("" before sign-in)
  std::string rights;       // his rights text: every code followed by one blank
  bool documentWindowOpen = false;
};

/// The entries of "文件(&F)" and "系统(&X)" in menu order.
const std::vector<SystemCommand>& FileMenuCommands();
const std::vector<SystemCommand>& SystemMenuCommands();
/// The entry of a command of either menu; null for another number.
const SystemCommand* FindSystemCommand(int id);

/// True when the operator number is the administrator's: the number 101 (surrounding
/// blanks ignored; "0101" or "101a" are not).
bool IsAdministrator(std::string_view operatorNo);

/// Whether the rule lets a command run in this context (whether or not its action is
/// built). Nobody is signed in while operatorNo is empty: then only Always and
/// NoDocument can pass.
bool RuleAllows(EnableRule rule, const CommandContext& context);

/// Whether the command of either menu is enabled now: its action is built and its rule
/// allows it. Nothing (nullopt) for a number of neither menu.
std::optional<bool> IsSystemCommandEnabled(int id, const CommandContext& context);

}  // namespace qvcmd

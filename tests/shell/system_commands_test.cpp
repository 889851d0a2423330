/*
 * Checks the system commands from three sides: who may run a command, whether its action is built,
 * and how the two menus are laid out. A rule is tried by finding the command by id and giving
 * RuleAllows an operator number, a rights string and whether a document is open.
 * IsSystemCommandEnabled must then agree with that rule and with the command's actionBuilt flag.
 * The tests keep no state between them, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <set>

#include "shell/system_commands.h"

namespace {

using namespace qvcmd;

TEST(SystemCommands, EnableRulesByOperatorRightsAndDocuments) {
  const std::string none;
  // Each right is a four-digit code followed by a blank, so this operator holds two. The closing
  // blank is part of the format, also after the last code.
  const std::string backupRight = "0005 0006 ";
  struct Case {
    int command;
    // Operator 101 is the administrator. The cases for kOperators fix how the number is compared:
    // " 101" passes in spite of its leading blank, while "0101" and an empty number fail, so it is
    // not compared by numeric value.
    const char* operatorNo;
    std::string rights;
    bool document;
    bool allowed;
  };
  const Case cases[] = {
      // Backup: the administrator or right 0006, never with a document open.
      {kBackup, "102", backupRight, false, true},
      {kBackup, "102", backupRight, true, false},
      {kBackup, "101", none, false, true},
      {kBackup, "101", none, true, false},
      {kBackup, "103", "0005 ", false, false},
      {kBackup, "103", "00066 ", false, false},  // codes are matched whole
      // Restore and compaction: the administrator alone, with no document open.
      {kRestore, "101", none, false, true},
      {kRestore, "101", none, true, false},
      {kRestore, "102", backupRight, false, false},
      {kCompactDataFile, "101", none, true, false},
      {kCompactLogFile, "101", none, false, true},
      // The administrator's commands.
      {kOperators, "101", none, true, true},
      {kOperators, "102", "0001 ", false, false},
      {kOperators, " 101", none, false, true},
      {kOperators, "0101", none, false, false},
      {kOperators, "", none, false, false},
      {kYearFileInfo, "101", none, false, true},
      {kBusinessMonths, "101", none, false, true},
      {kNewYearFile, "102", none, false, false},
      {kViewLog, "101", none, false, true},
      {kExportInterface, "102", backupRight, false, false},
      // SQL maintenance: the administrator or right 0007, no document open.
      {kSqlMaintenance, "102", "0007 ", false, true},
      {kSqlMaintenance, "102", "0007 ", true, false},
      {kSqlMaintenance, "101", none, false, true},
      {kSqlMaintenance, "102", "0006 ", false, false},
      // Right tests treat the administrator like anybody else.
      {kSpecialPrint, "101", "0001 ", false, false},
      {kSpecialPrint, "102", "0005 ", true, true},
      {kRelationCheck, "102", "0004 ", false, true},
      {kRelationCheck, "102", "0003 ", false, true},
      {kRelationCheck, "101", "0001 ", false, false},
      // Signing in again waits for the documents to close; the rest is always there.
      {kRelogin, "102", none, false, true},
      {kRelogin, "101", none, true, false},
      {kPassword, "", none, true, true},
      {kFileNew, "102", none, true, true},
      {kCalculator, "", none, false, true},
  };
  for (const Case& c : cases) {
    const SystemCommand* command = FindSystemCommand(c.command);
    // Must be fatal: the next statement dereferences the command, and an unknown id would
    // otherwise end the whole test program.
    ASSERT_NE(command, nullptr) << c.command;
    EXPECT_EQ(RuleAllows(command->rule, {c.operatorNo, c.rights, c.document}), c.allowed)
        << c.command << " operator '" << c.operatorNo << "' rights '" << c.rights << "' document " << c.document;
  }
}

TEST(SystemCommands, CommandsWithoutTheirActionStayDisabled) {
  const CommandContext admin{"101", "0001 0003 0005 0006 0007 ", false};
  // Ids whose action is expected to be unbuilt. With the set empty, count gives 0 for each id, so
  // each listed command must have actionBuilt set.
  const std::set<int> pending = {};
  for (const auto* table : {&FileMenuCommands(), &SystemMenuCommands()}) {
    for (const SystemCommand& c : *table) {
      EXPECT_EQ(c.actionBuilt, !pending.count(c.id)) << c.id;
      // The left side is an optional. An empty one equals neither true nor false, so this also
      // fails if a command listed in a menu is not known to IsSystemCommandEnabled.
      EXPECT_EQ(IsSystemCommandEnabled(c.id, admin), c.actionBuilt && RuleAllows(c.rule, admin)) << c.id;
    }
  }
  EXPECT_TRUE(*IsSystemCommandEnabled(kOperators, admin));
  EXPECT_TRUE(*IsSystemCommandEnabled(kRelationCheck, admin));
  EXPECT_TRUE(*IsSystemCommandEnabled(kViewLog, admin));
  // An id from neither menu yields no value, which callers can tell apart from false, a known
  // command that is disabled.
  EXPECT_FALSE(IsSystemCommandEnabled(43022, admin).has_value());
}

TEST(SystemCommands, MenusInOrderWithTextsAndShortcuts) {
  std::vector<int> file, system;
  for (const SystemCommand& c : FileMenuCommands()) file.push_back(c.id);
  for (const SystemCommand& c : SystemMenuCommands()) system.push_back(c.id);
  EXPECT_EQ(file, (std::vector<int>{43100, 43105, 57600, 57601, 43002, 43123, 57606, 43124, 57665}));
  EXPECT_EQ(system, (std::vector<int>{43108, 43107, 43109, 43110, 43104, 43115, 43117, 43118, 43132, 43130, 43113,
                                      43114}));
  const SystemCommand* relogin = FindSystemCommand(kRelogin);
  // The menu text carries the shortcut after a tab, and the shortcut field holds the same keys
  // alone; both have to change together.
  EXPECT_EQ(relogin->text, "操作环境注册 ...\tAlt+1");
  EXPECT_EQ(relogin->shortcut, "Alt+1");
  EXPECT_EQ(FindSystemCommand(kFileOpen)->shortcut, "Ctrl+O");
  EXPECT_EQ(FindSystemCommand(kCalculator)->shortcut, "F12");
  EXPECT_EQ(FindSystemCommand(kOperators)->text, "操作员及操作权限 ...");
}

}  // namespace

/*
 * Holds the File and System menus as two tables and decides from the operator's number, his rights
 * text and the open document window which commands he may use. IsSystemCommandEnabled finds the
 * table row by id and passes its rule to RuleAllows. A new command therefore needs a table row,
 * and a new kind of condition needs a case in RuleAllows as well.
 */
#include "shell/system_commands.h"

#include "foundation/text_helpers.h"
#include "shell/right_codes.h"

namespace qvcmd {

namespace {

using R = EnableRule;

}  // namespace

const std::vector<SystemCommand>& FileMenuCommands() {
  // Built on the first call and kept until the program ends, so the pointers FindSystemCommand
  // returns into it stay valid.
  static const std::vector<SystemCommand> commands = {
      {kRelogin, "操作环境注册 ...\tAlt+1", "Alt+1", R::NoDocument, false, true},
      {kPassword, "设置或更改口令", "", R::Always, false, true},
      {kFileNew, "新建(&N)\tCtrl+N", "Ctrl+N", R::Always, true, true},
      {kFileOpen, "打开(&O)...\tCtrl+O", "Ctrl+O", R::Always, false, true},
      {kCalculator, "计算器(&B)...\tF12", "F12", R::Always, true, true},
      {kRelationCheck, "数据关系检测...", "", R::RelationCheckRight, false, true},
      {kPrinterSetup, "打印设置(&R)...", "", R::Always, true, true},
      {kSpecialPrint, "特殊打印设置 ...", "", R::SpecialPrintRight, false, true},
      {kExit, "退出(&X)\tAlt+F4", "", R::Always, true, true},
  };
  return commands;
}

const std::vector<SystemCommand>& SystemMenuCommands() {
  static const std::vector<SystemCommand> commands = {
      {kYearFileInfo, "年度文件信息 ...", "", R::Administrator, false, true},
      {kNewYearFile, "建立新年度数据文件 ...", "", R::Administrator, true, true},
      {kYearEndTransfer, "年末转账...", "", R::Administrator, false, true},
      {kBusinessMonths, "设置业务月 ...", "", R::Administrator, false, true},
      {kOperators, "操作员及操作权限 ...", "", R::Administrator, true, true},
      {kViewLog, "查看日志 ...", "", R::Administrator, false, true},
      {kBackup, "数据备份 ...", "", R::BackupRight, true, true},
      // Restoring replaces the open file and signs in again, which an open document
      // window forbids; compaction rewrites the file under the documents' rows.
      {kRestore, "数据恢复 ...", "", R::AdministratorNoDocument, false, true},
      {kExportInterface, "导出标准接口数据 ...", "", R::Administrator, false, true},
      {kSqlMaintenance, "SQL语言数据维护 ...", "", R::SqlRight, false, true},
      {kCompactDataFile, "整理当前年度数据文件", "", R::AdministratorNoDocument, true, true},
      {kCompactLogFile, "整理当前年度日志文件", "", R::AdministratorNoDocument, false, true},
  };
  return commands;
}

const SystemCommand* FindSystemCommand(int id) {
  // The File menu is searched first, so an id present in both tables would resolve to its File
  // entry.
  for (const auto* table : {&FileMenuCommands(), &SystemMenuCommands()})
    for (const SystemCommand& c : *table)
      if (c.id == id) return &c;
  return nullptr;
}

// Blanks are trimmed before comparing, so a number padded to a fixed width still matches.
bool IsAdministrator(std::string_view operatorNo) { return TrimChars(operatorNo, " ") == "101"; }

bool RuleAllows(EnableRule rule, const CommandContext& context) {
  const bool admin = IsAdministrator(context.operatorNo);
  const bool noDocument = !context.documentWindowOpen;
  auto has = [&](std::string_view code) { return RightsTextHasCode(context.rights, code); };
  switch (rule) {
    case R::Always: return true;
    case R::NoDocument: return noDocument;
    case R::Administrator: return admin;
    case R::AdministratorNoDocument: return admin && noDocument;
    // The document condition stands outside the parentheses and binds the administrator too:
    // operator 101 with a document window open is refused, as is a holder of right 0006.
    case R::BackupRight: return (admin || has("0006")) && noDocument;
    case R::SqlRight: return (admin || has("0007")) && noDocument;
    // Unlike the two rules above, this one and the next give the administrator no pass of his own;
    // the code must be in his rights text. An open document window does not matter here.
    case R::RelationCheckRight: return has("0003") || has("0004");
    case R::SpecialPrintRight: return has("0005");
  }
  // Reached only by a value outside the enumerators, which is denied.
  return false;
}

std::optional<bool> IsSystemCommandEnabled(int id, const CommandContext& context) {
  const SystemCommand* command = FindSystemCommand(id);
  // An unknown id gives no value rather than false, so the caller can tell a foreign command from
  // a disabled one.
  if (command == nullptr) return std::nullopt;
  // A command whose action is not built stays disabled for everyone, whatever its rule says.
  return command->actionBuilt && RuleAllows(command->rule, context);
}

}  // namespace qvcmd

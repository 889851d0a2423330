/*
 * Supplies the fixed menu and key tables of a report window and answers, for a document and a
 * command id, whether the command is enabled and checked. The menu and key tables meet the state
 * rules only through the command ids. DocumentCommandState first asks EditStateOfCommand, so the
 * four edit-state commands share one rule, and then goes through the remaining document commands
 * one by one. Nothing here changes the document; the states are worked out anew on each call.
 */
#include "report/report_window_commands.h"

#include "report/qvbb_doc.h"
#include "report/report_calc_commands.h"

namespace qvbb {

const std::vector<MenuDef>& ReportWindowMenus() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // Captions and titles are string views on literals; an entry made from a temporary string would
  // dangle. An empty entry {} keeps id 0 and so becomes a separator, and a trailing true marks an
  // entry that can show a check.
  static const std::vector<MenuDef> menus = {
      {"文件(&F)",
       {{kCmdSave, "保存(&S)\tCtrl+S"},
        {kCmdSaveAs, "另存为(&A)..."},
        {},
        {kCmdFileFormat, "表保存格式：文件", true},
        {kCmdDatabaseFormat, "表保存格式：数据库", true},
        {},
        {kCmdPageSetup, "打印页面设置(&L)..."},
        {kCmdPrint, "打印(&P)..."},
        {kCmdPrintPreview, "打印预览(&V)"},
        {kCmdPdfFile, "输出PDF文件(&F)..."},
        {},
        {kCmdClose, "关闭(&C)"},
        {},
        {kCmdExitProgram, "退出(&X)"}}},
      {"编辑(&E)",
       {{57643, "撤消(&U)\tCtrl+Z"},
        {57644, "恢复撤消(&R)\tCtrl+Y"},
        {},
        {57635, "剪切(&T)\tCtrl+X"},
        {57634, "复制(&C)\tCtrl+C"},
        {57637, "粘贴(&P)\tCtrl+V"},
        {},
        {kCmdFormulaEditor, "单元格文本编辑 ...\tCtrl+Enter"},
        {},
        {43302, "增加行、栏 ..."},
        {43317, "删除行、栏 ..."},
        {},
        {kCmdEditText, "母表正文编辑状态\tF2", true},
        {kCmdEditSubTable, "子表正文编辑状态\tF3", true},
        {kCmdEditFetch, "取数公式编辑状态\tF4", true},
        {kCmdEditAudit, "审核公式编辑状态", true}}},
      {"查看(&V)",
       {{kCmdToolBar, "工具栏(&T)", true},
        {kCmdFormatBar, "对话栏(&D)", true},
        {kCmdStatusBar, "状态栏(&S)", true},
        {},
        {kCmdSplit, "拆分窗口", true}}},
      {"格式(&O)",
       {{43301, "字体 ..."},
        {32787, "字体加粗", true},
        {43308, "斜体字", true},
        {43309, "加下划线", true},
        {},
        {43303, "表线、背景色 ..."},
        {43336, "框粗网细"},
        {43337, "框粗网无"},
        {43338, "框网皆细"},
        {43339, "框粗"},
        {43340, "框细"},
        {43341, "网粗"},
        {43342, "网细"},
        {43343, "去掉网格线"},
        {33354, "去掉边框线"},
        {},
        {43304, "单元格版面 ..."},
        {43310, "居左", true},
        {43312, "居右", true},
        {43311, "居中", true},
        {43327, "分散居中", true},
        {43328, "跨栏居左", true},
        {43330, "跨栏居右", true},
        {43329, "跨栏居中", true},
        {43331, "跨栏分散居中", true},
        {43334, "垂直居中", true},
        {43333, "跨行靠下", true},
        {43332, "跨行靠上", true},
        {43335, "跨行居中", true},
        {},
        {43305, "设置行高、栏宽 ..."},
        {43318, "单元格数值格式..."},
        {},
        {43325, "逐行打印状态(&H)", true},
        {43326, "逐栏打印状态(&L)", true}}},
      {"报表(&R)",
       {{kCmdVariables, "变量表..."},
        {},
        {kCmdCalculate, "报表计算(&R)...\tF5"},
        {kCmdAudit, "报表审核(&S)...\tF7"},
        {kCmdSummarize, "报表汇总(&H)...\tF8"},
        {},
        {kCmdPasswords, "报表加密..."},
        {},
        {kCmdCalculator, "计算器(&B)\tF12"}}},
      {"窗口(&W)", {{kCmdCascade, "层叠(&C)"}, {kCmdTile, "平铺(&T)"}, {kCmdArrange, "排列图标(&A)"}}},
      {"帮助(&H)", {{kCmdHelpTopics, "帮助主题(&H)\tF1"}}},
  };
  return menus;
}

const std::vector<Accelerator>& ReportAccelerators() {
  // The key shown after the tab in a menu caption is only text, so a changed key has to be changed
  // both here and in ReportWindowMenus. Ctrl+Return and Ctrl+Enter are two key names for the one
  // formula editor command.
  static const std::vector<Accelerator> keys = {
      {"Ctrl+S", kCmdSave},          {"Ctrl+Z", 57643},           {"Ctrl+Y", 57644},
      {"Ctrl+X", 57635},             {"Ctrl+C", 57634},           {"Ctrl+V", 57637},
      {"Ctrl+Return", kCmdFormulaEditor}, {"Ctrl+Enter", kCmdFormulaEditor},
      {"F2", kCmdEditText},          {"F3", kCmdEditSubTable},    {"F4", kCmdEditFetch},
      {"F5", kCmdCalculate},         {"F7", kCmdAudit},           {"F8", kCmdSummarize},
      {"F12", kCmdCalculator},       {"F1", kCmdHelpTopics},
  };
  return keys;
}

std::optional<int> EditStateOfCommand(int id) {
  // The numbers are compared with doc.editState and do not follow the menu's order: F2, F3 and F4
  // give 0, 3 and 1.
  switch (id) {
    case kCmdEditText: return 0;
    case kCmdEditFetch: return 1;
    case kCmdEditAudit: return 2;
    case kCmdEditSubTable: return 3;
    default: return std::nullopt;
  }
}

std::optional<CommandState> DocumentCommandState(const CQvbbDoc& doc, int id, bool canExport) {
  const bool cells = doc.report.nColNum > 0 && doc.report.nRowNum > 0;
  // This tests whether a state is present, not its value: text editing is state 0 and must still
  // enter this branch.
  if (const auto state = EditStateOfCommand(id)) {
    bool enabled = true;
    if (*state == 1 || *state == 2) enabled = cells;
    if (*state == 3) enabled = cells && doc.subTable;
    return CommandState{enabled, doc.editState == *state};
  }
  switch (id) {
    case kCmdSave: return CommandState{doc.CanSave(), false};
    case kCmdSaveAs: return CommandState{cells && canExport, false};
    // Both formats stay enabled, and the check mark follows the storage: for a report kept in the
    // database this gives {true, false} and the next case {true, true}.
    case kCmdFileFormat: return CommandState{true, doc.storage == ReportStorage::File};
    case kCmdDatabaseFormat: return CommandState{true, doc.storage == ReportStorage::Database};
    case kCmdPageSetup: return CommandState{cells, false};
    case kCmdVariables:
    case kCmdPasswords: return CommandState{CanChangeReportSettings(doc), false};
    case kCmdCalculate: return CommandState{CanCalculate(doc), false};
    case kCmdAudit: return CommandState{CanAudit(doc), false};
    case kCmdSummarize: return CommandState{CanSummarize(doc), false};
    // No value is different from a disabled state: for printing, closing or the clipboard commands
    // the caller has to decide by itself.
    default: return std::nullopt;
  }
}

}  // namespace qvbb

/*
 * Holds the fixed lists of rights and logged operations, and builds and looks up four-character
 * right codes. Both lists are built on the first call and handed out by reference. A code made by
 * ModuleRightCode is what RightsTextHasCode can search for in a blank-separated rights text.
 */
#include "shell/right_codes.h"

const std::vector<std::pair<std::string, std::string>>& FrameworkRights() {
  static const std::vector<std::pair<std::string, std::string>> rights = {
      {"0001", "系统管理"},         {"0006", "数据备份"},     {"0003", "数据关系检测"},
      {"0004", "数据关系主题操纵"}, {"0005", "特殊打印设置"}, {"0007", "SQL语言数据维护"},
      {"0012", "导出文档"},
  };
  return rights;
}

const std::vector<std::pair<int, std::string>>& FrameworkSystemOperations() {
  static const std::vector<std::pair<int, std::string>> operations = {
      {0, "操作员注册"},   {1, "结束工作"},       {2, "年度文件信息"}, {3, "口令更改"},
      {5, "建新年度数据文件"}, {6, "年末转账"},   {7, "设置业务月"},   {19, "设置相关账套"},
      {8, "整理数据文件"}, {9, "整理日志文件"},   {10, "操作员管理"},  {11, "操作日志清理"},
      {12, "新建文档"},    {13, "打开文档"},       {14, "文档模板"},    {15, "文档属性"},
      {16, "文档页面设置"}, {17, "打印文档"},      {18, "套打页面设置"}, {22, "数据备份"},
      {23, "数据恢复"},    {29, "导出文档"},
  };
  return operations;
}

std::string ModuleRightCode(int moduleId, std::string_view code) {
  // Modules 12 and 112 with "71" give "11271" and "21271", both cut to "1271": ids must differ in
  // their last two digits. The wider type keeps the sum from overflowing.
  std::string text = std::to_string(static_cast<long long>(moduleId) + 100);
  text += code;
  if (text.size() > 4) text.erase(0, text.size() - 4);
  return text;
}

bool RightsTextHasCode(std::string_view rightsText, std::string_view code) {
  while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
  while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
  if (code.empty()) return false;
  std::size_t pos = 0;
  while (pos < rightsText.size()) {
    if (rightsText[pos] == ' ') {
      ++pos;
      continue;
    }
    std::size_t end = rightsText.find(' ', pos);
    if (end == std::string_view::npos) end = rightsText.size();
    if (rightsText.substr(pos, end - pos) == code) return true;
    // Stands on the blank or at the text's end, so the loop advances or finishes.
    pos = end;
  }
  return false;
}

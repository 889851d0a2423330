/*
 * Checks, copies, merges and deletes formula variables held in a working table. A paste runs from
 * clipboard text through the parser and the storage checks, and reaches the table only when every
 * parsed variable has passed. Names are compared with the table's current content, so the outcome
 * of one step affects the next. Messages and questions go to the user through the interface
 * services, while the table itself stays in memory.
 */
#include "formula/variable_rules.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"

namespace formula {

namespace {

// A text of outside input as it appears inside a message: at most 20 bytes.
std::string Shown(std::string_view text) {
  constexpr std::size_t kShown = 20;
  if (gbk::Length(text) <= kShown) return std::string(text);
  return gbk::Cut(text, kShown) + "…";
}

std::string FieldProblem(const CQvVariable& v, const std::string& text, const char* field, int limit) {
  // Tested before the length, because the limit is counted in GBK bytes.
  if (!gbk::IsRepresentable(text)) return "变量“" + v.name + "”的" + field + "含有不能保存的字符！";
  const std::size_t bytes = gbk::Length(text);
  if (bytes > static_cast<std::size_t>(limit))
    return FormatString("变量“%s”的%s太长（%zu 个字节），最多只能有 %d 个字节！", v.name.c_str(), field, bytes, limit);
  return {};
}

// Takes the text up to the next line feed and moves past it; false (and nothing taken)
// when no line feed is left.
bool TakeLine(std::string_view& rest, std::string& field) {
  const std::size_t lf = rest.find('\n');
  if (lf == std::string_view::npos) return false;
  field.assign(rest.substr(0, lf));
  rest.remove_prefix(lf + 1);
  return true;
}

// "%d": blanks, a sign and digits at the start; false when there are no digits.
bool ReadInt(const std::string& text, int& value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const long v = std::strtol(begin, &end, 10);
  if (end == begin) return false;
  // Where long is wider than int, the clamp prevents a wrapped value: "3000000000" reads as
  // 2147483647.
  value = static_cast<int>(std::clamp<long>(v, -2147483647L - 1, 2147483647L));
  return true;
}

}  // namespace

bool IsValidVariableName(std::string_view name) {
  if (name.size() < 2 || name[0] != '#') return false;
  for (std::size_t i = 1; i < name.size(); ++i) {
    const char c = name[i];
    // The permitted set itself contains "#", so a second one has to be refused separately.
    if (c == '#' || kVariableNameCharacters.find(c) == std::string_view::npos) return false;
  }
  return true;
}

std::string VariableProblem(const CQvVariable& v) {
  // The name is checked first and cut for display. Once it has passed it is short, so the later
  // messages can quote it whole.
  if (!IsValidVariableName(v.name))
    return "变量名“" + Shown(v.name) + "”不是以“#”开始且由“数字、字母”构成的非空字符串！";
  if (gbk::Length(v.name) > static_cast<std::size_t>(kVariableNameBytes))
    return FormatString("变量名“%s”太长（%zu 个字节），最多只能有 %d 个字节！", Shown(v.name).c_str(),
                        gbk::Length(v.name), kVariableNameBytes);
  std::string problem = FieldProblem(v, v.expression, "公式", kVariableExpressionBytes);
  if (problem.empty()) problem = FieldProblem(v, v.note, "说明", kVariableNoteBytes);
  return problem;
}

std::string CheckEditedVariableName(const CQvVarTable& table, const std::string& originalName,
                                    const std::string& name) {
  if (!IsValidVariableName(name)) return std::string(kVariableNameRuleMessage);
  // Must come before the table search, which would otherwise find the edited variable itself and
  // report its own name as taken.
  if (!originalName.empty() && name == originalName) return {};
  if (table.Find(name) != nullptr) return "变量名“" + name + "”已被使用！";
  return {};
}

std::string VariableTypeWord(int type) {
  if (type == kTypeText) return "字符";
  if (type == kTypeNumber) return "数值";
  return "自动";
}

int VariableTypeOfWord(std::string_view word) {
  if (word == "字符") return kTypeText;
  if (word == "数值") return kTypeNumber;
  return kTypeAny;
}

std::vector<std::string> VariableRowTexts(const CQvVariable& v) {
  return {v.name, v.expression, VariableTypeWord(v.type), v.note};
}

std::string VariableClipboardText(const std::vector<CQvVariable>& variables) {
  std::string text;
  for (const CQvVariable& v : variables)
    text += v.name + "\n" + v.expression + "\n" + std::to_string(v.type) + "\n" + v.note + "\n";
  return text;
}

std::vector<CQvVariable> ParseVariableClipboardText(std::string_view rest) {
  std::vector<CQvVariable> variables;
  // A single leftover character, such as a stray line feed, ends the reading without producing a
  // variable.
  while (rest.size() > 1) {
    CQvVariable v;
    if (!TakeLine(rest, v.name)) break;
    std::string type;
    // A failed take consumes nothing, so the remaining fields fail too. "#a\n1+2" gives "#a" with
    // an empty expression, type any and no note; the next round finds no line feed in "1+2" and
    // stops.
    if (!TakeLine(rest, v.expression)) v.expression.clear();
    if (!TakeLine(rest, type) || !ReadInt(type, v.type)) v.type = kTypeAny;
    if (!TakeLine(rest, v.note)) v.note.clear();
    variables.push_back(std::move(v));
  }
  return variables;
}

VariablePasteResult PasteVariables(CQvVarTable& table, std::string_view clipboardText) {
  VariablePasteResult result;
  const std::vector<CQvVariable> pasted = ParseVariableClipboardText(clipboardText);
  // All variables are checked before the first change, so one bad entry cannot leave a half-merged
  // table.
  for (const CQvVariable& v : pasted) {
    std::string problem = VariableProblem(v);
    if (problem.empty()) continue;
    result.message = problem + "没有粘贴任何变量。";
    ShowMessage(result.message, MessageIcon::Error);
    return result;
  }
  for (const CQvVariable& v : pasted) {
    const auto& held = table.Variables();
    // Searched afresh for each variable, since Add may move the vector's storage and end the
    // iterators' validity. It also means that a name occurring twice in the pasted text raises the
    // question at its second occurrence.
    auto same = std::find_if(held.begin(), held.end(), [&](const CQvVariable& h) { return h.name == v.name; });
    if (same == held.end()) {
      table.Add(v);
      continue;
    }
    if (AskYesNoWith("变量“" + v.name + "”已存在，覆盖它吗？", kWarningQuestion, "黄牌警告："))
      table.SetAt(static_cast<int>(same - held.begin()), v);
  }
  // Text without any readable variable leaves this false, with an empty message.
  result.pasted = !pasted.empty();
  result.lastRow = table.Count() - 1;
  return result;
}

bool TakeDefaultVariables(CQvVarTable& table) {
  if (table.Count() > 0 && !AskYesNo("取默认值时将先清除当前变量表，继续吗？", std::string(), true)) return false;
  // RemoveAll zeroes the key and SetDefaults chooses by module, so the key is read beforehand and
  // put back before the defaults are requested.
  const int module = table.Module();
  const int setNumber = table.SetNumber();
  const int third = table.ThirdKey();
  table.RemoveAll();
  table.SetKey(module, setNumber, third);
  table.SetDefaults();
  return true;
}

int DeleteVariables(CQvVarTable& table, std::vector<int> rows) {
  std::sort(rows.begin(), rows.end());
  // A repeated row would otherwise delete the neighbour that moved into its place.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  rows.erase(std::remove_if(rows.begin(), rows.end(), [&](int r) { return r < 0 || r >= table.Count(); }),
             rows.end());
  if (rows.empty()) return -1;
  // Going from the highest row down keeps the smaller indexes valid while elements shift.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) table.RemoveAt(*it);
  if (table.Count() == 0) return -1;
  // With four variables, deleting rows 1 and 3 leaves two and selects row 1; deleting only row 3
  // leaves three and selects row 2.
  return std::min(rows.front(), table.Count() - 1);
}

}  // namespace formula

#pragma once
// The rules behind the variable table dialog: what a variable name may be, how long its
// texts may be, the type words of the list, the clipboard text of copied variables, the
// merge of pasted variables, the defaults and the deletion of rows. All of it works on
// the dialog's working table; saving the table is the caller's business.

#include <string>
#include <string_view>
#include <vector>

#include "formula/var_table.h"

namespace formula {

/// The private clipboard format of copied variables.
inline constexpr int kVariableClipboardFormat = 523;

/// Widths of the QVVAR columns, in GBK bytes.
inline constexpr int kVariableNameBytes = 10;
inline constexpr int kVariableExpressionBytes = 200;
inline constexpr int kVariableNoteBytes = 60;

/// The characters a variable name may hold (digits, letters and "#").
inline constexpr std::string_view kVariableNameCharacters =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ#abcdefghijklmnopqrstuvwxyz";

/// The message of a name that breaks the rule.
inline constexpr std::string_view kVariableNameRuleMessage =
    "变量名必须是以“#”开始且由“数字、字母”构\r\r成的非空字符串！“#”必须在第一位。";

/// Whether the name starts with "#", has at least one character after it, and the rest
/// holds only digits and letters (so no second "#").
[[nodiscard]] bool IsValidVariableName(std::string_view name);

/// Why the variable could not be stored: a name against the rule, a text longer than its
/// column (GBK bytes) or a character GBK lacks; the message names the variable. Empty
/// when it can be stored.
[[nodiscard]] std::string VariableProblem(const CQvVariable& variable);

/// The check of the variable dialog's OK. `originalName` is the name the dialog was opened
/// with ("" for a new variable). Returns the message to show, empty when the name may be
/// used: the rule, then (unless an existing variable keeps its name) no other variable of
/// the table may have it ("变量名“%s”已被使用！").
[[nodiscard]] std::string CheckEditedVariableName(const CQvVarTable& table, const std::string& originalName,
                                                  const std::string& name);

/// The type word of the list: "字符" for text (5), "数值" for number (4), "自动" otherwise.
[[nodiscard]] std::string VariableTypeWord(int type);
/// The type a word stands for: text, number, or any (100) for every other word.
[[nodiscard]] int VariableTypeOfWord(std::string_view word);
/// The list row of a variable: name, expression, type word, note.
[[nodiscard]] std::vector<std::string> VariableRowTexts(const CQvVariable& variable);

/// The clipboard text of the variables: for each, name, expression, type ("%d") and note,
/// each followed by a line feed.
[[nodiscard]] std::string VariableClipboardText(const std::vector<CQvVariable>& variables);
/// Reads such a text: while more than one character remains, the name up to the next line
/// feed (none left ends the reading), then the expression, the type and the note, each up
/// to its line feed (a missing line feed gives an empty field). A type that is no number
/// reads as any (100).
[[nodiscard]] std::vector<CQvVariable> ParseVariableClipboardText(std::string_view text);

/// The outcome of a paste into the working table.
struct VariablePasteResult {
  bool pasted = false;   // false: nothing was changed
  std::string message;   // why nothing was pasted (already shown)
  int lastRow = -1;      // the row to select afterwards
};

/// Merges the pasted variables into the table. First every pasted variable is checked
/// (VariableProblem): one that cannot be stored refuses the whole paste with its message
/// and nothing changes. Then, in order, a name already in the table asks
/// "变量“<name>”已存在，覆盖它吗？" (caption "黄牌警告：", No the default): Yes replaces that
/// variable, No skips the pasted one; a new name is appended.
[[nodiscard]] VariablePasteResult PasteVariables(CQvVarTable& table, std::string_view clipboardText);

/// "取默认值": when the table holds variables asks "取默认值时将先清除当前变量表，继续吗？"
/// (No leaves everything); then removes every variable, keeping the key, and appends the
/// defaults of the table's module. True when the table was replaced.
[[nodiscard]] bool TakeDefaultVariables(CQvVarTable& table);

/// Removes the variables at the rows (any order, duplicates ignored) from the highest to
/// the lowest. Returns the row to select afterwards: the first removed index, or the last
/// row when that is past the end; -1 when no rows remain or nothing was removed.
[[nodiscard]] int DeleteVariables(CQvVarTable& table, std::vector<int> rows);

}  // namespace formula

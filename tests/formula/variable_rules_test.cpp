// The rules of the variable table dialog: names, lengths, type words, the clipboard text,
// the paste merge with its questions, the defaults and deleting rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/variable_rules.h"
#include "report/bb_data_type.h"
#include "scripted_services.h"

using namespace formula;

namespace {

// The edit dialog's wording, with two carriage returns inside the sentence. VariableProblem states
// the same rule on one line and puts the name in front, so the two texts are not interchangeable.
const std::string kRule = "变量名必须是以“#”开始且由“数字、字母”构\r\r成的非空字符串！“#”必须在第一位。";

// Builds a new table on every call, so a test can change one and compare it with another that is
// untouched.
CQvVarTable TwoVariables() {
  CQvVarTable table(0, 0);
  table.Add({"#a", "1+1", kTypeNumber, "甲"});
  table.Add({"#b", "\"x\"", kTypeText, "乙"});
  return table;
}

// Repeats a whole string; the std::string constructor repeats single bytes and cannot do this for
// a Chinese character.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Keeps the table order, so a comparison checks positions as well as names.
std::vector<std::string> Names(const CQvVarTable& table) {
  std::vector<std::string> names;
  for (const CQvVariable& v : table.Variables()) names.push_back(v.name);
  return names;
}

}  // namespace

TEST(VariableRules, NameCheckOfTheEditDialog) {
  const CQvVarTable table = TwoVariables();
  // The field original is the name before editing, empty for a new variable; an empty message
  // means the name is accepted. A name in use is refused unless it is the variable's own: #a to #a
  // passes, #a to #b does not.
  struct Case {
    std::string original, name, message;
  } cases[] = {
      {"", "#", kRule},
      {"", "a1", kRule},
      {"", "#a#b", kRule},
      {"", "", kRule},
      {"", "#c1", ""},
      {"", "#a", "变量名“#a”已被使用！"},       // new with a name in use
      {"#a", "#a", ""},                          // changed without renaming
      {"#a", "#b", "变量名“#b”已被使用！"},     // renamed to another one's name
      {"#a", "#A", ""},                          // names compare case by case
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckEditedVariableName(table, c.original, c.name), c.message) << c.original << " -> " << c.name;
}

TEST(VariableRules, TypeWordsAndRows) {
  // 5 and 4 have words of their own; the other codes tried here, 100, 0 and 7, share 自动. The word
  // therefore cannot lead back to each of them, and VariableTypeOfWord gives kTypeAny for it.
  for (auto [type, word] : {std::pair{5, "字符"}, {4, "数值"}, {100, "自动"}, {0, "自动"}, {7, "自动"}})
    EXPECT_EQ(VariableTypeWord(type), word) << type;
  EXPECT_EQ(VariableTypeOfWord("字符"), kTypeText);
  EXPECT_EQ(VariableTypeOfWord("数值"), kTypeNumber);
  EXPECT_EQ(VariableTypeOfWord("自动"), kTypeAny);
  EXPECT_EQ(VariableRowTexts({"#y", "pzt(1)", 0, "当前业务月"}),
            (std::vector<std::string>{"#y", "pzt(1)", "自动", "当前业务月"}));
}

TEST(VariableRules, ProblemsOfTextsThatCannotBeStored) {
  // Exactly as long as a formula may be; one more character makes the 201 bytes of the refused
  // case.
  const std::string long200(200, 'x');
  // An empty message means the variable can be stored. Lengths count GBK bytes, two for a Chinese
  // character: 30 of them fill the 60 bytes of a note, and 31 make the 62 named in the message.
  // The last case fails for another reason: GBK has no code for the emoji after 笑.
  struct Case {
    CQvVariable v;
    std::string message;
  } cases[] = {
      {{"#a", long200, 4, std::string(30, 'n')}, ""},
      {{"#a", "1", 4, Repeat("汉", 30)}, ""},
      {{"#a", "1", 4, Repeat("汉", 31)}, "变量“#a”的说明太长（62 个字节），最多只能有 60 个字节！"},
      {{"#a", long200 + "x", 4, ""}, "变量“#a”的公式太长（201 个字节），最多只能有 200 个字节！"},
      {{"#a", "1", 4, std::string(61, 'n')}, "变量“#a”的说明太长（61 个字节），最多只能有 60 个字节！"},
      {{"#abcdefghij", "1", 4, ""}, "变量名“#abcdefghij”太长（11 个字节），最多只能有 10 个字节！"},
      {{"#a#b", "1", 4, ""}, "变量名“#a#b”不是以“#”开始且由“数字、字母”构成的非空字符串！"},
      {{"", "1", 4, ""}, "变量名“”不是以“#”开始且由“数字、字母”构成的非空字符串！"},
      {{"#a", "1", 4, "笑\xF0\x9F\x98\x80"}, "变量“#a”的说明含有不能保存的字符！"},
  };
  for (const Case& c : cases) EXPECT_EQ(VariableProblem(c.v), c.message) << c.v.name;
}

TEST(VariableRules, ClipboardTextRoundTripAndBrokenTexts) {
  const CQvVarTable table = TwoVariables();
  const std::string text = VariableClipboardText(table.Variables());
  // Four lines for a variable: name, expression, type number and note, each closed by a line feed.
  // Nothing is escaped, so a line feed inside a field would shift the fields after it.
  EXPECT_EQ(text, "#a\n1+1\n4\n甲\n#b\n\"x\"\n5\n乙\n");
  EXPECT_EQ(ParseVariableClipboardText(text), table.Variables());
  // No final line feed: the note is empty and the rest is dropped; a type that is no
  // number reads as any; a lone character ends the reading.
  const std::vector<CQvVariable> broken = ParseVariableClipboardText("#a\n1\nzz\nnote");
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(broken[0], CQvVariable("#a", "1", kTypeAny, ""));
  EXPECT_TRUE(ParseVariableClipboardText("#").empty());
  // A name without its line feed yields no variable either, even when it is longer than one
  // character.
  EXPECT_TRUE(ParseVariableClipboardText("#a").empty());
}

TEST(VariableRules, PasteAsksBeforeReplacingAndHoldsNoNameTwice) {
  ScriptedServices ui;
  CQvVarTable table = TwoVariables();
  const std::vector<CQvVariable> copied = {
      {"#a", "2+2", kTypeNumber, "新甲"}, {"#b", "\"y\"", kTypeText, "新乙"}, {"#c", "3", kTypeAny, ""}};
  // The answers are queued before the paste because it asks while it merges, in the order of the
  // copied variables: Yes goes to #a and No to #b. #c is new and raises no question.
  ui.QueueAnswer(Answer::Yes);
  ui.QueueAnswer(Answer::No);
  const VariablePasteResult result = PasteVariables(table, VariableClipboardText(copied));
  EXPECT_TRUE(result.pasted);
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[0].text, "变量“#a”已存在，覆盖它吗？");
  EXPECT_EQ(ui.shown[0].caption, "黄牌警告：");
  EXPECT_EQ(ui.shown[1].text, "变量“#b”已存在，覆盖它吗？");
  EXPECT_EQ(Names(table), (std::vector<std::string>{"#a", "#b", "#c"}));
  EXPECT_EQ(table.GetAt(0), copied[0]);               // Yes: replaced
  EXPECT_EQ(table.GetAt(1), TwoVariables().GetAt(1));  // No: unchanged
  // #c was appended as the third entry, so its row is 2.
  EXPECT_EQ(result.lastRow, 2);
}

TEST(VariableRules, PasteOfOutsideTextThatCannotBeStoredChangesNothing) {
  // 1 << 20 is 1048576, the byte count the first message names.
  const std::string megabyte(1 << 20, '1');
  // The whole text is checked before anything is merged. In the second case #c is valid, yet it is
  // not added either, because #d#e after it is refused.
  struct Case {
    std::string text, message;
  } cases[] = {
      {"#c\n" + megabyte + "\n4\n\n", "变量“#c”的公式太长（1048576 个字节），最多只能有 200 个字节！没有粘贴任何变量。"},
      {"#c\n1\n4\n\n#d#e\n1\n4\n\n", "变量名“#d#e”不是以“#”开始且由“数字、字母”构成的非空字符串！没有粘贴任何变量。"},
      {"\n1\n4\n\n", "变量名“”不是以“#”开始且由“数字、字母”构成的非空字符串！没有粘贴任何变量。"},
      {"#c\n1\n4\n\xF0\x9F\x98\x80\n", "变量“#c”的说明含有不能保存的字符！没有粘贴任何变量。"},
  };
  for (const Case& c : cases) {
    // New services for each case, so OnlyMessage finds just the message of this paste. No answer
    // is queued, as a refused paste asks no question.
    ScriptedServices ui;
    CQvVarTable table = TwoVariables();
    const VariablePasteResult result = PasteVariables(table, c.text);
    EXPECT_FALSE(result.pasted);
    EXPECT_EQ(ui.OnlyMessage(), c.message);
    EXPECT_EQ(table, TwoVariables());
  }
}

TEST(VariableRules, TakingTheDefaults) {
  {
    ScriptedServices ui;
    CQvVarTable empty(0, 0);
    EXPECT_TRUE(TakeDefaultVariables(empty));  // asks nothing
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(Names(empty), (std::vector<std::string>{"#z", "#y", "#y1"}));
  }
  {
    ScriptedServices ui;
    CQvVarTable filled = TwoVariables();
    // After No the call returns false and the table keeps its entries.
    ui.QueueAnswer(Answer::No);
    EXPECT_FALSE(TakeDefaultVariables(filled));
    EXPECT_EQ(ui.OnlyMessage(), "取默认值时将先清除当前变量表，继续吗？");
    EXPECT_EQ(filled, TwoVariables());
    ui.QueueAnswer(Answer::Yes);
    EXPECT_TRUE(TakeDefaultVariables(filled));
    // #a and #b are gone: the table is emptied before the defaults are added, while SetDefaults
    // alone would append them.
    EXPECT_EQ(Names(filled), (std::vector<std::string>{"#z", "#y", "#y1"}));
  }
  {
    // A report's set: the report module's variables, the key kept.
    ScriptedServices ui;
    SetDefaultVariablesProvider([](int module, CQvVarTable& table) {
      // The table below has module 3, so it gets its variables only because kModuleId is that
      // number.
      if (module == CBbDataType::kModuleId) CBbDataType().AddDefaultVariables(table);
    });
    CQvVarTable report(3, 12);
    report.Add({"#q", "1", 4, ""});
    ui.QueueAnswer(Answer::Yes);
    EXPECT_TRUE(TakeDefaultVariables(report));
    SetDefaultVariablesProvider(nullptr);
    EXPECT_EQ(report.Count(), 25);
    EXPECT_EQ(report.GetAt(0).name, "#z");
    // RemoveAll would set the key to 0/0, so taking the defaults must keep the module and set
    // number across the clearing. Otherwise the report's set would later be saved under another
    // key.
    EXPECT_EQ(report.Module(), 3);
    EXPECT_EQ(report.SetNumber(), 12);
  }
}

TEST(VariableRules, DeletingRowsSelectsTheRowAtTheFirstRemovedPlace) {
  auto four = [] {
    CQvVarTable t(0, 0);
    for (const char* n : {"#a", "#b", "#c", "#d"}) t.Add({n, "1", 4, ""});
    return t;
  };
  // The rows may come in any order and may repeat: {2, 0, 2} removes #a and #c once each and
  // selects row 0. With {3, 2} the first removed place is 2, but two rows remain, so the last one,
  // 1, is selected. -1 means there is no row to select, because none is left or none was deleted.
  struct Case {
    std::vector<int> rows;
    int next;
    std::vector<std::string> left;
  } cases[] = {
      {{3, 2}, 1, {"#a", "#b"}},        // the last rows: the new last row
      {{1}, 1, {"#a", "#c", "#d"}},
      {{2, 0, 2}, 0, {"#b", "#d"}},
      {{0, 1, 2, 3}, -1, {}},
      {{}, -1, {"#a", "#b", "#c", "#d"}},
  };
  for (const Case& c : cases) {
    CQvVarTable t = four();
    EXPECT_EQ(DeleteVariables(t, c.rows), c.next);
    EXPECT_EQ(Names(t), c.left);
  }
}

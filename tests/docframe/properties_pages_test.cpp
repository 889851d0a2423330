// The properties pages for columns, column-head blocks and note fields: row texts, the
// edit dialogs' checks and results, and the blocks' and notes' clipboard texts.

#include "docframe/properties_pages.h"
#include "docframe_fixture.h"

namespace props = docframe::props;

namespace {

// A demo document fills a definition with its defaults, and the tests then work the page functions
// in docframe::props directly, with no dialog on screen. An Open call returns an edit struct that
// carries the dialog's values and limits; the test changes it and hands it to the matching Apply
// call. An empty result means the definition passed in was changed, otherwise the result holds the
// refusal. Tests that change a definition work on copies or on a new one, so definition_ stays as
// the reading to compare with.
class PropertiesPagesTest : public DocframeTest {
 protected:
  // The base fixture comes first. BlockEditing relies on the default heads set last covering the
  // whole head, so that no free cell is left for a new block.
  void SetUp() override {
    DocframeTest::SetUp();
    doc_.InitDefaultTitle(definition_);
    doc_.InitDefaultColumns(definition_);
    doc_.InitDefaultNotes(definition_);
    doc_.InitDefaultColumnHeads(definition_);
  }
  CDemoDoc doc_;
  CFormDefinition definition_;
};

TEST_F(PropertiesPagesTest, RowTexts) {
  // The power of ten runs from -6 to 6 in these samples; 7 has no name and gives an empty text
  // instead of failing.
  EXPECT_EQ(props::ScaleName(6), "百万倍");
  EXPECT_EQ(props::ScaleName(5), "十万倍");
  EXPECT_EQ(props::ScaleName(-6), "百万分之一");
  EXPECT_EQ(props::ScaleName(0), "原数");
  EXPECT_EQ(props::ScaleName(7), "");
  // The second argument packs two widths as first * 100 + second: 1012 shows as 10 and 12. The row
  // index counts from 0 but the first text from 1, so index 1 gives "2". The digits 11 in the spec
  // give 公式栏 with a downward total, while 22 below gives 运算栏 with a total across.
  EXPECT_EQ(props::ColumnRowTexts(CFormColumn(102, 1012, 1, 2, "数量/NUMBER/RIGHT/11/6/"), 1),
            (std::vector<std::string>{"2", "数量", "", "公式栏", "数值", "居右", "10", "12", "1", "2", "百万倍", "√↓"}));
  EXPECT_EQ(props::ColumnRowTexts(CFormColumn(100, 808, 0, 0, "金额/NUMBER/MID/22/5/#c1*2"), 0),
            (std::vector<std::string>{"1", "金额", "#c1*2", "运算栏", "数值", "居中", "8", "8", "0", "0", "十万倍", "√→"}));
  // Text 3 is the column kind and text 5 the alignment. The spec leaves its alignment empty
  // between the two slashes, which reads as left.
  EXPECT_EQ(props::ColumnRowTexts(CFormColumn(1, 2040, 0, 0, "品名/STRING//00/0/"), 0)[3], "固定栏");
  EXPECT_EQ(props::ColumnRowTexts(CFormColumn(1, 2040, 0, 0, "品名/STRING//00/0/"), 0)[5], "居左");
  EXPECT_EQ(props::TopWordRowTexts(CFormTopWord(1, 2, 3, 4, "货品")),
            (std::vector<std::string>{"货品", "(1,2)", "(3,4)"}));
  // Row 2 is stored from 0 and shown as 3. The packed 1530 splits into length 15 and position 30
  // percent, so the position is the remainder by 100.
  EXPECT_EQ(props::NoteRowTexts(CFormHeadNote(1, 2, 1530, 0, 1, "制表", "张三")),
            (std::vector<std::string>{"制表", "张三", "表尾", "3", "30％", "15", "不套打"}));
}

// Several cases spoil a second field that a later check would also refuse. The message expected is
// the earlier one, so changing the order of the checks breaks the test even when every check still
// works.
TEST_F(PropertiesPagesTest, ColumnChecksInTheirOrder) {
  props::ColumnEdit base = props::OpenColumnEdit(doc_, definition_, 4, true);
  // The shared starting point needs a name that passes, because the name check runs before the
  // others and would hide them.
  base.name = "新栏";
  // The lambdas capture nothing, so they convert to plain function pointers. The control number
  // tells the dialog which field the refusal belongs to.
  const struct {
    void (*spoil)(props::ColumnEdit&);
    const char* message;
    int control;
  } cases[] = {
      {[](props::ColumnEdit& e) { e.name = "  "; e.position = 0; }, "栏名不能为空，重输！", 1014},
      {[](props::ColumnEdit& e) { e.position = e.maxPosition + 1; e.displayWidth = 0; }, "栏顺序号超界！", 1010},
      {[](props::ColumnEdit& e) { e.displayWidth = 61; e.editWidth = 0; }, "显示宽度超界！", 1020},
      {[](props::ColumnEdit& e) { e.editWidth = 0; e.less = 5; }, "编辑宽度超界！", 1022},
      {[](props::ColumnEdit& e) { e.less = 5; }, "至少保留小数位数不合适！", 1024},
      {[](props::ColumnEdit& e) { e.less = 3; e.more = 2; }, "最多保留小数位数不合适！", 1026},
      {[](props::ColumnEdit& e) { e.kindChoice = -1; e.scaleChoice = -1; }, "未选择栏类型！", 1019},
      {[](props::ColumnEdit& e) { e.scaleChoice = -1; }, "未选择放缩因子！", 1028},
      {[](props::ColumnEdit& e) { e.formula = std::string(190, 'x'); }, "公式长度超界！", 1018},
  };
  for (const auto& c : cases) {
    props::ColumnEdit edit = base;
    c.spoil(edit);
    // A fresh definition for each case lets the last comparison show that a refusal leaves the
    // columns untouched.
    CFormDefinition d = definition_;
    const auto refusal = props::ApplyColumnEdit(d, edit);
    // The refusal is dereferenced below, so an accepted edit has to stop the test here.
    ASSERT_TRUE(refusal) << c.message;
    EXPECT_EQ(refusal->message, c.message);
    EXPECT_EQ(refusal->control, c.control);
    EXPECT_EQ(d.columns, definition_.columns);
  }
}

TEST_F(PropertiesPagesTest, ColumnResults) {
  // A new column at position 1 becomes the first, displayed, without a code.
  props::ColumnEdit edit = props::OpenColumnEdit(doc_, definition_, 2, true);
  // A new column may also go after the last one, hence one position more than there are columns.
  EXPECT_EQ(edit.maxPosition, static_cast<int>(definition_.columns.size()) + 1);
  edit.name = "备注";
  edit.formula = "";
  edit.number = false;
  edit.totalsChoice = 1;  // a text column keeps totals 0
  edit.position = 1;
  CFormDefinition d = definition_;
  ASSERT_FALSE(props::ApplyColumnEdit(d, edit));
  ASSERT_EQ(d.columns.size(), definition_.columns.size() + 1);
  // 100 is how a displayed column without a code is stored.
  EXPECT_EQ(d.columns[0].nType, 100);
  EXPECT_EQ(props::ColumnRowTexts(d.columns[0], 0)[0], "1");
  // The members are name, type, alignment, kind, formula, totals and scale. Clearing the number
  // choice stores MDBSTRING, and the totals choice of 1 has become 0.
  EXPECT_EQ(d.columns[0].ParseSpec(), (ColumnSpec{"备注", "MDBSTRING", "RIGHT", 1, "", 0, 0}));
  // Inserting shifts the old columns by one place and changes nothing in them.
  EXPECT_EQ(std::vector<CFormColumn>(d.columns.begin() + 1, d.columns.end()), definition_.columns);

  // An operation total on a formula column (kind 1) is stored as a vertical total.
  edit = props::OpenColumnEdit(doc_, definition_, 0, true);
  edit.name = "合计";
  // The choice counts from 0 and the stored kind from 1, so choice 0 is kind 1.
  edit.kindChoice = 0;
  edit.totalsChoice = 2;
  d = definition_;
  ASSERT_FALSE(props::ApplyColumnEdit(d, edit));
  EXPECT_EQ(d.columns[0].ParseSpec().totals, 1);

  // A definition without columns: the new-column defaults.
  CFormDefinition empty;
  edit = props::OpenColumnEdit(doc_, empty, 0, true);
  EXPECT_EQ(edit.position, 1);
  edit.name = "第一栏";
  ASSERT_FALSE(props::ApplyColumnEdit(empty, edit));
  ASSERT_EQ(empty.columns.size(), 1u);
  EXPECT_EQ(empty.columns[0].ParseSpec(), (ColumnSpec{"第一栏", "NUMBER", "RIGHT", 1, "", 0, 0}));
  // Both default widths are 10, packed as 10 * 100 + 10.
  EXPECT_EQ(empty.columns[0].nFact, 1010);
  EXPECT_EQ(empty.columns[0].nLess, 2);
  EXPECT_EQ(empty.columns[0].nMore, 2);

  // A built-in column's widths cannot grow beyond its defaults; its kind stays.
  edit = props::OpenColumnEdit(doc_, definition_, 0, false);
  EXPECT_TRUE(edit.kindFixed);
  EXPECT_EQ(edit.maxDisplayWidth, definition_.columns[0].DisplayWidth());
  // One above the limit is the smallest width that must be refused.
  edit.displayWidth = edit.maxDisplayWidth + 1;
  EXPECT_EQ(props::ApplyColumnEdit(d, edit)->message, "显示宽度超界！");

  // Only columns without a code can be deleted.
  EXPECT_FALSE(props::CanDeleteColumn(definition_, 0));
  // This definition now holds the column added above, which got no code.
  EXPECT_TRUE(props::CanDeleteColumn(empty, 0));
}

TEST_F(PropertiesPagesTest, BlockEditing) {
  CFormDefinition d = definition_;
  // Every head cell covered: no new block.
  EXPECT_FALSE(props::OpenTopWordEdit(d, -1, true));
  EXPECT_EQ(services_.OnlyMessage(), "栏头单元块已被定义完毕！");

  // A second head row leaves row 2 uncovered. The new block is offered as its first free cell,
  // column 1 of row 2, as a block of one cell.
  d.nTopNum = 2;
  auto edit = props::OpenTopWordEdit(d, -1, true);
  ASSERT_TRUE(edit);
  EXPECT_EQ(std::vector<int>({edit->col1, edit->row1, edit->col2, edit->row2}), std::vector<int>({1, 2, 1, 2}));
  // Each row starts from the free cell (1,2) and breaks one rule: a corner outside the two head
  // rows or the columns, a left edge right of the right edge, a blank name, or an overlap. The
  // last case reaches up into row 1, which the default heads already cover.
  const struct {
    int col1, row1, col2, row2;
    const char* name;
    const char* message;
  } cases[] = {
      {0, 2, 1, 2, "甲", "左上角栏坐标超界！"},       {1, 3, 1, 2, "甲", "左上角行坐标超界！"},
      {1, 2, 99, 2, "甲", "右下角栏坐标超界！"},      {1, 2, 1, 0, "甲", "右下角行坐标超界！"},
      {2, 2, 1, 2, "甲", "单元块定义不合适！"},       {1, 2, 1, 2, " ", "栏名不能为空！"},
      {1, 1, 1, 2, "甲", "当前定义的单元块与已定义的重叠！"},
  };
  for (const auto& c : cases) {
    props::TopWordEdit e = *edit;
    e.col1 = c.col1, e.row1 = c.row1, e.col2 = c.col2, e.row2 = c.row2, e.name = c.name;
    EXPECT_EQ(props::ApplyTopWordEdit(d, e)->message, c.message);
  }
  // This succeeds only if the refused cases left the definition alone, since a block kept from one
  // of them could already hold cell (1,2).
  edit->name = "乙";
  EXPECT_FALSE(props::ApplyTopWordEdit(d, *edit));
  EXPECT_EQ(d.topWords.back(), CFormTopWord(1, 2, 1, 2, "乙"));
}

TEST_F(PropertiesPagesTest, NoteEditing) {
  CFormDefinition d = definition_;
  ASSERT_FALSE(d.notes.empty());
  // A copy, not a reference: the emplace_back below may move the vector's elements.
  const CFormHeadNote first = d.notes.front();
  props::NoteEdit fresh = props::OpenNoteEdit(doc_, d, -1, true);
  EXPECT_FALSE(fresh.lengthEditable);
  fresh.name = "新字域";
  fresh.words = "内容";
  fresh.tail = first.bIsTail != 0;
  // The dialog counts rows from 1 and the definition from 0, so adding 1 aims at the very row of
  // the first note.
  fresh.row = first.nRow + 1;
  fresh.position = first.PositionPercent();
  EXPECT_EQ(props::ApplyNoteEdit(d, fresh)->message, "该字域的位置已存在!");
  fresh.name = first.sNote;
  // Half the width away, wrapped to stay within 0 to 99: a position of 80 becomes 30. The place no
  // longer clashes, which leaves the repeated name to be refused.
  fresh.position = (first.PositionPercent() + 50) % 100;
  EXPECT_EQ(props::ApplyNoteEdit(d, fresh)->message, "该字域提示已存在!");

  // The position check is for new fields only.
  d.notes.emplace_back(first.bIsTail, first.nRow, 0 * 100 + (first.PositionPercent() + 20) % 100, 1, 0, "其他", "字");
  props::NoteEdit existing = props::OpenNoteEdit(doc_, d, static_cast<int>(d.notes.size()) - 1, false);
  EXPECT_EQ(existing.maxLength, 50);
  existing.position = first.PositionPercent();
  EXPECT_FALSE(props::ApplyNoteEdit(d, existing));
  EXPECT_EQ(d.notes.back().PositionPercent(), first.PositionPercent());
  EXPECT_EQ(d.notes.back().bIsSystem, 0);
  EXPECT_TRUE(props::CanDeleteNote(d, static_cast<int>(d.notes.size()) - 1));

  // The values lie outside their limits, such as length 51 against the maximum of 50 and position
  // 101, or are blank. The position 0 and length 0 used in the other rows are accepted, since
  // those rows reach their own messages.
  const struct {
    int row, position, length;
    const char* name;
    const char* words;
    const char* message;
  } cases[] = {
      {16, 0, 0, "甲", "乙", "显示行次超界！"}, {1, 101, 0, "甲", "乙", "栏位置超界！"},
      {1, 0, 51, "甲", "乙", "编辑框长度不合适！"}, {1, 0, 0, " ", "乙", "字域提示不能为空，重输！"},
      {1, 0, 0, "甲", "  ", "显示内容不能为空，重输！"},
  };
  for (const auto& c : cases) {
    props::NoteEdit e = existing;
    e.row = c.row, e.position = c.position, e.length = c.length, e.name = c.name, e.words = c.words;
    EXPECT_EQ(props::ApplyNoteEdit(d, e)->message, c.message);
  }
}

TEST_F(PropertiesPagesTest, ClipboardTextsRoundTripAndParseStrictly) {
  const std::vector<CFormTopWord> blocks = {CFormTopWord(1, 1, 2, 1, "甲"), CFormTopWord(3, 1, 3, 2, "乙")};
  const std::string blockText = props::TopWordsClipboardText(blocks);
  // A block takes two lines, its name and then its corners as column, row, column, row. A note
  // takes seven lines below, in the order name, words and five numbers.
  EXPECT_EQ(blockText, "甲\n1,1,2,1\n乙\n3,1,3,2\n");
  EXPECT_EQ(props::ParseTopWordsClipboard(blockText), blocks);
  const std::vector<CFormHeadNote> notes = {CFormHeadNote(1, 2, 1530, 0, 1, "制表", "张三")};
  const std::string noteText = props::NotesClipboardText(notes);
  EXPECT_EQ(noteText, "制表\n张三\n1\n2\n1530\n0\n1\n");
  EXPECT_EQ(props::ParseNotesClipboard(noteText), notes);

  // Refused are a name without its corners, three numbers instead of four, a letter, a missing
  // last line break, an empty text, a coordinate too large and a name of 101 characters. One bad
  // block refuses the whole text, even after a good one.
  for (const std::string& bad :
       {std::string("甲\n1,1,2,1\n乙\n"), std::string("甲\n1,1,2\n"), std::string("甲\n1,1,2,x\n"),
        std::string("甲\n1,1,2,1"), std::string(""), std::string("甲\n1,1,2,99999\n"),
        std::string(101, 'a') + "\n1,1,1,1\n"})
    EXPECT_FALSE(props::ParseTopWordsClipboard(bad)) << bad;
  // These lack the seventh line, give the head-or-foot flag as 2, give a negative row, or have a
  // name of 21 characters.
  for (const std::string& bad :
       {std::string("制表\n张三\n1\n2\n1530\n0\n"), std::string("制表\n张三\n2\n2\n1530\n0\n1\n"),
        std::string("制表\n张三\n1\n-1\n1530\n0\n1\n"), std::string(21, 'a') + "\n张三\n1\n2\n1530\n0\n1\n"})
    EXPECT_FALSE(props::ParseNotesClipboard(bad)) << bad;
}

}  // namespace

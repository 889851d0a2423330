// Form definitions in the form tables: reading, writing whole or not at all, the mark,
// the kind's current template, deleting.

#include "docframe_fixture.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/sql_value.h"

namespace {

// The definition exists only in memory until a test saves it; kind and number are parameters so
// that tests can store the same parts under different keys.
CFormDefinition Sample(CQvDatabase* db, int kind, int number) {
  CFormDefinition d(db, kind, number);
  // The apostrophe would end an SQL literal early if the title were pasted into a statement
  // unescaped.
  d.sFna = "样表 it's";
  d.nOpen = 1;
  d.nTopNum = 2;
  d.marked = true;
  d.columns = {CFormColumn(101, 1020, 0, 0, "名称/STRING/LEFT/00/0/"),
               CFormColumn(102, 1012, 2, 2, "金额/NUMBER/RIGHT/10/0/")};
  d.topWords = {CFormTopWord(1, 1, 1, 2, "名称"), CFormTopWord(2, 1, 2, 2, "金额\\元")};
  // Stored out of order: notes come back by area, row and position.
  d.notes = {CFormHeadNote(1, 0, 1050, 1, 1, "制表", "用户录入"), CFormHeadNote(0, 0, 30, 0, 0, "标题", "单位："),
             CFormHeadNote(0, 0, 1210, 1, 1, "单位", "")};
  return d;
}

using FormStoreTest = DocframeTest;

TEST_F(FormStoreTest, WholeDefinitionReadsBackEqualWithItsMark) {
  CFormDefinition saved = Sample(year_, 500, 3);
  ASSERT_TRUE(saved.SaveWhole());
  // The mark has no column of its own: it is stored as a TAB in front of the title. ReadListRow
  // has to take the TAB off again and set marked, as the checks below require.
  EXPECT_EQ(SqlString(year_, "Select RTrim(sFna) From QvFormList Where nFlag=500 And nForm=3"), "\t样表 it's");

  CFormDefinition read(year_, 500, 3);
  // ReadListRow fetches the title and the mark and tells whether the form exists; columns, words
  // and notes come only with LoadParts.
  ASSERT_TRUE(read.ReadListRow());
  read.LoadParts();
  EXPECT_TRUE(read.marked);
  EXPECT_EQ(read.sFna, "样表 it's");
  ASSERT_EQ(read.notes.size(), 3u);
  EXPECT_EQ(read.notes[0].sNote, "单位");  // head before foot; position 10 before 30
  EXPECT_EQ(read.notes[2].sNote, "制表");
  // The sample holds foot, head 30, head 1210, and reading gives head 1210, head 30, foot.
  // Exchanging the first and last brings the saved copy into that order, so the whole definitions
  // can be compared.
  std::swap(saved.notes[0], saved.notes[2]);
  EXPECT_EQ(read, saved);

  // Saving again replaces the rows: one list row, no doubled parts.
  ASSERT_TRUE(read.SaveWhole());
  EXPECT_EQ(Count("Select Count(*) From QvFormList Where nFlag=500"), 1);
  EXPECT_EQ(Count("Select Count(*) From QvFormHeadNote Where nFlag=500"), 3);
  EXPECT_FALSE(CFormDefinition(year_, 500, 4).ReadListRow());
}

TEST_F(FormStoreTest, FailingInsertKeepsTheOldForm) {
  CFormDefinition old = Sample(year_, 500, 3);
  ASSERT_TRUE(old.SaveWhole());
  // The trigger makes the database itself refuse one note, so the save fails by an exception in
  // the middle of writing, not by the length checks that return false.
  year_->ExecNative(
      "CREATE TRIGGER refuse BEFORE INSERT ON QvFormHeadNote WHEN NEW.sNote='坏' BEGIN SELECT RAISE(ABORT,'no'); END");
  CFormDefinition changed = old;
  // Title, columns and notes all change, so a save that was only partly undone would show in at
  // least one of the comparisons.
  changed.sFna = "改过";
  changed.columns.pop_back();
  changed.notes.push_back(CFormHeadNote(0, 1, 10, 0, 1, "坏", ""));
  EXPECT_THROW((void)changed.SaveWhole(), CQvDbException);
  // The exception must not leave a transaction open, or later statements would run inside it.
  EXPECT_EQ(year_->TransactionDepth(), 0);

  CFormDefinition read(year_, 500, 3);
  ASSERT_TRUE(read.ReadListRow());
  read.LoadParts();
  EXPECT_EQ(read.sFna, old.sFna);
  EXPECT_EQ(read.columns, old.columns);
  EXPECT_EQ(read.notes.size(), old.notes.size());
}

TEST_F(FormStoreTest, OverLongTextsAreRefusedAndNothingIsWritten) {
  const struct {
    void (*change)(CFormDefinition&);
    const char* message;
  } cases[] = {
      {[](CFormDefinition& d) { d.sFna = std::string(200, 'a'); },  // the mark's TAB makes 201
       "文档标题超过200个字节，文档结构没有保存。"},
      {[](CFormDefinition& d) { d.columns[1].sFormula = "金额/NUMBER/RIGHT/10/0/" + std::string(90, 'x') + std::string(50, 'y') + std::string(40, 'z'); },
       "第2栏的定义超过200个字节，文档结构没有保存。"},
      {[](CFormDefinition& d) {
         d.topWords[0].sWords.clear();
         // A Chinese character counts as two bytes here: 51 of them make 102, just over the limit
         // of 100.
         for (int i = 0; i < 51; ++i) d.topWords[0].sWords += "栏";
       },
       "第1个栏头单元块的文字超过100个字节，文档结构没有保存。"},
      {[](CFormDefinition& d) { d.notes[2].sNote = "一二三四五六七八九十一"; },
       "第3个注释的名称超过20个字节，文档结构没有保存。"},
      {[](CFormDefinition& d) { d.notes[0].sWords = std::string(201, 'w'); },
       "第1个注释的文字超过200个字节，文档结构没有保存。"},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh valid sample, so the one changed text is the only cause of the
    // refusal.
    CFormDefinition d = Sample(year_, 600, 0);
    c.change(d);
    services_.Clear();
    EXPECT_FALSE(d.SaveWhole());
    EXPECT_EQ(services_.OnlyMessage(), c.message);
    // The lengths are checked before the first write: neither the list row nor a column may be
    // there after a refusal.
    EXPECT_EQ(Count("Select Count(*) From QvFormList Where nFlag=600"), 0);
    EXPECT_EQ(Count("Select Count(*) From QvFormFormula Where nFlag=600"), 0);
  }
  // Exactly at the limits everything is written.
  CFormDefinition fits = Sample(year_, 600, 0);
  // 199 letters and the TAB of the mark make exactly 200 bytes; the ten characters in the note
  // name below make exactly 20.
  fits.sFna = std::string(199, 'a');
  fits.notes[2].sNote = "一二三四五六七八九十";
  EXPECT_TRUE(fits.SaveWhole());
}

TEST_F(FormStoreTest, ResolveOpenFormSettlesOneCurrentTemplate) {
  // Nothing stored: the definition becomes template 0, marked open, written whole.
  CFormDefinition first = Sample(year_, 700, 9);
  first.nOpen = 0;
  // Changes the object as well as the table: number 9 becomes 0 and nOpen becomes 1.
  first.ResolveOpenForm();
  EXPECT_EQ(first.nForm, 0);
  EXPECT_EQ(first.nOpen, 1);
  EXPECT_EQ(Count("Select Count(*) From QvFormList Where nFlag=700 And nForm=0 And nOpen=1"), 1);
  EXPECT_EQ(Count("Select Count(*) From QvFormFormula Where nFlag=700 And nForm=0"), 2);

  // Two marked: only the first keeps its mark ("!=" in the statement).
  year_->Execute("Insert Into QvFormList(nFlag,nForm,sFna,nOpen,nTopNum) Values(700,4,'四',1,1)");
  CFormDefinition second(year_, 700, 0);
  // Reading also repairs: the surplus mark on template 4 is cleared in the table, not just
  // ignored.
  second.ReadOpenForm();
  EXPECT_EQ(second.nForm, 0);
  EXPECT_EQ(Count("Select Count(*) From QvFormList Where nFlag=700 And nOpen=1"), 1);
  EXPECT_EQ(Count("Select Count(*) From QvFormList Where nFlag=700 And nForm=4 And nOpen=0"), 1);

  // None marked: template 0 is marked.
  year_->Execute("Update QvFormList Set nOpen=0 Where nFlag=700");
  // The number given here does not decide the result. Template 4 exists, yet with no mark stored
  // the object ends up as template 0.
  CFormDefinition third(year_, 700, 4);
  third.ReadOpenForm();
  EXPECT_EQ(third.nForm, 0);
  EXPECT_EQ(third.nOpen, 1);
}

TEST_F(FormStoreTest, DeleteStoredTakesPrintSettingsToo) {
  ASSERT_TRUE(Sample(year_, 500, 3).SaveWhole());
  // Form 4 of the same kind is the control: a delete that matched on the kind alone would take it
  // too.
  ASSERT_TRUE(Sample(year_, 500, 4).SaveWhole());
  CFormPrintSettings settings;
  settings.fieldWidths = {10, 12};
  // Print settings are keyed by the form number as text, so deleting form 3 has to look for "3"
  // there.
  settings.Save(*year_, 500, "3");
  settings.Save(*year_, 500, "4");
  CFormDefinition::DeleteStored(500, 3, year_);
  for (const char* table : {"QvFormList", "QvFormFormula", "QvFormTopWord", "QvFormHeadNote"})
    EXPECT_EQ(Count(std::string("Select Count(*) From ") + table + " Where nFlag=500 And nForm=3"), 0) << table;
  EXPECT_EQ(Count("Select Count(*) From QVPAGESET Where nFlag=500 And SFIELDMODE='3'"), 0);
  // RTrim keeps trailing blanks in the stored key from hiding a row that was left behind.
  EXPECT_EQ(Count("Select Count(*) From FIELDWIDTH Where nFlag=500 And RTrim(SFIELDMODE)='3'"), 0);
  EXPECT_EQ(Count("Select Count(*) From QvFormList Where nFlag=500 And nForm=4"), 1);
  EXPECT_GT(Count("Select Count(*) From QVPAGESET Where nFlag=500 And SFIELDMODE='4'"), 0);
}

TEST_F(FormStoreTest, NoteRowsCountTheAreaInUse) {
  CFormDefinition d = Sample(year_, 1, 0);
  // The first argument chooses foot (true) or head (false); the second, when true, also counts
  // notes not in use. The result is the highest row plus one, so a single note in row 0 gives 1.
  EXPECT_EQ(d.CountNoteRows(false, true), 1);
  EXPECT_EQ(d.CountNoteRows(true, false), 1);
  d.notes.push_back(CFormHeadNote(1, 3, 10, 0, 0, "未用", ""));
  // Although in use, a row number this large is left out of the count; otherwise it would ask for
  // two billion rows. The unused note in row 3 gives 4 below, even with rows 1 and 2 empty.
  d.notes.push_back(CFormHeadNote(1, 2000000000, 10, 1, 1, "坏行", ""));
  EXPECT_EQ(d.CountNoteRows(true, false), 1);
  EXPECT_EQ(d.CountNoteRows(true, true), 4);
  d.notes.clear();
  EXPECT_EQ(d.CountNoteRows(false, true), 0);
}

}  // namespace

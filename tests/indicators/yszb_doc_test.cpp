// Indicator documents: head check, row gathering, the save order with its questions and
// refusals, and the read-only rule.

#include <gtest/gtest.h>

#include <random>

#include "docframe/doc_template.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sys_param.h"
#include "yszb_doc_fixture.h"

namespace indtest {
namespace {

using docframe::RegionName;
using qvind::kColAccount;
using qvind::kColAmount;
using qvind::kColCategory;
using qvind::kColDepartment;
using qvind::kColSource;
using qvind::kColUnit;

class YsZbHead : public YsZbDocTest {};

// Each failing case departs from the passing first row in one respect, so the message names the
// check that refused it. The year file is for 2026, which puts 20250315 outside it.
TEST_F(YsZbHead, ChecksInOrder) {
  struct Case {
    int templateNumber, entry;
    const char* date;
    const char* summary;
    const char* word;
    int closedMonths;
    const char* message;  // "" passes
  };
  // With three months closed a date in March is refused and one in April passes. Month 13 and 31
  // February get different messages, as the month is judged apart from the day. Template 220 alone
  // passes without a number word.
  const Case cases[] = {
      {222, 0, "20260315", "下达", "财预", 0, ""},
      {222, 0, "20260315", "下达", "财预", 3, "本月已作月结！"},
      {222, 0, "20260415", "下达", "财预", 3, ""},
      {222, 0, "20261315", "下达", "财预", 0, "月份不合理！"},
      {222, 0, "20260231", "下达", "财预", 0, "日期不合理！"},
      {222, 0, "20250315", "下达", "财预", 0, "年度超界！"},
      {222, 0, "20260315", "a|b", "财预", 0, "摘要中有禁用字！"},
      {222, 0, "20260315", "  ", "财预", 0, "摘要不能为空！"},
      {222, 0, "20260315", "下达", "", 0, "未选择文号字！"},
      {221, 0, "20260315", "下达", "", 0, "未选择文号字！"},
      {221, 1, "20260315", "下达", "", 0, "未选择文号字！"},
      {222, 2, "20260315", "下达", "", 0, "未选择文号字！"},
      {220, 0, "20260315", "下达", "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.summary + " " + c.word + " " + std::to_string(c.templateNumber));
    // The cases share one database, so the number of closed months is set anew for each, zero
    // included.
    CloseMonths(c.closedMonths);
    CYsZbDoc* doc = New(c.templateNumber, c.entry);
    ASSERT_NE(doc, nullptr);
    doc->Head().T = c.date;
    doc->Head().Mry = c.summary;
    doc->Head().WNZ = c.word;
    doc->Head().WNO = 1;
    ui_.Clear();
    // An empty message marks a case that must pass.
    EXPECT_EQ(doc->CheckHead(), *c.message == 0);
    if (*c.message != 0) {
      EXPECT_EQ(ui_.OnlyMessage(), c.message);
    }
    CloseAll();
  }
}

TEST_F(YsZbHead, NewDocumentsTakeTheNextNumbersAndTheMaker) {
  CYsZbDoc* doc = New(222, 0);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Head().OPNO0, "101");
  EXPECT_EQ(doc->Head().DH.size(), 5u);
  EXPECT_FALSE(doc->Exists());
  // Searching backwards from position 0 can match nowhere but at the start, so this tests the
  // prefix.
  EXPECT_EQ(doc->MakerSignature().rfind("制作：", 0), 0u);
  std::string question;
  EXPECT_FALSE(doc->HasChangesToSave(question));
  // Changing the head is enough to make the document ask for saving; no view has been marked as
  // modified.
  doc->Head().Mry = "改";
  EXPECT_TRUE(doc->HasChangesToSave(question));
}

// A new document keeps the date, the number word and the signer of the last one closed
// (saved or not), never what it said or the operation chosen in it.
TEST_F(YsZbHead, NewDocumentsStartWithoutTheLastTextsAndOptions) {
  struct Case {
    int templateNumber, entry;
    int lb, op;
  };
  // The last two numbers are the LB and OP a fresh document starts with. They depend on template
  // and entry: 221 begins with 11 and 1 in entry 0, but with 22 and 0 in entry 1.
  const Case cases[] = {{220, 0, 0, 0}, {221, 0, 11, 1}, {221, 1, 22, 0}, {222, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.templateNumber) + "/" + std::to_string(c.entry));
    CYsZbDoc* last = New(c.templateNumber, c.entry);
    ASSERT_NE(last, nullptr);
    CIndicatorRecord& head = last->Head();
    head.T = "20260316";
    head.Mry = "分配三月工资";
    head.TP = "关于分配三月工资指标的通知";
    head.Text = "    现将三月工资指标下达给你们。";
    head.CopyTo = "抄送：财政局";
    head.WNZ = "财预";
    head.OPNO3 = "102";
    if (c.templateNumber == 222) head.LB = 20;  // 3.分配本级预留 ticked
    head.OP = 1;
    // Closing is the moment at which values are remembered, so it has to come before the next New.
    last->OnCloseDocument();  // closed without saving

    CYsZbDoc* fresh = New(c.templateNumber, c.entry);
    ASSERT_NE(fresh, nullptr);
    const CIndicatorRecord& now = fresh->Head();
    EXPECT_EQ(now.Mry, "");
    EXPECT_EQ(now.TP, "");
    EXPECT_EQ(now.Text, "");
    EXPECT_EQ(now.CopyTo, "");
    EXPECT_EQ(now.LB, c.lb);
    EXPECT_EQ(now.OP, c.op);
    EXPECT_EQ(fresh->Entry().value, c.templateNumber == 222 ? 0 : c.entry);
    EXPECT_EQ(now.T, "20260316");
    if (c.templateNumber != 220) {
      EXPECT_EQ(now.WNZ, "财预");
      // The closed document used the word but stored nothing, so the next free number is still 1.
      EXPECT_EQ(now.WNO, 1);  // the next number of the word
    }
    EXPECT_EQ(now.OPNO3, c.templateNumber == 222 ? "102" : "");
    std::string question;
    // Values carried over from the last document do not count as changes made by the user.
    EXPECT_FALSE(fresh->HasChangesToSave(question));
    CloseAll();
  }
}

// Damaged remembered parameters (wrong counts, long pieces, cut characters, texts where
// numbers belong) still give a new document that starts from defaults or stored values.
TEST_F(YsZbHead, DamagedParametersStillOpenNewDocuments) {
  // A fixed seed yields the same damaged lists on every run, so a failing round can be repeated.
  std::mt19937 random(51);
  // Two of the pieces are no valid UTF-8: \xe6\x8c is a three-byte character without its last
  // byte, and \xff occurs in no character.
  const std::string parts[] = {"9", "-", "x", "指标", "\xe6\x8c", "\xff", "\x14", "99", "-7", "2026"};
  CQvDocTemplate* t = Module().FindTemplateByKind(qvind::kExpenditureTemplate);
  ASSERT_NE(t, nullptr);
  for (int round = 0; round < 60; ++round) {
    // Stored where the document reads them: the year file's remembered lists.
    std::vector<std::string> stored(random() % 4 == 0 ? random() % 50 : 47, std::string());
    for (std::string& text : stored) {
      for (int n = static_cast<int>(random() % 90); n > 0; --n) text += parts[random() % std::size(parts)];
      // Up to 89 pieces of at most six bytes can reach 534 bytes; the cut at 197 may fall inside a
      // character, which is one more kind of damage.
      if (text.size() > 197) text.resize(197);
    }
    CSysParam store;
    // The list of the round before is deleted first, since the lists differ in length and an old
    // tail could otherwise mix with the new one.
    store.DeleteList(9000, qvind::kExpenditureTemplate, 0, &db_);
    store.SaveList(9000, qvind::kExpenditureTemplate, 0, stored, &db_);
    CYsZbDoc* doc = New(222, 0);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Head().LB, 0);
    EXPECT_EQ(doc->Entry().value, 0);
    EXPECT_EQ(doc->Head().Mry, "");
    EXPECT_EQ(doc->Head().OPNO0, "101");
    EXPECT_EQ(doc->RowCount(), 1);
    // About a quarter of the rounds store a list of 0 to 49 texts, yet the template must still
    // hold 47 conditions, the count an undamaged list has.
    EXPECT_EQ(t->RememberedConditions(0).size(), 47u);
    CloseAll();
  }
}

// 重新读取 as the window runs it after 否 to its question: the module's command, else the
// grid's reading of the stored rows. A document never stored comes back new and editable
// as it was made (date, number word, operation kind, maker, handling number, one blank
// row); a stored one shows what is stored.
TEST_F(YsZbHead, ReadingAgainGivesBackWhatIsStoredOrTheNewDocumentAsMade) {
  // The view's own reload runs just when the module does not take the command, so each kind of
  // document goes the way it has in the window.
  auto readAgain = [](CYsZbDoc& doc) {
    if (!View(doc).RunModuleCommand(43112)) View(doc).OnReload();
  };
  struct Case {
    int templateNumber, entry;
  };
  for (const Case c : {Case{220, 0}, Case{221, 0}, Case{221, 1}, Case{222, 0}}) {
    SCOPED_TRACE(std::to_string(c.templateNumber) + "/" + std::to_string(c.entry));
    CYsZbDoc* doc = New(c.templateNumber, c.entry);
    ASSERT_NE(doc, nullptr);
    // This copy is taken before anything is typed and is the measure for the checks after reading
    // again.
    const CIndicatorRecord made = doc->Head();
    const int entry = doc->Entry().value;
    ASSERT_EQ(made.T.size(), 8u);
    FillHead(*doc);
    doc->Head().T = "20260520";
    if (c.templateNumber == 222) {
      doc->Head().LB = 10;  // 2.分配上级: the form with the source column
      doc->RelayoutForEntry();
    }
    // Account and amount are used because the four forms all show them; the income form has
    // neither a department nor a unit column.
    Type(*doc, 0, {{kColAccount, "0101"}, {kColAmount, "5"}});
    readAgain(*doc);
    EXPECT_FALSE(doc->Exists());
    EXPECT_FALSE(doc->UpdateReadOnly());
    EXPECT_EQ(doc->Head().T, made.T);
    EXPECT_EQ(doc->Head().DH, made.DH);
    EXPECT_EQ(doc->Head().OPNO0, "101");
    EXPECT_EQ(doc->Head().Mry, "");
    EXPECT_EQ(doc->Head().LB, made.LB);
    EXPECT_EQ(doc->Entry().value, entry);
    EXPECT_EQ(doc->Head().WNZ, made.WNZ);
    // The signature must carry more than its label, so the maker has to be restored along with the
    // head.
    EXPECT_NE(doc->MakerSignature(), "制作：");
    EXPECT_EQ(doc->RowCount(), 1);
    EXPECT_TRUE(doc->AreAllRowsBlank());
    std::string question;
    // Reading again must also reset what the document compares itself with, or closing the
    // untouched document would ask to save.
    EXPECT_FALSE(doc->HasChangesToSave(question));
    CloseAll();
  }

  // Stored, then changed on the screen: the stored head and rows come back.
  CYsZbDoc* doc = New(222, 0);
  ASSERT_NE(doc, nullptr);
  FillHead(*doc);
  Type(*doc, 0, {{kColDepartment, "01"}, {kColUnit, "0101"}, {kColAccount, "0101"}, {kColCategory, "02"},
                 {kColAmount, "5"}});
  ASSERT_TRUE(doc->SaveToDatabase(0)) << ui_.LastMessage();
  const std::string stored = Grid(*doc);
  doc->Head().Mry = "改过的摘要";
  // The cell is changed without a commit, so the stored 5 can come back only by reading the rows
  // again.
  doc->SetCellText(0, doc->ColumnOf(kColAmount), RegionName::TEXT, "8");
  readAgain(*doc);
  EXPECT_TRUE(doc->Exists());
  EXPECT_EQ(Grid(*doc), stored);
  EXPECT_EQ(doc->Head().Mry, "下达指标");
  EXPECT_EQ(doc->Head().OPNO0, "101");
}

// ---- rows ----------------------------------------------------------------------------------

class YsZbRows : public YsZbDocTest {
 protected:
  using Cells = std::map<int, std::string>;
  /// A plain expenditure row: department 801, unit 90101, account 30101, category 602.
  static Cells Good(const std::string& amount = "5") {
    // The codes lack their first digit, which the column supplies: they stand for 801, 90101,
    // 30101 and 602.
    return {{kColDepartment, "01"}, {kColUnit, "0101"}, {kColAccount, "0101"}, {kColCategory, "02"},
            {kColAmount, amount}};
  }
  // The cells come by value, so the change stays in the copy and the row passed in can be reused.
  static Cells With(Cells cells, int code, const std::string& text) {
    cells[code] = text;
    return cells;
  }
};

TEST_F(YsZbRows, GatherRowsChecksEachRow) {
  struct Case {
    const char* name;
    int entry;  // 0 kind 3, 2 kind 4
    Cells cells;
    const char* errors;
  };
  // Each row spoils one cell of the good one. An amount of 0.0001 rounds to zero at two decimals.
  // 0199 becomes 30199, which does not exist, while 01 becomes 301, which exists but has 30101
  // below it. Unit 901 has units below it as well, and that is accepted in entry 0 but refused in
  // entry 2.
  const Case cases[] = {
      {"good", 0, Good(), ""},
      {"zero amount", 0, Good("0.0001"), "第1行金额为零\n"},
      {"empty code", 0, With(Good(), kColDepartment, ""), "第1行“业务部门”为空\n"},
      {"income account", 0, With(Good(), kColAccount, "0-101"), "第1行“科目”不是支出科目\n"},
      {"unknown code", 0, With(Good(), kColAccount, "0199"), "第1行“科目”不存在\n"},
      {"typed with a dash", 0, With(Good(), kColAccount, "31-01"), "第1行“科目”不存在\n"},
      {"unit without digits", 0, With(Good(), kColUnit, "1"), "第1行未录入有效“单位”\n"},
      {"non-leaf account", 0, With(Good(), kColAccount, "01"), "第1行“科目”不是最低级科目\n"},
      {"non-leaf category", 0, With(Good(), kColCategory, "01"), "第1行“指标类别”不是最低级科目\n"},
      {"kind 3 non-leaf unit", 0, With(Good(), kColUnit, "01"), ""},
      {"kind 4 non-leaf unit", 2, With(Good(), kColUnit, "01"), "第1行“单位”不是最低级科目\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CYsZbDoc* doc = New(222, c.entry);
    ASSERT_NE(doc, nullptr);
    Type(*doc, 0, c.cells);
    std::string errors;
    std::vector<CIndicatorRecord> records;
    doc->GatherRows(errors, records);
    EXPECT_EQ(errors, c.errors);
    // A faulty row yields an error line and no record, so errors and records together account for
    // the typed row.
    EXPECT_EQ(records.size(), *c.errors == 0 ? 1u : 0u);
    CloseAll();
  }
}

TEST_F(YsZbRows, RecordsCarryTheHeadAndFullCodes) {
  CYsZbDoc* doc = New(222, 0);
  ASSERT_NE(doc, nullptr);
  FillHead(*doc);
  Type(*doc, 0, Good("12.346"));
  // Typing into row index 2 makes Type append index 1 as well, which stays blank. It gives neither
  // a record nor an error, but the faulty row after it is still reported as the third.
  Type(*doc, 2, With(Good("3"), kColAccount, "4-201"));  // row 2 blank between
  std::string errors;
  std::vector<CIndicatorRecord> records;
  doc->GatherRows(errors, records);
  EXPECT_EQ(errors, "第3行“科目”不存在\n");  // blank rows count in the numbers
  ASSERT_EQ(records.size(), 1u);
  const CIndicatorRecord& r = records[0];
  EXPECT_EQ(r.KNO1 + "|" + r.KNO4 + "|" + r.KNO0 + "|" + r.KNO2, "801|90101|30101|602");
  // Amounts are rounded to two decimals on the way into the record, 12.346 to 12.35.
  EXPECT_DOUBLE_EQ(r.MY, 12.35);
  EXPECT_EQ(r.Mry, "下达指标");
  EXPECT_EQ(r.DH, doc->Head().DH);
  // After gathering, the document head holds a KNO0 and the department too, not just the records.
  EXPECT_EQ(doc->Head().KNO0, "3");
  EXPECT_EQ(doc->Head().KNO1, "801");
}

TEST_F(YsZbRows, AbbreviatedFormatSavesValuesOnEveryRow) {
  CYsZbDoc* doc = New(222, 0);
  ASSERT_NE(doc, nullptr);
  Type(*doc, 0, Good("1"));
  Type(*doc, 1, Good("2"));
  Type(*doc, 2, With(Good("3"), kColCategory, "0103"));
  doc->SetAbbreviated(true);
  // Compacting blanks a cell that repeats the row above: the unit of the second row goes, while
  // the category of the third differs and stays.
  doc->CompactRepeats();
  EXPECT_EQ(doc->CellText(1, doc->ColumnOf(kColUnit)), "");
  EXPECT_EQ(doc->CellText(2, doc->ColumnOf(kColCategory)), "0103");
  std::string errors;
  std::vector<CIndicatorRecord> records;
  doc->GatherRows(errors, records);
  EXPECT_EQ(errors, "第3行“指标类别”不存在\n");
  ASSERT_EQ(records.size(), 2u);
  // The blanks are for display alone. The record of the second row must hold 90101, 30101 and 602
  // in full, or repeated rows would be stored without their codes.
  EXPECT_EQ(records[1].KNO4 + records[1].KNO0 + records[1].KNO2, "901013010160" "2");
  EXPECT_EQ(doc->CellText(1, doc->ColumnOf(kColUnit)), "");  // compacted again for display
}

TEST_F(YsZbRows, IncomeTableRefusesExpenditureAccounts) {
  CYsZbDoc* doc = New(220, 0);
  ASSERT_NE(doc, nullptr);
  // ColumnOf answers with a negative number for a column the form does not show.
  EXPECT_LT(doc->ColumnOf(kColDepartment), 0);
  EXPECT_LT(doc->ColumnOf(kColUnit), 0);
  // The digit before the dash replaces the one the column would supply, so the account is read as
  // an expenditure account in the income form.
  Type(*doc, 0, {{kColAccount, "3-0101"}, {kColAmount, "5"}});
  std::string errors;
  std::vector<CIndicatorRecord> records;
  doc->GatherRows(errors, records);
  EXPECT_EQ(errors, "第1行“科目”不是收入科目\n");
}

// ---- save ----------------------------------------------------------------------------------

class YsZbSave : public YsZbRows {
 protected:
  /// A stored expenditure document 00002 (LB 00) of two units under 90101.
  void StoreExpenditure(const std::string& maker = "101", const std::string& second = "",
                        const std::string& reviewer = "") {
    // Operator 101 is the one signed in. The three arguments fill OPNO0, OPNO1 and OPNO2, which
    // the read-only cases vary to make the document someone else's, taken over or reviewed.
    CIndicatorRecord h = Header("00002", 0);
    h.OP = 0;
    h.WNZ = "财预";
    h.WNO = 1;
    h.Mry = "下达";
    h.KNO1 = "801";
    h.OPNO0 = maker;
    h.OPNO1 = second;
    h.OPNO2 = reviewer;
    CIndicatorRecord a = Line(h, "30101", 100, "9010101");
    CIndicatorRecord b = Line(h, "30101", 50, "9010102");
    // The loop goes over pointers so that the codes reach a and b themselves; looping over the
    // records by value would change copies.
    for (CIndicatorRecord* r : {&a, &b}) {
      r->KNO1 = "801";
      r->KNO2 = "602";
    }
    Store(h, {a, b});
  }
};

// With no valid row left there is nothing to ask about: the errors and the refusal come in one
// message and no answer is queued. The empty amount of the second row counts as zero because its
// other cells are filled.
TEST_F(YsZbSave, AllZeroRowsSaveNothing) {
  CYsZbDoc* doc = New(222, 0);
  ASSERT_NE(doc, nullptr);
  FillHead(*doc);
  Type(*doc, 0, Good("0"));
  Type(*doc, 1, Good(""));
  const std::string before = Everything();
  EXPECT_FALSE(doc->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "第1行金额为零\n第2行金额为零\n没有有效记录行！");
  EXPECT_EQ(Everything(), before);
}

// A document saved while it has no rows writes nothing and stays new (never stored, or
// its stored copy deleted by that save): the rows typed afterwards are inserted, where
// they were taken for an update of a document that was not there ("原指标文书已不存在！").
// A document never stored is told why nothing was stored, and its head stays to be saved.
TEST_F(YsZbSave, ASaveWithoutRowsLeavesTheDocumentNewForItsRows) {
  CYsZbDoc* doc = New(222, 0);
  ASSERT_NE(doc, nullptr);
  FillHead(*doc);
  // The handling number is kept to show that each later save uses it again, even after the stored
  // copy was deleted.
  const std::string dh = doc->Head().DH;
  const std::string before = Everything();
  EXPECT_FALSE(doc->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "未录入指标明细\n没有有效记录行！");
  EXPECT_EQ(Everything(), before);
  EXPECT_FALSE(doc->Exists());
  std::string question;
  EXPECT_TRUE(doc->HasChangesToSave(question)) << "the head typed is still to be saved";
  ui_.Clear();
  Type(*doc, 0, Good("5"));
  ASSERT_TRUE(doc->SaveToDatabase(0)) << ui_.LastMessage();
  EXPECT_TRUE(ui_.shown.empty()) << ui_.LastMessage();
  EXPECT_EQ(Rows(), dh + "|00|0|30101|90101||0|5");

  // Emptied and saved, the stored document is deleted; rows typed again store it anew.
  for (int col = 0; col < doc->DisplayedCount(); ++col) doc->SetCellText(0, col, RegionName::TEXT, "");
  // This save succeeds although no row is left, because it has a stored document to delete; the
  // first save had none and failed.
  ASSERT_TRUE(doc->SaveToDatabase(0)) << ui_.LastMessage();
  EXPECT_EQ(Rows(), "");
  EXPECT_FALSE(doc->Exists());
  Type(*doc, 0, Good("6"));
  ASSERT_TRUE(doc->SaveToDatabase(0)) << ui_.LastMessage();
  EXPECT_TRUE(ui_.shown.empty()) << ui_.LastMessage();
  EXPECT_EQ(Rows(), dh + "|00|0|30101|90101||0|6");
  EXPECT_TRUE(doc->Exists());
}

// A mix of good and faulty rows leads to a question, unlike a document with faulty rows only. The
// same document is saved twice, so the answer No must leave it ready for a second try.
TEST_F(YsZbSave, ErrorsAskAndYesSavesTheValidRows) {
  CYsZbDoc* doc = New(222, 0);
  ASSERT_NE(doc, nullptr);
  FillHead(*doc);
  Type(*doc, 0, Good("5"));
  Type(*doc, 1, With(Good("6"), kColAccount, "0199"));
  const std::string before = Everything();
  ui_.QueueAnswer(Answer::No);
  // No writes nothing, not even the valid first row.
  EXPECT_FALSE(doc->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "第2行“科目”不存在\n有以上错误，还存盘吗？");
  EXPECT_EQ(Everything(), before);
  ui_.Clear();
  ui_.QueueAnswer(Answer::Yes);
  // The valid row stored, the row left out named; the save is not taken as done, so the
  // window's changes stay and closing asks.
  View(*doc).SetModified(true);
  EXPECT_FALSE(doc->DoFileSave());
  EXPECT_EQ(ui_.Texts(), (std::vector<std::string>{"第2行“科目”不存在\n有以上错误，还存盘吗？",
                                                   "已存盘1行，下列行有错误，没有存盘：\n第2行“科目”不存在\n"}));
  EXPECT_TRUE(doc->Exists());
  EXPECT_EQ(Rows(), doc->Head().DH + "|00|0|30101|90101||0|5");
  // Although the save counts as not done, the document is stored and takes its place in the list
  // of open numbers.
  EXPECT_EQ(doc->OpenList(), std::vector<std::string>{doc->Head().DH});
  std::string question;
  EXPECT_TRUE(doc->HasChangesToSave(question));
}

TEST_F(YsZbSave, AllocationBeyondTheSourceAsksAndNoWritesNothing) {
  CIndicatorRecord source = Header("00001", 11);
  source.WNZ = "财预";
  source.WNO = 9;
  // The source offers 100 on account 30101; the allocation below asks for 150, which is 50 too
  // much.
  Store(source, {Line(source, "30101", 100, "")});
  CYsZbDoc* doc = New(222, 0);
  ASSERT_NE(doc, nullptr);
  FillHead(*doc);
  doc->Head().LB = 10;
  doc->Head().DM = "00001";
  // LB 10 calls for the form with the source column, which appears once the layout is rebuilt;
  // typing into it earlier would fail in Type.
  View(*doc).RelayoutForEntry();
  ASSERT_EQ(doc->Entry().value, 1);
  ASSERT_GE(doc->ColumnOf(kColSource), 0);
  Type(*doc, 0, With(Good("150"), kColSource, "0101"));
  const std::string before = Everything();
  ui_.QueueAnswer(Answer::No);
  EXPECT_FALSE(doc->SaveToDatabase(0));
  ASSERT_EQ(ui_.shown.size(), 1u);
  // Only the closing question is compared, so the wording of the details before it may change
  // without breaking the test.
  EXPECT_NE(ui_.shown[0].text.find("继续吗？"), std::string::npos);
  EXPECT_EQ(Everything(), before);
}

TEST_F(YsZbSave, SecondOperationMovesAmountsWithinAUnit) {
  StoreExpenditure();
  CYsZbDoc* doc = Open(222, 2, {"00002"});
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->Kind(), qvind::DocKind::SecondOperation);
  EXPECT_FALSE(doc->UpdateReadOnly());
  // Opening the document for the second operation enters the signed-in operator in OPNO1.
  EXPECT_EQ(doc->Head().OPNO1, "101");
  ASSERT_EQ(doc->RowCount(), 2);
  const int amount = doc->ColumnOf(kColAmount);
  // The amounts go from 100 and 50 to 90 and 60. The sum stays 150 and both units lie under 90101,
  // so this is a movement within the original document.
  doc->SetCellText(0, amount, RegionName::TEXT, "90");
  doc->SetCellText(1, amount, RegionName::TEXT, "60");
  ASSERT_TRUE(doc->SaveToDatabase(0)) << ui_.LastMessage();
  EXPECT_EQ(Rows(), "00002|00|0|30101|9010101||0|90;00002|00|0|30101|9010102||1|60");

  // A unit under another second-level unit is no movement within the document.
  Type(*doc, 1, {{kColUnit, "0201"}});
  const std::string before = Everything();
  ui_.Clear();
  EXPECT_FALSE(doc->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "(单位,科目,类别)=(0201,0101,02)与原指标文书不相容！");
  EXPECT_EQ(Everything(), before);
}

TEST_F(YsZbSave, SecondOperationByFileNewFindsNoOriginal) {
  CYsZbDoc* doc = New(222, 2);
  ASSERT_NE(doc, nullptr);
  FillHead(*doc);
  // The unit is a lowest-level one, as entry 2 demands; with 0101 the row check would refuse it
  // before the original is looked for.
  Type(*doc, 0, With(Good("5"), kColUnit, "010101"));
  const std::string before = Everything();
  EXPECT_FALSE(doc->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "原指标文书已不存在！");
  EXPECT_EQ(Everything(), before);
}

TEST_F(YsZbSave, AFailureAtTheLastRowLeavesTheStoredDocument) {
  StoreExpenditure();
  CYsZbDoc* doc = Open(222, 0, {"00002"});
  ASSERT_NE(doc, nullptr);
  Type(*doc, 2, With(Good("77"), kColUnit, "010101"));
  // The trigger singles out the amount 77 of the added third row, so the rows of the stored
  // document do not set it off themselves.
  db_.ExecNative("CREATE TRIGGER qv_test_fault BEFORE INSERT ON YsZb WHEN NEW.MY=77 "
                 "BEGIN SELECT RAISE(ABORT,'disk full'); END");
  const std::string before = Everything();
  doc->GetFirstView()->SetModified(true);
  EXPECT_FALSE(doc->DoFileSave());
  // The text comes from the failure, so the test asks just that something was shown.
  EXPECT_FALSE(ui_.OnlyMessage().empty());
  EXPECT_EQ(Everything(), before);
  // The view must stay modified after a failed save, or the window could be closed without asking
  // and the typed row would be lost.
  EXPECT_TRUE(doc->GetFirstView()->IsModified());
  db_.ExecNative("DROP TRIGGER qv_test_fault");
}

// ---- read-only ------------------------------------------------------------------------------

TEST_F(YsZbSave, ReadOnlyDocumentsKeepTheirEditsUnsaved) {
  struct Case {
    const char* name;
    const char* rights;
    int entry;
    const char* maker;
    const char* second;
    const char* reviewer;
    bool readOnly;
  };
  // In entry 0 the document can be edited by its maker, while it is neither reviewed nor taken
  // into a second operation, and with right 1254 present. In entry 2 the maker does not matter:
  // what locks it is another operator in OPNO1, and an empty OPNO1 leaves it open.
  const Case cases[] = {
      {"own document", "1254 1255 ", 0, "101", "", "", false},
      {"right missing", "1255 ", 0, "101", "", "", true},
      {"reviewed", "1254 1255 ", 0, "101", "", "102", true},
      {"another maker", "1254 1255 ", 0, "102", "", "", true},
      {"kind 3 after a second operation", "1254 1255 ", 0, "101", "102", "", true},
      {"kind 4 taken by another", "1254 1255 ", 2, "102", "102", "", true},
      {"kind 4 not yet taken", "1254 1255 ", 2, "102", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case stores document 00002 again, so header and rows of the case before must go first.
    db_.Execute("Delete From YsZbDir");
    db_.Execute("Delete From YsZb");
    StoreExpenditure(c.maker, c.second, c.reviewer);
    app_->SetRightsText(c.rights);
    CYsZbDoc* doc = Open(222, c.entry, {"00002"});
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->UpdateReadOnly(), c.readOnly);
    if (c.readOnly) {
      // The cell can be changed from code even in a read-only document, so it is the save that has
      // to refuse, and the edit must survive the refusal.
      doc->SetCellText(0, doc->ColumnOf(kColAmount), RegionName::TEXT, "1");
      doc->GetFirstView()->SetModified(true);
      const std::string before = Everything();
      ui_.Clear();
      EXPECT_FALSE(doc->DoFileSave());  // not "saved": the edits stay to be saved
      EXPECT_EQ(ui_.OnlyMessage(), "该文档是只读的，不能存盘！");
      EXPECT_EQ(Everything(), before);
      EXPECT_TRUE(doc->GetFirstView()->IsModified());
    }
    CloseAll();
  }
}

}  // namespace
}  // namespace indtest

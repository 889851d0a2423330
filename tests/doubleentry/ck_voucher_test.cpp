// The double-entry voucher document without a window: its options, the postings of a
// voucher built from its lines when it is saved, P0 and PM written together (or not at
// all), and the postings read back with their item names and number texts.
#include <cmath>

#include "accounting/voucher_class.h"
#include "accounting/voucher_doc.h"
#include "ck_voucher_fixture.h"
#include "de_fixture.h"
#include "docframe/class_factories.h"
#include "docframe/doc_template.h"
#include "doubleentry/ck_doc.h"
#include "doubleentry/ck_voucher_classes.h"
#include "foundation/db/db_files.h"
#include "foundation/records/qv_data.h"
#include "shell/app_session.h"

namespace detest {
namespace {

TEST(CkVoucherOptions, StoredTextsReadOnUnlessExactlyTenThousand) {
  for (const auto& [text, on] : {std::pair{"", true}, {"1", true}, {"20000", true}, {"10000", false},
                                 {" 10000 ", false}, {"abc", true}, {"100000", true}})
    EXPECT_EQ(qvde::OptionIsOn(text), on) << text;
  EXPECT_EQ(qvde::OptionText(true), "20000");
  EXPECT_EQ(qvde::OptionText(false), "10000");
}

TEST_F(CkVoucher, OptionsStartOnAndGoBackIntoTheRememberedTexts) {
  ASSERT_NE(NewVoucher(), nullptr);
  for (auto option : {CCkDoc::Option::ShowSummary, CCkDoc::Option::CodeBeforeName, CCkDoc::Option::PrintAttachedTables})
    EXPECT_TRUE(doc_->GetOption(option));
  doc_->SetOption(CCkDoc::Option::CodeBeforeName, false);
  doc_->OnCloseDocument();
  doc_ = nullptr;
  const std::vector<std::string>& c = Template()->RememberedConditions(0);
  ASSERT_EQ(c.size(), 15u);
  EXPECT_EQ(c[12], "20000");
  EXPECT_EQ(c[13], "10000");
  EXPECT_EQ(c[14], "20000");
  ASSERT_NE(NewVoucher(), nullptr);
  EXPECT_FALSE(doc_->GetOption(CCkDoc::Option::CodeBeforeName));
  EXPECT_TRUE(doc_->GetOption(CCkDoc::Option::ShowSummary));
}

TEST_F(CkVoucher, BuildLinePostingsMergesChecksAndFillsCodes) {
  ASSERT_NE(NewVoucher(), nullptr);
  CVoucherHead head;
  head.T = "20260310";
  head.TT = "03";
  head.CER = "1001";
  head.OPP = "101";
  struct Case {
    const char* name;
    std::vector<CVoucherLine> lines;
    std::vector<CCkDoc::PostingEntry> postings;
    const char* refusal;
    const char* lines_after;
    const char* built;
  } cases[] = {
      {"two debit lines of 1001 become one; the single leaf of group 4 is implied",
       {Line("1001", 1, 60), Line("2001", -1, 150), Line("1001", 1, 90)},
       {Posting("1001", 1, 60, {"301", "499"}), Posting("1001", 1, 90, {"302", ""})},
       "",
       "1001 1 150;2001 -1 150",
       "1001 1 301,401, 60;1001 1 302,401, 90"},
      {"a debit and a credit line of one account stay two",
       {Line("1001", 1, 50), Line("1001", -1, 50)},
       {Posting("1001", -1, 50, {"302", ""}), Posting("1001", 1, 50, {"301", ""})},
       "",
       "1001 1 50;1001 -1 50",
       "1001 1 301,401, 50;1001 -1 302,401, 50"},
      {"a plain line below 0.001 is dropped",
       {Line("2001", 1, 0.0005), Line("2001", 1, 7)},
       {},
       "",
       "2001 1 7",
       ""},
      {"codes of unused slots are emptied; all three groups of 1002 checked",
       {Line("1002", 1, 10)},
       {Posting("1002", 1, 10, {"501", "602", "701", "9", "x"}), Posting("1002", 1, 0.0004, {"501", "601", "701"})},
       "",
       "1002 1 10",
       "1002 1 501,602,701 10"},
      {"a posting whose code names no item stops the save at its row, never dropped",
       {Line("1001", 1, 100), Line("2001", -1, 100)},
       {Posting("1001", -1, 100, {"301", ""}), Posting("1001", 1, 60, {"301", ""}), Posting("1001", 1, 40, {"399", ""})},
       "科目“1001”附表第2行的科目“99”不存在！",
       nullptr,
       nullptr},
      {"a posting without a code in a used slot",
       {Line("1002", 1, 10)},
       {Posting("1002", 1, 10, {"501", "", "701"})},
       "科目“1002”附表第1行未录入科目！",
       nullptr,
       nullptr},
      {"postings short of their line",
       {Line("1001", 1, 100), Line("2001", -1, 100)},
       {Posting("1001", 1, 60, {"301", ""})},
       "科目“1001”的金额与其多维子目金额合计不符！",
       nullptr,
       nullptr},
  };
  // Codes of the wrong group, letters, 20 digits or a wildcard name no item.
  for (const char* bad : {"601", "5a1", "50000000000000000001", "50*"}) {
    std::vector<CVoucherLine> lines{Line("1002", 1, 10)};
    doc_->Postings() = {Posting("1002", 1, 10, {bad, "602", "701"})};
    CPostingRecordArray built;
    const std::string shown = bad[0] == '5' ? std::string(bad + 1) : std::string(bad);
    EXPECT_EQ(doc_->BuildLinePostings(head, lines, built), "科目“1002”附表第1行的科目“" + shown + "”不存在！") << bad;
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc_->Postings() = c.postings;
    CPostingRecordArray built;
    EXPECT_EQ(doc_->BuildLinePostings(head, c.lines, built), c.refusal);
    if (c.lines_after == nullptr) continue;
    EXPECT_EQ(Text(c.lines), c.lines_after);
    EXPECT_EQ(Text(built), c.built);
    for (const CPostingRecord& p : built) {
      EXPECT_EQ(p.Cer, "1001");
      EXPECT_EQ(p.TT, "03");
      EXPECT_EQ(p.Mry, "领料");
    }
  }
}

TEST_F(CkVoucher, SavingWritesLinesAndPostingsTogetherAndReadsThemBack) {
  ASSERT_NE(NewVoucher(), nullptr);
  SetLine(0, "1001", "100", "");
  SetLine(1, "2001", "", "100");
  // The table's blank last row (nothing typed but the group digit) is no posting.
  doc_->Postings() = {Posting("1001", 1, 60, {"301", ""}, 3), Posting("1001", 1, 40, {"302", ""}),
                      Posting("1001", 1, 0, {"3", ""})};
  doc_->Postings()[1].record.Mry = "摘要'\"%s";
  ASSERT_TRUE(doc_->SaveToDatabase(0)) << ui_.LastMessage();
  const std::string month = doc_->Head().TT;
  const std::string number = doc_->Head().CER;
  EXPECT_EQ(Rows(db_, "Select KNO,F,MY From P0 Where TT=? And CER=? Order By RN", {month, number}),
            "1001|1|100;2001|-1|100");
  EXPECT_EQ(Rows(db_, "Select RN,KNO,F,KNO0,KNO1,MY,NU,Mry,JC From PM Where TT=? And CER=? Order By RN", {month, number}),
            "1|1001|1|301|401|60|3|领料|0;2|1001|1|302|401|40|0|摘要'\"%s|0");
  doc_->OnCloseDocument();
  doc_ = nullptr;

  ASSERT_NE(OpenKey(month + "_" + number), nullptr);
  ASSERT_EQ(doc_->Postings().size(), 2u);
  const CCkDoc::PostingEntry& first = doc_->Postings()[0];
  EXPECT_EQ(std::string(first.known.begin(), first.known.end()), "11000");
  EXPECT_EQ(first.names[0], "一车间");
  EXPECT_EQ(first.names[1], "甲产品");
  EXPECT_EQ(first.amount, "60");
  EXPECT_EQ(first.quantity, "3");
  EXPECT_EQ(first.price, "20");
  EXPECT_EQ(doc_->Postings()[1].record.Mry, "摘要'\"%s");
  EXPECT_EQ(doc_->Postings()[1].price, "0");
}

TEST_F(CkVoucher, RefusedSavesWriteNothing) {
  // A voucher stored before, with its postings.
  ASSERT_NE(NewVoucher(), nullptr);
  SetLine(0, "1001", "100", "");
  SetLine(1, "2001", "", "100");
  doc_->Postings() = {Posting("1001", 1, 100, {"301", ""})};
  ASSERT_TRUE(doc_->SaveToDatabase(0)) << ui_.LastMessage();
  const std::string before = Snapshot(db_) + Rows(db_, "Select * From CERDIR");
  ui_.Clear();

  // Postings that do not cover the line.
  doc_->Postings() = {Posting("1001", 1, 70, {"301", ""})};
  EXPECT_FALSE(doc_->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "科目“1001”的金额与其多维子目金额合计不符！");
  EXPECT_EQ(Snapshot(db_) + Rows(db_, "Select * From CERDIR"), before);

  // The PM insert fails inside the store: the stored voucher stays whole.
  doc_->Postings() = {Posting("1001", 1, 50, {"301", ""}), Posting("1001", 1, 50, {"302", ""})};
  db_.ExecNative("CREATE TRIGGER refuse BEFORE INSERT ON PM BEGIN SELECT RAISE(ABORT,'disk'); END");
  ui_.Clear();
  // The engine's error leaves the save for the window's command boundary to show.
  EXPECT_THROW((void)doc_->SaveToDatabase(0), CQvDbException);
  db_.ExecNative("DROP TRIGGER refuse");
  EXPECT_EQ(Snapshot(db_) + Rows(db_, "Select * From CERDIR"), before);

  // The level lengths changed by another program since the window opened.
  {
    CQvDatabase other;
    ASSERT_TRUE(OpenDatabase(&other, Path("2026.bmd")));
    other.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,0,'','3')");
  }
  const std::string changed = Snapshot(db_) + Rows(db_, "Select * From CERDIR");
  ui_.Clear();
  EXPECT_FALSE(doc_->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "多维子目的级长发生了变化，操作无效！");
  EXPECT_EQ(Snapshot(db_) + Rows(db_, "Select * From CERDIR"), changed);
}

// A line's amount is the sum of its rows whose codes are known: rows all unknown sum to
// nothing. The save looks at every row typed before any line is summed or dropped, so
// a voucher is never stored without such a line, nor nothing stored without a word; a
// row with an amount and no code keeps its line when the caret moves on; a group of
// items (301 with 30101 under it) is no code a posting may carry; a row with a summary,
// a code or a quantity but no amount names its line and its row.
TEST_F(CkVoucher, EveryRowTypedIsCheckedBeforeItsLineIsSummedOrDropped) {
  AddItems({{"30101", "一班"}});
  const auto Summary = [](CCkDoc::PostingEntry e, const char* summary) {
    e.record.Mry = summary;
    return e;
  };
  struct Case {
    const char* name;
    std::vector<std::array<const char*, 3>> lines;  // account, debit, credit
    std::vector<CCkDoc::PostingEntry> postings;
    int caret;  // the row the caret stands on when the save comes
    const char* refusal;
  } cases[] = {
      {"the line alone, its one row unknown",
       {{"1001", "", ""}},
       {Posting("1001", 1, 100, {"399", ""})},
       0,
       "科目“1001”附表第1行的科目“99”不存在！"},
      {"a valid line first, the credit line's row unknown",
       {{"2001", "100", ""}, {"1001", "", ""}},
       {Posting("1001", -1, 100, {"399", ""})},
       0,
       "科目“1001”附表第1行的科目“99”不存在！"},
      {"a row with an amount and no code, the caret on another line",
       {{"1001", "60", ""}, {"2001", "", "100"}},
       {Posting("1001", 1, 60, {"302", ""}), Posting("1001", 1, 40, {"", ""})},
       1,
       "科目“1001”附表第2行未录入科目！"},
      {"a group of items",
       {{"1001", "", ""}, {"2001", "", "100"}},
       {Posting("1001", 1, 100, {"301", ""})},
       1,
       "科目“1001”附表第1行的科目“01”不是末级科目！"},
      // Rows with something typed but no amount: the line and the row are named.
      {"a row holding only its summary",
       {{"1001", "60", ""}, {"2001", "", "60"}},
       {Posting("1001", 1, 60, {"302", ""}), Summary(Posting("1001", 1, 0, {"3", ""}), "运费")},
       1,
       "第1行分录附表第2行未录入金额\n\n不能存盘！"},
      {"a code and no amount on the credit line",
       {{"2001", "100", ""}, {"1001", "", "100"}},
       {Posting("1001", -1, 100, {"302", ""}), Posting("1001", -1, 0, {"301", ""})},
       0,
       "第2行分录附表第2行未录入金额\n\n不能存盘！"},
      {"a quantity and no amount",
       {{"1001", "60", ""}, {"2001", "", "60"}},
       {Posting("1001", 1, 0, {"3", ""}, 5), Posting("1001", 1, 60, {"302", ""})},
       0,
       "第1行分录附表第1行未录入金额\n\n不能存盘！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(NewVoucher(), nullptr);
    for (std::size_t r = 0; r < c.lines.size(); ++r)
      SetLine(static_cast<int>(r), c.lines[r][0], c.lines[r][1], c.lines[r][2]);
    doc_->Postings() = c.postings;
    ASSERT_EQ(doc_->SelectLine(c.caret, RegionName::TEXT), 2);
    ui_.Clear();
    EXPECT_FALSE(doc_->SaveToDatabase(0));
    EXPECT_EQ(ui_.OnlyMessage(), c.refusal);
    EXPECT_EQ(Rows(db_, "Select Count(*) From CERDIR") + Rows(db_, "Select Count(*) From P0") +
                  Rows(db_, "Select Count(*) From PM"),
              "000");
    doc_->OnCloseDocument();
    doc_ = nullptr;
  }
}

// Typed or read back, a code of a group of items shows the group's name but counts as
// unknown (drawn blue, out of the sums); the item under it counts.
TEST_F(CkVoucher, AGroupOfItemsShowsItsNameButCountsAsUnknown) {
  AddItems({{"30101", "一班"}});
  ASSERT_NE(NewVoucher(), nullptr);
  SetLine(0, "1001", "", "");
  ASSERT_EQ(doc_->SelectLine(0, RegionName::TEXT), 2);
  doc_->SetLineDirection(1);
  doc_->AppendPostingRows(0);
  ASSERT_EQ(doc_->CountLinePostings(), 1);
  const int code = doc_->GetColumnOf(0);
  doc_->SetAttachedCellText(0, doc_->GetColumnOf(CCkDoc::kPartAmount), "100");
  struct Case {
    const char* typed;
    char known;
    const char* name;
    double sum;
  } cases[] = {{"01", '0', "一车间", 0}, {"0101", '1', "一班", 100}, {"02", '1', "二车间", 100}};
  for (const Case& c : cases) {
    doc_->SetAttachedCellText(0, code, c.typed);
    const CCkDoc::PostingEntry& e = doc_->Postings()[static_cast<std::size_t>(doc_->PostingIndexOfRow(0))];
    EXPECT_EQ(e.known[0], c.known) << c.typed;
    EXPECT_EQ(e.names[0], c.name) << c.typed;
    EXPECT_DOUBLE_EQ(doc_->SumLinePostings(0, doc_->CountLinePostings()), c.sum) << c.typed;
  }
  doc_->Postings().clear();
  CPostingRecord stored;
  stored.KNO = "1001";
  stored.F = 1;
  stored.MY = 5;
  stored.KNOn = {"301", "401", "", "", ""};
  doc_->LoadPostings({stored});
  ASSERT_EQ(doc_->Postings().size(), 1u);
  const CCkDoc::PostingEntry& read = doc_->Postings().front();
  EXPECT_EQ(std::string(read.known.begin(), read.known.end()), "01000");
  EXPECT_EQ(read.names[0], "一车间");
}

TEST_F(CkVoucher, SelectLineFollowsTheCaretLine) {
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9011,3,'车间','1')");
  ASSERT_NE(NewVoucher(), nullptr);
  SetLine(0, "1001", "150", "");
  SetLine(1, "1002", "10", "");
  SetLine(2, "2001", "", "160");
  SetLine(3, "1001", "", "");
  // A new line under a debit line of the same account takes the credit side.
  EXPECT_EQ(doc_->SelectLine(3, RegionName::TEXT), 2);
  EXPECT_EQ(doc_->LineDirection(), -1);
  EXPECT_TRUE(doc_->IsMultiDimensionalLine());
  // 1001: group 3 has a column and keeps quantities, group 4 (one leaf) has none.
  ASSERT_EQ(doc_->SelectLine(0, RegionName::TEXT), 2);
  EXPECT_EQ(doc_->LineDirection(), 1);
  EXPECT_TRUE(doc_->HasGroupColumn(0));
  EXPECT_FALSE(doc_->HasGroupColumn(1));
  EXPECT_TRUE(doc_->HasQuantityColumns());
  EXPECT_EQ(doc_->GetAttachedFormNumber(), 10 + 1 + 10 + 5);
  // 1002: three code columns, no quantity (recomputed per line), with and without summary.
  ASSERT_EQ(doc_->SelectLine(1, RegionName::TEXT), 2);
  EXPECT_FALSE(doc_->HasQuantityColumns());
  EXPECT_EQ(doc_->GetAttachedFormNumber(), 18);
  EXPECT_EQ(doc_->GetColumnOf(CCkDoc::kPartSummary), 0);
  EXPECT_EQ(doc_->GetColumnOf(2), 3);
  EXPECT_EQ(doc_->GetColumnOf(CCkDoc::kPartAmount), 4);
  doc_->SetOption(CCkDoc::Option::ShowSummary, false);
  EXPECT_EQ(doc_->GetAttachedFormNumber(), 13);
  EXPECT_EQ(doc_->GetColumnOf(0), 0);
  EXPECT_EQ(doc_->GetColumnOf(CCkDoc::kPartQuantity), -1);
  EXPECT_EQ(doc_->GetColumnOf(CCkDoc::kPartAmount), 3);
  // An ordinary account: no group column, not multi-dimensional.
  ASSERT_EQ(doc_->SelectLine(2, RegionName::TEXT), 2);
  EXPECT_FALSE(doc_->IsMultiDimensionalLine());
  EXPECT_EQ(doc_->GetColumnOf(CCkDoc::kPartAmount), 0);
}

TEST_F(CkVoucher, QuantityPriceAndAmountKeepEachOtherAndTheFootSumsKnownCodes) {
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9011,3,'车间','1')");
  ASSERT_NE(NewVoucher(), nullptr);
  doc_->SetOption(CCkDoc::Option::ShowSummary, false);
  SetLine(0, "1001", "1", "");
  ASSERT_EQ(doc_->SelectLine(0, RegionName::TEXT), 2);
  doc_->AppendPostingRows(0);  // the line's one blank row
  ASSERT_EQ(doc_->CountLinePostings(), 1);
  const int code = doc_->GetColumnOf(0);
  const int quantity = doc_->GetColumnOf(CCkDoc::kPartQuantity);
  const int price = doc_->GetColumnOf(CCkDoc::kPartPrice);
  const int amount = doc_->GetColumnOf(CCkDoc::kPartAmount);
  doc_->SetAttachedCellText(0, code, "01");
  doc_->SetAttachedCellText(0, quantity, "3");
  doc_->SetAttachedCellText(0, price, "2.5");
  EXPECT_EQ(doc_->CommitAttachedNumber(0, CCkDoc::kPartPrice), amount);
  EXPECT_EQ(doc_->AttachedCellText(0, amount), "7.5");
  doc_->SetAttachedCellText(0, amount, "9");
  EXPECT_EQ(doc_->CommitAttachedNumber(0, CCkDoc::kPartAmount), price);
  EXPECT_EQ(doc_->AttachedCellText(0, price), "3");
  struct Case {
    const char* quantity;
    const char* amount;
    const char* price;
  } cases[] = {{"0", "10", "0"}, {"2", "-10", "0"}, {"4", "10", "2.5"}};
  for (const Case& c : cases) {
    doc_->SetAttachedCellText(0, quantity, c.quantity);
    doc_->SetAttachedCellText(0, amount, c.amount);
    (void)doc_->CommitAttachedNumber(0, CCkDoc::kPartAmount);
    EXPECT_EQ(doc_->AttachedCellText(0, price), c.price) << c.quantity << " " << c.amount;
  }
  // The foot: a row whose code names no item is left out.
  doc_->AppendPostingRows(2);
  doc_->SetAttachedCellText(1, code, "02");
  doc_->SetAttachedCellText(1, amount, "5");
  for (const char* bad : {"9'", "0*", "ab", "00000000000000000001"}) {
    doc_->SetAttachedCellText(2, code, bad);
    doc_->SetAttachedCellText(2, amount, "100");
    EXPECT_EQ(doc_->Postings()[static_cast<std::size_t>(doc_->PostingIndexOfRow(2))].known[0], '0') << bad;
    EXPECT_DOUBLE_EQ(doc_->SumLinePostings(0, doc_->CountLinePostings()), 15) << bad;
  }
  EXPECT_EQ(doc_->Postings()[static_cast<std::size_t>(doc_->PostingIndexOfRow(1))].names[0], "二车间");
  // A code of one character is looked up like any other (a new file's units 1 and 2).
  AddItems({{"33", "三车间"}});
  doc_->SetAttachedCellText(2, code, "3");
  EXPECT_EQ(doc_->Postings()[static_cast<std::size_t>(doc_->PostingIndexOfRow(2))].names[0], "三车间");
  EXPECT_DOUBLE_EQ(doc_->SumLinePostings(0, doc_->CountLinePostings()), 115);
  // Deleting every row leaves one blank row.
  doc_->AppendPostingRows(-10);
  EXPECT_EQ(doc_->CountLinePostings(), 1);
  EXPECT_EQ(doc_->AttachedCellText(0, amount), "");
}

// The table is a window on the postings: rows of other lines stay where they are.
TEST_F(CkVoucher, AppendAndInsertWindowsKeepPostingsAligned) {
  ASSERT_NE(NewVoucher(), nullptr);
  SetLine(0, "1002", "1", "");
  struct Case {
    const char* name;
    int append;  // AppendPostingRows first (0: none)
    int row, lastRow, count;  // then InsertPostingRows when count != 0
    const char* after;        // amounts of all postings in order ("_" blank)
  } cases[] = {
      {"two appended after the line's last", 2, 0, 0, 0, "a x b c _ _ y"},
      {"one removed from the end", -1, 0, 0, 0, "a x b y"},
      {"more removed than there are", -9, 0, 0, 0, "x y _"},
      {"appended row moved up to row 1", 1, 1, 2, 1, "a x _ b c y"},
      {"two appended rows moved to row 0", 2, 0, 2, 2, "_ _ a x b c y"},
      {"negative count: rows 1..2 go, blanks at the end", 0, 3, 2, -2, "a x y _ _"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Postings a, b, c of the line (1002 debit) with x and y of other lines around.
    doc_->Postings() = {Posting("1002", 1, 1, {"501", "601", "701"}), Posting("2001", -1, 0, {}),
                        Posting("1002", 1, 2, {"502", "601", "701"}), Posting("1002", 1, 3, {"502", "602", "701"}),
                        Posting("1002", -1, 9, {"501", "601", "701"})};
    const char* ids = "axbcy";
    for (std::size_t i = 0; i < doc_->Postings().size(); ++i) {
      doc_->Postings()[i].amount = std::string(1, ids[i]);
      doc_->Postings()[i].names[2] = std::string(1, ids[i]);
      doc_->Postings()[i].known[4] = ids[i];
    }
    ASSERT_EQ(doc_->SelectLine(0, RegionName::TEXT), 2);
    ASSERT_EQ(doc_->CountLinePostings(), 3);
    if (c.append != 0) doc_->AppendPostingRows(c.append);
    if (c.count != 0) doc_->InsertPostingRows(c.row, c.lastRow, c.count);
    std::string after;
    for (const CCkDoc::PostingEntry& e : doc_->Postings()) {
      after += (after.empty() ? "" : " ") + (e.amount.empty() ? std::string("_") : e.amount);
      // Names and flags move with their posting; blanks come with "0" and no name.
      EXPECT_EQ(e.names[2], e.amount);
      EXPECT_EQ(e.known[4], e.amount.empty() ? '0' : e.amount[0]);
    }
    EXPECT_EQ(after, c.after);
  }
}

}  // namespace
}  // namespace detest

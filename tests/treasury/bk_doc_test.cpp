// The slip sheet (kind 231) without windows: a new slip's head, the row checks, the
// save with its questions and refusals (a refused save keeps the rows), the short
// format and the read-only rules.

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "scripted_printing.h"
#include "slip_sheet_fixture.h"
#include "treasury/bk_view.h"
#include "treasury/slip_list_presenter.h"

namespace trtest {
namespace {

// A test opens the sheet by its kind and loads either a new slip, with LoadSlip(true), or a stored
// one, by setting its number before LoadSlip(false). It fills rows as typed text, and
// SaveToDatabase checks them, asks through ui_ and writes to YsMoney. Slips and Rows show what was
// stored, RowTexts what the sheet still displays, so a refused save is seen on both sides. Changes
// made straight to Head() are followed by NotifyAllNotes, which brings the head's notes into line.
// Tests of keys, menus and colours go through the document's first view.
TEST_F(SlipSheetTest, ANewDirectSlipTakesTodayTheFamilysNumberAndTheMaker) {
  // The stored slip is of another kind than the sheet opened next, yet its 00004 leads to 00005.
  Put(1, "00004", {Line(10)});
  ASSERT_NE(Open(0), nullptr);
  EXPECT_EQ(doc_->GetEntry().name, "拨款明细表");
  doc_->LoadSlip(true);
  EXPECT_EQ(doc_->Head().T, "20260305");
  EXPECT_EQ(doc_->Head().DH, "00005") << "the direct-payment family numbers together";
  EXPECT_EQ(doc_->Head().OPNO[0], "101");
  std::string value;
  ASSERT_TRUE(doc_->GetNoteText("制证月", value));
  EXPECT_EQ(value, "03");
  ASSERT_TRUE(doc_->GetNoteText("凭证号", value));
  EXPECT_EQ(value, "00005");
  EXPECT_EQ(doc_->RowCount(), 1);
  // Beyond the displayed columns a row carries hidden cells, for codes and names that the later
  // lookups fill in.
  EXPECT_EQ(doc_->ExtraCells(), CBkDoc::kHiddenCells);
  EXPECT_FALSE(doc_->UpdateReadOnly());
  // Unit, budget account, department (one leaf: hidden), account and amount columns.
  EXPECT_GE(doc_->GetDisplayColumn(CBkDoc::kUnit), 0);
  // A negative position means that the column is not shown.
  EXPECT_LT(doc_->GetDisplayColumn(CBkDoc::kDepartment), 0);
  EXPECT_LT(doc_->GetDisplayColumn(CBkDoc::kCategory), 0);
}

TEST_F(SlipSheetTest, ASavedDirectSlipTakesThePayeesMethodOnEveryLine) {
  ASSERT_NE(NewDirectSlip(), nullptr);
  FillRow(0, "501", "101", "201", "600");
  FillRow(1, "501", "101", "201", "50.5", "差旅费");
  // A row has one flag character for each displayed column; "0" means that nothing is wrong with
  // the cell.
  EXPECT_EQ(doc_->Flags(0), std::string(static_cast<std::size_t>(doc_->DisplayedCount()), '0'));
  // The cell shows 201, while the hidden code carries the group digit that goes with account 501:
  // 3 and 201 give 3201.
  EXPECT_EQ(doc_->HiddenText(0, CBkDoc::kBudgetCode), "3201");
  EXPECT_EQ(doc_->HiddenText(0, CBkDoc::kUnitName), "本级单位");
  ASSERT_TRUE(doc_->SaveToDatabase(0)) << ui_.LastMessage();
  EXPECT_TRUE(ui_.shown.empty()) << ui_.LastMessage();
  // The leading 2 is the payment method of the payee's account 0002, put on both lines.
  EXPECT_EQ(Slips(), "2|00001|0|600|101|;2|00001|1|50.5|101|");
  // Units are stored with their 91 prefix, so the typed 101 becomes 9101; TT is the month of the
  // date.
  EXPECT_EQ(Rows("Select KNO,KNO0,KNO1,KNO4,MNO0,MNO1,T,TT From YsMoney Where RN=0"),
            "501|3201|801|9101|0001|0002|20260305|03");
  EXPECT_EQ(doc_->SelectedNumber(), "00001");
  EXPECT_EQ(doc_->Head().DH, "00002") << "a new slip leads to the next one";

  // The stored slip loads back whole.
  doc_->SetExistingSlip(true);
  // The save has moved the head on to the next number, so the stored slip has to be named before
  // it is loaded.
  doc_->SetSelectedNumber("00001");
  doc_->LoadSlip(false);
  EXPECT_EQ(doc_->PayeeName(), "本级单位");  // the account holder
  EXPECT_EQ(RowTexts(), "办公费,101,201,501,600,|差旅费,101,201,501,50.5,|");
  EXPECT_EQ(doc_->MakerText().substr(0, 5), "(101)");
}

TEST_F(SlipSheetTest, RowChecksNameTheFirstFaultOfEachRow) {
  // Brings in the deposit account 0003, which the kind 9 case below expects as payer.
  AddTreasuryDepositAccount();
  // An income account kept by unit whose budget accounts lie in group 5.
  db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
              "Values('503','收入','1','a','0','','0',1,0,'5','8','','','9')");
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,0,'收入','503')");
  // 0.0009 counts as no amount. 501 goes with group 3, so "4-201" does not match it; "5-201" does
  // match 503, and that row gets as far as the refusal of an income account.
  struct Case {
    int kind;
    std::string account, unit, budget, amount;
    std::string message;
  } cases[] = {
      {0, "", "101", "201", "10", "第1行：未录入会计科目\n"},
      {0, "501", "101", "201", "", "第1行：未录入金额\n"},
      {0, "501", "101", "201", "0.0009", "第1行：未录入金额\n"},
      {0, "999", "101", "201", "10", "第1行：会计科目未定义子目结构\n"},
      {0, "501", "101", "", "10", "第1行：未录入预算科目\n"},
      {0, "503", "101", "5-201", "10", "第1行：科目不是支出科目\n"},
      {0, "501", "101", "4-201", "10", "第1行：预算科目与会计科目应不匹配\n"},
      {0, "501", "", "201", "10", "第1行：未录入单位\n"},
      {0, "501", "777", "201", "10", "第1行：单位不存在\n"},
      {0, "501", "101", "299", "10", "第1行：预算科目不存在\n"},
      {9, "501", "101", "201", "10", ""},
      {9, "501", "102", "201", "10", "第1行：没有设置代码为102的单位的基本存款账户\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account + "/" + c.unit + "/" + c.budget + "/" + c.amount);
    // The document is opened anew for each case, since the kind decides which checks apply: kind 9
    // also needs a basic account for the row's unit.
    ASSERT_NE(Open(c.kind), nullptr);
    doc_->LoadSlip(true);
    FillRow(0, c.account, c.unit, c.budget, c.amount);
    std::vector<CSlipRecord> lines;
    std::string errors;
    // Returns the number of faulty rows, while good ones go into lines. Each fault is a line of
    // its own, ended by a line break.
    const int left = doc_->CollectRows(lines, errors);
    EXPECT_EQ(errors, c.message);
    EXPECT_EQ(left, c.message.empty() ? 0 : 1);
    if (c.message.empty()) {
      ASSERT_EQ(lines.size(), 1u);
      // On kind 9 the accounts come from the row itself: payer 0003, payee the basic account of
      // unit 101.
      EXPECT_EQ(lines[0].MNO[0] + "/" + lines[0].MNO[1], "0003/0002") << "treasury account to the basic one";
    }
  }
}

TEST_F(SlipSheetTest, RowErrorsAskOrRefuseAndARefusedSaveKeepsTheRows) {
  ASSERT_NE(NewDirectSlip(), nullptr);
  FillRow(0, "", "101", "201", "10");
  FillRow(1, "501", "101", "201", "20");
  const std::string before = RowTexts();

  // No gives up the whole save, including the second row, which has no fault.
  ui_.QueueAnswer(Answer::No);
  EXPECT_FALSE(doc_->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "第1行：未录入会计科目\n有以上错误，还存盘吗？");
  EXPECT_EQ(Slips(), "");
  EXPECT_EQ(RowTexts(), before);

  ui_.Clear();
  ui_.QueueAnswer(Answer::Yes);
  EXPECT_TRUE(doc_->SaveToDatabase(0));
  // After Yes the good row alone is stored, numbered from 0 although it was the second on the
  // sheet.
  EXPECT_EQ(Slips(), "2|00001|0|20|101|");

  // No valid row at all.
  ui_.Clear();
  FillRow(0, "", "101", "201", "10");
  // With nothing left to store there is no question to ask, so no answer is queued.
  EXPECT_FALSE(doc_->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "第1行：未录入会计科目\n没有有效记录行！");
}

// Each case has one fault in the head and a row that is in order, so the refusal can come from the
// head alone.
TEST_F(SlipSheetTest, HeadAndDateRefusalsStoreNothing) {
  struct Case {
    std::string payer, payee, date;
    // The last closed month: 3 closes March, the month of the slip's date; 0 leaves the months
    // open.
    int closed;
    std::string message;
  } cases[] = {
      {"0001", "0002", "20260230", 0, "日期超界\n\n不能存盘！"},
      {"0001", "0002", "20260305", 3, "本月已作月结，不能再作凭证！\n\n不能存盘！"},
      {"", "0002", "20260305", 0, "未录入付款账户！\n\n不能存盘！"},
      {"0001", "0009", "20260305", 0, "收款账户不正确！\n\n不能存盘！"},
      {"0002", "0002", "20260305", 0, "付款账户不是财政账户！\n\n不能存盘！"},
      {"0001", "0001", "20260305", 0, "收款账户不能是财政账户！\n\n不能存盘！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Set in each case, so the closed March of the second case does not reach the ones after it.
    CloseMonths(c.closed);
    ASSERT_NE(NewDirectSlip(), nullptr);
    // The list holds the payer first, then the payee.
    doc_->Head().MNO = {c.payer, c.payee};
    doc_->Head().T = c.date;
    doc_->NotifyAllNotes(true);
    FillRow(0, "501", "101", "201", "10");
    // Messages from opening and filling are dropped, so the one checked below comes from the save.
    ui_.Clear();
    EXPECT_FALSE(doc_->SaveToDatabase(0));
    EXPECT_EQ(ui_.OnlyMessage(), c.message);
    EXPECT_EQ(ui_.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(doc_->RowCount(), 1);
    EXPECT_EQ(Slips(), "");
  }
}

TEST_F(SlipSheetTest, AnOverrunQuestionAnsweredNoStoresNothingAndKeepsTheRows) {
  ASSERT_NE(NewDirectSlip(), nullptr);
  FillRow(0, "501", "101", "201", "600");
  ASSERT_TRUE(doc_->SaveToDatabase(0));
  // After a save the sheet stands on a new slip, whose accounts have to be given again.
  doc_->Head().MNO = {"0001", "0002"};
  doc_->NotifyAllNotes(true);
  // 600 is already stored, so another 500 makes 1,100, above the 1,000.00 that the unit's
  // statement shows.
  FillRow(0, "501", "101", "201", "500");
  const std::string before = RowTexts();
  ui_.Clear();
  ui_.QueueAnswer(Answer::No);
  EXPECT_FALSE(doc_->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "下列（单位 - 科目）金额超标：\n\n101 - 201\n\n继续吗？");
  // The first slip is still the only one stored.
  EXPECT_EQ(Slips(), "2|00001|0|600|101|");
  EXPECT_EQ(RowTexts(), before);
}

TEST_F(SlipSheetTest, TheShortFormatBlanksARepeatedUnitAndStillStoresIt) {
  ASSERT_NE(NewDirectSlip(), nullptr);
  doc_->SetShortFormat(true);
  FillRow(0, "501", "101", "201", "10");
  // Unit, budget account and summary are left empty, to be taken from the row above when the slip
  // is saved.
  FillRow(1, "501", "", "", "20", "");
  doc_->AppendRows(1);  // a trailing blank row stays blank
  ASSERT_TRUE(doc_->SaveToDatabase(0)) << ui_.LastMessage();
  // The stored lines are complete: the second has 9101, 3201 and the summary of the first. The
  // trailing blank row gives no line.
  EXPECT_EQ(Rows("Select RN,KNO4,KNO0,Mry From YsMoney Order By RN"), "0|9101|3201|办公费;1|9101|3201|办公费");
  doc_->SetExistingSlip(true);
  doc_->LoadSlip(false);
  // Loading blanks what repeats, the account included, though it had been typed in the second row.
  EXPECT_EQ(RowTexts(), "办公费,101,201,501,10,|,,,,20,|");
  EXPECT_EQ(doc_->HiddenText(1, CBkDoc::kUnitCode), "101") << "the blanked cell keeps its code";
}

TEST_F(SlipSheetTest, ReadOnlySheetsNeverWrite) {
  AddTreasuryDepositAccount();
  // Quota slips of two units entered on 额度单明细表 ...
  db_.Execute("Insert Into YsBank(KNO,DNO,Na,BkNo,BkHa,BkNa,BkAdr,T0,T1,jb,Fs,KKO) "
              "Values('0004','9102','基本','1004','二级','工行','','20260101','','1','1','')");
  // Slips entered on kind 18 are stored with 8 in front, which is how the sheet of kind 8 finds
  // them below.
  ASSERT_NE(Open(18), nullptr);
  doc_->LoadSlip(true);
  EXPECT_FALSE(doc_->UpdateReadOnly());
  FillRow(0, "501", "101", "201", "10");
  FillRow(1, "501", "102", "201", "20");
  ui_.QueueAnswer(Answer::Yes);  // 9102 has no indicator
  ASSERT_TRUE(doc_->SaveToDatabase(0)) << ui_.LastMessage();
  EXPECT_EQ(Slips(), "8|00001|0|10|101|;8|00001|1|20|101|");
  // ... open read-only on 支付额度单.
  ASSERT_NE(Open(8), nullptr);
  doc_->SetSelectedNumber("00001");
  doc_->SetExistingSlip(true);
  doc_->LoadSlip(false);
  // The slip's lines name two units, 101 and 102, and that makes it read-only here.
  EXPECT_TRUE(doc_->MixedUnits());
  EXPECT_TRUE(doc_->UpdateReadOnly());
  ui_.Clear();
  // The refusal comes before any question, so no answer is queued.
  EXPECT_FALSE(doc_->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "文档是只读的！");

  // 拨款通知单 is always read-only; another maker's or a reviewed slip too.
  Put(0, "00001", {Line(30)});
  ASSERT_NE(Open(1), nullptr);
  doc_->SetSelectedNumber("00001");
  // A notice shows the lines of one unit at a time, so it needs the list of units before loading.
  doc_->UnitList() = {"9101"};
  doc_->LoadSlip(false);
  EXPECT_TRUE(doc_->UpdateReadOnly());
  EXPECT_EQ(doc_->RowCount(), 1);
  ASSERT_NE(Open(0), nullptr);
  doc_->SetSelectedNumber("00001");
  doc_->LoadSlip(false);
  EXPECT_FALSE(doc_->UpdateReadOnly());
  // The quota slip stored above is also numbered 00001; the condition on Fs leaves its lines,
  // which have 8, untouched.
  db_.Execute("Update YsMoney Set OPNO1='101' Where DH='00001' And Fs<='3'");
  doc_->LoadSlip(false);
  EXPECT_TRUE(doc_->UpdateReadOnly());
  // The reviewer is taken out again, so what makes the slip read-only now is its maker, 102
  // instead of the operator 101.
  db_.Execute("Update YsMoney Set OPNO1='',OPNO0='102' Where DH='00001' And Fs<='3'");
  doc_->LoadSlip(false);
  EXPECT_TRUE(doc_->UpdateReadOnly());
  // A new slip after a reviewed one is the operator's own again.
  doc_->LoadSlip(true);
  EXPECT_FALSE(doc_->UpdateReadOnly());
}

TEST_F(SlipSheetTest, TheGridLooksUpCodesAndNumbersTheSlip) {
  ASSERT_NE(NewDirectSlip(), nullptr);
  auto* view = dynamic_cast<CBkView*>(doc_->GetFirstView());
  ASSERT_NE(view, nullptr);
  view->ReloadSlip(true);
  int row = 0, cell = 0;
  bool foot = false;
  ASSERT_TRUE(doc_->FindNote("付款", row, cell, foot));
  EXPECT_EQ(view->CurrentRegion(), docframe::RegionName::HEAD) << "a new slip starts on 付款";
  // Row and column are folded into one number, so a single check compares both.
  EXPECT_EQ(view->CurrentRow() * 100 + view->CurrentCol(), row * 100 + cell);

  // A unit that does not exist is flagged (blue); a known one clears the flag.
  const int unitCol = doc_->GetDisplayColumn(CBkDoc::kUnit);
  doc_->SetCellText(0, unitCol, docframe::RegionName::TEXT, "777");
  // The lookup runs when a cell is committed; setting its text alone would not bring it about.
  view->OnCellCommitted("777", 0, unitCol, docframe::RegionName::TEXT);
  EXPECT_EQ(doc_->Flags(0)[static_cast<std::size_t>(unitCol)], '1');
  // The view takes the text colour from the flag that the document keeps for the cell.
  EXPECT_EQ(view->GetCellTextColor(unitCol, 0, docframe::RegionName::TEXT), QvRgb(0, 0, 255));
  doc_->SetCellText(0, unitCol, docframe::RegionName::TEXT, "101");
  view->OnCellCommitted("101", 0, unitCol, docframe::RegionName::TEXT);
  EXPECT_EQ(doc_->Flags(0)[static_cast<std::size_t>(unitCol)], '0');
  EXPECT_EQ(doc_->HiddenText(0, CBkDoc::kUnitName), "本级单位");

  // F2 on the number: a bad date refuses, a good one takes the family's next number.
  ASSERT_TRUE(doc_->FindNote("凭证号", row, cell, foot));
  view->GoToCell(row, cell, 0, docframe::RegionName::HEAD, 0, 0, false);
  doc_->Head().T = "20260230";
  // A number that the sheet would not propose, so it can be seen that the refusal leaves it alone.
  doc_->Head().DH = "00009";
  doc_->NotifyAllNotes(true);
  ui_.Clear();
  view->PickCellValue();
  EXPECT_EQ(ui_.OnlyMessage(), "日期超界\n无法产生凭证号！");
  EXPECT_EQ(doc_->Head().DH, "00009");
  doc_->Head().T = "20260305";
  doc_->NotifyAllNotes(true);
  ui_.Clear();
  view->PickCellValue();
  EXPECT_TRUE(ui_.shown.empty());
  std::string number;
  ASSERT_TRUE(doc_->GetNoteText("凭证号", number));
  // No slip is stored yet, so counting starts at 00001 and the typed 00009 is replaced.
  EXPECT_EQ(number, "00001");

  // Short format switched off writes the repeated values back.
  FillRow(0, "501", "101", "201", "10");
  FillRow(1, "501", "101", "201", "20");
  // The command is a switch: the first run blanks the repeated unit of the second row, the next
  // one writes it back.
  EXPECT_TRUE(view->RunModuleCommand(CBkView::kCmdShortFormat));
  EXPECT_EQ(doc_->ColumnText(1, CBkDoc::kUnit), "");
  EXPECT_TRUE(view->RunModuleCommand(CBkView::kCmdShortFormat));
  EXPECT_EQ(doc_->ColumnText(1, CBkDoc::kUnit), "101");
}

TEST_F(SlipSheetTest, InputRulesCutLongTextsAndEnterOnAnEmptyAmountShowsTheStatement) {
  ASSERT_NE(NewDirectSlip(), nullptr);
  auto* view = dynamic_cast<CBkView*>(doc_->GetFirstView());
  ASSERT_NE(view, nullptr);
  view->ReloadSlip(true);
  // 21 two-byte characters do not fit 40 bytes: 20 stay, no half character.
  const int summary = doc_->GetDisplayColumn(CBkDoc::kSummary);
  std::string purpose;
  for (int i = 0; i < 21; ++i) purpose += "费";
  view->SetCellText(0, summary, docframe::RegionName::TEXT, "a" + purpose);
  // The leading "a" takes one byte: with 19 characters the text has 39 bytes, with 20 it would
  // have 41. In the string each character holds three bytes, hence 19 * 3.
  EXPECT_EQ(doc_->CellText(0, summary), "a" + purpose.substr(0, 19 * 3));
  int row = 0, cell = 0;
  bool foot = false;
  docframe::CellInfo info;
  ASSERT_TRUE(doc_->FindNote("付款", row, cell, foot));
  view->GetCellInfo(row, cell, docframe::RegionName::HEAD, info);
  EXPECT_EQ(info.type, "STRING DIGIT");

  // The unit and budget account are filled in because the statement is about them; the missing
  // amount is what makes Enter show it.
  FillRow(0, "501", "101", "201", "");
  const int amount = doc_->GetDisplayColumn(CBkDoc::kAmount);
  view->GoToCell(0, amount, 0, docframe::RegionName::TEXT, 0, 0, false);
  ui_.Clear();
  // True means that the view has dealt with the key, so the caret stays on the amount.
  EXPECT_TRUE(view->HandleEnterKey());
  ASSERT_EQ(ui_.shown.size(), 1u);
  EXPECT_EQ(ui_.shown[0].icon, MessageIcon::Information);
  EXPECT_NE(ui_.shown[0].text.find("1,000.00"), std::string::npos) << ui_.shown[0].text;
  doc_->SetColumnText(0, CBkDoc::kAmount, "5");
  EXPECT_FALSE(view->HandleEnterKey()) << "an amount moves on";
}

TEST_F(SlipSheetTest, HeadNotesShowThePeopleTheVoucherAndThePrintedPage) {
  // The arguments are the number, the page and the count of pages. A slip of one page gets no page
  // part.
  EXPECT_EQ(CBkView::PrintedNumber("00001", 2, 3), "第00001(2/3)号");
  EXPECT_EQ(CBkView::PrintedNumber("00001", 1, 1), "第00001号");
  Put(0, "00001", {Line(10)});
  // The slip is of month 03 but is marked as booked in 04, so the voucher's number is shown with
  // its month.
  db_.Execute("Update YsMoney Set KTT='04',Cer='0007'");
  ASSERT_NE(Open(0), nullptr);
  auto* view = dynamic_cast<CBkView*>(doc_->GetFirstView());
  ASSERT_NE(view, nullptr);
  doc_->SetSelectedNumber("00001");
  doc_->SetExistingSlip(true);
  view->ReloadSlip(false);
  // Asks the view for a head note by its name, as drawing the head would; the view writes the text
  // into the note it is given.
  const auto value = [&](const char* name) {
    CFormHeadNote note(0, 0, 0, 1, 0, name, "");
    view->GetHeadNoteValue(note);
    return note.sWords;
  };
  EXPECT_EQ(value("会计凭证"), "会计凭证：(04)0007") << "booked in another month";
  // Only the first five characters are compared, that is the maker's code in brackets.
  EXPECT_EQ(value("制证员").substr(0, 5), "(101)");
  EXPECT_EQ(value("复核员"), "");
  db_.Execute("Update YsMoney Set KTT='03'");
  // The sheet keeps what it read when the slip was loaded, so the change in the table shows after
  // a new reading.
  view->ReloadSlip(false);
  EXPECT_EQ(value("会计凭证"), "会计凭证：0007");
}

// The columns 14 (payee), 15 (payer) and 19 (payment method) a stored form may add.
void AddAccountColumns(CBkDoc& doc) {
  // Works on a copy of the definition and stores it. A document already open does not change, so
  // the caller opens the sheet again.
  CFormDefinition definition = doc.Definition();
  definition.columns.push_back(CFormColumn(114, 1616, 0, 0, "收款账户/STRING DIGIT/LEFT"));
  definition.columns.push_back(CFormColumn(115, 1616, 0, 0, "付款账户/STRING DIGIT/LEFT"));
  definition.columns.push_back(CFormColumn(119, 1010, 0, 0, "结算方式/STRING/LEFT"));
  // A failed ASSERT leaves this helper but not the test that called it; the test makes sure of the
  // new columns with a check of its own.
  ASSERT_TRUE(definition.SaveWhole());
}

TEST_F(SlipSheetTest, TypedCodesBringTheAccountsOfTheirGroupsAndUnits) {
  AddTreasuryDepositAccount();
  // Dealings with the superior (group 10) for the lower units.
  db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
              "Values('505','与上级往来','1','0','0','','0',1,0,'','','','','')");
  // Ties account 505 to group 10, from which a row of the lower unit 2001 gets its account.
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9136,10,'预算与上级往来','505')");
  ASSERT_NE(Open(0), nullptr);
  AddAccountColumns(*doc_);
  ASSERT_NE(Open(0), nullptr);
  ASSERT_GE(doc_->GetDisplayColumn(CBkDoc::kPayerAccount), 0);
  // The first three fields are typed, the others must follow from them. A plain 201 leads to
  // account 501 and 3201, while "4-201" names its group and leads to 502 and 4201. Payer 0003
  // serves group 3 alone, so rows of group 4 get no payer.
  struct Case {
    std::string account, unit, budget;
    std::string wantAccount, wantBudget, payer, payee, method;
  } cases[] = {
      {"", "101", "201", "501", "3201", "0003", "0002", "电汇"},
      {"", "101", "4-201", "502", "4201", "", "0002", "电汇"},  // no fund deposit account
      {"", "2001", "201", "505", "3201", "0003", "", ""},       // a lower unit
      {"502", "101", "201", "502", "4201", "", "0002", "电汇"},  // the account's group digit
      {"", "199", "201", "501", "3201", "0003", "", ""},       // an unknown unit of this level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account + "/" + c.unit + "/" + c.budget);
    // A new slip for each case, so that proposals from the case before do not fill the row.
    doc_->LoadSlip(true);
    // When given, the account is entered first, because its group then decides the budget code:
    // 502 turns 201 into 4201.
    if (!c.account.empty()) doc_->EnterCode(0, CBkDoc::kAccount, c.account);
    doc_->EnterCode(0, CBkDoc::kUnit, c.unit);
    doc_->EnterCode(0, CBkDoc::kBudget, c.budget);
    EXPECT_EQ(doc_->ColumnText(0, CBkDoc::kAccount), c.wantAccount);
    EXPECT_EQ(doc_->HiddenText(0, CBkDoc::kAccountCode), c.wantAccount);
    EXPECT_EQ(doc_->HiddenText(0, CBkDoc::kBudgetCode), c.wantBudget);
    // The cell shows the code without its group, whatever group the hidden code carries.
    EXPECT_EQ(doc_->ColumnText(0, CBkDoc::kBudget), "201");
    EXPECT_EQ(doc_->ColumnText(0, CBkDoc::kPayerAccount), c.payer);
    EXPECT_EQ(doc_->HiddenText(0, CBkDoc::kPayerAccountName), c.payer.empty() ? "" : "国库预算");
    EXPECT_EQ(doc_->ColumnText(0, CBkDoc::kPayeeAccount), c.payee);
    EXPECT_EQ(doc_->HiddenText(0, CBkDoc::kPayeeAccountName), c.payee.empty() ? "" : "基本经费");
    EXPECT_EQ(doc_->ColumnText(0, CBkDoc::kMethod), c.method);
  }

  // Another account re-groups the budget account; the fund has no deposit account.
  doc_->LoadSlip(true);
  FillRow(0, "501", "101", "201", "10");
  EXPECT_EQ(doc_->HiddenText(0, CBkDoc::kAccountName), "一般预算支出");
  doc_->EnterCode(0, CBkDoc::kAccount, "502");
  // The digit changes from 3 to 4 and the 201 stays, so the row now points to another budget
  // account.
  EXPECT_EQ(doc_->HiddenText(0, CBkDoc::kBudgetCode), "4201");
  EXPECT_EQ(doc_->ColumnText(0, CBkDoc::kPayerAccount), "");
  EXPECT_EQ(doc_->Flags(0)[static_cast<std::size_t>(doc_->GetDisplayColumn(CBkDoc::kBudget))], '1')
      << "4201 is looked up again: no such item";
  // An account no group keeps is flagged and groups nothing.
  doc_->EnterCode(0, CBkDoc::kAccount, "999");
  EXPECT_EQ(doc_->Flags(0)[static_cast<std::size_t>(doc_->GetDisplayColumn(CBkDoc::kAccount))], '1');
  // With no group to go by, the hidden code keeps its last value.
  EXPECT_EQ(doc_->HiddenText(0, CBkDoc::kBudgetCode), "4201");

  // An emptied budget account proposes nothing: a blank row stays blank.
  doc_->AppendRows(1);
  doc_->EnterCode(1, CBkDoc::kBudget, "");
  doc_->EnterCode(1, CBkDoc::kUnit, "");
  EXPECT_TRUE(doc_->IsRowBlank(1));
  // Empty codes are not looked up, so the blank row carries no flags either.
  EXPECT_EQ(doc_->Flags(1), std::string(static_cast<std::size_t>(doc_->DisplayedCount()), '0'));
}

// Random edits, pastes and saves on the sheet (bounded in time): nothing crashes and
// every stored line names an existing lowest-level unit and budget account and a real
// amount.
TEST_F(SlipSheetTest, RandomEditsNeverCrashOrStoreABadLine) {
  ASSERT_NE(NewDirectSlip(), nullptr);
  // The seed is fixed, so a failing step can be reached again; the time limit may end the run
  // earlier on a slow machine.
  std::mt19937 rng(20260305);
  // Mixes good codes with unknown ones, broken group prefixes, separators and quotes, amounts that
  // are tiny, negative or in exponent form, and texts beyond the cell's width.
  const std::vector<std::string> texts = {"", "101", "102", "777", "201", "299", "3-201", "4-201", "x-201", "9-",
                                          "-", "501", "502", "|[]'\"", "600", "0.0009", "-5", "1e3", "abc",
                                          std::string(60, 'a'), "办公费办公费办公费办公费办公费办公费办公费办公费"};
  const int codes[] = {CBkDoc::kSummary, CBkDoc::kUnit, CBkDoc::kBudget, CBkDoc::kAccount, CBkDoc::kAmount};
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  for (int step = 0; step < 400 && std::chrono::steady_clock::now() < until; ++step) {
    const int row = static_cast<int>(rng() % 6);
    while (doc_->RowCount() <= row) doc_->AppendRows(1);
    const int code = codes[rng() % std::size(codes)];
    const std::string& text = texts[rng() % texts.size()];
    // Numbers 4 to 7 fall to the default, so about half of the steps type into a cell.
    switch (rng() % 8) {
      case 0: doc_->SetShortFormat(!doc_->ShortFormat()); break;
      case 1:
        // Either takes a row off the end or writes a complete good one; without good rows hardly
        // any save would store something.
        if (rng() % 2 == 0)
          doc_->AppendRows(-1);
        else
          FillRow(row, "501", "101", "201", "10");
        break;
      case 2: {
        // One save may ask several questions. Answers left over are removed below, so they do not
        // reach a later step.
        ui_.answers.assign(4, Answer::Yes);
        (void)doc_->SaveToDatabase(0);
        ui_.answers.clear();
        break;
      }
      // Writes the text straight into the cell without the lookup of EnterCode, so the save has to
      // cope with codes that were not checked.
      case 3: doc_->SetCellText(row, doc_->GetDisplayColumn(code), docframe::RegionName::TEXT, text); break;
      default:
        if (code == CBkDoc::kSummary || code == CBkDoc::kAmount)
          doc_->SetColumnText(row, code, text);
        else
          doc_->EnterCode(row, code, text);
    }
    // A save moves on to a new slip without these accounts; set again after each step, they keep
    // the head from refusing the next save.
    doc_->Head().MNO = {"0001", "0002"};
    doc_->NotifyAllNotes(true);
  }
  // Of all the typed combinations, just unit 9101 with 3201 and 501 may get through; a line with
  // other codes or an amount below 0.001 would be listed here.
  const std::string bad = Rows("Select DH,RN From YsMoney Where Abs(My)<0.001 Or KNO4<>'9101' Or KNO0<>'3201' Or KNO<>'501'");
  EXPECT_EQ(bad, "");
  // Guards against an empty table, with which the check above would pass without testing anything.
  EXPECT_NE(Rows("Select Count(*) From YsMoney"), "0") << "some slips were stored";
}

TEST_F(SlipSheetTest, ANoticeWalksTheUnitsOfItsSlipAndStopsAtTheEnds) {
  // Three lines but two units: 9101 stands in the first and the last.
  Put(0, "00001", {Line(10), Line(20, "差旅费", 0, "9102"), Line(30)});
  ASSERT_NE(Open(1), nullptr);
  auto* view = dynamic_cast<CBkView*>(doc_->GetFirstView());
  ASSERT_NE(view, nullptr);
  // True stands for a new slip; for a stored number the result is false and the document gets that
  // slip's units.
  EXPECT_TRUE(qvtreasury::SlipListPresenter::FollowSelection(*doc_, {"新单"}, db_));
  EXPECT_FALSE(qvtreasury::SlipListPresenter::FollowSelection(*doc_, {"00001"}, db_));
  EXPECT_EQ(doc_->UnitList(), (std::vector<std::string>{"9101", "9102"}));
  view->ReloadSlip(false);
  // Both lines of 9101 are together on one notice, though the line of 9102 was between them.
  EXPECT_EQ(RowTexts(), "办公费,201,10,|办公费,201,30,|");
  EXPECT_FALSE(view->UpdateContextMenuCommands(CBkView::kCmdPrevious));
  // At the first unit the command is greyed, yet running it is still accepted; it just leaves the
  // position alone.
  EXPECT_TRUE(view->RunModuleCommand(CBkView::kCmdPrevious));
  EXPECT_EQ(doc_->CurrentIndex(), 0);
  EXPECT_TRUE(view->RunModuleCommand(CBkView::kCmdNext));
  EXPECT_EQ(doc_->CurrentIndex(), 1);
  EXPECT_EQ(RowTexts(), "差旅费,201,20,|");
  EXPECT_FALSE(view->UpdateContextMenuCommands(CBkView::kCmdNext));
  EXPECT_TRUE(view->RunModuleCommand(CBkView::kCmdNext));
  EXPECT_EQ(doc_->CurrentIndex(), 1) << "nothing after the last unit";
  EXPECT_TRUE(doc_->UpdateReadOnly());
  EXPECT_FALSE(view->CanEditCell(0, 0, docframe::RegionName::TEXT));

  // Print: one notice per unit, only the first with the dialog; the walk wraps round.
  AddItems(db_, {{"9103", "三级单位"}});
  // Each of the three lines has a unit of its own, so three notices are to be printed.
  Put(0, "00002", {Line(10), Line(20, "a", 0, "9102"), Line(30, "b", 0, "9103")});
  EXPECT_FALSE(qvtreasury::SlipListPresenter::FollowSelection(*doc_, {"00002"}, db_));
  view->ReloadSlip(false);
  // Collects the print requests, which are checked below in the order they were made.
  PrintingServices printing;
  EXPECT_TRUE(view->RunModuleCommand(57607));
  ASSERT_EQ(printing.runner.requests.size(), 3u);
  EXPECT_EQ(printing.runner.requests[0].target, qvprint::PrintTarget::Dialog);
  EXPECT_EQ(printing.runner.requests[1].target, qvprint::PrintTarget::Direct);
  EXPECT_EQ(printing.runner.requests[2].target, qvprint::PrintTarget::Direct);
  // Printing steps through the units one by one and ends back on the first, where it began.
  EXPECT_EQ(doc_->CurrentIndex(), 0);
}

}  // namespace
}  // namespace trtest

// The lower-unit income settlement voucher and the loading of an income file from the
// superior: the lines, the rows written with the voucher, and the refusals.

#include <gtest/gtest.h>

#include <filesystem>

#include "accounting/voucher_generation.h"
#include "docframe/doc_template.h"
#include "foundation/db/db_files.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/numbers.h"
#include "income_fixture.h"
#include "treasury/income_vouchers.h"
#include "treasury/zb_rpt_data_doc.h"

namespace trtest {
namespace {

// Works on the year database of IncomeTest. A voucher is built first and then saved through the
// hooks of GenerateVoucher, so the cases check both the lines and the rows that the save leaves in
// P0, PM and SysCsTab.
class IncomeVouchersTest : public IncomeTest {
 protected:
  CVoucherHead Head(const std::string& month) {
    CVoucherHead head;
    qvacc::GenInput input{"2026", month, "28", "1"};
    EXPECT_TRUE(qvacc::PrepareGeneratedHead(input, head, db_).ok);
    // The number is set after the preparation, so the expected rows can name 1001.
    head.CER = "1001";
    return head;
  }
  // The file name matters as much as the rows: the loader takes the month from its first two
  // characters, so 05_x.xjsr is May.
  std::string MakeIncomeFile(const std::string& name, const std::vector<std::pair<std::string, double>>& rows) {
    const std::string path = Path(name);
    std::filesystem::remove(path);
    CQvDatabase file;
    EXPECT_TRUE(CreateDatabase(&file, path));
    file.Execute("Create Table Xjsr(KNO Char(16),MY Double)");
    for (const auto& [code, amount] : rows) file.Execute("Insert Into Xjsr(KNO,MY) Values(?,?)", {code, amount});
    // Closed here so that the loader gets a finished file and not one still open on this
    // connection.
    file.Close();
    return path;
  }
  // Puts a semicolon after every line, the last one too, unlike the text from Rows, which has it
  // only between rows.
  static std::string Lines(const std::vector<CPostingRecord>& lines) {
    std::string out;
    for (const CPostingRecord& l : lines)
      out += l.Mry + "|" + l.KNO + "|" + l.KNOn[0] + "|" + l.KNOn[4] + "|" + std::to_string(l.F) + "|" +
             FormatNumber(l.MY, 0, 0, 2) + ";";
    return out;
  }
};

// The March rows of 100 and 50 share account, code and unit and merge to 150; the April row of 70
// stays out. Account 401 keeps units on both its lines, 9101 and 92001. The first line of 402 has
// no unit, and its counter line goes to 212 with unit 92001 and no budget code.
TEST_F(IncomeVouchersTest, LowerIncomeLinesMergeAndFollowEachGroupsByUnitState) {
  AddLowerIncome("03", "0101", "92001", 100, "0 00", -1, "401");
  AddLowerIncome("03", "0101", "92001", 50, "0 00", -1, "401");
  AddLowerIncome("03", "1101", "92001", 30, "0 00", -1, "402");
  AddLowerIncome("03", "2101", "92001", 9, "0 00", -1, "");  // handed-up income is not settled
  AddLowerIncome("04", "0101", "92001", 70, "0 00", -1, "401");
  qvtreasury::LowerIncomeVoucher voucher("03");
  std::vector<CVoucherLine> lines;
  ASSERT_TRUE(voucher.BuildEntryLines(lines, db_)) << ui_.LastMessage();
  EXPECT_EQ(Lines(voucher.PostingLines()),
            "应转出本月下级单位收入|401|0101|9101|1|150;本月收入|401|0101|92001|-1|150;"
            "应转出本月下级单位收入|402|1101||1|30;本月收入|212||92001|-1|30;");
  EXPECT_EQ(lines.size(), 4u);

  CVoucherHead head = Head("03");
  qvacc::GenHooks hooks;
  // Both hooks use the voucher object that has already built its lines above. The four PM rows
  // below show that nothing was doubled.
  hooks.generate = [&](std::vector<CVoucherLine>& out) { return voucher.BuildEntryLines(out, db_); };
  hooks.afterSave = [&](const CVoucherHead& h, const std::vector<CVoucherLine>&, CQvDatabase& db) {
    return voucher.AfterSave(h, db);
  };
  ASSERT_TRUE(qvacc::GenerateVoucher(head, lines, hooks, db_).ok) << ui_.LastMessage();
  // The month's mark: CsN 3 and CsNa 03 stand for March, and CsVal holds the voucher number.
  EXPECT_EQ(Rows("Select CsN,CsNa,CsVal From SysCsTab Where Cs=9137"), "3|03|1001");
  // The income rows added at the start have another JC, so this filter leaves just the four new
  // rows.
  EXPECT_EQ(Rows("Select KNO,KNO0,KNO4,F,MY,CER,JC From PM Where JC='0' Order By RN"),
            "401|0101|9101|1|150|1001|0;401|0101|92001|-1|150|1001|0;402|1101||1|30|1001|0;212||92001|-1|30|1001|0");
  EXPECT_EQ(qvtreasury::LowerIncomeVoucherText("03", db_), "03月1001号");

  // The month's table is read-only now, and a second voucher is refused inside the write.
  qvtreasury::InstallIncomeDataOpenDialog([](CQvDatabase&, qvtreasury::IncomeDataChoice& c) {
    // Answers in place of the dialog with month 03 and unit 92001, so the document opens without a
    // user.
    c = {1, "03", "92001", ""};
    return true;
  });
  CQvDocTemplate* t = Treasury().FindTemplateByKind(qvtreasury::kIncomeDataKind);
  ASSERT_NE(t, nullptr);
  auto* doc = dynamic_cast<CZbRptDataDoc*>(t->OpenFormDocument(*t->FindEntry(0), true, false, false));
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->IsReadOnlyFlag());
  EXPECT_EQ(doc->VoucherText(), "03月1001号");
  doc->OnCloseDocument();
  // The dialog was installed through a free function, not on the fixture, so it is taken out
  // before other cases run.
  qvtreasury::InstallIncomeDataOpenDialog(nullptr);
  const std::string pm = Rows("Select * From PM");
  // A number not yet used, so the refusal can only come from the month's mark. The empty count for
  // 1002 in P0 then shows that the refused write left no voucher lines behind.
  head.CER = "1002";
  ui_.Clear();
  EXPECT_FALSE(qvacc::GenerateVoucher(head, lines, hooks, db_).ok);
  EXPECT_EQ(ui_.LastMessage(), "本月下级收入凭证已生成！");
  EXPECT_EQ(Rows("Select * From PM"), pm);
  EXPECT_EQ(Rows("Select Count(*) From P0 Where CER='1002'"), "0");
}

TEST_F(IncomeVouchersTest, MissingSettingsStopTheLowerIncomeVoucher) {
  struct Case {
    const char* statement;
    const char* message;
  } const cases[] = {
      {"Delete From SysCsTab Where Cs=9136 And CsN=7", "未设置基金与下级往来会计科目！"},
      {"Delete From SysCsTab Where Cs=9136 And CsN=0", "未设置一般预算收入对应的会计科目！"},
      {"Delete From SysCsTab Where Cs=9140", "未设置本级收入承载单位！"},
  };
  for (const Case& c : cases) {
    // Rolled back at the end of the pass, so each case lacks exactly one setting.
    ScopedTransaction trans(db_);
    db_.Execute(c.statement);
    ui_.Clear();
    qvtreasury::LowerIncomeVoucher voucher("03");
    std::vector<CVoucherLine> lines;
    EXPECT_FALSE(voucher.BuildEntryLines(lines, db_));
    EXPECT_EQ(ui_.OnlyMessage(), c.message);
    trans.Rollback();
  }
}

// Income under 2101 and 2102 is complete after Start, with no hooks run. The second May file
// replaces the first: 12.5 and 3 go, and only 20 remains.
TEST_F(IncomeVouchersTest, HandedUpIncomeLoadsReviewedWithoutAVoucherAndReplacesAnEarlierLoad) {
  CVoucherHead head;
  {
    qvtreasury::IncomeFileLoad load;
    EXPECT_EQ(load.Start(MakeIncomeFile("05_x.xjsr", {{"2101", 12.5}, {"2102", 3}}), head, db_),
              qvtreasury::IncomeFileLoad::Step::Done)
        << ui_.LastMessage();
  }
  // T and TT both come from the 05 in the file name, T being the last day of that month.
  EXPECT_EQ(Rows("Select T,TT,CER,KNO,KNO0,KNO4,F,MY,MK,OPNO,JC,MRY From PM Order By RN"),
            "20260531|05|0 00||2101||-1|12.5|4|101|0|05月份收入;20260531|05|0 00||2102||-1|3|4|101|0|05月份收入");
  EXPECT_EQ(Rows("Select Count(*) From P0"), "0") << "no voucher";
  EXPECT_EQ(Rows("Select CsVal From SysCsTab Where Cs=9006 And CsN=30"), Path("05_x.xjsr"));
  {
    qvtreasury::IncomeFileLoad again;
    EXPECT_EQ(again.Start(MakeIncomeFile("05_y.xjsr", {{"2101", 20}}), head, db_),
              qvtreasury::IncomeFileLoad::Step::Done);
  }
  EXPECT_EQ(Rows("Select KNO0,MY,MK From PM"), "2101|20|4");

  const std::string before = Rows("Select * From PM");
  struct Case {
    const char* file;
    int closed;
    const char* message;
  } const cases[] = {
      {"05_z.xjsr", 5, "该会计月已结账！"},
      {"1'_z.xjsr", 0, "数据文件名中的月份信息被删除！"},
      {"13_z.xjsr", 0, "数据文件名中的月份信息被删除！"},
      {"05_u.xjsr", 0, "待载入数据中下列代码为：\n2-999\t\n的预算科目在本账套中未被定义或非最低级！"},
  };
  for (const Case& c : cases) {
    // Set anew for every case, so the closed May of the first one does not cause the later
    // refusals.
    CloseMonths(c.closed);
    ui_.Clear();
    qvtreasury::IncomeFileLoad load;
    CVoucherHead h;
    // Only 05_u holds the undefined code. The others hold valid rows, so their month alone can
    // refuse them. The valid 2101 beside 2999 shows that one bad code stops the whole file.
    const std::string code = std::string(c.file) == "05_u.xjsr" ? "2999" : "2101";
    EXPECT_EQ(load.Start(MakeIncomeFile(c.file, {{"2101", 1}, {code, 1}}), h, db_),
              qvtreasury::IncomeFileLoad::Step::Refused);
    EXPECT_EQ(ui_.OnlyMessage(), c.message);
    EXPECT_EQ(Rows("Select * From PM"), before) << c.file;
  }
}

TEST_F(IncomeVouchersTest, GeneralIncomeLoadsWithOneVoucher) {
  AddLowerIncome("05", "2101", "", 99, "0 00", -1, "");  // an earlier load's handed-up row
  // Gives the added row the JC of loaded rows, so that the load takes it for an earlier one and
  // replaces it; the 99 is gone from PM at the end.
  db_.Execute("Update PM Set JC='0'");
  qvtreasury::IncomeFileLoad load;
  CVoucherHead head = Head("05");
  // One file with both kinds: 0101 and 1101 need a voucher, and that decides the result for the
  // whole file.
  ASSERT_EQ(load.Start(MakeIncomeFile("05_x.xjsr", {{"0101", 100}, {"1101", 40}, {"2101", 5}}), head, db_),
            qvtreasury::IncomeFileLoad::Step::NeedsVoucher);
  // The head was prepared with day 28; Start moves it to the month's end.
  EXPECT_EQ(head.T, "20260531");
  head.CER = "1001";
  std::vector<CVoucherLine> lines;
  qvacc::GenHooks hooks;
  hooks.generate = [&](std::vector<CVoucherLine>& out) { return load.BuildEntryLines(head, out, db_); };
  hooks.afterSave = [&](const CVoucherHead& h, const std::vector<CVoucherLine>&, CQvDatabase& db) {
    return load.AfterSave(h, db);
  };
  ASSERT_TRUE(qvacc::GenerateVoucher(head, lines, hooks, db_).ok) << ui_.LastMessage();
  // The two sides balance at 140. The 5 under 2101 is not part of the voucher.
  EXPECT_EQ(Rows("Select KNO,F,MY From P0 Where CER='1001' Order By RN"), "213|1|100;214|1|40;401|-1|100;402|-1|40");
  EXPECT_EQ(Rows("Select KNO,KNO0,CER,MY,MK From PM Order By RN"),
            "|2101|0 00|5|4;401|0101|1001|100|0;402|1101|1001|40|0");
}

}  // namespace
}  // namespace trtest

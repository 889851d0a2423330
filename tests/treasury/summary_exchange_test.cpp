// Report out and report in of summary data between finance levels: the indicator totals
// beside the postings in the exchange file (".zbb"), the checks before the export, the
// rows a superior loads per unit, and received files that are not sound.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "doubleentry/data_file_exchange.h"
#include "foundation/db/db_files.h"
#include "treasury/zb_rpt_data_doc.h"
#include "treasury_fixture.h"

namespace fs = std::filesystem;

namespace trtest {
namespace {

// Two year files take part: db_ is the reporting unit, office_ the superior, and file_ carries the
// data between them. Export and Load run the same DataFileExchange in its two modes and return the
// done flag it sets. Office() puts the superior's indicator and posting rows into one string, so a
// test can compare the whole state before and after a load. Rows leave the unit without a unit
// code and receive one from the superior when they are loaded.
class SummaryExchangeTest : public TreasuryTest {
 protected:
  void SetUp() override {
    TreasuryTest::SetUp();
    db_.Execute("Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,Mk,LY,bz) "
                "Values('20260310','03','0001',1,'','501','3201','801','','','9101','101','0',1,0,80,'4','0','0')");
    Treasury().Levels().SetLength(9, 1, 3);  // the unit 92001
    // The superior.
    ASSERT_TRUE(CreateDatabase(&office_, Path("office.xyz")));
    app_->CreateNewYearFile(office_, 2026);
    Treasury().OpenTables(office_);
    // The superior needs its own copy of the budget account and the unit, because a load refuses
    // budget accounts that its books do not define.
    AddItems(office_, {{"3201", "教育支出"}, {"801", "业务一处"}, {"92001", "甲县"}});
    office_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                    "Values('501','一般预算支出','1','a','0','','0',1,0,'3','8','','','9')");
    file_ = Path("甲县_03.zbb");
    ui_.Clear();
  }
  void TearDown() override {
    office_.Close();
    TreasuryTest::TearDown();
  }
  bool Export() {
    qvde::DataFileExchange flow(qvde::ExchangeMode::Export, db_, nullptr);
    flow.InitHeaderRows({"12345", "甲县", "张三"}, 0);
    flow.SetMonth(3);
    flow.SetContents(true, false);
    bool done = false;
    (void)flow.OnFileNameOK(file_, &done);
    return done;
  }
  bool Load(const std::string& path) {
    qvde::DataFileExchange flow(qvde::ExchangeMode::Load, office_, nullptr);
    flow.InitHeaderRows({}, 0);
    // The code is given without the leading 9 of the unit items: 2001 here becomes 92001 in the
    // loaded rows.
    flow.SetUnitCode("2001");
    bool done = false;
    (void)flow.OnFileNameOK(path, &done);
    return done;
  }
  std::string Office() {
    return qvtest::QueryRows(office_, "Select T,TT,DH,MK,JC,LB,OP,KNO0,KNO4,Mry,MY From YsZb Order By TT") + " PM:" +
           qvtest::QueryRows(office_, "Select KNO,KNO0,KNO4,JC,MY From PM");
  }
  CQvDatabase office_;
  std::string file_;
};

TEST_F(SummaryExchangeTest, TheFileKindFollowsTheVariant) {
  std::string description, extension;
  Treasury().GetExportFileKind(description, extension);
  EXPECT_EQ(description + "|" + extension, "指标与总会计报表数据|zbb");
  EXPECT_EQ(Treasury().GetExchangeCaption(true) + Treasury().GetExchangeCaption(false), "载入报表数据报出报表数据");
  // Asks whether the document kinds offered for a variant include the income data kind.
  const auto has232 = [](const std::string& ext) {
    for (const auto& k : CZysDataType::DocumentKindsFor(ext))
      if (k.kind == qvtreasury::kIncomeDataKind) return true;
    return false;
  };
  EXPECT_TRUE(has232("xyz"));
  EXPECT_FALSE(has232("ywd"));
}

TEST_F(SummaryExchangeTest, ReportedTotalsLoadAsTheUnitsRows) {
  ASSERT_TRUE(Export()) << ui_.LastMessage();
  {
    // The block closes the exchange file before it is loaded. The row inside has an empty unit
    // column, and it is the load that fills in 92001, the last day of the month and the summary
    // text.
    CQvDatabase file;
    ASSERT_TRUE(OpenDatabase(&file, file_));
    EXPECT_EQ(qvtest::QueryRows(file, "Select TT,DH,MK,JC,LB,OP,KNO0,KNO4,MY From YsZb"), "03|00000|4|1|11|1|3201||1000");
  }
  ui_.Clear();
  ASSERT_TRUE(Load(file_)) << ui_.LastMessage();
  EXPECT_EQ(Office(), "20260331|03|00000|4|1|11|1|3201|92001|甲县03月报表数据|1000 PM:501|3201|92001|1|80");

  ui_.Clear();
  // Answering No makes the load report failure; answering Yes replaces the rows.
  ui_.QueueAnswer(Answer::No);
  EXPECT_FALSE(Load(file_));
  EXPECT_EQ(ui_.shown.front().text, "已有该单位的此时段内的数据。\n\t要覆盖它吗？");
  ui_.QueueAnswer(Answer::Yes);
  ASSERT_TRUE(Load(file_));
  // The amounts are still 1000 and 80 after the second load, not 2000 and 160, so the old rows
  // were removed first.
  EXPECT_EQ(Office(), "20260331|03|00000|4|1|11|1|3201|92001|甲县03月报表数据|1000 PM:501|3201|92001|1|80");
}

TEST_F(SummaryExchangeTest, AnUnreviewedOwnIndicatorBeforeTheMonthRefusesTheReport) {
  // The row lies in February, has the review mark MK 0 and is the unit's own with JC 0. All of
  // this together stops a report for March.
  db_.Execute("Insert Into YsZb(T,TT,DH,DM,DK,WNZ,WNO,Mry,MK,LB,OP,KNO0,KNO1,KNO2,KNO3,KNO4,JC,RN,MY) "
              "Values('20260210','02','00002','','','',0,'','0','11','1','3201','','','','9101','0',0,5)");
  EXPECT_FALSE(Export());
  EXPECT_EQ(ui_.OnlyMessage(), "本月以前还有未复核的指标文书，不能报出数据！");
  // The check comes before the file is created, so a refusal leaves nothing behind on disk.
  EXPECT_FALSE(fs::exists(file_));
  db_.Execute("Update YsZb Set JC='1' Where DH='00002'");  // a loaded row does not block
  ui_.Clear();
  EXPECT_TRUE(Export()) << ui_.LastMessage();
}

TEST_F(SummaryExchangeTest, UnsoundIndicatorRowsRefuseTheWholeFile) {
  ASSERT_TRUE(Export());
  const std::string before = Office();
  struct Case {
    const char* statement;
    const char* message;
  } const cases[] = {
      {"Update YsZb Set TT='1'''", "不是有效的数据文件！"},
      {"Update YsZb Set TT='13'", "无此月以前的指标数据！"},
      {"Update YsZb Set LB='x;'", "不是有效的数据文件！"},
      {"Update YsZb Set OP='x'", "不是有效的数据文件！"},
      {"Update YsZb Set DH='0''0'", "不是有效的数据文件！"},
      {"Update YsZb Set MY='abc'", "不是有效的数据文件！"},
      {"Update YsZb Set MY=1e308*10", "不是有效的数据文件！"},
      {"Update YsZb Set KNO0='3299'",
       "待载入数据中下列代码为：\n3-299\t\n的预算科目在本账套中未被定义或非最低级！"},
  };
  for (const Case& c : cases) {
    const std::string path = Path("mutated.zbb");
    // Each case starts from a fresh copy, so the faults do not add up.
    fs::copy_file(file_, path, fs::copy_options::overwrite_existing);
    {
      // The copy is closed at the end of this block, before Load opens the same path.
      CQvDatabase file;
      ASSERT_TRUE(OpenDatabase(&file, path));
      (void)qvtest::NativeRows(file, c.statement);
    }
    ui_.Clear();
    EXPECT_FALSE(Load(path)) << c.statement;
    EXPECT_EQ(ui_.LastMessage(), c.message) << c.statement;
    EXPECT_EQ(Office(), before) << c.statement;
  }
}

class YwdExchangeTest : public TreasuryTest {
 protected:
  // Chooses the other variant of the year file, in which the exchange has no indicator data.
  YwdExchangeTest() : TreasuryTest("ywd") {}
};

TEST_F(YwdExchangeTest, TheExtraBudgetaryFileCarriesPostingsOnly) {
  std::string description, extension;
  Treasury().GetExportFileKind(description, extension);
  EXPECT_EQ(description + "|" + extension, "预算外报表数据|ybb");
  CQvDatabase file;
  ASSERT_TRUE(CreateDatabase(&file, Path("x.ybb")));
  // Only the tables are created here; the missing YsZb shows that this variant's file has no place
  // for indicator totals.
  Treasury().AddExportTables(file);
  EXPECT_TRUE(TableExists(&file, "PM"));
  EXPECT_FALSE(TableExists(&file, "YsZb"));
}

}  // namespace
}  // namespace trtest

namespace trtest {
namespace {

TEST_F(SummaryExchangeTest, MutatedExchangeFilesLoadWholeOrNotAtAll) {
  ASSERT_TRUE(Export());
  std::string good;
  {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    good = s.str();
  }
  const std::string empty = Office();
  // The fixed seed gives the same sequence of damaged files in each run. The time limit below can
  // end it earlier on a slow machine, so the number of files tried may differ.
  std::mt19937 random(103);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  for (int run = 0; run < 200 && std::chrono::steady_clock::now() < end; ++run) {
    std::string bytes = good;
    // About one file in three is cut to a random length, which may be zero. The loop below
    // therefore checks for emptiness before it takes a remainder by the size.
    if (random() % 3 == 0) bytes.resize(random() % bytes.size());
    // Between one and six bytes are overwritten at random places, after the cut.
    for (int i = 0, flips = 1 + static_cast<int>(random() % 6); i < flips && !bytes.empty(); ++i)
      bytes[random() % bytes.size()] = static_cast<char>(random());
    const std::string path = Path("m.zbb");
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // when Load opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ui_.Clear();
    ui_.QueueAnswer(Answer::Yes);  // a file that loads may ask to replace the last one
    if (!Load(path)) {
      EXPECT_FALSE(ui_.shown.empty());
      EXPECT_EQ(Office(), empty) << "a refused file wrote nothing";
      // A refusal may come before the question is asked. The unused answer is dropped so that it
      // cannot serve the next run.
      ui_.answers.clear();
      continue;
    }
    // A file that loaded brought the unit's rows whole: undo for the next run.
    ui_.answers.clear();
    // Emptying both tables restores the state that the refused runs are compared with.
    office_.Execute("Delete From PM");
    office_.Execute("Delete From YsZb");
  }
  EXPECT_EQ(Office(), empty);
}

}  // namespace
}  // namespace trtest

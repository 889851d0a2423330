// The budget accounting report (收支明细表, kind 233): the grouped data rows of this year
// and the previous one, the indicator classes, the item rows with their totals, the head
// texts, the default columns and the rules of its condition dialog (934).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>

#include "docframe/doc_template.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/text_helpers.h"
#include "treasury/budget_report_data.h"
#include "treasury/budget_report_params.h"
#include "treasury/zb_rpt_doc.h"
#include "report_rows.h"
#include "treasury_fixture.h"

namespace trtest {
namespace {

using qvtreasury::BudgetReportParams;

// Yields an empty string when the file cannot be opened, because the iterators of a failed stream
// are at the end at once. Comparing two such results would therefore pass for missing files as
// well.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the path held before, which lets the mutation loop reuse one file name for
// each round.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

TEST(BudgetReportRules, IndicatorClassDigits) {
  // The three digits are the two of LB followed by the one of OP, so "229" is LB 22 with OP 9 and
  // gives class 6. The mapping is not a rule on single digits: "101" and "102" share class 3,
  // while "120" and the empty text have no class at all.
  struct {
    const char* lbop;
    const char* klass;
  } cases[] = {{"000", "0"}, {"110", "1"}, {"111", "1"}, {"220", "2"}, {"101", "3"}, {"102", "3"}, {"201", "4"},
               {"119", "5"}, {"229", "6"}, {"001", "7"}, {"221", "8"}, {"120", ""},  {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(qvtreasury::IndicatorClassDigit(c.lbop), c.klass) << c.lbop;
}

TEST(BudgetReportRules, DialogChecksAndControls) {
  // The messages show the order of the choices: first the month, third the index column, fourth
  // the level and fifth the amount unit. A second value of -1 raises no message, as the last case
  // shows.
  struct {
    qvtreasury::ReportChoices choices;
    const char* message;
  } checks[] = {
      {{-1, 2, 0, 2, 1}, "未选择月份！"},
      {{2, 2, -1, 2, 1}, "未选择索引栏！"},
      {{2, 2, 0, -1, 1}, "未选择科目级次！"},
      {{2, 2, 1, -1, 1}, ""},  // the index column 单位 asks no level
      {{2, 2, 0, 2, -1}, "未选择金额单位！"},
      {{2, -1, 0, 2, 0}, ""},
  };
  for (const auto& c : checks) {
    BudgetReportParams p;
    p.item = "201";
    EXPECT_EQ(qvtreasury::ApplyReportChoices(c.choices, p), c.message);
    // A refused choice is checked for its message alone; the parameters are looked at after an
    // accepted one. The month is a zero-based list position there, so 2 becomes "03".
    if (std::string(c.message).empty()) {
      EXPECT_EQ(p.month, "03");
      EXPECT_EQ(p.item, "") << "below selection 4 the item is emptied";
    }
  }

  BudgetReportParams p;
  p.selection = 2;
  p.index = 1;
  p.department = "01";
  p.lower = true;
  // The call does two things at once: it returns which controls are enabled and it corrects p
  // itself. That is why p.lower, set to true just above, is checked again afterwards together with
  // the returned flags.
  qvtreasury::ReportControls c = qvtreasury::UpdateReportControls(p);
  EXPECT_FALSE(c.level) << "index 单位 disables the level";
  EXPECT_FALSE(c.lower) << "a department clears lower-unit data";
  EXPECT_FALSE(p.lower);
  EXPECT_TRUE(p.own) << "one data flag stays set";
  EXPECT_TRUE(c.department);
  EXPECT_FALSE(c.item);
  // The department "01" has survived selection 2; switching the same parameters to selection 1
  // must both disable the control and empty the value, or a hidden department would go on
  // filtering the report.
  p.selection = 1;
  c = qvtreasury::UpdateReportControls(p);
  EXPECT_FALSE(c.department);
  EXPECT_EQ(p.department, "") << "income has no department";
  p.selection = 7;
  EXPECT_TRUE(qvtreasury::UpdateReportControls(p).item);

  std::vector<std::string> texts;
  // The empty list is an in-out argument: it is filled up to eleven texts with the month passed in
  // first, while the returned parameters carry the same defaults in typed form.
  BudgetReportParams d = BudgetReportParams::FromParameters(texts, "05");
  EXPECT_EQ(texts, (std::vector<std::string>{"05", "", "", "", "", "", "2", "1", "", "", ""}));
  EXPECT_EQ(d.level, 2);
  EXPECT_TRUE(d.own);
  EXPECT_FALSE(d.lower);
  EXPECT_EQ(qvtreasury::ReportSelectionEntries(true).size(), 4u);
  EXPECT_EQ(qvtreasury::ReportSelectionEntries(false).size(), 10u);
  // The user's * and ? keep their meaning as wildcards, [ and # are wrapped in brackets so that
  // they match themselves, and a closing * turns the pattern into a prefix match.
  EXPECT_EQ(qvtreasury::WildcardPrefix("2*1?[#"), "2*1?[[][#]*");
}

TEST(BudgetReportRules, DefaultNumberColumnsKeepTheirFormulas) {
  const std::vector<std::string> general = qvtreasury::ReportNumberColumns(false, 0, {});
  ASSERT_EQ(general.size(), 5u);
  // The raw string keeps all five backslashes as they are. The literal ends at the parenthesis
  // directly before the quote, so the one before that still belongs to the formula.
  EXPECT_EQ(general[0], R"(预算数/NUMBER/RIGHT/1/0/y0125678(01,1)-y1(01\\\\\92,1))");
  // The denominator repeats the formula of column 0 in full, so a change to the budget column has
  // to be made here too or the percentage no longer refers to the amount shown beside it.
  EXPECT_EQ(general[3], R"(占任务\（％）/NUMBER/RIGHT/21/0/100*(n0(00,1))/(y0125678(01,1)-y1(01\\\\\92,1)))");
  // The third of the five accounts replaces the default in both formulas. The month column and the
  // cumulative column differ just in the trailing ",1" of the term.
  const std::vector<std::string> spending = qvtreasury::ReportNumberColumns(true, 3, {"", "", "5011", "", ""});
  EXPECT_EQ(spending, (std::vector<std::string>{"本月支出/NUMBER/RIGHT/1/0/n0(00-5011)",
                                                "累计支出/NUMBER/RIGHT/1/0/n0(00-5011,1)"}));
  // With an empty account list the formulas fall back to built-in accounts, here 401-2 and 401-1,
  // where the call above had its account from the list.
  const std::vector<std::string> income = qvtreasury::ReportNumberColumns(true, 7, {});
  EXPECT_EQ(income.front(), "总收入/NUMBER/RIGHT/1/0/nd0(00-401-2,1)+nd0(00-401-1,1)") << "the default accounts";
  EXPECT_EQ(qvtreasury::ReportNumberColumns(true, 4, {}).size(), 10u);
  EXPECT_EQ(qvtreasury::ReportNumberColumns(true, 1, {}).back(),
            "期末结余/NUMBER/RIGHT/1/0/nd(00-401-1,1)-n(00-501,1)+yd(00-301-1,1)");
}

// Opens the report without a screen: the installed dialog answers with the parameters in answer_,
// and the tests read the resulting cells. At most one document is tracked, in doc_, and TearDown
// closes it.
class BudgetReportTest : public TreasuryTest {
 protected:
  void SetUp() override {
    TreasuryTest::SetUp();
    AddItems(db_, {{"4101", "基金支出"}, {"0101", "税收收入"}, {"1101", "基金收入"}});
    // The handler captures this fixture, so it has to be removed in TearDown before the fixture
    // goes. An empty answer_ acts as Cancel.
    qvtreasury::InstallBudgetReportDialog([this](CQvDatabase&, BudgetReportParams& p) {
      if (!answer_) return false;
      p = *answer_;
      return true;
    });
  }
  void TearDown() override {
    // The document is closed before the dialog is removed and before the base class tears down
    // what the document was opened on.
    if (doc_ != nullptr) doc_->OnCloseDocument();
    qvtreasury::InstallBudgetReportDialog(nullptr);
    TreasuryTest::TearDown();
  }
  // The answer is stored first because the dialog asks for it while the document opens. The result
  // is null when the template is not found, when opening fails or when the document is of another
  // class.
  CZbRptDoc* Open(const BudgetReportParams& p) {
    answer_ = p;
    CQvDocTemplate* t = Treasury().FindTemplateByKind(qvtreasury::kLedgerReportKind);
    if (t == nullptr) return nullptr;
    CFormTemplateEntry entry = *t->FindEntry(0);
    doc_ = dynamic_cast<CZbRptDoc*>(t->OpenFormDocument(entry, true, false, false));
    return doc_;
  }
  static BudgetReportParams March(int selection) {
    BudgetReportParams p;
    p.month = "03";
    p.selection = selection;
    return p;
  }
  /// "key|KNO0|KNO4|JC|class|a1 a2 a3 a4 a5" per data row, sorted.
  static std::vector<std::string> Describe(const std::vector<qvde::PostingGroup>& rows) {
    std::vector<std::string> out;
    for (const qvde::PostingGroup& g : rows) {
      // The texts at 2 to 4 are left out, so rows that differ only there would look alike in the
      // expectation. Key, KNO0, KNO4, JC and class are enough for the data used here.
      std::string line = g.texts[0] + "|" + g.texts[1] + "|" + g.texts[5] + "|" + g.texts[6] + "|" + g.texts[7] + "|";
      // %g drops trailing zeros, which keeps whole amounts short. It holds six significant digits,
      // so test amounts of a million or more would print with an exponent.
      for (int i = 0; i < 5; ++i) line += (i ? " " : "") + FormatString("%g", g.sums[static_cast<std::size_t>(i)]);
      out.push_back(line);
    }
    // Sorting makes the expectation independent of the order in which the queries deliver their
    // groups.
    std::sort(out.begin(), out.end());
    return out;
  }
  /// Name column and the given number column of every row: "name=value".
  std::vector<std::string> Column(int number) {
    // Column types, not positions, are asked for: 30 is the type of the name column, and its place
    // depends on which columns are displayed.
    const int nameCol = doc_->GetDisplayColumn(30);
    std::vector<std::string> out;
    // The number argument counts from the first displayed number column, so 0 is the budget column
    // whatever text columns stand before it.
    int firstNumber = -1;
    for (int col = 0; col < doc_->DisplayedCount() && firstNumber < 0; ++col)
      if (doc_->DisplayedFormat(col)->IsNumber()) firstNumber = col;
    for (int row = 0; row < doc_->RowCount(); ++row)
      out.push_back(doc_->CellText(row, nameCol) + "=" + doc_->CellText(row, firstNumber + number));
    return out;
  }
  /// A year file of 2025 beside this one with one reviewed posting.
  std::string MakePreviousYear() {
    // The file is closed before its path is returned, so that the report can open it by itself and
    // its bytes can be read in a finished state. The amount 900 differs from the amounts of this
    // year and makes a mixed-up year visible.
    const std::string path = Path("2025.xyz");
    CQvDatabase last;
    EXPECT_TRUE(CreateDatabase(&last, path));
    app_->CreateNewYearFile(last, 2025);
    Posting p;
    p.MY = 900;
    PutPosting(last, p);
    last.Close();
    return path;
  }

  std::optional<BudgetReportParams> answer_;
  CZbRptDoc* doc_ = nullptr;
};

TEST_F(BudgetReportTest, IndicatorClassesComeFromLbAndOpJoinedAsText) {
  struct {
    const char* lb;
    const char* op;
    const char* klass;
  } cases[] = {{"00", "0", "0"}, {"11", "0", "1"}, {"22", "9", "6"}, {"22", "1", "8"}, {"10", "1", "3"}, {"12", "0", ""}};
  for (const auto& c : cases) {
    // The table is emptied in each round because the indicator of the setup or of the round before
    // would add a second row and break the size check.
    db_.Execute("Delete From YsZb");
    Indicator i;
    i.LB = c.lb;
    i.OP = c.op;
    PutIndicator(db_, i);
    std::vector<qvde::PostingGroup> rows;
    qvtreasury::QueryYearData(March(0), false, 0, db_, rows);
    ASSERT_EQ(rows.size(), 1u) << c.lb << c.op;
    // The first digit of a key is the year, 0 for this one and 1 for the previous, and the second
    // is the source: 0 postings, 1 indicators, 2 to 4 slips by their Fs.
    EXPECT_EQ(rows[0].texts[0], "01");
    EXPECT_EQ(rows[0].texts[7], c.klass) << c.lb << "+" << c.op;
  }
}

TEST_F(BudgetReportTest, DataRowsOfBothYearsKeyedBySourceWithTheirFiveAmounts) {
  PutPosting(db_, Posting{});
  Posting opening;
  opening.Cer = "";  // an opening balance counts in the first amount only
  opening.MY = 50;
  PutPosting(db_, opening);
  Posting credit;
  credit.TT = "02";
  credit.F = -1;
  credit.MY = 30;
  PutPosting(db_, credit);
  // April lies after the reported month. Had it counted, its amount would show in the first row of
  // the expectation below.
  Posting april;
  april.TT = "04";
  PutPosting(db_, april);
  SlipLine direct;
  PutSlipLine(db_, direct);
  // Fs decides the key: the direct slip lands under 02, Fs 8 under 03 and Fs 9 under 04, each as a
  // row of its own.
  SlipLine issued = direct;
  issued.Fs = "8";
  issued.My = 200;
  PutSlipLine(db_, issued);
  SlipLine used = direct;
  used.Fs = "9";
  used.My = 70;
  used.OPNO1 = "";  // not reviewed
  PutSlipLine(db_, used);
  Indicator pending;
  pending.LB = "00";
  pending.OP = "0";
  pending.MK = "1";  // not reviewed
  pending.MY = 5;
  PutIndicator(db_, pending);
  Posting unreviewed;
  unreviewed.MK = "1";
  // Another KNO0 keeps this posting out of the group of the reviewed ones, so that it shows as a
  // separate row once unreviewed data are asked for.
  unreviewed.KNO0 = "3202";
  PutPosting(db_, unreviewed);
  const std::string previous = MakePreviousYear();

  const std::vector<std::string> rows = Describe(qvtreasury::QueryReportData(March(0), false, db_, previous));
  // The first amount of the first row is 400 + 50 - 30 = 420: the March posting, the opening
  // balance and the February credit. The credit stands again in the fifth amount but leaves the
  // third at 0, since it is not of March. The row 10-501 comes from the previous year's file.
  EXPECT_EQ(rows, (std::vector<std::string>{"00-501|3201|9101|0||420 400 0 400 30",
                                            "01|3201|9101|0|1|1000 1000 1000 1000 1000",
                                            "02-501|3201|9101|0|0|600 600 600 600 600",
                                            "03-501|3201|9101|0|0|200 200 200 200 200",
                                            "10-501|3201|9101|0||900 900 0 900 0"}));
  BudgetReportParams all = March(0);
  all.unreviewed = true;
  // The empty path stands for no previous year, so no key beginning with 1 appears. The unreviewed
  // indicator of 5 has class 0 and stays apart from the 1000 of class 1.
  const std::vector<std::string> withUnreviewed = Describe(qvtreasury::QueryReportData(all, false, db_, ""));
  EXPECT_EQ(withUnreviewed, (std::vector<std::string>{"00-501|3201|9101|0||420 400 0 400 30",
                                                      "00-501|3202|9101|0||400 400 0 400 0",
                                                      "01|3201|9101|0|0|5 5 5 5 5",
                                                      "01|3201|9101|0|1|1000 1000 1000 1000 1000",
                                                      "02-501|3201|9101|0|0|600 600 600 600 600",
                                                      "03-501|3201|9101|0|0|200 200 200 200 200",
                                                      "04-501|3201|9101|0|0|70 70 70 70 70"}));
}

TEST_F(BudgetReportTest, DataFlagsChooseOwnOrLowerRows) {
  Posting own;
  PutPosting(db_, own);
  Posting lower;
  lower.JC = "1";
  lower.MY = 5;
  PutPosting(db_, lower);
  // Without this the indicator's 1000 would be added to the sums, which are meant to cover the two
  // postings alone: 400 own, 5 lower and 405 together.
  db_.Execute("Delete From YsZb");
  struct {
    bool own;
    bool lower;
    double sum;
  } cases[] = {{true, false, 400}, {false, true, 5}, {true, true, 405}};
  for (const auto& c : cases) {
    BudgetReportParams p = March(0);
    p.own = c.own;
    p.lower = c.lower;
    double sum = 0;
    for (const qvde::PostingGroup& g : qvtreasury::QueryReportData(p, false, db_, "")) sum += g.sums[0];
    EXPECT_DOUBLE_EQ(sum, c.sum) << c.own << c.lower;
  }
}

TEST_F(BudgetReportTest, AnUnreadablePreviousYearAddsNothingAndStaysUntouched) {
  PutPosting(db_, Posting{});
  const std::string good = MakePreviousYear();
  const std::string goodBytes = ReadBytes(good);
  const std::string garbage = Path("garbage.xyz");
  WriteBytes(garbage, std::string(4096, 'x'));
  const std::string foreign = Path("foreign.xyz");
  {
    CQvDatabase other;
    ASSERT_TRUE(CreateDatabase(&other, foreign));
    // A valid database whose PM has a single column: it opens without trouble, and the failure
    // comes when the report queries columns that are not there.
    other.Execute("Create Table PM(T CHAR(8))");
  }
  const std::string foreignBytes = ReadBytes(foreign);
  for (const std::string& path : {garbage, foreign, Path("missing.xyz")}) {
    std::vector<qvde::PostingGroup> rows;
    EXPECT_NO_THROW(rows = qvtreasury::QueryReportData(March(0), false, db_, path)) << path;
    // A key starting with 1 would be a row taken from the bad file.
    for (const qvde::PostingGroup& g : rows) EXPECT_EQ(g.texts[0][0], '0') << path;
    EXPECT_EQ(rows.size(), 2u) << "this year's posting and indicator";
  }
  EXPECT_EQ(ReadBytes(foreign), foreignBytes);
  // Opening a database by path can create the file; asking for a missing previous year must not
  // leave one behind.
  EXPECT_FALSE(std::filesystem::exists(Path("missing.xyz")));

  // Mutated copies of a good previous year: never a crash, never a write.
  std::mt19937 random(20260315);
  const std::string mutated = Path("mutated.xyz");
  // The loop ends after three seconds or 200 rounds, whichever comes first. The fixed seed gives
  // the same random numbers on each run, so a slower machine covers fewer rounds rather than
  // different ones.
  const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int rounds = 0;
  while (std::chrono::steady_clock::now() < stop && rounds < 200) {
    std::string bytes = goodBytes;
    const int flips = 1 + static_cast<int>(random() % 16);
    // Positions can repeat and a new byte can equal the old one, so a round with few flips may
    // leave the file almost or fully readable.
    for (int f = 0; f < flips; ++f) bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
    WriteBytes(mutated, bytes);
    std::vector<qvde::PostingGroup> rows;
    EXPECT_NO_THROW(rows = qvtreasury::QueryReportData(March(0), false, db_, mutated));
    // A lower bound, not an equality: a copy that can still be read may add its own rows to the
    // two of this year.
    EXPECT_GE(rows.size(), 2u);
    EXPECT_EQ(ReadBytes(mutated), bytes) << "round " << rounds;
    ++rounds;
  }
  EXPECT_GT(rounds, 0);
}

TEST_F(BudgetReportTest, ExpenditureReportListsItemsWithGroupTotals) {
  PutPosting(db_, Posting{});
  Posting fund;
  // Items starting with 4 form the fund group and those starting with 3 the general one, which
  // gives the report its two group totals before the grand total.
  fund.KNO0 = "4101";
  fund.MY = 300;
  PutPosting(db_, fund);
  ASSERT_NE(Open(March(2)), nullptr);
  // The fund item has no budget, and its zero shows as an empty cell here, while it still gets its
  // row because column 1 has the 300 spent.
  EXPECT_EQ(Column(0), (std::vector<std::string>{"教育支出=1000", "    一般预算支出合计=1000", "基金支出=",
                                                 "    基金预算支出合计=", "    合    计=1000"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"教育支出=400", "    一般预算支出合计=400", "基金支出=300",
                                                 "    基金预算支出合计=300", "    合    计=700"}));
  // The code cell shows 201 for the item stored as 3201.
  EXPECT_EQ(doc_->CellText(0, doc_->GetDisplayColumn(40)), "201");
  EXPECT_EQ(doc_->titleLines, (std::vector<std::string>{"编表单位：", "金额单位：元"}));
  EXPECT_EQ(doc_->RememberedConditions()[4], "2");
  // Nine columns come before the five default number columns, which makes 14.
  EXPECT_EQ(doc_->Definition().columns.size(), 14u);
}

TEST_F(BudgetReportTest, IncomeReportEndsWithTheLocalFiscalIncomeAndUnitsScale) {
  Indicator income;
  income.KNO0 = "0101";
  income.MY = 2600;
  PutIndicator(db_, income);
  // This setting names 0101 as the local fiscal income account, which the last row of the report
  // sums.
  db_.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9140,2,'地方财政收入科目','0101')");
  BudgetReportParams p = March(1);
  // Unit 3 divides by 1000, so 2600 becomes 2.6 and is shown as 3. Had the expenditure indicator
  // of 1000 slipped into the income total, 3.6 would show as 4.
  p.amountUnit = 3;
  ASSERT_NE(Open(p), nullptr);
  const std::vector<std::string> rows = Column(0);
  // The next check indexes size() - 2, which would wrap around on a shorter list.
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[rows.size() - 2], "    合    计=3");
  EXPECT_EQ(rows.back(), "    其中：地方财政收入=3");
  EXPECT_EQ(doc_->titleLines.back(), "金额单位：千元");
}

TEST_F(BudgetReportTest, AmountUnitFenReportsYuanUnscaled) {
  BudgetReportParams p = March(7);
  // Unit 0 is headed 元 and the 1000 stays as stored instead of being multiplied.
  p.amountUnit = 0;
  ASSERT_NE(Open(p), nullptr);
  EXPECT_EQ(doc_->titleLines.back(), "金额单位：元");
  EXPECT_EQ(Column(0), (std::vector<std::string>{"教育支出=1000", "    一般预算支出合计=1000"}));
}

TEST_F(BudgetReportTest, TheIndicatorModuleOpensTheSameReportAsKind234) {
  // The template comes from the indicator module instead of the treasury one, yet the same
  // installed dialog answers and the same document class opens.
  CQvDocTemplate* t = Module().FindTemplateByKind(qvtreasury::kIndicatorReportKind);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->FindEntry(0)->name, "预算指标表");
  answer_ = March(2);
  doc_ = dynamic_cast<CZbRptDoc*>(t->OpenFormDocument(*t->FindEntry(0), true, false, false));
  ASSERT_NE(doc_, nullptr);
  EXPECT_EQ(Column(0).front(), "教育支出=1000");
  EXPECT_EQ(doc_->Definition().sFna, "总预算会计报表");
}

class ExtraBudgetaryReportTest : public BudgetReportTest {
 protected:
  // The extension is set in the constructor because SetUp, which runs later, prepares the year
  // file.
  ExtraBudgetaryReportTest() { extension_ = "ywd"; }
};

TEST_F(ExtraBudgetaryReportTest, CopyNumberThreeShowsTheSpendingColumns) {
  answer_ = March(0);
  CQvDocTemplate* t = Treasury().FindTemplateByKind(qvtreasury::kLedgerReportKind);
  ASSERT_NE(t, nullptr);
  // A copy of the entry is changed, so the template's own entry keeps its number. The number 3
  // picks the column set.
  CFormTemplateEntry copy = *t->FindEntry(0);
  copy.nForm = 3;
  doc_ = dynamic_cast<CZbRptDoc*>(t->OpenFormDocument(copy, true, false, false));
  ASSERT_NE(doc_, nullptr);
  const std::vector<CFormColumn>& columns = doc_->Definition().columns;
  // The same nine leading columns as in the general report, followed by the two spending columns
  // at 9 and 10.
  ASSERT_EQ(columns.size(), 11u);
  EXPECT_EQ(columns[9].sFormula.rfind("本月支出/", 0), 0u) << columns[9].sFormula;
  EXPECT_EQ(columns[10].sFormula.rfind("累计支出/", 0), 0u) << columns[10].sFormula;
  EXPECT_EQ(doc_->Definition().sFna, "预算外报表");
  EXPECT_EQ(qvtreasury::ReportSelectionEntries(true).size(), 4u);
}

}  // namespace
}  // namespace trtest

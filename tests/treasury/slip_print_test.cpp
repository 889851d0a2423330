// Slips overlay-printed: the layout chosen by the payee account, the variables of the
// voucher and of the notices, notices grouped by unit and capacity, the print count
// raised only for a job handed to the print system, and layouts that are user data.
#include <random>

#include "foundation/gbk.h"
#include "foundation/printing/print_field.h"
#include "scripted_printing.h"
#include "slip_fixture.h"
#include "treasury/slip_print.h"

namespace trtest {
namespace {

using qvtreasury::SlipPrintOutcome;

// Layouts are rows of SysCsTab under a form code, and the print count is PR in YsMoney, so the
// tests prepare and check both through the database. Planning works without a print system;
// printing needs a FormPrinting object alive during the call.
class SlipPrint : public SlipTest {
 protected:
  /// "id=text" of every field of the plan, joined by "|".
  static std::string Fields(const CPrintJob& job) {
    std::string out;
    for (const CPrintField& f : job.fields) out += (out.empty() ? "" : "|") + std::to_string(f.id) + "=" + f.PrintedText();
    return out;
  }
  /// Replaces the stored layout; the rows are written as they are, whatever their length.
  void Layout(int code, const std::vector<std::pair<int, std::string>>& fields, const std::string& val = "100 100 15 400 0 0 宋体") {
    // The old rows go first, otherwise fields of the defaults or of an earlier layout would mix
    // with the new ones.
    db_.Execute("Delete From SysCsTab Where Cs=?", {code});
    for (const auto& [id, text] : fields)
      db_.ExecNative("INSERT INTO SysCsTab(Cs,CsN,CsNa,CsVal) VALUES(" + std::to_string(code) + "," + std::to_string(id) +
                     "," + Quoted(text) + "," + Quoted(val) + ")");
  }
  // Makes an SQL literal by doubling each single quote: O'Neil becomes 'O''Neil'. Going byte by
  // byte is enough, since no trailing byte of a GBK or UTF-8 character equals the quote.
  static std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
  }
  /// Printing services whose printer takes the forms' own paper sizes.
  struct FormPrinting : PrintingServices {
    FormPrinting() { printers.acceptsCustom = true; }
  };
  // The condition is pasted into the SQL as written. Max gives the highest count among the
  // matching lines, so it does not show a line that lags behind; the test of several slips reads
  // PR line by line for that.
  long PrintCount(const std::string& kindCondition) {
    return SqlLong(&db_, "Select Max(PR) From YsMoney Where " + kindCondition);
  }
};

TEST_F(SlipPrint, DirectSlipPrintsOnTheFormOfThePayeeAccount) {
  // Three lines make one form: the amounts add up to 600.00, while the summary printed is that of
  // the first line.
  Put(1, "00001", {Line(100, "第一行"), Line(200, "第二行"), Line(300, "第三行")});
  SlipPrintOutcome outcome{};
  int code = 0;
  const std::unique_ptr<CPrintJob> job = qvtreasury::PlanDirectSlip("00001", db_, outcome, &code);
  ASSERT_TRUE(job);
  EXPECT_EQ(code, 9603);  // 0002 pays by telegraphic transfer
  EXPECT_EQ(Fields(*job),
            "1000=国库|1001=开单：管理员|1002=2026年03月15日|1003=00001|1004=财政局|1005=100200|1006=|1007=国库|"
            "1008=本级单位|1009=300400|1010=|1011=工商银行|1012=陆佰元整|1013=600.00|1014=第一行");
}

TEST_F(SlipPrint, VariablesOfLevelsUnitsAndNotices) {
  AddItems(db_, {{"320101", "普通教育"}, {"32010103", "高中教育"}});
  CSlipRecord record = Line(5);
  // The levels are cut after the first digit: 3|201|01|03 gives 201类01款03项. There is no fourth
  // level, so #kmno3 is empty, and #kmna2 takes the name added above for the full number.
  record.KNOs[0] = "32010103";
  qvtreasury::SlipVariables v;
  qvtreasury::AddDirectSlipVariables(record, v, db_);
  EXPECT_EQ(v.ValueOf("#jbkmno"), "201类01款03项");
  EXPECT_EQ(v.ValueOf("#kmno0") + "," + v.ValueOf("#kmno1") + "," + v.ValueOf("#kmno2") + "," + v.ValueOf("#kmno3"),
            "201,01,03,");
  EXPECT_EQ(v.ValueOf("#kmna2"), "高中教育");
  EXPECT_EQ(v.ValueOf("#zkmno"), "2010103");
  // Notice rows past the lines stay empty.
  qvtreasury::SlipVariables rows;
  qvtreasury::AddNoticeRowVariables({Line(1, "甲"), Line(2.5, "乙")}, 8, rows, db_);
  EXPECT_EQ(rows.ValueOf("#je00") + "," + rows.ValueOf("#je01") + "," + rows.ValueOf("#zyao01"), "1.00,2.50,乙");
  for (const char* name : {"#je02", "#je07", "#zyao07", "#kmnoq07", "#kmno070"}) EXPECT_EQ(rows.ValueOf(name), "") << name;
  // The last name belongs to row 07, so all eight rows were defined although only two lines exist.
  // This matters because a name that is not defined stays in the printed text, as #x does below.
  EXPECT_EQ(rows.names.back(), "#kmno074");
  // One pass in list order: values are printed as they are.
  qvtreasury::SlipVariables odd;
  odd.Add("#dh", "#dd");
  odd.Add("#dd", "15");
  // The #dd that came in as the value of #dh is not replaced again; repeated replacement over the
  // whole text would give 单号15.
  EXPECT_EQ(qvtreasury::ReplaceVariables("单号#dh 日#dd #x", odd), "单号#dd 日15 #x");
}

TEST_F(SlipPrint, NoticesGroupByUnitUpToTheCapacity) {
  struct Case {
    const char* text;
    int capacity;
  };
  // Capacity is the highest #je index plus one, wherever it stands in the text: #je01 before #je00
  // gives 2. An index that is missing or cannot be read counts as row 0 and gives 1; without #je
  // the capacity is 0.
  for (const Case& c : {Case{"#zyao", 0}, Case{"#je07", 8}, Case{"#je01 #je00", 2}, Case{"#jeab", 1},
                        Case{"#je99", 100}, Case{"#je", 1}, Case{"#je-5", 1}}) {
    CPrintField f;
    f.id = 1001;
    f.caption = c.text;
    EXPECT_EQ(qvtreasury::LayoutCapacity({f}), c.capacity) << c.text;
  }
  const std::vector<CSlipRecord> lines = {Line(1, "1", 8, "9A"), Line(2, "2", 8, "9B"), Line(3, "3", 8, "9A"),
                                          Line(4, "4", 8, "9A")};
  std::string grouped;
  for (const auto& notice : qvtreasury::GroupQuotaNotices(lines, 2)) {
    grouped += "[";
    for (const CSlipRecord& l : notice) grouped += l.Mry;
    grouped += "]";
  }
  EXPECT_EQ(grouped, "[13][2][4]");
  EXPECT_TRUE(qvtreasury::GroupQuotaNotices(lines, 0).empty());
}

TEST_F(SlipPrint, PrintCountRisesOnlyForJobsHandedOver) {
  Put(8, "00001", {Line(1, "1", 8, "9101"), Line(2, "2", 8, "92001"), Line(3, "3", 8, "9101"), Line(4, "4", 8, "9101")});
  // #je01 is the highest amount row, so each notice holds two lines. Row 0 does not become a
  // printed field, which is why fields.at(0) below is row 1001.
  Layout(9609, {{0, "1900 1016"}, {1001, "#sdwna #xxje #je01 #zyao00/#zyao01"}});
  SlipPrintOutcome outcome{};
  const auto notices = qvtreasury::PlanQuotaSlip(0, "00001", db_, outcome);
  std::string printed;
  for (const auto& job : notices) printed += "[" + job->fields.at(0).PrintedText() + "]";
  // Each total covers its own notice only: 1 + 3 = 4.00, then 4.00 for the line left over, not
  // 8.00 for the unit. The second row of a notice with one line prints as blanks.
  EXPECT_EQ(printed, "[本级单位 4.00 3.00 1/3][下级单位 2.00  2/][本级单位 4.00  4/]");
  {
    FormPrinting printing;
    EXPECT_EQ(qvtreasury::PrintQuotaSlip(0, "00001", db_), SlipPrintOutcome::Printed);
    EXPECT_EQ(qvtreasury::PrintQuotaSlip(0, "00001", db_), SlipPrintOutcome::Printed);
    // Three notices, each its own run, printed twice. The count below still rises once per call,
    // to 2, although unit 9101 has two notices.
    EXPECT_EQ(printing.runner.runs, 6);
  }
  EXPECT_EQ(PrintCount("Fs='8'"), 2);
  // A print system that cannot start leaves the count.
  EXPECT_EQ(qvtreasury::PrintQuotaSlip(0, "00001", db_), SlipPrintOutcome::NotPrinted);
  EXPECT_EQ(PrintCount("Fs='8'"), 2);
  // A layout without amount rows prints nothing.
  Layout(9610, {{1001, "#sdwna"}});
  // This form has no #je, so its capacity is 0 and no notice is built. The result is NoSlip
  // although the slip exists, and it comes before the lack of a print system could matter.
  EXPECT_EQ(qvtreasury::PrintQuotaSlip(1, "00001", db_), SlipPrintOutcome::NoSlip);
}

TEST_F(SlipPrint, SeveralDirectSlipsPrintInOneRun) {
  Put(0, "00001", {Line(600)});
  Put(0, "00002", {Line(10), Line(20)});
  {
    FormPrinting printing;
    // The unknown number 00009 is skipped without stopping the others; the two slips found become
    // two pages of a single run.
    EXPECT_EQ(qvtreasury::PrintDirectSlips({"00001", "00009", "00002"}, db_), SlipPrintOutcome::Printed);
    EXPECT_EQ(printing.runner.runs, 1);
    EXPECT_EQ(printing.runner.pages.size(), 2u);
    EXPECT_EQ(qvtreasury::PrintDirectSlips({"00009"}, db_), SlipPrintOutcome::NoSlip);
    EXPECT_EQ(printing.runner.runs, 1);
  }
  // Every line of a printed slip is raised, both lines of 00002 included.
  EXPECT_EQ(qvtest::QueryRows(db_, "Select DH,RN,PR From YsMoney Order By DH,RN"), "00001|0|1;00002|0|1;00002|1|1");
  // A print system that cannot start leaves every count.
  EXPECT_EQ(qvtreasury::PrintDirectSlips({"00001", "00002"}, db_), SlipPrintOutcome::NotPrinted);
  EXPECT_EQ(PrintCount("DH='00001'") + PrintCount("DH='00002'"), 2);
}

TEST_F(SlipPrint, ALayoutWithoutFieldsEvenAfterTheDefaultsPrintsNothing) {
  Put(0, "00001", {Line(600)});
  db_.Execute("Delete From SysCsTab Where Cs=9603");
  // RAISE(IGNORE) drops the row without an error, so writing the default layout appears to succeed
  // while the layout stays empty.
  db_.ExecNative("CREATE TRIGGER lost BEFORE INSERT ON SysCsTab WHEN NEW.Cs=9603 BEGIN SELECT RAISE(IGNORE); END");
  FormPrinting printing;
  EXPECT_EQ(qvtreasury::PrintDirectSlip("00001", db_), SlipPrintOutcome::NoFields);
  EXPECT_EQ(printing.OnlyMessage(), "未定义打印字域！");
  EXPECT_EQ(printing.shown.at(0).icon, MessageIcon::Error);
  EXPECT_EQ(printing.runner.runs, 0);
  EXPECT_EQ(PrintCount("DH='00001'"), 0);
  // The defaults are written when the layout is empty.
  db_.ExecNative("DROP TRIGGER lost");
  // The layout is still empty here, so this one call both writes the defaults and prints with
  // them.
  EXPECT_EQ(qvtreasury::PrintDirectSlip("00001", db_), SlipPrintOutcome::Printed);
  EXPECT_EQ(PrintCount("DH='00001'"), 1);
  EXPECT_GT(SqlLong(&db_, "Select Count(*) From SysCsTab Where Cs=9603"), 10);
}

TEST_F(SlipPrint, MutatedLayoutsStillBuildPlans) {
  Put(0, "00001", {Line(600, "O'Neil \"甲\"\t%s")});
  Put(8, "00001", {Line(1, "1", 8)});
  // With a fixed seed and plain remainders the same layouts come up on every run, so a failing
  // round can be repeated.
  std::mt19937 random(58);
  const std::vector<std::string> pieces = {"#je", "#je99", "#jeab", "#zyao", "#dh", "#kmno0", "%s", "'", "\t", "#",
                                           "#ysdw5", "#kmno994", "甲", std::string(150, 'x')};
  // The settings cover empty and incomplete text, negative numbers, words in place of numbers,
  // values beyond 32 bits and exactly at their limits, and an overlong font name.
  const std::vector<std::string> values = {"", "1", "-1 -1", "99999999999 99999999999 99999999999 1 1 999999999",
                                           "x y", "10 20 30 40 50 60 " + std::string(150, 'f'), "2147483647 -2147483648"};
  FormPrinting printing;
  // The outcomes are discarded: a round passes as long as planning and printing neither throw nor
  // crash.
  for (int round = 0; round < 60; ++round) {
    std::vector<std::pair<int, std::string>> fields;
    const int count = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < count; ++i) {
      std::string text;
      // Starting at 0 to 3 and counting down to 0 joins one to four pieces.
      for (int k = static_cast<int>(random() % 4); k >= 0; --k) text += pieces[random() % pieces.size()];
      fields.emplace_back(1000 + i, gbk::Cut(text, 190));  // the column holds 200 bytes
    }
    const std::string val = values[random() % values.size()];
    // The direct slip reads 9603 and the quota slip 9609, so both planners meet the same damaged
    // layout.
    for (int code : {9603, 9609}) Layout(code, fields, val);
    SlipPrintOutcome outcome{};
    (void)qvtreasury::PlanDirectSlip("00001", db_, outcome);
    (void)qvtreasury::PlanQuotaSlip(0, "00001", db_, outcome);
    (void)qvtreasury::PrintDirectSlip("00001", db_);
  }
  // A text far longer than a stored one, filled and drawn.
  CPrintJob job;
  CPrintField field;
  field.id = 1001;
  field.caption = std::string(10000, 'x') + "#je99#zyao";
  field.wrapWidth = 7;
  job.fields = {field};
  qvtreasury::SlipVariables v;
  v.Add("#zyao", std::string(10000, 'y'));
  qvtreasury::FillLayout(job, v);
  // 10000 x, the five characters of #je99, which has no value and stays, and 10000 y in place of
  // #zyao make 20005.
  EXPECT_EQ(job.fields[0].caption.size(), 20005u);
  EXPECT_EQ(job.Print({qvprint::PrintTarget::Direct, {}}), qvprint::PrintOutcome::Printed);
  // The summary is printed as stored.
  Layout(9603, {{1014, "#zyao"}});
  SlipPrintOutcome outcome{};
  // Quotes, tab and %s come through unchanged, so the summary is never used as a format string.
  EXPECT_EQ(qvtreasury::PlanDirectSlip("00001", db_, outcome)->fields.at(0).PrintedText(), "O'Neil \"甲\"\t%s");
}

}  // namespace
}  // namespace trtest

// Import of units' department-budget files: the checks against the office's year file,
// the questions, and the replacement of the units' rows whole or not at all.

#include <fstream>

#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "indicator_fixture.h"
#include "indicators/budget_file_import.h"
#include "row_text.h"

namespace indtest {
namespace {

// The tests run the budget-file import with a lambda in place of the file dialog and with answers
// queued beforehand, then check the messages shown and the rows of the target table. Import hands
// over the path and reports whether the import went through. Queue has to run before Import,
// because the questions come up while the import is running. Tests of a refusal take BmYsRows
// before the call and expect the same text after it.
class ImportTest : public IndicatorTest {
 protected:
  // Imports the file as if chosen in the dialog; `initial` gets what the dialog proposed.
  bool Import(const std::string& path, const qvind::ImportOptions& options = {}, std::string* initial = nullptr) {
    return qvind::ImportBudgetFile(
        db_,
        [&](const std::string& proposed, std::string& chosen) {
          if (initial != nullptr) *initial = proposed;
          chosen = path;
          // True stands for a confirmed choice; the cancelled dialog is tested with a separate
          // lambda that returns false.
          return true;
        },
        options);
  }
  // Answers are used in the order given: the first goes to the overwrite question, the second to
  // the question whether to continue.
  void Queue(std::initializer_list<::Answer> answers) {
    for (::Answer a : answers) ui_.QueueAnswer(a);
  }
};

TEST_F(ImportTest, EmptyTableIsToldWithoutAQuestion) {
  // The file is a complete year file whose table has no rows, so the refusal is about missing data
  // and not about opening the file.
  const std::string path = MakeUnitFile("empty.bmd", {});
  EXPECT_FALSE(Import(path));
  EXPECT_EQ(ui_.OnlyMessage(), "报入数据文件中不含有数据！");
}

TEST_F(ImportTest, UnknownUnitsAccountsAndFormsRefuseTheWholeFile) {
  // One existing row gives the table a content that a wrongly accepted file would change.
  AddRows({Row("901", 1, "30101", "", {5})});
  const std::string before = BmYsRows();
  struct Case {
    const char* what;
    std::vector<CDeptBudgetRecord> rows;
    const char* message;
  };
  // Messages list codes without their leading group digit, each followed by a tab: unit 904
  // appears as 04, account 30109 as 0109. Valid codes such as 901 are left out, and so is the row
  // with an empty account. The codes with a quote, a star or two dashes must be reported as
  // written, not act as SQL or as a pattern.
  const Case cases[] = {
      {"units", {Row("901", 1, "30101", "", {1}), Row("904", 1, "30101", "", {1}), Row("905", 1, "301", "", {1})},
       "报入数据中下列代码对应的单位不存在，不能导入数据！\n04\t05\t"},
      {"codes that are no units", {Row("9'", 1, "30101", "", {1}), Row("9*", 1, "30101", "", {1})},
       "报入数据中下列代码对应的单位不存在，不能导入数据！\n'\t*\t"},
      {"accounts", {Row("901", 1, "30109", "", {1}), Row("901", 1, "", "", {1}), Row("902", 1, "301'--", "", {1})},
       "报入数据中下列代码对应的预算科目不存在，不能导入数据！\n0109\t01'--\t"},
      {"forms", {Row("901", 1, "30101", "", {1}), Row("901", 7, "30101", "", {1})},
       "报入数据中下列表号对应的表格不存在，不能导入数据！\n7\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // OnlyMessage expects a single message, so those of the previous case have to go first.
    ui_.Clear();
    EXPECT_FALSE(Import(MakeUnitFile(std::string(c.what) + ".bmd", c.rows)));
    EXPECT_EQ(ui_.OnlyMessage(), c.message);
    EXPECT_EQ(BmYsRows(), before);
  }
}

TEST_F(ImportTest, ValidFileReplacesTheUnitAndItsSubUnitsAfterBothQuestions) {
  // 90101 lies below 901 but has no row in the file. Its row must still disappear with those of
  // 901, while 902 keeps its value 7.
  AddRows({Row("901", 1, "30101", "", {5}), Row("90101", 2, "30102", "", {6}), Row("902", 1, "301", "", {7})});
  // A quote and a comment marker in the item text would break an SQL statement put together from
  // strings.
  CDeptBudgetRecord quoted = Row("901", 2, "30102", "it's '' --", {0.1234567}, 2);
  const std::string path = MakeUnitFile("unit.bmd", {Row("901", 1, "30101", "", {8}, 1), quoted});
  Queue({::Answer::Yes, ::Answer::Yes});
  EXPECT_TRUE(Import(path));
  ASSERT_EQ(ui_.shown.size(), 2u);
  EXPECT_EQ(ui_.shown[0].text, "报入数据中下列单位的数据已存在，覆盖吗？\n01 ---- 一中\n");
  EXPECT_EQ(ui_.shown[1].text, "报入数据中含下列单位的数据，继续吗？\n01 ---- 一中\n");
  // The quotes are kept as written.
  EXPECT_EQ(Summary(), "901|1|30101||8;901|2|30102|it's '' --|0.1234567;902|1|301||7");
  // A successful import leaves the path of the file in the parameter table, under Cs 9006 and CsN
  // 50.
  EXPECT_EQ(qvtest::QueryRows(db_, "Select CsNa,CsVal From SysCsTab Where Cs=9006 And CsN=50"),
            "部门预算数据文件位置|" + path);
}

TEST_F(ImportTest, AnswerNoOrALateFailureChangesNothing) {
  AddRows({Row("901", 1, "30101", "", {5})});
  const std::string before = BmYsRows();
  const std::string path = MakeUnitFile("unit.bmd", {Row("901", 1, "30101", "", {8}), Row("902", 1, "30101", "", {9})});
  // A No to the overwrite question ends the import, so no second answer is queued. The next run
  // gets past that question and stops at the second one.
  Queue({::Answer::No});
  EXPECT_FALSE(Import(path));
  Queue({::Answer::Yes, ::Answer::No});
  EXPECT_FALSE(Import(path));
  EXPECT_EQ(BmYsRows(), before);

  ui_.Clear();
  Queue({::Answer::Yes, ::Answer::Yes});
  qvind::ImportOptions failing;
  // The hook throws after both questions were answered Yes, so the old rows can only survive if
  // the whole replacement is undone.
  failing.beforeCommit = [] { throw CQvDbException("磁盘已满，数据没有写入！"); };
  EXPECT_FALSE(Import(path, failing));
  // The two questions were shown before the failure, hence LastMessage instead of OnlyMessage.
  EXPECT_EQ(ui_.LastMessage(), "导入部门预算数据失败，原有数据没有改变：磁盘已满，数据没有写入！");
  EXPECT_EQ(BmYsRows(), before);
}

TEST_F(ImportTest, TwentyUnitsAreListedFifteenAndEveryUnitIsAskedAbout) {
  std::vector<std::pair<std::string, std::string>> items;
  std::vector<CDeptBudgetRecord> rows;
  // The codes run from 910 to 929, twenty units with one row each.
  for (int n = 10; n < 30; ++n) {
    const std::string code = "9" + std::to_string(n);
    items.emplace_back(code, "单位" + std::to_string(n));
    rows.push_back(Row(code, 1, "30101", "", {1}));
  }
  AddItems(db_, items);
  // Only the seventeenth unit of the file already has rows.
  AddRows({Row("926", 2, "30101", "", {5})});
  const std::string before = BmYsRows();
  const std::string path = MakeUnitFile("twenty.bmd", rows);
  Queue({::Answer::No});
  EXPECT_FALSE(Import(path));
  // Unit 926 comes after the fifteen units that are listed, so the question shows only the line of
  // dots. It must still be asked, or the rows would be overwritten without notice.
  EXPECT_EQ(ui_.OnlyMessage(), "报入数据中下列单位的数据已存在，覆盖吗？\n……………………\n");
  EXPECT_EQ(BmYsRows(), before);

  ui_.Clear();
  Queue({::Answer::Yes, ::Answer::Yes});
  EXPECT_TRUE(Import(path));
  std::string listed = "报入数据中含下列单位的数据，继续吗？\n";
  // Fifteen names, 10 to 24, are written out; the closing line gives the full count of 20.
  for (int n = 10; n < 25; ++n) listed += std::to_string(n) + " ---- 单位" + std::to_string(n) + "\n";
  ASSERT_EQ(ui_.shown.size(), 2u);
  EXPECT_EQ(ui_.shown[1].text, listed + "等20个单位\n");
  // One row per unit makes 20; the earlier form 2 row of 926 would make it 21 had it stayed.
  EXPECT_EQ(CDeptBudgetRecord::CountRows(235, -1, "", db_), 20);
}

TEST_F(ImportTest, PathOfAFileThatFailedToOpenIsProposedNextTime) {
  // The stream below lives in its own block, so the text is flushed and the file closed before the
  // import opens it.
  const std::string path = Path("not a year file.bmd");
  { std::ofstream(path) << "Standard Jet DB"; }
  EXPECT_FALSE(Import(path));
  EXPECT_EQ(ui_.OnlyMessage(), "打开数据文件“" + path + "”失败：文件不是数据库格式！");
  std::string proposed;
  // The proposal is captured before the lambda sets its own path, so it shows what the previous,
  // failed run remembered.
  EXPECT_FALSE(Import(Path("missing.bmd"), {}, &proposed));
  EXPECT_EQ(proposed, path);
  // Cancelling the dialog: nothing at all.
  ui_.Clear();
  // Called directly because the Import helper always confirms a choice.
  EXPECT_FALSE(qvind::ImportBudgetFile(db_, [](const std::string&, std::string&) { return false; }));
  EXPECT_TRUE(ui_.shown.empty());
}

}  // namespace
}  // namespace indtest

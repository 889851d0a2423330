// The operation log's document: its conditions, its rows and the head notes of its view.
#include "docframe/log_doc.h"
#include "docframe_fixture.h"
#include "foundation/db/sql_value.h"

namespace {

// Opens the operation log through demo_ with a scripted answer in place of its conditions dialog,
// then checks the document, the note values its view supplies and the choice kept for the next
// opening. SetUp installs the log classes, the prompt and three old log rows; a test sets answer
// and calls OpenLog. The prompt records each proposed choice in asked, so its size also tells how
// often the dialog came up. The classes, the prompt and LogParameters are shared beyond one
// fixture, so SetUp clears the parameters and TearDown takes the rest out again.
class LogDocTest : public DocframeTest {
 protected:
  void SetUp() override {
    DocframeTest::SetUp();
    docframe::InstallLogClasses();
    docframe::LogParameters().clear();
    docframe::SetLogQueryPrompt([this](CQvDatabase& db, LogQueryChoice& choice, int current) {
      EXPECT_EQ(&db, log_.GetDatabase());
      asked.push_back(choice);
      currentTask = current;
      if (answer < 0) return false;
      choice.task = answer;
      choice.computer = "财务室";
      return true;
    });
    // Task 1 is this run's; its rows of one second come by code, highest first.
    for (const auto& [time, code, note] : std::vector<std::tuple<std::string, int, std::string>>{
             {"20000101080000", 8, ""}, {"20000101080000", 12, "新建文档：甲"}, {"20000101080102", 5, "建立年数据文件：2027"}})
      CQvLogEntry::InsertRow(1, "管理员(101)", time, code, note, log_.GetDatabase());
  }
  // The prompt captures this, so it must be gone before the fixture is destroyed.
  void TearDown() override {
    docframe::SetLogQueryPrompt(nullptr);
    docframe::InstallDocumentClass("CQvLogDoc", nullptr);
    docframe::InstallViewClass("CQvLogView", nullptr);
    DocframeTest::TearDown();
  }
  // OpenLogView returns true even when no document results, so success is told by the document
  // count growing; otherwise the result is null.
  CQvLogDoc* OpenLog() {
    const std::size_t before = OpenDocuments().size();
    EXPECT_TRUE(demo_->OpenLogView());
    const std::vector<CQvDoc*> now = OpenDocuments();
    return now.size() > before ? dynamic_cast<CQvLogDoc*>(now.back()) : nullptr;
  }
  std::vector<CQvDoc*> OpenDocuments() {
    for (const auto& t : app_.DocTemplates())
      if (t->GetModule() == 0) return dynamic_cast<CQvDocTemplate*>(t.get())->Documents();
    return {};
  }

  // Below 0 closes the dialog; other values are the task number chosen.
  int answer = 1;
  int currentTask = -1;
  std::vector<LogQueryChoice> asked;
};

TEST_F(LogDocTest, TheChosenTaskOpensWithItsRows) {
  CQvLogDoc* doc = OpenLog();
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(asked.size(), 1u);
  // The month is followed by two blanks where the day would be, as in "202603  ".
  EXPECT_EQ(asked[0].date.size(), 8u) << "the first opening proposes this month";
  EXPECT_EQ(asked[0].date.substr(6), "  ");
  EXPECT_EQ(currentTask, 1);
  EXPECT_EQ(doc->GetTitle(), "");
  EXPECT_EQ(doc->Task().m_nTask, 1);
  EXPECT_EQ(doc->Definition().sFna, "操作日志");
  EXPECT_EQ(doc->Definition().columns.size(), 14u);
  EXPECT_EQ(doc->Definition().notes.size(), 16u);
  ASSERT_EQ(doc->DisplayedCount(), 4);
  ASSERT_GE(doc->RowCount(), 4);
  EXPECT_EQ(doc->Rows()[0], (docframe::Row{"08:00:00", "管理员(101)", "新建文档", "新建文档：甲"}));
  // The row inserted with an empty note shows the name of its operation as the note.
  EXPECT_EQ(doc->Rows()[1], (docframe::Row{"08:00:00", "管理员(101)", "整理数据文件", "整理数据文件"}));
  EXPECT_EQ(doc->Rows()[2], (docframe::Row{"08:01:02", "管理员(101)", "建新年度数据文件", "建立年数据文件：2027"}));
  EXPECT_EQ(doc->Rows()[3][3], "操作员：管理员(101) 开始工作");
  EXPECT_TRUE(doc->UpdateReadOnly());

  // The view fills the notes the log supplies; the task was never ended.
  CFormHeadNote time(0, 1, 35, 1, 0, "操作时间", "系统生成");
  CFormHeadNote unit(1, 0, 0, 0, 0, "主体名", "系统生成");
  doc->GetFirstView()->GetHeadNoteValue(time);
  doc->GetFirstView()->GetHeadNoteValue(unit);
  const std::string& start = log_.GetWorkTask().m_sT1;
  // A start of "20260315080102" reads "2026年03月15日08:01:02至 ?", the question mark standing for the
  // end.
  EXPECT_EQ(time.sWords, start.substr(0, 4) + "年" + start.substr(4, 2) + "月" + start.substr(6, 2) + "日" +
                             start.substr(8, 2) + ":" + start.substr(10, 2) + ":" + start.substr(12, 2) + "至 ?");
  EXPECT_EQ(unit.sWords, "系统生成");

  // The next opening of the run proposes the last choice.
  EXPECT_EQ(docframe::LogParameters(), (std::vector<std::string>{asked[0].date, "财务室", "", "", "1"}));
  ASSERT_NE(OpenLog(), nullptr);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].task, 1);
  EXPECT_EQ(asked[1].computer, "财务室");
}

TEST_F(LogDocTest, NoDocumentWithoutATask) {
  answer = -1;  // the dialog is closed
  EXPECT_EQ(OpenLog(), nullptr);
  answer = 99;  // a task cleared meanwhile
  EXPECT_EQ(OpenLog(), nullptr);
  EXPECT_TRUE(services_.shown.empty());
  // For task 99 the prompt did fill in the computer, so its blank here shows that a failed opening
  // leaves only the proposed date.
  EXPECT_EQ(docframe::LogParameters(), (std::vector<std::string>{asked[0].date, "", "", "", ""}))
      << "nothing chosen is kept";

  log_.SetOn(false);
  EXPECT_EQ(OpenLog(), nullptr);
  EXPECT_EQ(services_.OnlyMessage(), "日志开关未打开！");
  EXPECT_EQ(services_.shown[0].icon, MessageIcon::Error);
  EXPECT_EQ(asked.size(), 2u) << "no dialog while the log is off";
}

}  // namespace

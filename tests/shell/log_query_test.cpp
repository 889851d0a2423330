// The choice of a work task of the operation log: the filters, the task list and the
// clearing of old tasks.
#include <gtest/gtest.h>

#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "shell/log_query.h"
#include "shell/operation_log.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "sign_in_fixture.h"
#include "stub_module.h"

namespace {

// Gives module 1 two operations of its own. Their codes are local to the module: the log and the
// lists use module * 100 + code, so 3 and 7 appear as 103 and 107.
struct TreasuryModule : StubModule {
  using StubModule::StubModule;
  void ListModuleOperations(std::vector<int>& codes, std::vector<std::string>& names) override {
    codes = {3, 7};
    names = {"其他", "修改分录模板变量表"};
  }
};

class LogQueryTest : public SignInFileTest {
 protected:
  void SetUp() override {
    SignInFileTest::SetUp();
    // The initial choice takes its month from the clock, so the clock must stand still in December
    // 2004 for the expected task numbers to hold.
    services_.fixedNow = 1102000000;  // 2004-12-02
    app_.CreateModule(std::make_unique<TreasuryModule>(1, "国库"));
    ASSERT_TRUE(env_.Open(MakeYearFile("2004.bmd", 2004), "102", false, "bmd"));
    // The installed pointer refers to a member of this fixture. TearDown uninstalls it before log_
    // is destroyed, so nothing is left pointing at a dead log.
    InstallOperationLog(&log_);
    ASSERT_TRUE(log_.StartWork(""));  // task 1, the program's own: 张三 code 0
    db_ = log_.GetDatabase();
    // Task 2 has a framework row (code 0) and a module row (107), so it must be found under either
    // module. Task 3 lies in the last second of November, just outside the initial month, and task
    // 4 has a module row alone.
    AddTask(2, "20041215083000", "O'Brien-PC", {{"管理员(101)", 0}, {"管理员(101)", 107}});
    AddTask(3, "20041130235959", "testhost", {{"张三(102)", 12}});
    AddTask(4, "20041220000000", "testhost", {{"张三(102)", 107}});
  }
  void TearDown() override {
    InstallOperationLog(nullptr);
    SignInFileTest::TearDown();
  }
  void AddTask(int task, const std::string& start, const std::string& computer,
               const std::vector<std::pair<std::string, int>>& rows) {
    // Start and end get the same time. The names go in as parameters, so the quote in O'Brien-PC
    // needs no doubling.
    db_->Execute("Insert Into QvTask (nTask,nThreadID,sT1,sT2,sComputer,sUser) Values (?,9,?,?,?,'u')",
                 {task, start, start, computer});
    for (const auto& [op, code] : rows) CQvLogEntry::InsertRow(task, op, start, code, "", db_);
  }
  static std::vector<std::string> Numbers(CLogQuery& q) {
    std::vector<std::string> numbers;
    for (const LogTaskRow& row : q.Tasks()) numbers.push_back(row.number);
    return numbers;
  }
  using Numbers_ = std::vector<std::string>;

  CQvApp app_;
  CQvEnvironment env_;
  CQvOperationLog log_{&env_, "bmd"};
  CQvDatabase* db_ = nullptr;
};

TEST_F(LogQueryTest, FiltersChooseTheTasksWithMatchingRows) {
  CLogQuery q(*db_, LogQueryChoice::Initial());
  // Two blanks stand where the day would be: the month is chosen, the day is not.
  EXPECT_EQ(q.Choice().date, "200412  ");
  // Task 4 is missing because its one code, 107, is outside 0 to 99, and task 3 because it began
  // in November.
  EXPECT_EQ(Numbers(q), (Numbers_{"1", "2"})) << "this month, any operation of the framework";

  EXPECT_TRUE(q.ChooseOperator("张三(102)"));
  // Both rows of task 2 belong to 管理员(101), which leaves task 1.
  EXPECT_EQ(Numbers(q), (Numbers_{"1"})) << "another operator reads the task numbers again";

  EXPECT_TRUE(q.ChooseModule("1 国库"));
  EXPECT_EQ(q.RefreshOperations(), (Numbers_{"", "103 其他", "107 修改分录模板变量表"}));
  // The operator filter is still on. Task 2 also has a 107 row, but by the other operator, so it
  // comes back when the operator is cleared.
  EXPECT_EQ(Numbers(q), (Numbers_{"4"})) << "codes 100 to 199";
  EXPECT_TRUE(q.ChooseOperator(""));
  EXPECT_EQ(Numbers(q), (Numbers_{"2", "4"}));
  EXPECT_TRUE(q.ChooseOperation("107 修改分录模板变量表"));
  EXPECT_EQ(Numbers(q), (Numbers_{"2", "4"}));
  EXPECT_TRUE(q.ChooseComputer("O'Brien-PC"));
  EXPECT_EQ(Numbers(q), (Numbers_{"2"}));
  EXPECT_TRUE(q.ChooseComputer(""));
  EXPECT_TRUE(q.ChooseDay("20"));
  // With the computer filter cleared first, the day alone decides: task 4 began on the 20th, task
  // 2 on the 15th.
  EXPECT_EQ(Numbers(q), (Numbers_{"4"}));
  // Choosing what is already chosen returns false, which tells the caller that nothing changed.
  EXPECT_FALSE(q.ChooseDay("20"));

  EXPECT_TRUE(q.ChooseModule("0 公共事务"));
  (void)q.RefreshOperations();
  // Operation 107 belongs to module 1. It is checked after RefreshOperations has rebuilt the list
  // for module 0.
  EXPECT_EQ(q.Choice().operation, "") << "an operation of another module is dropped";
  EXPECT_TRUE(q.ChooseMonth("11"));
  EXPECT_TRUE(q.ChooseDay(""));
  const std::vector<LogTaskRow> rows = q.Tasks();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].number, "3");
  EXPECT_EQ(rows[0].start, "2004.11.30 23:59:59");
  EXPECT_EQ(rows[0].computer, "testhost");
  EXPECT_EQ(rows[0].user, "u");

  // The module follows from the operation's number: 107 / 100 = 1.
  EXPECT_EQ(CLogQuery(*db_, {0, "200412", "", "", "107 修改分录模板变量表"}).Module(), 1);
  // The choice stands at November here, while 管理员(101) has rows in December alone.
  EXPECT_EQ(q.OperatorItems(), (Numbers_{"", "张三(102)"}));
  EXPECT_EQ(q.ModuleItems(), (Numbers_{"0 公共事务", "1 国库"}));
  // Thirty years are offered around the given one, from 20 before it to 9 after it.
  EXPECT_EQ(CLogQuery::YearItems(2004).front(), "1984");
  EXPECT_EQ(CLogQuery::YearItems(2004).back(), "2013");
}

TEST_F(LogQueryTest, ADayBeyondTheNewMonthIsDropped) {
  CLogQuery q(*db_, {0, "20040331", "", "", ""});
  // The list opens with an empty entry for no day, so March gives 31 + 1 = 32 and February of the
  // leap year 2004 gives 29 + 1 = 30.
  EXPECT_EQ(q.RefreshDays().size(), 32u);
  EXPECT_TRUE(q.ChooseMonth("02"));
  const std::vector<std::string> days = q.RefreshDays();
  EXPECT_EQ(days.size(), 30u);
  EXPECT_EQ(days.back(), "29");
  // Day 31 does not exist in February, so the date is cut to its six digits of year and month.
  // Unlike the initial choice it carries no trailing blanks, so code reading it must accept both
  // forms.
  EXPECT_EQ(q.Choice().date, "200402");
  EXPECT_EQ(q.Day(), "");
}

TEST_F(LogQueryTest, TheCurrentTaskIsNeverCleared) {
  CLogQuery q(*db_, LogQueryChoice::Initial());
  const int current = log_.GetWorkTask().m_nTask;
  ASSERT_EQ(current, 1);
  // The current task is skipped with a message, and the other two are still cleared. The result
  // names just the tasks that were removed.
  EXPECT_EQ(q.ClearTasks({"1", "2", "3"}, current), (Numbers_{"2", "3"}));
  EXPECT_EQ(services_.OnlyMessage(), "不能删除当前任务！");
  EXPECT_EQ(services_.shown[0].icon, MessageIcon::None);
  EXPECT_EQ(SqlLong(db_, "Select Count(*) From QvTask Where nTask In (2,3)"), 0);
  EXPECT_EQ(SqlLong(db_, "Select Count(*) From QvLog Where nTask In (2,3)"), 0);
  EXPECT_EQ(SqlLong(db_, "Select Count(*) From QvTask Where nTask In (1,4)"), 2);
  // In QvLog nTask is the task and nTaskID the operation code. The clearing is itself logged as
  // operation 11 under the current task, which is one reason that task has to survive.
  EXPECT_EQ(SqlString(db_, "Select RTrim(sNote) From QvLog Where nTaskID=11 And nTask=1"), "清除任务：2 3");

  services_.Clear();
  EXPECT_TRUE(q.ClearTasks({"1"}, current).empty());
  EXPECT_EQ(services_.OnlyMessage(), "不能删除当前任务！");
  // The one row is from the first clearing. A call that removes nothing must not add another.
  EXPECT_EQ(SqlLong(db_, "Select Count(*) From QvLog Where nTaskID=11"), 1) << "nothing cleared, no row";
}

}  // namespace

/*
 * Runs the operation log against real database files: the fixture opens a year file as operator
 * 102, and CQvOperationLog creates or reopens the log file named after that year file. StartWork
 * opens a task and writes its first row, temporary CQvLogEntry objects add rows through the
 * installed log, and EndWork stamps the end and closes. The tests then read QvTask and QvLog back
 * and compare whole rows. Time comes from services_.fixedNow, so a test moves the clock by hand
 * and can compare stamps exactly. The last test forks two processes to check that task numbers
 * stay unique across programs.
 */
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "shell/db_file_fault.h"
#include "shell/operation_log.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "stub_module.h"
#include "sign_in_fixture.h"

namespace {

struct Row {
  int task;
  std::string op;
  int code;
  std::string note;
  bool operator==(const Row&) const = default;
};

// Found by argument-dependent lookup, so gtest prints the fields of a row when a comparison fails
// instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << r.task << " " << r.op << " " << r.code << " " << r.note;
}

// A module with operations of its own.
struct LoggingModule : StubModule {
  using StubModule::StubModule;
  // Codes and names pair up by position. The module is created with number 1, so its code 7 is
  // stored as 1 * 100 + 7 = 107 and looked up under that number.
  void ListModuleOperations(std::vector<int>& codes, std::vector<std::string>& names) override {
    codes = {3, 7};
    names = {"其他", "修改分录模板变量表"};
  }
};

class OperationLogTest : public SignInFileTest {
 protected:
  void SetUp() override {
    SignInFileTest::SetUp();
    // Set before the year file is opened and the log is used, so that the stamps written later
    // depend only on this value and on what a test adds to it.
    services_.fixedNow = 1102000000;  // 2004-12-02
    year_ = MakeYearFile("2004.bmd", 2004);
    ASSERT_TRUE(env_.Open(year_, "102", false, "bmd"));
    app_.CreateModule(std::make_unique<LoggingModule>(1, "国库"));
    // Entries are built without naming a log; this is how they reach log_.
    InstallOperationLog(&log_);
  }
  void TearDown() override {
    // gtest destroys the fixture's members after TearDown, so the log is withdrawn while it still
    // exists. Otherwise the installed pointer would outlive log_ into the next test.
    InstallOperationLog(nullptr);
    SignInFileTest::TearDown();
  }

  // The QvLog rows of a log file in the order they were written.
  static std::vector<Row> Rows(const std::string& path) {
    // A connection of its own, so the rows come from the file and not from anything the log object
    // holds in memory. It also works after EndWork has closed the log's database.
    CQvDatabase db;
    EXPECT_TRUE(OpenDatabase(&db, path));
    QV_Dbset rs(2, 0, 2, &db);
    // Columns without an alias are named by their zero-based position plus 1000: RTrim(sOp) is
    // column 1 and becomes Expr1001, RTrim(sNote) is column 3 and becomes Expr1003. Adding or
    // moving a column in the Select changes these names.
    rs.m_lNames = {"nTask", "nTaskID"};
    rs.m_strNames = {"Expr1001", "Expr1003"};
    // There is no Order By: the tests rely on rows coming back as inserted, and take back() for
    // the latest entry.
    rs.Open("Select nTask,RTrim(sOp),nTaskID,RTrim(sNote) From QvLog");
    std::vector<Row> rows;
    for (; !rs.IsEOF(); rs.MoveNext())
      rows.push_back({rs.m_lValues[0], rs.m_strValues[0], rs.m_lValues[1], rs.m_strValues[1]});
    return rows;
  }
  // Reads a task's end time, which tests compare with GetTimeStamp() to see that it was written at
  // the present clock value.
  static std::string TaskEnd(const std::string& path, int task) {
    CQvDatabase db;
    EXPECT_TRUE(OpenDatabase(&db, path));
    return SqlString(&db, "Select RTrim(sT2) From QvTask Where nTask=" + std::to_string(task));
  }

  CQvApp app_;
  std::string year_;
  CQvEnvironment env_;
  // Declared after env_, whose address it takes, so it is built after the environment and
  // destroyed before it.
  CQvOperationLog log_{&env_, "bmd"};
};

TEST_F(OperationLogTest, LongNotesAreCutAtWholeCharacters) {
  ASSERT_TRUE(log_.StartWork(""));
  const std::string han = "汉";
  std::string han115, han114;
  for (int i = 0; i < 115; ++i) han115 += han;
  for (int i = 0; i < 114; ++i) han114 += han;
  // Lengths count GBK bytes, not the bytes of these literals. 115 Chinese characters are 230 bytes
  // and fit. With an "a" in front they are 231, and a cut at 230 would split the last character,
  // so 1 + 114 * 2 = 229 bytes remain before the dots. An empty note takes the operation's name;
  // code 4 has none, so its note stays empty.
  const struct {
    std::string note;
    int code;
    std::string stored;
  } cases[] = {
      {std::string(230, 'a'), 12, std::string(230, 'a')},
      {std::string(231, 'a'), 12, std::string(230, 'a') + "..."},
      {han115, 12, han115},
      {"a" + han115, 12, "a" + han114 + "..."},  // 231 bytes; the half character goes
      {"", 8, "整理数据文件"},
      {"", 4, ""},
      {"it's", 12, "it's"},
  };
  for (const auto& c : cases) {
    // Creating the temporary is what writes the row; the object itself is not needed afterwards.
    CQvLogEntry(c.code, c.note);
    const Row last = Rows(log_.GetDatabasePath()).back();
    EXPECT_EQ(last.note, c.stored);
    EXPECT_EQ(last.code, c.code);
    // 230 bytes of text plus three dots is the longest note that may be stored.
    EXPECT_LE(gbk::Length(last.note), 233u);
  }
  // The form with two numbers takes the module and the module's own code.
  CQvLogEntry(1, 7, "");
  EXPECT_EQ(Rows(log_.GetDatabasePath()).back(), (Row{1, "张三(102)", 107, "修改分录模板变量表"}));
  // A code without a name gives an empty string and no error: 4 is a gap in the shell's own codes,
  // 108 is not listed by module 1, 207 has no module, and -1 is out of range.
  const struct {
    int code;
    const char* name;
  } names[] = {{0, "操作员注册"}, {12, "新建文档"}, {4, ""}, {107, "修改分录模板变量表"}, {108, ""}, {207, ""}, {-1, ""}};
  for (const auto& n : names) EXPECT_EQ(GetOperationName(n.code), n.name) << n.code;
}

TEST_F(OperationLogTest, SigningInAgainWritesRowsOnlyForAnotherOperator) {
  EXPECT_EQ(log_.GetDatabasePath(), dir_.File("2004_bmd.slg"));
  ASSERT_TRUE(log_.StartWork(""));
  const std::string logPath = log_.GetDatabasePath();
  std::vector<Row> expected{{1, "张三(102)", 0, "操作员：张三(102) 开始工作"}};
  EXPECT_EQ(Rows(logPath), expected);

  ASSERT_TRUE(env_.Open(year_, "102", false, "bmd"));
  // The argument names the operator who was working until now. It is compared with the one in the
  // environment, which is why env_.Open comes first.
  ASSERT_TRUE(log_.StartWork("张三(102)"));
  EXPECT_EQ(Rows(logPath), expected) << "the same operator goes on without a row";

  ASSERT_TRUE(env_.Open(year_, "101", false, "bmd"));
  ASSERT_TRUE(log_.StartWork("张三(102)"));
  // A change of operator within one log keeps task 1 and writes both rows with code 0. Only the
  // real end of work, below, uses code 1.
  expected.push_back({1, "张三(102)", 0, "操作员：张三(102) 结束工作"});
  expected.push_back({1, "管理员(101)", 0, "操作员：管理员(101) 开始工作"});
  EXPECT_EQ(Rows(logPath), expected);
  std::vector<std::string> ops;
  EXPECT_EQ(CQvLogEntry::ListOperators(ops, log_.GetDatabase()), 2);

  // Moves the clock so that the end time differs from the start time; the last two checks could
  // not tell them apart otherwise.
  services_.fixedNow += 3600;
  log_.EndWork("");
  EXPECT_FALSE(log_.GetDatabase()->IsOpen());
  expected.push_back({1, "管理员(101)", 1, "操作员：管理员(101) 结束工作"});
  EXPECT_EQ(Rows(logPath), expected);
  EXPECT_EQ(TaskEnd(logPath, 1), CQvLogEntry::GetTimeStamp());
  EXPECT_NE(log_.GetWorkTask().m_sT1, CQvLogEntry::GetTimeStamp());
}

TEST_F(OperationLogTest, AnotherYearFileEndsTheOldTaskAndStartsOneInItsOwnLog) {
  ASSERT_TRUE(log_.StartWork(""));
  const CQvLogEntry first = log_.GetWorkTask();
  MakeYearFile("2005.bmd", 2005);
  services_.fixedNow += 60;
  ASSERT_TRUE(env_.Open(dir_.File("2005.bmd"), "102", false, "bmd"));
  // The environment already points to the 2005 file here, yet the closing row and end time must
  // still go to the 2004 log. Unlike a change of operator in one log, this closes the old task
  // with code 1.
  ASSERT_TRUE(log_.StartWork("张三(102)"));

  const std::vector<Row> old = Rows(dir_.File("2004_bmd.slg"));
  ASSERT_EQ(old.size(), 2u);
  EXPECT_EQ(old[1], (Row{1, "张三(102)", 1, "操作员：张三(102) 结束工作"}));
  EXPECT_EQ(TaskEnd(dir_.File("2004_bmd.slg"), 1), CQvLogEntry::GetTimeStamp());

  CQvLogEntry task;
  // Numbering is per log file, so the new log begins at task 1 again. The thread id and the start
  // time are carried over, although the clock has moved on by a minute.
  ASSERT_TRUE(CQvLogEntry::ReadTask(1, task, log_.GetDatabase()));
  EXPECT_EQ(log_.GetDatabase()->GetName(), dir_.File("2005_bmd.slg"));
  EXPECT_EQ(task.m_nThreadID, first.m_nThreadID);
  EXPECT_EQ(task.m_sT1, first.m_sT1);
  EXPECT_EQ(task.m_sComputer, "testhost");
  EXPECT_EQ(task.m_sUser, "tester");
}

TEST_F(OperationLogTest, AnExportIsLoggedWithItsNote) {
  ASSERT_TRUE(log_.StartWork(""));
  app_.LogExport("导出文档：收支表.xlsx");
  EXPECT_EQ(Rows(log_.GetDatabasePath()).back(), (Row{1, "张三(102)", 29, "导出文档：收支表.xlsx"}));
  app_.LogExport("");
  EXPECT_EQ(Rows(log_.GetDatabasePath()).back().note, "导出文档");
}

TEST_F(OperationLogTest, SwitchOffEndsTheTaskWithoutARow) {
  ASSERT_TRUE(log_.StartWork(""));
  services_.fixedNow += 60;
  // With the switch off, EndWork still stamps the task's end, but neither it nor a new entry adds
  // a row, and the database cannot be opened. The one row counted below is the one StartWork
  // wrote.
  log_.SetOn(false);
  log_.EndWork("");
  CQvLogEntry(12, "新建文档：x");
  EXPECT_FALSE(log_.OpenDatabase());
  EXPECT_EQ(Rows(log_.GetDatabasePath()).size(), 1u);
  EXPECT_EQ(TaskEnd(log_.GetDatabasePath(), 1), CQvLogEntry::GetTimeStamp());

  log_.SetOn(true);
  ASSERT_TRUE(log_.StartWork(""));
  // Work resumed after the switch is a new task with a new start time, not a continuation of task
  // 1.
  EXPECT_EQ(log_.GetWorkTask().m_nTask, 2);
  EXPECT_EQ(log_.GetWorkTask().m_sT1, CQvLogEntry::GetTimeStamp());
}

TEST_F(OperationLogTest, StoredSwitchIsOnUnlessItsValueIsZero) {
  CQvDatabase param;
  ASSERT_TRUE(CreateDatabase(&param, dir_.File("param.pst")));
  param.Execute("Create Table SysCsTab(Cs Long, CsN Long, CsNa Char(200), CsVal Char(200))");
  EXPECT_TRUE(CQvOperationLog::ReadStoredSwitch(&param));
  // Off is stored as a row with Cs=0 and CsN=0, while on is stored by removing that row, hence the
  // count of 0 further down. A table without the row therefore reads as on, and so does a row
  // holding '1'.
  CQvOperationLog::StoreSwitch(&param, false);
  EXPECT_FALSE(CQvOperationLog::ReadStoredSwitch(&param));
  EXPECT_EQ(SqlString(&param, "Select RTrim(CsNa) From SysCsTab Where Cs=0 And CsN=0"), "日志开关");
  CQvOperationLog::StoreSwitch(&param, true);
  EXPECT_EQ(SqlLong(&param, "Select Count(*) From SysCsTab"), 0);
  param.Execute("Insert Into SysCsTab Values (0,0,'日志开关','1')");
  EXPECT_TRUE(CQvOperationLog::ReadStoredSwitch(&param));
}

TEST_F(OperationLogTest, TaskNumbersFollowTheHighest) {
  // Opens the log without StartWork, which would have taken task number 1 already.
  ASSERT_TRUE(log_.OpenDatabase());
  CQvDatabase* db = log_.GetDatabase();
  CQvLogEntry task;
  task.m_nThreadID = 7;
  task.m_sT1 = task.m_sT2 = "20041202000000";
  ASSERT_TRUE(CQvLogEntry::OpenTask(task, db));
  EXPECT_EQ(task.m_nTask, 1);
  // Renumbers the stored task behind the object's back. The next call must return the 5 in the
  // table, not add a row.
  db->Execute("Update QvTask Set nTask=5");
  task.m_nTask = 0;
  ASSERT_TRUE(CQvLogEntry::OpenTask(task, db));
  EXPECT_EQ(task.m_nTask, 5) << "found by thread id and start time";
  // One second later is another task, so it gets the highest number plus one: 5 + 1 = 6. The 5
  // still held in m_nTask is overwritten, not reused.
  task.m_sT1 = "20041202000001";
  ASSERT_TRUE(CQvLogEntry::OpenTask(task, db));
  EXPECT_EQ(task.m_nTask, 6);
  EXPECT_EQ(SqlLong(db, "Select Count(*) From QvTask"), 2);
}

TEST_F(OperationLogTest, ReadingTasksAndTheirRows) {
  ASSERT_TRUE(log_.StartWork(""));
  CQvLogEntry(12, "打开文档：a");
  CQvLogEntry(8, "");
  CQvDatabase* db = log_.GetDatabase();

  std::vector<CQvLogRecord> records;
  ASSERT_EQ(CQvLogRecord::ListTaskEntries(1, records, db), 3);
  // One second: by code descending.
  EXPECT_EQ(records[0].m_nCode, 12);
  EXPECT_EQ(records[1].m_nCode, 8);
  EXPECT_EQ(records[1].m_sName, "整理数据文件");
  EXPECT_EQ(records[2].m_sNote, "操作员：张三(102) 开始工作");
  EXPECT_EQ(records[2].m_sName, "操作员注册");

  std::string numbers;
  // Without a condition nothing is listed: the result is -1 and the text "all", which callers must
  // tell apart from a count.
  EXPECT_EQ(CQvLogRecord::ListTaskNumbers("", numbers, db), -1);
  EXPECT_EQ(numbers, "all");
  EXPECT_EQ(CQvLogRecord::ListTaskNumbers("nTaskID>=8", numbers, db), 2);
  // Each matching row adds its task number with a space on both sides, and repeats are kept: codes
  // 12 and 8 both belong to task 1. The spaces keep a search for " 1 " from hitting 11.
  EXPECT_EQ(numbers, " 1  1 ");

  std::vector<CQvLogEntry> tasks;
  EXPECT_EQ(CQvLogEntry::ListTasks("", tasks, db), 1);
  EXPECT_EQ(CQvLogEntry::ListTasks("sComputer='other'", tasks, db), 0);
  // Starts with a stale element to show that the list is replaced, not appended to.
  std::vector<std::string> computers{"x"};
  EXPECT_EQ(CQvLogEntry::ListComputers(computers, db), 1);
  EXPECT_EQ(computers[0], "testhost");

  CQvLogEntry::DeleteTask(1, db);
  EXPECT_EQ(CQvLogEntry::ListTasks("", tasks, db), 0);
  EXPECT_EQ(CQvLogRecord::ListTaskEntries(1, records, db), 0);
  std::vector<std::string> ops;
  EXPECT_EQ(CQvLogEntry::ListOperators(ops, db), 1) << "operators stay";
}

TEST_F(OperationLogTest, DamagedLogIsKeptAsideAndReplaced) {
  const std::string path = log_.GetDatabasePath();
  const std::string contents[] = {"not a log database", ""};
  for (const std::string& content : contents) {
    SCOPED_TRACE(content.empty() ? "empty file" : content);
    // A new minute for each round gives each damaged file its own name when it is set aside.
    services_.fixedNow += 60;
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // StartWork opens the file. An empty file counts as damaged too.
    std::ofstream(path, std::ios::trunc) << content;
    ASSERT_TRUE(log_.StartWork(""));
    EXPECT_EQ(Rows(path).size(), 1u);
    log_.EndWork("");

    const std::string aside = path + "." + CQvLogEntry::GetTimeStamp() + ".damaged";
    ASSERT_TRUE(std::filesystem::exists(aside));
    std::ifstream in(aside);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, content);
    // The plain name is taken by now, so a second file set aside within the same second gets -2
    // and does not overwrite the first.
    EXPECT_EQ(qvshell::AsideName(path, CQvLogEntry::GetTimeStamp()),
              path + "." + CQvLogEntry::GetTimeStamp() + "-2.damaged");
  }
}

// A task is written with its first row or not at all: here a log whose notes are too
// narrow refuses the row after the task's, as a program killed between the two would
// have left it.
TEST_F(OperationLogTest, ATaskIsWrittenWithItsFirstRowOrNotAtAll) {
  const std::string path = log_.GetDatabasePath();
  {
    // The inner scope closes this connection before the log opens the same file.
    CQvDatabase db;
    ASSERT_TRUE(CreateDatabase(&db, path));
    db.Execute("Create Table QvTask(nTask Long,nThreadID Long,sT1 Char(14),sT2 Char(14),sComputer Char(240),"
               "sUser Char(240))");
    // The first note, "操作员：张三(102) 开始工作", needs 26 bytes in GBK and cannot fit into 4. The task
    // row goes in before it, so the insert fails halfway through.
    db.Execute("Create Table QvLog(nTask Long,sOp Char(20),sT Char(14),nTaskID Long,sNote Char(4))");
    db.Execute("Create Table QvLogOp(sOp Char(20))");
  }
  EXPECT_FALSE(log_.StartWork(""));
  EXPECT_EQ(log_.LastError(), "无法使用操作日志文件“" + path + "”（字段“sNote”的内容超长（最多4个字节））！");
  CQvDatabase db;
  ASSERT_TRUE(OpenDatabase(&db, path));
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From QvTask"), 0);
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From QvLogOp"), 0);
}

// Two programs start on one year file at the same moment: both make or open the shared
// log and take task numbers as fast as they can.
TEST_F(OperationLogTest, TwoProcessesNeverShareATaskNumber) {
  constexpr int kTasksEach = 25;
  // Both children block reading this pipe until its last write end closes, so they start together
  // however long the forks take.
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  pid_t children[2];
  for (pid_t& child : children) {
    child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // The child's own copy of the write end would keep its read from ever returning.
      close(gate[1]);
      char c;
      (void)!read(gate[0], &c, 1);  // returns when the parent closes its end
      // 1 means the year file or log did not open, 2 that a task got no number, 3 that an
      // exception was thrown. The parent adds 100 for a child that did not exit normally.
      int status = 1;
      try {
        CQvEnvironment env;
        CQvOperationLog log(&env, "bmd");
        if (env.Open(year_, "102", false, "bmd") && log.OpenDatabase()) {
          status = 0;
          for (int i = 0; i < kTasksEach; ++i) {
            CQvLogEntry task;
            // Both children use the same start times, so the process id is what makes their tasks
            // different.
            task.m_nThreadID = static_cast<int>(getpid());
            // Counting from 10 keeps the seconds at two digits, 10 to 34, and the stamp at 14
            // characters.
            task.m_sT1 = task.m_sT2 = "200412020000" + std::to_string(10 + i);
            if (!CQvLogEntry::OpenTask(task, log.GetDatabase()) || task.m_nTask <= 0) status = 2;
          }
        }
      } catch (...) {
        status = 3;
      }
      // Leaves without running destructors or the rest of the test, which belong to the parent.
      _exit(status);
    }
  }
  close(gate[0]);
  close(gate[1]);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int finished = 0;
  int statuses[2] = {-1, -1};
  while (finished < 2 && std::chrono::steady_clock::now() < deadline) {
    for (int i = 0; i < 2; ++i) {
      int status = 0;
      // A status of -1 marks a child not collected yet, so none is waited for twice. WNOHANG keeps
      // the loop able to notice the deadline.
      if (statuses[i] == -1 && waitpid(children[i], &status, WNOHANG) == children[i]) {
        statuses[i] = WIFEXITED(status) ? WEXITSTATUS(status) : 100;
        ++finished;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Kills and collects stragglers before the assertion, which returns from the test when it fails.
  for (int i = 0; i < 2; ++i) {
    if (statuses[i] == -1) {
      kill(children[i], SIGKILL);
      waitpid(children[i], nullptr, 0);
    }
  }
  ASSERT_EQ(finished, 2) << "the two processes did not finish in time";
  EXPECT_EQ(statuses[0], 0);
  EXPECT_EQ(statuses[1], 0);

  CQvDatabase db;
  ASSERT_TRUE(OpenDatabase(&db, dir_.File("2004_bmd.slg")));
  QV_Dbset rs(1, 0, 0, &db);
  rs.m_lNames[0] = "nTask";
  rs.Open("Select nTask From QvTask");
  std::set<int> numbers;
  int rows = 0;
  for (; !rs.IsEOF(); rs.MoveNext(), ++rows) numbers.insert(rs.m_lValues[0]);
  EXPECT_EQ(rows, 2 * kTasksEach);
  EXPECT_EQ(numbers.size(), static_cast<std::size_t>(2 * kTasksEach));
  // 50 different positive numbers whose highest is 50 can only be 1 to 50, so no number was
  // skipped either.
  EXPECT_EQ(*numbers.rbegin(), 2 * kTasksEach);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()) == false);
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
    EXPECT_EQ(entry.path().string().find(".damaged"), std::string::npos) << "a log being made is never taken for damaged";
}

}  // namespace

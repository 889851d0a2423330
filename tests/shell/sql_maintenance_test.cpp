// Running a maintainer's statement inside a transaction he confirms, and statement files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <iterator>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "scripted_services.h"
#include "shell/sql_maintenance.h"
#include "temp_dir.h"

namespace {

using qvshell::MaintenanceOutcome;

// Each test starts with a table KM that holds the single row '101' with JE 5; the primary key on
// DM is what the duplicate insert runs into later.
class SqlMaintenanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.Create(dir_.File("2006.bmd"));
    db_.Execute("Create Table KM(DM Char(10) Primary Key, JE Double)");
    db_.Execute("Insert Into KM(DM,JE) Values ('101',5)");
  }
  // Folds the row count and the sum of JE into one text, at first from 1 row and a sum of 5.
  // Comparing it before and after reveals inserts, deletes and changed amounts, but not changes
  // that leave both figures equal.
  std::string State() {
    return SqlString(&db_, "Select Str(Count(*)) & '/' & Str(Sum(JE)) From KM");
  }

  TempDir dir_;
  ScriptedServices services_;
  CQvDatabase db_;
};

TEST_F(SqlMaintenanceTest, TheMaintainerCommitsOrRollsBack) {
  const std::string before = State();
  int hidden = 0;
  const auto hide = [&] { ++hidden; };

  services_.QueueAnswer(Answer::No);
  // The statement has already run when the question appears, so No has to undo it; State returning
  // to its earlier text proves the rollback.
  EXPECT_EQ(qvshell::RunMaintenanceStatement(db_, "Update KM Set JE=JE+1", hide), MaintenanceOutcome::RolledBack);
  EXPECT_EQ(services_.OnlyMessage(), "SQL语句处理完毕！提交吗？");
  EXPECT_EQ(State(), before);
  EXPECT_EQ(hidden, 1) << "the wait box goes before the question";

  services_.Clear();
  services_.QueueAnswer(Answer::Yes);
  EXPECT_EQ(qvshell::RunMaintenanceStatement(db_, "Insert Into KM(DM,JE) Values ('102',7)"),
            MaintenanceOutcome::Committed);
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From KM"), 2);
  EXPECT_EQ(db_.TransactionDepth(), 0);

  services_.Clear();
  // Nothing but white space is no error: no question and no message follow.
  EXPECT_EQ(qvshell::RunMaintenanceStatement(db_, " \r\n\t"), MaintenanceOutcome::Empty);
  EXPECT_TRUE(services_.shown.empty());
}

TEST_F(SqlMaintenanceTest, AStatementStoppedByTheMaintainerIsRolledBackAndSaysSo) {
  {
    ScopedTransaction rows(db_);
    for (int i = 0; i < 100; ++i) db_.Execute("Insert Into KM(DM,JE) Values (?,1)", {"k" + std::to_string(i)});
    rows.Commit();
  }
  const std::string before = State();
  int hidden = 0;
  int asked = 0;
  // Every row changed, each after a count over a three-fold join (seconds of work).
  const std::string heavy = "Update KM Set JE=JE+1 Where (Select Count(*) From KM a, KM b, KM c Where a.JE+b.JE+c.JE<=KM.JE) >= 0";
  // The last argument is asked while the statement runs, and true stops it. It answers false the
  // first time and true the second, and the count of exactly 2 shows that it is not asked again
  // after the stop.
  EXPECT_EQ(qvshell::RunMaintenanceStatement(db_, heavy, [&] { ++hidden; }, [&] { return ++asked == 2; }),
            MaintenanceOutcome::Cancelled);
  ASSERT_EQ(services_.shown.size(), 1u) << "no question, no engine error";
  EXPECT_EQ(services_.shown[0].text, "SQL语句已停止执行，数据没有改变。");
  EXPECT_EQ(services_.shown[0].icon, MessageIcon::Information);
  EXPECT_EQ(hidden, 1) << "the wait box goes before the message";
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(State(), before);
  EXPECT_EQ(db_.TransactionDepth(), 0);

  // The next statement runs and is committed as ever.
  services_.Clear();
  services_.QueueAnswer(Answer::Yes);
  EXPECT_EQ(qvshell::RunMaintenanceStatement(db_, "Update KM Set JE=2 Where DM='101'", {}, [] { return false; }),
            MaintenanceOutcome::Committed);
  EXPECT_EQ(SqlDouble(&db_, "Select Sum(JE) From KM Where DM='101'"), 2.0);
}

TEST_F(SqlMaintenanceTest, RefusedStatementsShowWhyAndChangeNothing) {
  const std::string before = State();
  const std::string attached = dir_.File("other.db");
  // In the fifth case the part before the semicolon is valid by itself, yet it must not take
  // effect either. The unchanged State is what checks this.
  const char* statements[] = {
      "Updat KM Set JE=1",                                // syntax
      "Update KMX Set JE=1",                              // missing table
      "Insert Into KM(DM,JE) Values ('101',1)",           // violated key
      "Select * From KM",                                 // a query
      "Update KM Set JE=0; Delete From KM",               // a second statement
      "Update KM Set JE=?",                               // a value that is never given
  };
  for (const char* sql : statements) {
    services_.Clear();
    EXPECT_EQ(qvshell::RunMaintenanceStatement(db_, sql), MaintenanceOutcome::Failed) << sql;
    ASSERT_EQ(services_.shown.size(), 1u) << sql;
    const std::string& text = services_.shown[0].text;
    // rfind with position 0 can match just at the start, so this tests that the text begins with
    // the heading.
    EXPECT_EQ(text.rfind("SQL语句执行出错，数据没有改变：\n", 0), 0u) << text;
    EXPECT_GT(text.size(), std::string("SQL语句执行出错，数据没有改变：\n").size()) << "the engine's message follows";
    // The reason is Chinese: no English word but what the user typed (the statement, or
    // a part of it quoted in “”).
    std::string own = text;
    // The user's own words are cut out before looking for English: first the whole statement, then
    // the quoted parts. An opening quote without a closing one removes the rest of the text, so
    // the loop still comes to an end.
    for (std::size_t at; (at = own.find(sql)) != std::string::npos;) own.erase(at, std::string(sql).size());
    for (std::size_t open; (open = own.find("“")) != std::string::npos;) {
      const std::size_t close = own.find("”", open);
      own.erase(open, close == std::string::npos ? std::string::npos : close + std::string("”").size() - open);
    }
    // Two letters or more make a word, so a single letter is let through; the SQL of the heading
    // is the one word allowed.
    const std::regex word("[A-Za-z]{2,}");
    for (auto it = std::sregex_iterator(own.begin(), own.end(), word); it != std::sregex_iterator(); ++it)
      EXPECT_EQ(it->str(), "SQL") << text;
    EXPECT_EQ(services_.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(State(), before) << sql;
    EXPECT_EQ(db_.TransactionDepth(), 0) << sql;
  }
  for (const std::string& sql : std::vector<std::string>{"ATTACH DATABASE '" + attached + "' AS x", "Detach Database main"}) {
    services_.Clear();
    EXPECT_EQ(qvshell::RunMaintenanceStatement(db_, sql), MaintenanceOutcome::Failed) << sql;
    EXPECT_EQ(services_.shown.size(), 1u);
  }
  // ATTACH can create a database file that is missing, so the refusal must come before that
  // happens.
  EXPECT_FALSE(std::filesystem::exists(attached));
}

TEST_F(SqlMaintenanceTest, StatementFilesKeepTheirLines) {
  const std::string path = dir_.File("单位.sql");
  std::string error;
  ASSERT_TRUE(qvshell::WriteSqlFile(path, "Update KM\nSet NA='甲'", error)) << error;
  std::ifstream in(path, std::ios::binary);
  // On disk the line end becomes CR LF and 甲 becomes the two GBK bytes BC D7; reading turns both
  // back.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Update KM\r\nSet NA='\xBC\xD7'");
  std::string text;
  ASSERT_TRUE(qvshell::ReadSqlFile(path, text, error));
  EXPECT_EQ(text, "Update KM\nSet NA='甲'");

  // Just the pair CR LF becomes a line feed. The lone CR between b and c is kept, and so is the
  // final LF.
  std::ofstream(path, std::ios::binary) << "a\r\n\r\nb\rc\n";
  ASSERT_TRUE(qvshell::ReadSqlFile(path, text, error));
  EXPECT_EQ(text, "a\n\nb\rc\n");

  // A failed read fills error and leaves text with what the previous read put there.
  EXPECT_FALSE(qvshell::ReadSqlFile(dir_.File("none.sql"), text, error));
  EXPECT_EQ(text, "a\n\nb\rc\n");
  EXPECT_EQ(error, "读文件“" + dir_.File("none.sql") + "”失败：文件或文件夹不存在");
}

}  // namespace

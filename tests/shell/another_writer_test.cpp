// Another program writing the year file while it is compacted or restored. The file is
// rewritten where it stands, so the writer (the engine alone, knowing nothing of the year
// file's lock) goes on in the new content: after compactions every row it was told was
// written is there; after a restore the archive's rows stand, and every row told after
// the restore. qvtool's writing command holds the year file's lock as the program does:
// refused while a compaction holds the file, and refusing compaction and restore while
// it runs.
//
// The rounds are few here; run with --gtest_repeat for a measurement (each run prints
// its counts).

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>

#include "backup_fixture.h"
#include "eventually.h"
#include "foundation/db/qv_query.h"
#include "foundation/db/scoped_transaction.h"
#include "other_program.h"
#include "shell/compaction.h"

namespace {

using qvshell::CompactDatabaseFile;
using qvshell::CompactTarget;

constexpr int kRounds = 5;
constexpr const char* kWriteRows = "write-until-told INSERT INTO Amounts(nNo,fAmt,sNote) VALUES(?, 0, 'w')";

class AnotherWriterTest : public BackupTest {
 protected:
  // The writer's rows in the file.
  std::set<long long> Written() {
    std::set<long long> rows;
    CQvQuery q;
    q.Open(&db, "Select nNo From Amounts Where sNote='w'");
    while (q.Step()) rows.insert(sqlite3_column_int64(q.Statement(), 0));
    return rows;
  }
  long WrittenCount() { return SqlLong(&db, "Select Count(*) From Amounts Where sNote='w'"); }

  // Whether the writer's rows in the file grow past `than` within a minute.
  bool WriterGoesOnPast(long than) {
    return qvtest::Eventually([&] { return WrittenCount() > than; });
  }

  // Free pages, as deleted records leave them, so that the compaction has pages to give
  // back (a file without any used to be left as it was).
  void LeaveFreePages() {
    ScopedTransaction rows(db);
    for (int i = 0; i < 2000; ++i) db.Execute("Insert Into Amounts(nNo,fAmt,sNote) Values(?,0,'slack')", {i});
    rows.Commit();
    db.Execute("Delete From Amounts Where sNote='slack'");
  }

  // Sets the writer to work and waits until a row of this round is in the file.
  void StartWriting(testfaults::OtherProgram& writer) {
    const long before = WrittenCount();
    writer.Send(kWriteRows);
    ASSERT_TRUE(WriterGoesOnPast(before)) << "the writer does not write";
  }

  // Stops the writer: the rows it was told were written since it was set to work.
  static std::set<long long> StopWriting(testfaults::OtherProgram& writer) {
    writer.Send("stop");
    std::istringstream answer(writer.Answer());
    std::set<long long> told;
    std::string line;
    while (std::getline(answer, line))
      if (line.rfind("row: ", 0) == 0) told.insert(std::stoll(line.substr(5)));
    EXPECT_EQ(line, "ok");
    return told;
  }

  // The other program: the engine with the program's SQL functions, without the year
  // file's lock.
  static void Prepare(testfaults::OtherProgram& writer) {
    ASSERT_EQ(writer.Run("functions"), "ok");
    ASSERT_EQ(writer.Run("timeout 20000"), "ok");
  }
};

// Every round: free pages left, the writer at work, a compaction, the writer's rows after it in the file
// (it goes on in the compacted file), then every row it was ever told was written is
// there, and the file is sound.
TEST_F(AnotherWriterTest, CompactionsKeepEveryRowAnotherProgramWrote) {
  testfaults::OtherProgram writer(path);
  Prepare(writer);
  std::set<long long> told;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE(round);
    LeaveFreePages();
    StartWriting(writer);
    services.Clear();
    ASSERT_TRUE(CompactDatabaseFile(db, CompactTarget::YearFile, path, nullptr, {}).ok) << services.LastMessage();
    ASSERT_TRUE(WriterGoesOnPast(WrittenCount())) << "the writer's rows after the compaction";
    const std::set<long long> now = StopWriting(writer);
    told.insert(now.begin(), now.end());
    EXPECT_NO_THROW(db.CheckIntegrity());
    ASSERT_EQ(Written(), told);
  }
  std::printf("compactions %d: rows told written %zu, found %zu, integrity ok\n", kRounds, told.size(),
              Written().size());
}

// Every round: the writer at work, a restore of an archive without its rows, the writer's
// rows after it in the file; then the file holds exactly the rows the writer was told it
// wrote from the restore on (those before went with the content the restore replaced),
// and is sound.
TEST_F(AnotherWriterTest, ARestoreKeepsEveryRowWrittenAfterIt) {
  const std::string archive = dir.File("2026.bmd.bak");
  ASSERT_TRUE(Backup(archive));
  testfaults::OtherProgram writer(path);
  Prepare(writer);
  std::size_t toldInAll = 0, toldAfter = 0, found = 0;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE(round);
    StartWriting(writer);
    services.Clear();
    CQvMDBBak set(&db, Identity());
    ASSERT_TRUE(set.RestoreFromFile(archive, RestoreMode::Full)) << services.LastMessage();
    ASSERT_TRUE(WriterGoesOnPast(0)) << "the writer's rows after the restore";
    const std::set<long long> told = StopWriting(writer);
    EXPECT_NO_THROW(db.CheckIntegrity());
    const std::set<long long> now = Written();
    ASSERT_FALSE(now.empty());
    const std::set<long long> after(told.lower_bound(*now.begin()), told.end());
    ASSERT_EQ(now, after);
    toldInAll += told.size();
    toldAfter += after.size();
    found += now.size();
  }
  std::printf("restores %d: rows told written %zu, of them after a restore %zu, found %zu, integrity ok\n",
              kRounds, toldInAll, toldAfter, found);
}

// Another program that puts the year file in write-ahead-log mode and keeps writing: its
// commits leave the file's header as it was, so neither a compaction nor a restore can
// tell them; both are refused, naming the file, and every row it was told was written
// stays. Once it has closed the file, the program brings the file back to the rollback
// journal and compacts it; so does qvtool's writing command.
TEST_F(AnotherWriterTest, AFileAnotherProgramKeepsInWriteAheadLogModeIsNotRewrittenOverIt) {
  const std::string archive = dir.File("2026.bmd.bak");
  ASSERT_TRUE(Backup(archive));
  const std::string refusal =
      "数据文件“" + path + "”正被别的程序以预写日志（WAL）方式使用，这时改写它会丢掉那个程序写入的数据，请先关闭那个程序再试";
  std::set<long long> told;
  {
    testfaults::OtherProgram writer(path);
    Prepare(writer);
    ASSERT_EQ(writer.Run("PRAGMA journal_mode = WAL"), "row: wal\nok");
    StartWriting(writer);
    services.Clear();
    EXPECT_FALSE(CompactDatabaseFile(db, CompactTarget::YearFile, path, nullptr, {}).ok);
    EXPECT_EQ(services.OnlyMessage(), "更新数据库文件“" + path + "” 失败！\n原因：" + refusal + "。\n文件没有改变。");
    services.Clear();
    CQvMDBBak set(&db, Identity());
    EXPECT_FALSE(set.RestoreFromFile(archive, RestoreMode::Full));
    EXPECT_EQ(services.OnlyMessage(), "写入当前数据文件失败！\n原因：" + refusal + "。\n当前数据文件没有改变。");
    told = StopWriting(writer);
    EXPECT_EQ(Written(), told);
  }
  LeaveFreePages();
  services.Clear();
  ASSERT_TRUE(CompactDatabaseFile(db, CompactTarget::YearFile, path, nullptr, {}).ok) << services.LastMessage();
  EXPECT_EQ(Written(), told);
  EXPECT_NO_THROW(db.CheckIntegrity());
  auto modeOfTheFile = [&] {
    testfaults::OtherProgram look(path);
    EXPECT_EQ(look.Run("SELECT count(*) FROM sqlite_schema WHERE 0"), "row: 0\nok");
    return look.Run("PRAGMA journal_mode");
  };
  EXPECT_EQ(modeOfTheFile(), "row: delete\nok");

  // Put in that mode again and left so: qvtool's writing command brings it back too.
  {
    testfaults::OtherProgram tool(path);
    Prepare(tool);
    ASSERT_EQ(tool.Run("PRAGMA journal_mode = WAL"), "row: wal\nok");
    ASSERT_EQ(tool.Run("INSERT INTO Amounts(nNo,fAmt,sNote) VALUES(-5,0,'t')"), "ok");
  }
  EXPECT_EQ(modeOfTheFile(), "row: wal\nok");
  testfaults::OtherProgram qvtool(QV_TOOL, {"sql-exec", path});
  ASSERT_EQ(qvtool.Run("Insert Into Amounts(nNo,fAmt,sNote) Values(-6,0,'q')"), "OK 1");
  EXPECT_EQ(qvtool.End(), 0);
  EXPECT_EQ(modeOfTheFile(), "row: delete\nok");
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From Amounts Where nNo In (-5, -6)"), 2);
}

// qvtool's writing command takes the year file's lock before it opens the file: while a
// compaction holds the file it is refused and says why; while it runs, a compaction and a
// restore are refused, and the row it wrote stays.
TEST_F(AnotherWriterTest, QvtoolHoldsTheYearFilesLock) {
  const std::string archive = dir.File("2026.bmd.bak");
  ASSERT_TRUE(Backup(archive));
  std::string refusal = "qvtool not run";
  int exitCode = -2;
  qvshell::CompactHooks hooks;
  hooks.stage = [&](const std::string& stage) {
    if (stage != "locked") return;
    testfaults::OtherProgram tool(QV_TOOL, {"sql-exec", path});
    refusal = tool.Run("Insert Into Amounts(nNo,fAmt,sNote) Values(77,0,'q')");
    exitCode = tool.End();
  };
  ASSERT_TRUE(CompactDatabaseFile(db, CompactTarget::YearFile, path, nullptr, hooks).ok) << services.LastMessage();
  EXPECT_EQ(refusal, "ERROR 不能使用 “" + path + "”：别人正在删除、恢复或整理该数据文件，请稍后再试！");
  EXPECT_EQ(exitCode, 1);
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From Amounts Where nNo=77"), 0);

  testfaults::OtherProgram tool(QV_TOOL, {"sql-exec", path});
  ASSERT_EQ(tool.Run("Insert Into Amounts(nNo,fAmt,sNote) Values(78,0,'q')"), "OK 1");
  services.Clear();
  EXPECT_FALSE(CompactDatabaseFile(db, CompactTarget::YearFile, path, nullptr, {}).ok);
  EXPECT_EQ(services.OnlyMessage(), "数据文件“" + path + "”正被别的程序使用，没有整理，请稍后再试！");
  services.Clear();
  CQvMDBBak set(&db, Identity());
  EXPECT_FALSE(set.RestoreFromFile(archive, RestoreMode::Full));
  EXPECT_EQ(set.Verdict(), RestoreVerdict::TargetInUse);
  EXPECT_EQ(services.OnlyMessage(), "当前数据文件“" + path + "”正被别的程序使用，没有恢复，请稍后再试！");
  EXPECT_EQ(tool.End(), 0);
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From Amounts Where nNo=78"), 1);
}

// Another program holds the file alone past the busy timeout (its commit being written):
// qvtool's writing command waits for it at its open, as its writes wait, and its statement
// goes in once that program lets go.
TEST_F(AnotherWriterTest, QvtoolWaitsAtItsOpenForAProgramThatHoldsTheFileAlone) {
  db.Close();
  testfaults::OtherProgram other(path);
  ASSERT_EQ(other.Run("BEGIN EXCLUSIVE"), "ok");
  // A table of its own: the year file's tables check their texts with this program's
  // functions, which a plain engine does not know.
  ASSERT_EQ(other.Run("CREATE TABLE Other(N INTEGER)"), "ok");
  ASSERT_EQ(other.Run("INSERT INTO Other(N) VALUES (80)"), "ok");
  other.Send("sleep " + std::to_string(CQvDatabase::kDefaultBusyTimeoutMs + 1500));
  other.Send("COMMIT");
  testfaults::OtherProgram tool(QV_TOOL, {"sql-exec", path});
  EXPECT_EQ(tool.Run("Insert Into Amounts(nNo,fAmt,sNote) Values(81,0,'q')"), "OK 1");
  EXPECT_EQ(tool.End(), 0);
  EXPECT_EQ(other.Answer(), "ok");
  EXPECT_EQ(other.Answer(), "ok") << "the other program's commit";
  ASSERT_TRUE(OpenDatabase(&db, path));
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From Other Where N=80"), 1);
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From Amounts Where nNo=81"), 1);
}

}  // namespace

// The backup archive byte for byte, and restores: exact reproduction, the checks and
// questions of the modes, and archives that are damaged or hostile.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "backup_fixture.h"
#include "file_faults.h"
#include "foundation/dates.h"
#include "foundation/db/backup_archive.h"
#include "foundation/db/qv_query.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/gbk.h"
#include "foundation/qv_archive.h"
#include "other_program.h"
#include "shell/year_file_lock.h"
#include "work_file_writers.h"

namespace fs = std::filesystem;

namespace {

// Archive bytes assembled by hand, independent of the writer.
struct Bytes {
  std::string s;
  Bytes& I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    return *this;
  }
  Bytes& F64(double d) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return *this;
  }
  // A text below 255 bytes: one length byte.
  Bytes& Short(const std::string& gbk) {
    EXPECT_LT(gbk.size(), 255u);
    s.push_back(static_cast<char>(gbk.size()));
    s += gbk;
    return *this;
  }
  Bytes& Utf8(const std::string& utf8) { return Short(gbk::FromUtf8(utf8)); }
  Bytes& Raw(const std::string& bytes) {
    s += bytes;
    return *this;
  }
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The head of an archive of the fixture's identity, up to the table count.
Bytes Head(int tables, const std::string& code = "1234567890", int year = 2026) {
  Bytes b;
  b.Short(qvbackup::kSignature + "/" + code).Utf8("/x/2026.bmd").I32(26).I32(year).Utf8("测试单位");
  b.Utf8("管理员(101)").Utf8("2026年05月01日09时46分").I32(tables);
  return b;
}

}  // namespace

TEST(BackupArchiveFormat, GoldenBytes) {
  ScriptedServices services;
  services.fixedNow = 1777600000;
  TempDir dir;
  CQvDatabase db;
  ASSERT_TRUE(CreateDatabase(&db, dir.File("g.bmd")));
  // Created in another order than the archive's: SysTab and SysCsTab move to the front.
  db.Execute("CREATE TABLE Amounts(nNo Long,fAmt Double,sNote Char(255))");
  db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
  db.Execute("CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),AN CHAR(10),PY LONG)");
  db.Execute("Insert Into SYSTAB(NA,AN,PY) Values('单位','12345',2026)");
  db.Execute("Insert Into SYSCSTAB(CS,CSN,CSNA,CSVAL) Values(9133,1,'0','7   48')");
  const std::string x255(255, 'x');
  db.Execute("Insert Into Amounts(nNo,fAmt,sNote) Values(?,?,?)", {qvdb::SqlValue(), 1e-9, x255});
  db.Execute("Insert Into Amounts(nNo,fAmt,sNote) Values(?,?,?)", {7, qvdb::SqlValue(), "it's"});

  const std::string archive = dir.File("g.bak");
  CQvMDBBak set(&db, BackupIdentity{26, 2026, "测试单位", "管理员(101)", {}});
  ASSERT_TRUE(set.BackupToFile(archive));

  Bytes want;
  want.Raw("\x0F").Raw(qvbackup::kSignature).Raw("/12345");
  want.Short(db.GetName()).I32(26).I32(2026);
  want.Raw("\x08\xB2\xE2\xCA\xD4\xB5\xA5\xCE\xBB");  // 测试单位
  want.Raw("\x0B\xB9\xDC\xC0\xED\xD4\xB1(101)");    // 管理员(101)
  want.Utf8(FormatLocalTime("%Y年%m月%d日%H时%M分"));
  want.I32(3);
  want.Short("SysTab(PY,NA,KJ,AN)").I32(4).I32(1).I32(0).I32(3).I32(1);
  want.I32(2026).Raw("\x04\xB5\xA5\xCE\xBB").Short("").Short("12345");  // a NULL text is empty
  want.Short("SysCsTab(CS,CSN,CSNA,CSVAL)").I32(4).I32(2).I32(0).I32(2).I32(1);
  want.I32(9133).I32(1).Short("0").Short("7   48");
  want.Short("Amounts(nNo,fAmt,sNote)").I32(3).I32(1).I32(1).I32(1).I32(2);
  want.I32(1246576928).F64(1e-9).Raw(std::string("\xFF\xFF\x00", 3) + x255);
  want.I32(7).F64(-9.123e19).Short("it's");
  EXPECT_EQ(ReadAll(archive), want.s);
  EXPECT_TRUE(services.shown.empty());
}

TEST(BackupArchiveFormat, HeaderWithoutIdentityCodeEndsWithSlash) {
  QvArchiveWriter w;
  qvbackup::WriteHeader(w, qvbackup::ArchiveHeader{});
  EXPECT_EQ(w.Bytes().substr(0, 11), "\x0A" + qvbackup::kSignature + "/");
  QvArchiveReader r(w.Bytes());
  qvbackup::ArchiveHeader h;
  ASSERT_TRUE(qvbackup::ReadHeader(r, h));
  EXPECT_EQ(h.signature, qvbackup::kSignature);
  EXPECT_EQ(h.identityCode, "");
}

TEST(BackupArchiveFormat, TableHeaders) {
  struct Case {
    const char* text;
    bool ok;
    const char* name;
    std::size_t columns;
  };
  const Case cases[] = {
      {"SysTab(PY,MM,NA)", true, "SysTab", 3},
      {"表一(金额)", true, "表一", 1},
      {"x(a) values(1); ATTACH DATABASE 'e' AS e", false, "", 0},
      {"x(a,,b)", false, "", 0},
      {"(a)", false, "", 0},
      {"x()", false, "", 0},
      {"x(a", false, "", 0},
      {"x(a(b))", false, "", 0},
      {"x(a\nb)", false, "", 0},
      {"x", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string name;
    std::vector<std::string> columns;
    EXPECT_EQ(qvbackup::ParseTableHeader(c.text, name, columns), c.ok) << c.text;
    EXPECT_EQ(name, c.name) << c.text;
    EXPECT_EQ(columns.size(), c.columns) << c.text;
  }
}

TEST_F(BackupTest, RestoreReproducesTheFile) {
  const std::string before = DumpDatabase(db);
  const std::string archive = dir.File("2026.bmd.bak");
  ASSERT_TRUE(Backup(archive));
  // The file changes after the backup; the restore brings back what was saved.
  db.Execute("Delete From Amounts Where nNo=1");
  db.Execute("Update SYSTAB Set NA='改了'");
  db.Execute("Insert Into SysCsTab(CS,CSN,CSNA,CSVAL) Values(77,1,'a','b')");
  CQvMDBBak set(&db, Identity());
  ASSERT_TRUE(set.RestoreFromFile(archive, RestoreMode::Full));
  EXPECT_TRUE(services.shown.empty()) << services.LastMessage();
  ASSERT_TRUE(db.IsOpen());
  EXPECT_EQ(db.GetName(), path);
  // Every row and value as saved: NULL numbers, 1e-9, the quote, and SysCsTab's
  // version stamp once (the schema step's own row gave way to the archive's).
  EXPECT_EQ(DumpDatabase(db), before);
  EXPECT_EQ(SqlDouble(&db, "Select Sum(fAmt) From Amounts Where nNo=1"), 1e-9);
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From SysCsTab Where CS=9133"), 1);
  // Nothing of the work is left beside the file.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"2026.bmd", "2026.bmd.bak"}));
}

// Restores, compactions and new files killed before their end left their work files
// beside the year file; the next restore removes those whose writer has ended, with their
// journals, and nothing else: a work file another program still writes and a person's
// files named like those of earlier versions stay.
TEST_F(BackupTest, ARestoreRemovesTheWorkFilesKilledWorkLeftBesideTheFile) {
  const std::string archive = dir.File("2026.bmd.bak");
  ASSERT_TRUE(Backup(archive));
  const std::vector<std::string> left = {testwork::LeftOver(path, "restore"), testwork::LeftOver(path, "compact"),
                                         testwork::LeftOver(dir.File("2025.bmd"), "new")};
  for (const std::string& l : left) ASSERT_FALSE(l.empty());
  std::ofstream(left[0] + "-journal") << "j";
  testwork::LiveWriter writing(path, "restore");
  ASSERT_FALSE(writing.Path().empty());
  std::vector<std::string> kept = testwork::OldWorkFileShapes("2026.bmd");
  for (std::string& f : kept) {
    f = dir.File(f);
    std::ofstream(f) << "mine";
  }
  CQvMDBBak set(&db, Identity());
  ASSERT_TRUE(set.RestoreFromFile(archive, RestoreMode::Full)) << services.LastMessage();
  for (const std::string& l : left) EXPECT_FALSE(fs::exists(l)) << l;
  EXPECT_FALSE(fs::exists(left[0] + "-journal"));
  EXPECT_TRUE(fs::exists(writing.Path())) << "its writer works";
  for (const std::string& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
}

// The dialog's restore rewrites the file through a connection of its own: a recordset
// the program has open on the file, halfway through its rows, lets go of it first (as the
// file's own rewrite closes it), and the restore does not wait for it.
TEST_F(BackupTest, TheDialogsRestoreClosesTheRecordsetsOpenOnTheFile) {
  const std::string before = DumpDatabase(db);
  const std::string archive = dir.File("2026.bmd.bak");
  ASSERT_TRUE(Backup(archive));
  db.Execute("Update SYSTAB Set NA='改了'");
  CQvQuery reading;
  reading.Open(&db, "Select nNo From Amounts");
  ASSERT_TRUE(reading.Step());
  CQvMDBBak set(&db, Identity());
  ASSERT_TRUE(set.RestoreFromFileWaited(archive)) << services.LastMessage();
  EXPECT_FALSE(reading.IsOpen());
  EXPECT_TRUE(services.shown.empty()) << services.LastMessage();
  EXPECT_EQ(DumpDatabase(db), before);
}

// The rows go in before the indexes that refuse none: every index comes back as the
// schema makes it, in its order, and agrees with the rows; a table with a unique index
// keeps it while its rows go in, so the row it refuses is asked about as it comes.
TEST_F(BackupTest, TheIndexesComeBackAsTheSchemaMakesThem) {
  auto tables = [](CQvDatabase& d) {
    d.Execute("CREATE TABLE Lines(KNO CHAR(10), NA CHAR(20))");
    d.Execute("CREATE INDEX LinesNa ON Lines(NA)");
    d.Execute("CREATE INDEX LinesKno ON Lines(KNO, NA)");
    d.Execute("CREATE TABLE Keyed(KNO CHAR(10), NA CHAR(20))");
    d.Execute("CREATE INDEX KeyedNa ON Keyed(NA)");
  };
  {
    ScopedTransaction t(db);
    tables(db);
    for (int i = 0; i < 500; ++i)
      db.Execute("Insert Into Lines(KNO,NA) Values(?,?)", {std::to_string(i % 37), "明细" + std::to_string(i)});
    for (const char* code : {"A", "B", "A"}) db.Execute("Insert Into Keyed(KNO,NA) Values(?,'甲')", {code});
    t.Commit();
  }
  const std::string archive = dir.File("2026.bmd.bak");
  ASSERT_TRUE(Backup(archive));
  auto schema = [&](CQvDatabase& d) {
    app.CreateYearTables(d);
    tables(d);
    d.Execute("CREATE UNIQUE INDEX KeyedKno ON Keyed(KNO)");
  };
  // The indexes of each table as a schema made afresh holds them.
  auto indexesOf = [](CQvDatabase& d) {
    std::vector<std::string> sql;
    sqlite3_stmt* s = d.PrepareNative(
        "SELECT tbl_name || ': ' || sql FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL "
        "ORDER BY tbl_name, rowid");
    while (sqlite3_step(s) == SQLITE_ROW) sql.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return sql;
  };
  CQvDatabase made;
  ASSERT_TRUE(CreateDatabase(&made, dir.File("made.db")));
  schema(made);

  services.QueueAnswer(Answer::Yes);  // the second "A"
  CQvMDBBak set(&db, Identity());
  set.SetSchema(schema);
  ASSERT_TRUE(set.RestoreFromFile(archive, RestoreMode::Full)) << services.LastMessage();
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, "执行下列语句出错：\nINSERT INTO Keyed(KNO,NA) VALUES('A','甲')\n\t继续吗？");
  EXPECT_EQ(set.SkippedRows(), 1);
  EXPECT_EQ(indexesOf(db), indexesOf(made));
  EXPECT_NO_THROW(db.CheckIntegrity());
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From Lines Where KNO='5'"), 14);
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From Keyed"), 2);
}

TEST_F(BackupTest, ArchiveOfAnEarlierInstallationRestores) {
  // Hand-made: the archive another installation wrote of a file with fewer tables, a
  // column the program no longer has, and the null markers of its time.
  Bytes b = Head(2);
  b.Short("SysTab(PY,MM,NA,AN)").I32(4).I32(2).I32(0).I32(2).I32(1);
  b.I32(2026).I32(3).Utf8("旧单位").Short("1234567890");
  b.Short("Amounts(nNo,fAmt,sNote)").I32(3).I32(1).I32(1).I32(1).I32(2);
  b.I32(1246576928).F64(-9.123e19).Short("a");
  b.I32(5).F64(0.1).Short("");
  const std::string archive = dir.File("old.bmd.bak");
  WriteAll(archive, b.s);
  CQvMDBBak set(&db, Identity());
  services.QueueAnswer(Answer::Yes);  // the table count differs
  ASSERT_TRUE(set.RestoreFromFile(archive, RestoreMode::Full));
  EXPECT_EQ(services.OnlyMessage(), "备份集中的表数目与当前数据文件中的表数目不一致，还要恢复吗？");
  EXPECT_EQ(SqlString(&db, "Select Max(NA) From SYSTAB"), "旧单位");
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From Amounts Where nNo Is Null And fAmt Is Null"), 1);
  EXPECT_EQ(SqlDouble(&db, "Select Sum(fAmt) From Amounts Where nNo=5"), 0.1);
  // Tables the archive does not carry keep what the schema step made.
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From SysCsTab Where CS=9133"), 1);
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From OPR"), 0);
}

TEST_F(BackupTest, HostileOrDamagedArchivesLeaveTheFileUntouched) {
  const std::string before = DumpDatabase(db);
  const std::string evil = dir.File("evil.db");
  struct Case {
    const char* what;
    std::string bytes;
  };
  Bytes sqlHeader = Head(1);
  sqlHeader.Short("x(a) values(1); ATTACH DATABASE '" + evil + "' AS e; --").I32(1).I32(1).I32(0).I32(0).I32(1).I32(1);
  Bytes hugeRows = Head(1);
  hugeRows.Short("Amounts(nNo)").I32(1).I32(1).I32(0).I32(0).I32(INT32_MAX);
  Bytes hugeTables = Head(INT32_MAX);
  Bytes longText = Head(1);
  longText.Short("Amounts(sNote)").I32(1).I32(0).I32(0).I32(1).I32(1).Raw("\xFF\xFF\xFF\xFF\xFF\xFF\x7F");
  Bytes counts = Head(1);
  counts.Short("Amounts(nNo,sNote)").I32(2).I32(2).I32(0).I32(1).I32(0);
  Bytes cut = Head(1);
  cut.Short("Amounts(nNo)").I32(1).I32(1).I32(0).I32(0).I32(2).I32(1);
  const Case cases[] = {
      {"SQL in a table header", sqlHeader.s}, {"rows past the end", hugeRows.s}, {"tables past the end", hugeTables.s},
      {"a text past the end", longText.s},   {"counts that disagree", counts.s}, {"a cut-off row", cut.s},
  };
  for (const Case& c : cases) {
    services.Clear();
    const std::string archive = dir.File("bad.bmd.bak");
    WriteAll(archive, c.bytes);
    CQvMDBBak set(&db, Identity());
    EXPECT_FALSE(set.RestoreFromFile(archive, RestoreMode::FullAnyYear)) << c.what;
    EXPECT_EQ(set.Verdict(), RestoreVerdict::Unreadable) << c.what;
    ASSERT_EQ(services.shown.size(), 1u) << c.what;
    EXPECT_NE(services.shown[0].text.find("已损坏或不完整"), std::string::npos) << services.shown[0].text;
    ASSERT_TRUE(db.IsOpen()) << c.what;
    EXPECT_EQ(DumpDatabase(db), before) << c.what;
  }
  EXPECT_FALSE(fs::exists(evil));
}

TEST_F(BackupTest, UnknownTablesAndRefusedRowsAreAskedAndReported) {
  Bytes b = Head(3);
  b.Short("Gone(n)").I32(1).I32(1).I32(0).I32(0).I32(2).I32(1).I32(2);
  b.Short("QvDbKey(n)").I32(1).I32(1).I32(0).I32(0).I32(1).I32(9);  // never restored, never asked
  b.Short("Amounts(nNo,sNote)").I32(2).I32(1).I32(0).I32(1).I32(2);
  b.I32(1).Short(std::string(30, 'y'));  // longer than Char(20): refused
  b.I32(2).Short("ok");
  const std::string archive = dir.File("odd.bmd.bak");
  WriteAll(archive, b.s);

  // No at the first question: nothing changes.
  const std::string before = DumpDatabase(db);
  services.QueueAnswer(Answer::Yes);  // table count
  services.QueueAnswer(Answer::No);
  CQvMDBBak refused(&db, Identity());
  EXPECT_FALSE(refused.RestoreFromFile(archive, RestoreMode::Full));
  EXPECT_EQ(refused.Verdict(), RestoreVerdict::Declined);
  EXPECT_EQ(services.LastMessage(), "备份件中的表“Gone”不是本程序的数据表，该表的2行数据无法恢复。\n跳过这些数据继续恢复吗？");
  EXPECT_EQ(DumpDatabase(db), before);

  // Yes to everything: the rest is restored and what was left out is counted.
  services.Clear();
  for (int i = 0; i < 3; ++i) services.QueueAnswer(Answer::Yes);
  CQvMDBBak set(&db, Identity());
  ASSERT_TRUE(set.RestoreFromFile(archive, RestoreMode::Full));
  ASSERT_EQ(services.shown.size(), 3u);
  EXPECT_EQ(services.shown[2].text, "执行下列语句出错：\nINSERT INTO Amounts(nNo,sNote) VALUES(1,'" + std::string(30, 'y') +
                                        "')\n\t继续吗？");
  EXPECT_EQ(set.SkippedRows(), 3);
  EXPECT_EQ(set.SkippedTables(), (std::vector<std::string>{"Gone", "Amounts"}));
  EXPECT_EQ(SqlString(&db, "Select Max(sNote) From Amounts"), "ok");
}

// A large table goes in piece by piece beside the restoring thread: every row comes back
// in its order, and a refused row is asked about where it stands, as in a small table.
TEST_F(BackupTest, ALargeTableComesBackInOrderAndItsRefusedRowsAreAsked) {
  constexpr int kRows = 20000;
  {
    ScopedTransaction all(db);
    for (int i = 0; i < kRows; ++i)
      db.Execute("Insert Into Amounts(nNo,fAmt,sNote) Values(?,?,?)",
                 {i, i * 0.01, i % 7 == 0 ? "金额" + std::to_string(i % 100) : "n" + std::to_string(i)});
    all.Commit();
  }
  const std::string before = DumpDatabase(db);
  const std::string saved = dir.File("2026.bmd.bak");
  ASSERT_TRUE(Backup(saved));
  db.Execute("Delete From Amounts Where nNo<100 Or nNo>19000");
  CQvMDBBak restored(&db, Identity());
  ASSERT_TRUE(restored.RestoreFromFile(saved, RestoreMode::Full));
  EXPECT_TRUE(services.shown.empty()) << services.LastMessage();
  EXPECT_EQ(DumpDatabase(db), before);

  // Rows longer than Char(20) holds, in the first piece and in a later one.
  Bytes b = Head(1);
  b.Short("Amounts(nNo,sNote)").I32(2).I32(1).I32(0).I32(1).I32(kRows);
  for (int i = 0; i < kRows; ++i) b.I32(i).Short(i == 3 || i == 15000 ? std::string(30, 'y') : "n" + std::to_string(i));
  const std::string archive = dir.File("odd.bmd.bak");
  WriteAll(archive, b.s);
  services.Clear();
  for (int i = 0; i < 3; ++i) services.QueueAnswer(Answer::Yes);  // the table count, then each row
  CQvMDBBak set(&db, Identity());
  ASSERT_TRUE(set.RestoreFromFile(archive, RestoreMode::Full));
  ASSERT_EQ(services.shown.size(), 3u);
  for (int k : {1, 2})
    EXPECT_EQ(services.shown[k].text, "执行下列语句出错：\nINSERT INTO Amounts(nNo,sNote) VALUES(" +
                                          std::to_string(k == 1 ? 3 : 15000) + ",'" + std::string(30, 'y') +
                                          "')\n\t继续吗？");
  EXPECT_EQ(set.SkippedRows(), 2);
  EXPECT_EQ(set.SkippedTables(), (std::vector<std::string>{"Amounts"}));
  std::vector<int> expected, got;
  for (int i = 0; i < kRows; ++i)
    if (i != 3 && i != 15000) expected.push_back(i);
  CQvQuery q;
  q.Open(&db, "Select nNo From Amounts");
  while (q.Step()) got.push_back(q.Long(0));
  EXPECT_EQ(got, expected);
}

TEST_F(BackupTest, ModesCheckProductYearAndIdentity) {
  const std::string archive = dir.File("2026.bmd.bak");
  ASSERT_TRUE(Backup(archive));
  struct Case {
    RestoreMode mode;
    BackupIdentity identity;
    bool ok;
    RestoreVerdict verdict;
  };
  const Case cases[] = {
      {RestoreMode::Check, Identity(1999, 1), true, RestoreVerdict::Restored},
      {RestoreMode::Header, Identity(), true, RestoreVerdict::Restored},
      {RestoreMode::Header, Identity(2025), false, RestoreVerdict::OtherYear},
      {RestoreMode::Header, Identity(2026, 10), false, RestoreVerdict::OtherProduct},
      {RestoreMode::Full, Identity(2025), false, RestoreVerdict::OtherYear},
  };
  for (const Case& c : cases) {
    CQvMDBBak set(&db, c.identity);
    EXPECT_EQ(set.RestoreFromFile(archive, c.mode), c.ok) << static_cast<int>(c.mode);
    EXPECT_EQ(set.Verdict(), c.verdict);
  }
  CQvMDBBak header(nullptr, Identity());
  ASSERT_TRUE(header.RestoreFromFile(archive, RestoreMode::Header));
  EXPECT_EQ(header.Archive().unitName, "测试单位");
  EXPECT_EQ(header.Archive().operatorText, "管理员(101)");
  EXPECT_EQ(header.Archive().databaseName, path);
  EXPECT_EQ(header.Archive().identityCode, "1234567890");
  EXPECT_TRUE(services.shown.empty());

  // Files that are no archives, whatever their length.
  for (const std::string& bytes : {std::string(), std::string("\x02\x03\x06\x04\x08", 5), std::string("plain text file")}) {
    WriteAll(dir.File("x.bak"), bytes);
    CQvMDBBak set(&db, Identity());
    EXPECT_FALSE(set.RestoreFromFile(dir.File("x.bak"), RestoreMode::Check));
    EXPECT_FALSE(set.RestoreFromFile(dir.File("x.bak"), RestoreMode::Full));
    EXPECT_EQ(set.Verdict(), RestoreVerdict::NotArchive);
  }
  EXPECT_TRUE(services.shown.empty());

  // Another identity code is asked about, the database's code first; No keeps the file.
  db.Execute("Update SYSTAB Set AN='999'");
  const std::string before = DumpDatabase(db);
  services.QueueAnswer(Answer::No);
  CQvMDBBak set(&db, Identity());
  EXPECT_FALSE(set.RestoreFromFile(archive, RestoreMode::FullAnyYear));
  EXPECT_EQ(services.OnlyMessage(),
            "当前数据文件的标识码为：“999”，\n备份件的标识码为：“1234567890”，\n两者不一致！\n用备份件替换当前数据文件吗？");
  EXPECT_EQ(DumpDatabase(db), before);
}

TEST_F(BackupTest, ScratchModeAndOtherTargets) {
  const std::string archive = dir.File("2026.bmd.bak");
  ASSERT_TRUE(Backup(archive));
  const std::string saved = DumpDatabase(db);

  // A scratch database of another year and code: only the product is checked.
  CQvDatabase scratch;
  ASSERT_TRUE(CreateDatabase(&scratch, dir.File("scratch.db")));
  CQvMDBBak other(&scratch, Identity(1999, 10));
  EXPECT_FALSE(other.RestoreFromFile(archive, RestoreMode::Scratch));
  EXPECT_EQ(other.Verdict(), RestoreVerdict::OtherProduct);
  CQvMDBBak set(&scratch, Identity(1999));
  set.SetSchema([this](CQvDatabase& d) { app.CreateYearTables(d); });
  ASSERT_TRUE(set.RestoreFromFile(archive, RestoreMode::Scratch));
  EXPECT_TRUE(services.shown.empty()) << services.LastMessage();
  EXPECT_TRUE(scratch.IsOpen());
  EXPECT_EQ(DumpDatabase(scratch), saved);

  // A restore into a new file of its own, as a unit's file is restored elsewhere.
  const std::string target = dir.File("elsewhere/2026.bmd");
  fs::create_directories(dir.File("elsewhere"));
  BackupIdentity id = Identity();
  id.identityCode = "1234567890";
  CQvMDBBak into(nullptr, id);
  into.SetRestoreTarget(target);
  ASSERT_TRUE(into.RestoreFromFile(archive, RestoreMode::Full));
  EXPECT_EQ(DumpFile(target), saved);
}

// The keys of the indexes a restore makes after the rows are sorted beside the year file,
// never in the engine's temporary folder (as /tmp often is, a small memory file system):
// such a folder of 256 KB takes nothing of the restore of a file many times its size. A
// full disk where the year file lies is named, and leaves the file as it was.
TEST_F(BackupTest, ARestoreNeedsRoomOnlyWhereTheFileLies) {
  // An index whose keys are many times the engine's sort memory (2 MiB).
  auto schema = [&](CQvDatabase& d) {
    app.CreateYearTables(d);
    d.Execute("CREATE INDEX AmountsNote ON Amounts(sNote, nNo)");
  };
  {
    ScopedTransaction t(db);
    sqlite3_stmt* insert = db.PrepareNative("INSERT INTO Amounts(nNo, fAmt, sNote) VALUES(?1, ?2, ?3)");
    for (int i = 0; i < 150000; ++i) {
      const std::string note = "明细" + std::to_string(1000000000 - i * 7919);
      sqlite3_bind_int(insert, 1, 100 + i);
      sqlite3_bind_double(insert, 2, i * 0.25);
      sqlite3_bind_text(insert, 3, note.c_str(), -1, SQLITE_TRANSIENT);
      ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    t.Commit();
  }
  const std::string archive = dir.File("2026.bmd.bak");
  ASSERT_TRUE(Backup(archive));
  const std::string before = DumpDatabase(db);
  constexpr long long kTempBytes = 256 * 1024;
  ASSERT_GT(fs::file_size(path), 16u * kTempBytes);
  {
    testfaults::FailingWrites full(
        [](const testfaults::FailingWrites::Write& w) { return w.file.find(".scratch.qvw-") != std::string::npos; });
    CQvMDBBak set(&db, Identity());
    set.SetSchema(schema);
    EXPECT_FALSE(set.RestoreFromFile(archive, RestoreMode::Full));
    EXPECT_EQ(services.OnlyMessage(),
              "创建当前年度数据文件失败！\n原因：文件夹“" + dir.Path().string() + "”所在的磁盘已满。");
    EXPECT_EQ(DumpDatabase(db), before);
  }
  services.Clear();
  db.Execute("Delete From Amounts Where nNo < 1000");
  const std::string tmp = dir.File("tmp");
  fs::create_directory(tmp);
  testfaults::SmallTempFolder small(tmp, kTempBytes);
  CQvMDBBak set(&db, Identity());
  set.SetSchema(schema);
  ASSERT_TRUE(set.RestoreFromFile(archive, RestoreMode::Full))
      << services.LastMessage() << (small.Mounted() ? " (a file system mounted)" : " (failing writes)");
  EXPECT_TRUE(services.shown.empty()) << services.LastMessage();
  EXPECT_EQ(DumpDatabase(db), before);
  sqlite3_stmt* index = db.PrepareNative(
      "SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'Amounts' AND sql IS NOT NULL");
  ASSERT_EQ(sqlite3_step(index), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(index, 0), 1);
  sqlite3_finalize(index);
  EXPECT_NO_THROW(db.CheckIntegrity());
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"2026.bmd", "2026.bmd.bak", "tmp"}));
}

TEST_F(BackupTest, RestoreWaitsForOtherPrograms) {
  const std::string archive = dir.File("2026.bmd.bak");
  ASSERT_TRUE(Backup(archive));
  const std::string before = DumpDatabase(db);
  qvshell::CYearFileLock other;  // another program has the year file open
  ASSERT_TRUE(other.Acquire(path, qvshell::YearFileLockMode::Shared));
  CQvMDBBak set(&db, Identity());
  EXPECT_FALSE(set.RestoreFromFile(archive, RestoreMode::Full));
  EXPECT_EQ(set.Verdict(), RestoreVerdict::TargetInUse);
  EXPECT_EQ(services.OnlyMessage(), "当前数据文件“" + path + "”正被别的程序使用，没有恢复，请稍后再试！");
  EXPECT_EQ(DumpDatabase(db), before);
  other.Release();
}

// A backup only reads: it is written beside another program's open change, without
// waiting for its lock, holds the file as it was committed, and that program's commit goes
// through once the backup has ended.
TEST_F(BackupTest, ABackupReadsBesideAnotherProgramsChange) {
  const std::string committed = DumpDatabase(db);
  testfaults::OtherProgram other(path);
  ASSERT_EQ(other.Run("functions"), "ok");
  ASSERT_EQ(other.Run("BEGIN IMMEDIATE"), "ok");
  ASSERT_EQ(other.Run("INSERT INTO Amounts(nNo,fAmt,sNote) VALUES (500, 0, 'other')"), "ok");
  int waits = 0;
  CQvDatabase::LockWaitHook() = [&waits](bool waiting) { waits += waiting ? 1 : 0; };
  db.SetBusyTimeout(300);
  const std::string archive = dir.File("2026.bmd.bak");
  const bool made = Backup(archive);
  CQvDatabase::LockWaitHook() = nullptr;
  ASSERT_TRUE(made) << services.LastMessage();
  EXPECT_EQ(waits, 0) << "the backup waited for the other program's lock";
  EXPECT_EQ(other.Run("COMMIT"), "ok");

  CQvDatabase restored;
  ASSERT_TRUE(CreateDatabase(&restored, dir.File("restored.db")));
  CQvMDBBak set(&restored, Identity());
  set.SetSchema([this](CQvDatabase& d) { app.CreateYearTables(d); });
  ASSERT_TRUE(set.RestoreFromFile(archive, RestoreMode::Scratch)) << services.LastMessage();
  EXPECT_EQ(DumpDatabase(restored), committed);
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From Amounts Where nNo=500"), 1);
}

TEST_F(BackupTest, BackupRefusesColumnsItCannotCarryAndKeepsTheOldArchive) {
  const std::string archive = dir.File("2026.bmd.bak");
  WriteAll(archive, "old archive");
  db.Execute("CREATE TABLE Dated(d DateTime)");
  EXPECT_FALSE(Backup(archive));
  EXPECT_EQ(services.OnlyMessage(), "Dated表中有无效的栏，备份失败！");
  EXPECT_EQ(ReadAll(archive), "old archive");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

TEST_F(BackupTest, TextsTheFormatCannotHoldAreCountedInAWarning) {
  db.Execute("Insert Into Amounts(nNo,fAmt,sNote) Values(?,?,?)", {9, 1.5, "笑\U0001F600"});
  db.Execute("Insert Into Amounts(nNo,fAmt,sNote) Values(?,?,?)", {10, 1.5, "€"});  // GBK has no euro sign
  const std::string archive = dir.File("2026.bmd.bak");
  ASSERT_TRUE(Backup(archive));
  EXPECT_EQ(services.OnlyMessage(), "备份件“" + archive +
                                        "”已写成，但其中有2个文本含有备份件无法保存的字符，这些字符已写成“?”（表：Amounts）。");
}

/*
 * Follows a report document through its life: its title, when it counts as modified, the question
 * asked on closing, and saving and opening as a file or in a database. The document reaches the
 * user through hooks and message services, which the tests replace with prepared answers and a
 * record of what was shown. Fields are often set directly to reach a state quickly, and saved
 * reports are read back by a second object to prove what was written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "report/bb_tables.h"
#include "report/cell_parts.h"
#include "report/qvbb_doc.h"
#include "report_window_fixture.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "temp_dir.h"

namespace {

using qvbb::ReportStorage;

// Without further arguments this is a new report: number -1 and an empty path mean that it has no
// place in the database or on disk yet.
CQvbbDoc Doc(ReportStorage storage, int number = -1, const std::string& path = {}) {
  CQvbbDoc doc;
  doc.storage = storage;
  doc.number = number;
  doc.reportPath = path;
  doc.report = rw::Grid(3, 3);
  doc.report.sNa = "资产表";
  return doc;
}

TEST(QvbbDoc, TitlesByStorage) {
  CQvbbDoc db = Doc(ReportStorage::Database);
  // The title is worked out when SetPathName runs, so the test calls it again after each group of
  // field changes.
  db.SetPathName();
  EXPECT_EQ(db.GetTitle(), "新报表");
  db.number = 12;
  db.SetPathName();
  EXPECT_EQ(db.GetTitle(), "(12)资产表");
  db.subTable = true;
  db.subNumber = "2\\1";
  db.SetPathName();
  EXPECT_EQ(db.GetTitle(), "(12)资产表\\2\\1");

  CQvbbDoc file = Doc(ReportStorage::File);
  file.SetPathName();
  EXPECT_EQ(file.GetTitle(), "新报表文件");
  file.reportPath = "/r/2024/月报.QVN";
  file.SetPathName();
  EXPECT_EQ(file.GetTitle(), "月报.QVN");
  EXPECT_EQ(file.GetPathName(), "/r/2024/月报.QVN");

  // Longer than 30 GBK bytes: the first 28 without a half character, then "...".
  db.SetTitle("(1)" + std::string(25, 'x') + "表格");  // 3 + 25 + 4 = 32 bytes
  // "(1)" and the 25 letters fill the 28 bytes that are kept, so both Chinese characters go. With
  // the dots the title has 31 bytes; the limit of 30 decides whether to cut, not how long the
  // result may be.
  EXPECT_EQ(db.GetTitle(), "(1)" + std::string(25, 'x') + "...");
  // Exactly 30 bytes is not too long, so nothing is cut.
  db.SetTitle(std::string(30, 'y'));
  EXPECT_EQ(db.GetTitle(), std::string(30, 'y'));
}

TEST(QvbbDoc, WhatCountsAsModified) {
  CQvbbDoc doc = Doc(ReportStorage::File, -1, "/tmp/x.QVN");
  EXPECT_FALSE(doc.IsModified());
  doc.MarkSettingsChanged();
  EXPECT_TRUE(doc.IsModified());
  // The flag hides the change without clearing it.
  doc.readOnly = true;
  EXPECT_FALSE(doc.IsModified());  // read-only: never
  EXPECT_FALSE(doc.CanSave());
  doc.readOnly = false;
  // The mark from MarkSettingsChanged is still set, yet a report without cells does not count as
  // modified.
  doc.report = CQvbbData();
  EXPECT_FALSE(doc.IsModified());  // an empty grid: never
  CQvbbDoc fresh = Doc(ReportStorage::Database);
  EXPECT_TRUE(fresh.IsModified());  // never saved
  CQvbbDoc shaped = Doc(ReportStorage::File, -1, "/tmp/x.QVN");
  // A recorded row or column change is enough by itself, without a settings mark.
  shaped.structureChanges.push_back({1, 0, 1, 0});
  EXPECT_TRUE(shaped.IsModified());
}

TEST(QvbbDoc, SaveQuestionTexts) {
  struct Case {
    std::function<void(CQvbbDoc&)> setup;
    std::string question;
  } cases[] = {
      {[](CQvbbDoc& d) { d.storage = ReportStorage::Database; }, "新建报表存盘吗？"},
      {[](CQvbbDoc& d) { d.storage = ReportStorage::Database, d.number = 7, d.MarkSettingsChanged(); },
       "当前报表：\n\n  (7)资产表\n\n    已被改变，存盘吗？"},
      {[](CQvbbDoc& d) {
         d.storage = ReportStorage::Database, d.number = 7, d.subTable = true, d.subNumber = "3";
         d.structureChanges.push_back({0, 1, 0, 1});
       },
       "当前报表：\n\n  (7)资产表\\3\n\n    的行栏数已被改变，存盘吗？"},
      {[](CQvbbDoc&) {}, "新建报表存盘吗？"},
      // A sub-table of the year file switched to files, before its first file: not new.
      {[](CQvbbDoc& d) { d.number = 1, d.subTable = true, d.subNumber = "1", d.editState = 3; },
       "当前报表：\n\n  (1)资产表\\1\n\n    已被改变，存盘吗？"},
      {[](CQvbbDoc& d) { d.reportPath = "/r/a.QVN", d.MarkSettingsChanged(); },
       "当前报表：\n\n  /r/a.QVN\n\n    已被改变，存盘吗？"},
      {[](CQvbbDoc& d) { d.reportPath = "/r/a.QVN", d.structureChanges.push_back({0, 1, 0, 1}); },
       "当前报表：\n\n  /r/a.QVN\n\n    的行栏数已被改变，存盘吗？"},
      {[](CQvbbDoc& d) { d.reportPath = "/r/a.QVN", d.subTable = true, d.subTablePath = "/r/a.BSJ", d.counters[0] = 1; },
       "当前报表：\n\n  /r/a.QVN\n  /r/a.BSJ\n\n    已被改变，存盘吗？"},
  };
  for (const Case& c : cases) {
    // The cases start from a new file report without a path. The setup that does nothing therefore
    // tests the question for a new report.
    CQvbbDoc doc = Doc(ReportStorage::File);
    c.setup(doc);
    ScriptedServices services;
    // The answer has to be queued before SaveModified asks. The services object is made anew for
    // each case, so one shown message means one question.
    services.QueueAnswer(Answer::Cancel);
    EXPECT_FALSE(doc.SaveModified());  // Cancel keeps the window
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].text, c.question);
  }
  // An unchanged document closes without a question; No closes without saving.
  ScriptedServices services;
  CQvbbDoc unchanged = Doc(ReportStorage::File, -1, "/r/a.QVN");
  EXPECT_TRUE(unchanged.SaveModified());
  CQvbbDoc changed = Doc(ReportStorage::File, -1, "/r/a.QVN");
  changed.MarkSettingsChanged();
  services.QueueAnswer(Answer::No);
  EXPECT_TRUE(changed.SaveModified());
  // One message for both documents: the changed one asked, the unchanged one did not.
  EXPECT_EQ(services.shown.size(), 1u);
}

TEST(QvbbDoc, FileSavesWriteTheReportAndAskForANameWhenNeeded) {
  ScriptedServices services;
  TempDir dir;
  const std::string path = dir.File("月报.QVN");
  CQvbbDoc doc = Doc(ReportStorage::File);
  int asked = 0;
  // Stands in for the file dialog. It counts its calls, so the test can tell a save that asked
  // from a save in place.
  doc.hooks.chooseSaveFile = [&](const QvbbDocHooks::SaveFileRefusal&) -> std::optional<std::string> {
    return ++asked, path;
  };
  rw::Put(doc.report, 1, 1, "收入");
  ASSERT_TRUE(doc.DoFileSave());  // a new report asks for its file
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetTitle(), "月报.QVN");
  CQvbbData back;
  ASSERT_TRUE(back.ReadFile(path, false));
  EXPECT_EQ(back.CellText(1, 1), "收入");

  doc.MarkSettingsChanged();
  ASSERT_TRUE(doc.DoFileSave());  // a writable file is saved in place
  EXPECT_EQ(asked, 1);

  // A file made read-only asks for a new name; cancelling keeps the report changed.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  doc.MarkSettingsChanged();
  // An empty result is a cancelled dialog. The save then fails and the document has to stay
  // modified, or the change would be lost without a question.
  doc.hooks.chooseSaveFile = [&](const QvbbDocHooks::SaveFileRefusal&) -> std::optional<std::string> {
    return ++asked, std::nullopt;
  };
  EXPECT_FALSE(doc.DoFileSave());
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(doc.IsModified());
  // Windows does not delete a read-only file, so the file is made writable again before the folder
  // is cleared away.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

TEST(QvbbDoc, ASaveAfterRowChangesNamesADamagedSubTableAndSavesTheReport) {
  ScriptedServices services;
  TempDir dir;
  const std::string path = dir.File("月报.QVN");
  CQvbbDoc doc = Doc(ReportStorage::File, -1, path);
  ASSERT_TRUE(doc.report.WriteFile(path));
  { std::ofstream(dir.File("月报.BSJ")) << "x"; }
  // The entry records the change for the save, while InsertColumns below changes the grid itself.
  // The test needs both: the record leads the save to the sub-table, and the grid shows the fourth
  // column.
  doc.structureChanges.push_back({1, 0, 1, 0});  // a column was inserted
  doc.InsertColumns(1, 1);
  EXPECT_TRUE(doc.DoFileSave());
  // The sub-table has the report's name with the ending .BSJ. Its single byte cannot be read as a
  // table, which the user is told by file name.
  EXPECT_EQ(services.OnlyMessage(), dir.File("月报.BSJ") + "\n\n无法读出该表的数据！");
  // The damaged sub-table does not stop the save: the report itself is written with 4 columns
  // instead of 3 and counts as unmodified.
  EXPECT_FALSE(doc.IsModified());
  CQvbbData back;
  ASSERT_TRUE(back.ReadFile(path, false));
  EXPECT_EQ(back.nColNum, 4);
}

TEST(QvbbDoc, OpeningRefusesUnknownFilesAndStartsNewReports) {
  TempDir dir;
  // Neither file is created, so the name decides. A .BSJ file is a sub-table and needs its main
  // report, and .txt is no report ending.
  struct Case {
    std::string file;
    std::string message;
  } cases[] = {
      {"a.BSJ", "\n\n无母表文件!"},
      {"a.txt", "\n\n该文件名无效!"},
  };
  for (const Case& c : cases) {
    ScriptedServices services;
    CQvbbDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(dir.File(c.file)));
    EXPECT_EQ(services.OnlyMessage(), dir.File(c.file) + c.message);
  }
  // A protected report file without anyone to ask for its password stays closed.
  ScriptedServices services;
  CQvbbData protectedReport = rw::Grid(2, 2);
  // The password is set before writing, so the file on disk is protected. The document opened next
  // has no hook that could supply it.
  protectedReport.sWritePsd = "secret";
  ASSERT_TRUE(protectedReport.WriteFile(dir.File("p.QVN")));
  CQvbbDoc doc;
  EXPECT_FALSE(doc.OnOpenDocument(dir.File("p.QVN")));
  // A path that does not exist yet is a new report.
  CQvbbDoc fresh;
  EXPECT_TRUE(fresh.OnOpenDocument(dir.File("new.QVN")));
}

// Gives each test a new year database that lacks the report tables. A test that saves successfully
// creates them first; the one about a failing save leaves them out on purpose. Documents made here
// reach the database through a hook and report catalogue changes back to the fixture, so they must
// not outlive it.
class QvbbDocDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    // The password list is put in place before the database is created.
    passwords_.emplace(DbPasswordList{"cur-pw", "old-pw", "legacy-pw"});
    ASSERT_TRUE(CreateDatabase(&db_, dir_.File("2024.bmd")));
    db_.Execute("CREATE TABLE QVVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
  }
  CQvbbDoc DatabaseDoc() {
    CQvbbDoc doc = Doc(ReportStorage::Database);
    doc.hooks.database = [this] { return &db_; };
    doc.hooks.catalogueChanged = [this](int n, const std::string&) { selected_ = n; };
    return doc;
  }
  // Members are destroyed in reverse order: the database goes first, then its folder, and the
  // passwords last. Moving db_ above the other two would turn that round.
  std::optional<ScopedDbPasswords> passwords_;
  TempDir dir_;
  CQvDatabase db_;
  // Number of the report last announced through catalogueChanged; -1 until then.
  int selected_ = -1;
};

TEST_F(QvbbDocDatabase, ANewReportAsksForItsNumberAndNameThenSavesAndReopens) {
  qvbb::CreateReportTables(db_);
  ScriptedServices services;
  CQvbbDoc doc = DatabaseDoc();
  rw::Put(doc.report, 0, 0, "项目");
  // Plays the dialog for a new report: it fills in number and name through the references and
  // returns true to go on.
  doc.hooks.askNewReport = [](int& number, std::string& name, std::string&) {
    number = 5;
    name = "收支表";
    return true;
  };
  ASSERT_TRUE(doc.DoFileSave()) << services.LastMessage();
  EXPECT_EQ(doc.GetTitle(), "(5)收支表");
  EXPECT_EQ(selected_, 5);
  EXPECT_FALSE(doc.IsModified());

  // A second document given nothing but the number, so what it shows after opening comes from the
  // database.
  CQvbbDoc again = DatabaseDoc();
  again.number = 5;
  ASSERT_TRUE(again.OnOpenDocument(""));
  EXPECT_EQ(qvbb::PartOf(again.report.CellText(0, 0), 0), "项目");
  // Both documents started with another name, so this one can only have come from the dialog by
  // way of the database.
  EXPECT_EQ(again.report.sNa, "收支表");
}

TEST_F(QvbbDocDatabase, AFailedSaveIsShownAndKeepsTheReportChanged) {
  // No report tables: the engine refuses the save.
  ScriptedServices services;
  CQvbbDoc doc = DatabaseDoc();
  doc.hooks.askNewReport = [](int& number, std::string& name, std::string&) {
    number = 5;
    name = "收支表";
    return true;
  };
  EXPECT_FALSE(doc.DoFileSave());
  ASSERT_FALSE(services.shown.empty());
  EXPECT_NE(services.LastMessage(), "");
  EXPECT_TRUE(doc.IsModified());
  // The number typed in the dialog is not kept after a failed save. The report still counts as
  // new.
  EXPECT_EQ(doc.number, -1);
  // Yes leads to another save, which fails for the same reason. SaveModified then returns false,
  // so closing cannot throw the report away.
  services.QueueAnswer(Answer::Yes);
  EXPECT_FALSE(doc.SaveModified());  // the window stays open
}

}  // namespace

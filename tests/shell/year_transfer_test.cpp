// The year-end transfer: the source year, the items with their icons, the carry-over
// and its log row.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/table_copy.h"
#include "identity_app.h"
#include "other_program.h"
#include "scripted_services.h"
#include "shell/year_transfer.h"
#include "stopping_person.h"
#include "stub_module.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A module with one item (its accounts) that carries table Accounts over.
struct AccountsModule : StubModule {
  AccountsModule() : StubModule(12, "预算") { items.push_back({101, "科目", "Accounts"}); }
  void OpenTables(CQvDatabase& db) override {
    if (!TableExists(&db, "Accounts")) db.Execute("CREATE TABLE Accounts(KNO CHAR(20),NA CHAR(40))");
  }
  void CopyToYearFile(int kind, int item, CQvDatabase& source, CQvDatabase& target,
                      const ProgressCallback* progress) override {
    if (kind == 1 && item == 1) CopyTable(&source, &target, "Accounts", [&](const std::string&) {
      if (progress) progress->Step();
    });
    if (failing) target.Execute("Insert Into NoSuchTable(x) Values(1)");
  }
  bool failing = false;
};

}  // namespace

class YearTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module = static_cast<AccountsModule*>(app.CreateModule(std::make_unique<AccountsModule>()));
    ASSERT_TRUE(app.MakeYearFile(dir.File("2025.bmd"), 2025));
    ASSERT_TRUE(app.MakeYearFile(dir.File("2026.bmd"), 2026));
    ASSERT_TRUE(OpenDatabase(&source, dir.File("2025.bmd")));
    ASSERT_TRUE(OpenDatabase(&target, dir.File("2026.bmd")));
    source.Execute("Insert Into Accounts(KNO,NA) Values('101','现金')");
  }

  ScriptedServices services;
  TempDir dir;
  BudgetIdentityApp app;
  AccountsModule* module = nullptr;
  CQvDatabase source, target;
};

TEST_F(YearTransferTest, TheNearestEarlierYearWithinTenYears) {
  const std::string folder = dir.Path().string();
  auto any = [](const std::string&) { return true; };
  fs::remove(dir.File("2025.bmd"));
  std::ofstream(dir.File("2024.bmd")) << "x";
  EXPECT_EQ(FindTransferSource(folder, 2026, "bmd", any), dir.File("2024.bmd"));
  // A file that does not open as a year file of this program is passed over.
  std::ofstream(dir.File("2023.bmd")) << "x";
  EXPECT_EQ(FindTransferSource(folder, 2026, "bmd", [&](const std::string& p) { return p != dir.File("2024.bmd"); }),
            dir.File("2023.bmd"));
  // Eleven years back is too far.
  for (const char* name : {"2024.bmd", "2023.bmd"}) fs::remove(dir.File(name));
  std::ofstream(dir.File("2015.bmd")) << "x";
  EXPECT_EQ(FindTransferSource(folder, 2026, "bmd", any), "");
  std::ofstream(dir.File("2016.bmd")) << "x";
  EXPECT_EQ(FindTransferSource(folder, 2026, "bmd", any), dir.File("2016.bmd"));
}

TEST_F(YearTransferTest, ItemsShowWhetherTheTargetHasTheirData) {
  std::vector<TransferItem> items = ListTransferItems(app, target);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].code, 12101);
  EXPECT_EQ(items[0].caption, "科目");
  EXPECT_EQ(items[0].icon, kTransferEmptyIcon);
  EXPECT_EQ(kTransferEmptyIcon, 612);

  std::vector<std::string> notes;
  int steps = 0;
  ProgressCallback progress;
  progress.step = [&] { ++steps; };
  ASSERT_TRUE(RunYearTransfer(app, source, target, {12101}, 2025, 2026, &progress,
                              [&](const std::string& note) { notes.push_back(note); }));
  EXPECT_EQ(services.OnlyMessage(), "结转完毕！");
  EXPECT_EQ(notes, std::vector<std::string>{"转账：2025到2026"});
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(SqlString(&target, "Select Max(NA) From Accounts"), "现金");
  items = ListTransferItems(app, target);
  EXPECT_EQ(items[0].icon, kTransferFilledIcon);
  EXPECT_EQ(kTransferFilledIcon, 613);
}

TEST_F(YearTransferTest, NothingChosenOrAFailingItem) {
  std::vector<std::string> notes;
  auto log = [&](const std::string& note) { notes.push_back(note); };
  EXPECT_FALSE(RunYearTransfer(app, source, target, {}, 2025, 2026, nullptr, log));
  EXPECT_EQ(services.OnlyMessage(), "未选择结转项目！");
  EXPECT_TRUE(notes.empty());

  // An item the module cannot finish leaves nothing of itself behind.
  module->failing = true;
  services.Clear();
  EXPECT_TRUE(RunYearTransfer(app, source, target, {12101}, 2025, 2026, nullptr, log));
  ASSERT_EQ(services.shown.size(), 2u);
  EXPECT_EQ(services.shown[0].text.rfind("结转“科目”失败，该项没有结转任何数据！", 0), 0u);
  EXPECT_EQ(services.shown[1].text, "结转完毕！");
  EXPECT_EQ(SqlLong(&target, "Select Count(*) From Accounts"), 0);
  EXPECT_EQ(notes.size(), 1u);
}

// The person stops the wait for another program that writes the new year file: the
// transfer ends at that item with one message that nothing of it was written, as
// information; the items after it are not tried (no second wait), "结转完毕！" is not said.
TEST_F(YearTransferTest, AStoppedWaitEndsTheTransferAtItsItem) {
  module->items.push_back({102, "科目二", "Accounts"});
  std::vector<std::string> notes;
  testfaults::OtherProgram other(dir.File("2026.bmd"));
  ASSERT_EQ(other.Run("BEGIN IMMEDIATE"), "ok");
  {
    testfaults::StoppingPerson person;
    EXPECT_FALSE(RunYearTransfer(app, source, target, {12101, 12102}, 2025, 2026, nullptr,
                                 [&](const std::string& note) { notes.push_back(note); }));
    EXPECT_EQ(person.Stops(), 1);
  }
  ASSERT_EQ(services.shown.size(), 1u);
  EXPECT_EQ(services.shown[0].text, "结转“科目”：操作已取消，修改没有写入。");
  EXPECT_EQ(services.shown[0].icon, MessageIcon::Information);
  ASSERT_EQ(other.Run("ROLLBACK"), "ok");
  EXPECT_EQ(SqlLong(&target, "Select Count(*) From Accounts"), 0);
  EXPECT_EQ(notes.size(), 1u);
}

/*
 * Checks how the application object passes a request along its modules and combines their answers.
 * Stub modules write each call into one shared list, so a test sees both who was asked and in what
 * order. Depending on the request, the walk reaches every module, ends at the first refusal or the
 * first non-zero answer, or merges lists in which the earliest entry of a code wins. The last
 * tests cover tab labels kept per program version and the lifetime of the global application
 * object.
 */
#include <gtest/gtest.h>

#include "formula/caculate.h"

#include "foundation/db/qv_database.h"
#include "shell/module_list.h"
#include "shell/qv_app.h"
#include "../foundation/settings_fixture.h"
#include "stub_module.h"

namespace {

// The program's three modules in their registration order.
struct ThreeModules : ::testing::Test {
  // Shared by the three stubs and declared before app, so it outlives the modules that hold its
  // address.
  std::vector<std::string> calls;
  CQvApp app;
  StubModule* budget = nullptr;
  StubModule* report = nullptr;
  StubModule* treasury = nullptr;

  // The ids 12, 3, 1 are not in ascending order, so a walk sorted by id would show up at once in
  // the expected lists.
  void SetUp() override {
    budget = Add(12, "预算");
    report = Add(3, "报表");
    treasury = Add(1, "国库");
  }
  StubModule* Add(int id, const char* label) {
    // The application takes over the module, and the returned pointer stays usable while app
    // lives. The cast is sound because the object was made as a StubModule on this very line.
    return static_cast<StubModule*>(app.CreateModule(std::make_unique<StubModule>(id, label, &calls)));
  }
  std::vector<int> Ids() const {
    std::vector<int> ids;
    app.Modules().ForEach([&](CQvDataType& m) { ids.push_back(m.GetModuleId()); });
    return ids;
  }
};

TEST_F(ThreeModules, RegistrationOrderAndLookup) {
  EXPECT_EQ(Ids(), (std::vector<int>{12, 3, 1}));
  EXPECT_EQ(&GetApp(), &app);
  EXPECT_EQ(app.FindDataType(3), report);
  EXPECT_EQ(app.FindDataType(7), nullptr);
  EXPECT_EQ(app.Modules().At(0), budget);
  EXPECT_EQ(app.Modules().At(2), treasury);
  // A position outside the list gives a null pointer on either side, so callers must test the
  // result.
  EXPECT_EQ(app.Modules().At(-1), nullptr);
  EXPECT_EQ(app.Modules().At(3), nullptr);
  EXPECT_EQ(app.Templates().size(), 3u);

  // A module that never registers is not listed (and is deleted again); a module
  // registering twice is listed once.
  auto silent = std::make_unique<StubModule>(9, "x");
  // Registration happens inside CreateModule. A module that registers nothing is refused with a
  // null pointer, so callers must not use the result untested.
  silent->registers = false;
  EXPECT_EQ(app.CreateModule(std::move(silent)), nullptr);
  struct Twice : StubModule {
    using StubModule::StubModule;
    // The number of RegisterTemplate calls must not matter: module 8 has to appear once in the id
    // list although it registers two templates.
    void RegisterTemplates() override {
      RegisterTemplate(nullptr);
      RegisterTemplate(nullptr);
    }
  };
  EXPECT_NE(app.CreateModule(std::make_unique<Twice>(8, "y")), nullptr);
  EXPECT_EQ(Ids(), (std::vector<int>{12, 3, 1, 8}));
}

TEST_F(ThreeModules, AllAnswer) {
  app.ApplyPeriodChange(3, "20070305", "20070301");
  app.NotifyModules(2, "t");
  // The first request passes through all three modules before the second begins.
  EXPECT_EQ(calls, (std::vector<std::string>{"12 apply 3 20070305 20070301", "3 apply 3 20070305 20070301",
                                             "1 apply 3 20070305 20070301", "12 notify 2 t", "3 notify 2 t",
                                             "1 notify 2 t"}));
}

TEST_F(ThreeModules, FirstFalseRefuses) {
  EXPECT_TRUE(app.CheckPeriodChange(1, "20070101", "20070102"));
  EXPECT_EQ(calls.size(), 3u);
  calls.clear();
  // The module in the middle refuses, so the walk must end there: 12 and 3 are asked and 1 is not.
  report->periodAnswer = false;
  EXPECT_FALSE(app.CheckPeriodChange(1, "20070101", "20070102"));
  EXPECT_EQ(calls, (std::vector<std::string>{"12 check", "3 check"}));
}

TEST_F(ThreeModules, FirstNonZeroWins) {
  CCaculate calc;
  CCaculate* evaluator = &calc;
  std::string result;
  int type = 0;
  // Zero means that the module does not know the function, so all three are asked and the total
  // answer is 0 as well.
  EXPECT_EQ(app.CallModuleFunction(*evaluator, "f", "", result, type), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"12 eval f", "3 eval f", "1 eval f"}));
  calls.clear();
  // A negative answer ends the walk just as a positive one does. The report's -1 wins and the
  // treasury's 1 is not reached, so the result text is the report's.
  report->functionAnswer = -1;
  treasury->functionAnswer = 1;
  EXPECT_EQ(app.CallModuleFunction(*evaluator, "g", "", result, type), -1);
  EXPECT_EQ(result, "报表");
  EXPECT_EQ(calls, (std::vector<std::string>{"12 eval g", "3 eval g"}));
}

TEST_F(ThreeModules, TheFirstModuleKnowingACommandAnswersItsState) {
  report->ownCommand = 500;
  treasury->ownCommand = 500;
  // For a command that a module knows, the answer here is 1 with false and 0 with true. It is -1
  // when none of them knows it, so the result must not be read as a plain truth value.
  EXPECT_EQ(app.ModuleCommandState(500, false), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"12 state 500", "3 state 500"}));
  EXPECT_EQ(app.ModuleCommandState(500, true), 0);
  calls.clear();
  EXPECT_EQ(app.ModuleCommandState(501, false), -1);
  EXPECT_EQ(calls, (std::vector<std::string>{"12 state 501", "3 state 501", "1 state 501"}));
}

TEST(ModuleList, FirstTrueEnds) {
  CQvModuleList list;
  for (int id : {5, 6, 7}) list.Add(std::make_unique<StubModule>(id, "m"));
  std::vector<int> asked;
  // Empties the record before each walk, so that asked holds the modules of the latest call alone.
  auto ask = [&](int yes) {
    asked.clear();
    return list.FirstTrue([&](CQvDataType& m) {
      asked.push_back(m.GetModuleId());
      return m.GetModuleId() == yes;
    });
  };
  EXPECT_TRUE(ask(6));
  EXPECT_EQ(asked, (std::vector<int>{5, 6}));
  EXPECT_FALSE(ask(9));
  EXPECT_EQ(asked, (std::vector<int>{5, 6, 7}));
}

TEST(ModuleList, DeletesModulesInListOrder) {
  std::vector<int> deleted;
  struct Tracked : CQvDataType {
    Tracked(int id, std::vector<int>& log) : log_(log) { moduleId_ = id; }
    // The id is still readable here because the base part is destroyed after this body has run.
    ~Tracked() override { log_.push_back(moduleId_); }
    std::vector<int>& log_;
  };
  {
    CQvModuleList list;
    for (int id : {12, 3, 1}) list.Add(std::make_unique<Tracked>(id, deleted));
  }
  // The inner block ends the list before this check. The expected order is that of adding, the
  // reverse of how local objects go away.
  EXPECT_EQ(deleted, (std::vector<int>{12, 3, 1}));
}

TEST_F(ThreeModules, RightListMergesGlobalRightsOnly) {
  // Global rights carry their full code and are merged: 0006 is already in the framework's list
  // and keeps its name there, and 0141 keeps the budget's name.
  budget->globalRights = {{"0006", "again"}, {"0141", "报出"}};
  report->globalRights = {{"0141", "dup"}};
  // A module's own rights get its two-digit id in front, 12 and 71 giving 1271, 1 and 31 giving
  // 0131. They are not merged, so the repeated 71 appears twice.
  budget->rights = {{"71", "拷贝"}, {"71", "拷贝2"}};
  treasury->rights = {{"31", "折旧"}};
  // The lists are filled anew: the old entry must be gone, or codes and names would no longer
  // match by position.
  std::vector<std::string> codes{"stale"}, names;
  app.ListRights(codes, names);
  EXPECT_EQ(codes, (std::vector<std::string>{"0001", "0006", "0003", "0004", "0005", "0007", "0012", "0141",
                                             "1271", "1271", "0131"}));
  ASSERT_EQ(names.size(), codes.size());
  EXPECT_EQ(names[1], "数据备份");
  EXPECT_EQ(names[7], "报出");
}

TEST_F(ThreeModules, SharedDataItemListedOnce) {
  budget->items = {{0, "预算表", "A B"}, {101, "外币汇率", "Wbr"}};
  report->items = {{0, "报表表样", "bbInfo bbInfo1"}};
  treasury->items = {{100, "外币科目", "Wbt"}, {101, "外币汇率", "Wbr"}, {201, "other", "X"}};
  std::vector<int> numbers;
  std::vector<std::string> captions, tables;
  app.ListDataItems(numbers, captions, tables);
  // A number is module id * 1000 + item, so budget item 101 becomes 12101. The treasury's item 101
  // has the same caption and table and is left out, as the budget came first. Its item 201 is not
  // listed either.
  EXPECT_EQ(numbers, (std::vector<int>{12000, 12101, 3000, 1100}));
  EXPECT_EQ(tables, (std::vector<std::string>{"A B", "Wbr", "bbInfo bbInfo1", "Wbt"}));

  CQvDatabase source, target;  // the stubs never open them
  // The number is taken apart again: 12101 leads to module 12 and item 101, which the stub notes
  // as 1 1. 7000 names module 7, which is not there, so the copy fails without a call.
  EXPECT_TRUE(app.CopyDataItem(12101, source, target, nullptr));
  EXPECT_TRUE(app.CopyDataItem(3000, source, target, nullptr));
  EXPECT_FALSE(app.CopyDataItem(7000, source, target, nullptr));
  EXPECT_EQ(calls, (std::vector<std::string>{"12 copy 1 1", "3 copy 0 0"}));
}

TEST_F(ThreeModules, SystemOperationsKeepFirstOfEachCode) {
  budget->systemOperations = {{29, "dup"}, {40, "a"}};
  treasury->systemOperations = {{40, "b"}, {41, "c"}};
  std::vector<int> codes;
  std::vector<std::string> names;
  app.ListSystemOperations(codes, names);
  // The framework has 22 operations of its own, and codes 40 and 41 make 24. The budget's 29 is
  // dropped because the framework already has that code, and the treasury's 40 because the budget
  // came first.
  ASSERT_EQ(codes.size(), 24u);
  EXPECT_EQ(codes.front(), 0);
  EXPECT_EQ(codes[21], 29);
  EXPECT_EQ(names[21], "导出文档");
  EXPECT_EQ(codes[22], 40);
  EXPECT_EQ(names[22], "a");
  EXPECT_EQ(codes[23], 41);
}

TEST_F(ThreeModules, InterfaceFormatTextsJoined) {
  budget->interfaceText = "A;";
  treasury->interfaceText = "C;";
  EXPECT_EQ(app.GetInterfaceFormatText(), "A;C;");
}

struct TabLabels : FreshUserFolders {};

TEST_F(TabLabels, StoredLabelOfTheVersionReplacesBuiltInOne) {
  struct LabelApp : CQvApp {
    // Both names go into the settings key, so a label saved under one version is not seen by
    // another.
    explicit LabelApp(const char* version) { versionName_ = version; internalName_ = "Qvbm"; }
  };
  {
    // The block ends this application before the next one starts, so the label found later can
    // come from the stored settings alone.
    LabelApp app("A4.6");
    EXPECT_EQ(app.TabLabelKey(), "Software\\RoZuziv\\Qvbm\\A4.6");
    auto* report = app.CreateModule(std::make_unique<StubModule>(3, "报表"));
    report->SetLabel("我的报表");
    report->SaveTabLabel();
  }
  LabelApp same("A4.6");
  EXPECT_EQ(same.CreateModule(std::make_unique<StubModule>(3, "报表"))->GetLabel(), "我的报表");
  EXPECT_EQ(same.CreateModule(std::make_unique<StubModule>(12, "预算"))->GetLabel(), "预算");
  LabelApp next("A4.7");
  // A4.7 has its own key with nothing stored under it, so the built-in label stands.
  EXPECT_EQ(next.CreateModule(std::make_unique<StubModule>(3, "报表"))->GetLabel(), "报表");
}

TEST(AppObject, VersionStampAndApplicationLifetime) {
  EXPECT_FALSE(HasApp());
  EXPECT_THROW(GetApp(), std::logic_error);
  // With no application object the question is answered with false, whereas GetApp throws.
  EXPECT_FALSE(HasRight("0001"));
  struct Budget : CQvApp {
    int GetMinorVersion() const override { return CQvApp::GetMinorVersion() + 30; }
  } app;
  // The stamp asks the virtual GetMinorVersion, so the derived class shows 18 + 30 = 48 while the
  // plain class shows 18.
  EXPECT_EQ(app.GetVersionStamp(), "7   48");
  EXPECT_EQ(CQvApp().GetVersionStamp(), "7   18");
  EXPECT_EQ(&GetApp(), &app);  // a second object going away gives the first one back
}

}  // namespace

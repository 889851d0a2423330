/*
 * Takes CBudgetApp through its start order, TakeIdentity and then CreateModules, and checks what
 * the rest of the program can read from it afterwards. The modules reach variable tables and
 * formulas through state outside the application object, so a table or a formula needs no pointer
 * to it but finds something only while an application is alive. Command tests vary two inputs, the
 * year database and the rights text, and read BudgetCommandState after a change. The year database
 * belongs to the test; the application only holds a pointer to it.
 */
#include <gtest/gtest.h>

#include "accounting/zw_data_type.h"
#include "budget/budget_app.h"
#include "formula/caculate_child.h"
#include "formula/formula_environment.h"
#include "formula/var_table.h"
#include "report/bb_data_type.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "temp_dir.h"
#include "foundation/qv_reg_key.h"
#include "shell/right_codes.h"

TEST(BudgetIdentity, TextsAfterTheVersionStep) {
  CBudgetApp app;
  app.TakeIdentity();
  EXPECT_EQ(app.GetProductNumber(), 26);
  EXPECT_EQ(app.GetVersionName(), "A4.6");
  EXPECT_EQ(app.GetLongVersion(), "A4.6.48");
  EXPECT_EQ(app.GetDataFileExtension(), "bmd");
  EXPECT_EQ(app.GetDataFileKind(), "Quvane部门预算数据文件");
  EXPECT_EQ(app.GetInternalName(), "Qvbm");
  EXPECT_EQ(app.GetTitle(), "Quvane部门预算软件");
  EXPECT_EQ(app.GetMinorVersion(), 48);
}

TEST(BudgetModules, RegisteredInTabOrderAndTheLastTabGoes) {
  CBudgetApp app;
  app.TakeIdentity();
  app.CreateModules();
  ASSERT_EQ(app.Modules().Count(), 3u);
  const int ids[] = {12, 3, 1};
  const char* labels[] = {"预算", "报表", "国库"};
  const int icons[] = {319, 304, 309};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(app.Modules().At(i)->GetModuleId(), ids[i]);
    EXPECT_EQ(app.Modules().At(i)->GetLabel(), labels[i]);
    EXPECT_EQ(app.Modules().At(i)->GetIconId(), icons[i]);
  }
  EXPECT_EQ(app.RemovedTabIndex(), 2);
  // The treasury module stays registered and is found by its id; it is the live
  // accounting descriptor, whose default variables the variable tables ask for.
  EXPECT_EQ(app.FindDataType(1), app.Modules().At(2));
  EXPECT_NE(dynamic_cast<CZwDataType*>(app.FindDataType(1)), nullptr);
  // The first argument is the id of the module whose defaults are wanted, the second the set
  // number. The table is not handed the application, so app has to be alive when SetDefaults runs.
  CQvVarTable accounting(1, 0);
  accounting.SetDefaults();
  EXPECT_EQ(accounting.Count(), 3);
  // The report module's defaults arrive through the same provider (no year file: no BmYs).
  CQvVarTable report(3, 5);
  report.SetDefaults();
  ASSERT_EQ(report.Count(), 25);
  EXPECT_EQ(report.GetAt(24).name, "#jc");
}

TEST(BudgetModules, StoredTabLabelReplacesTheBuiltInOneForThisVersionOnly) {
  // The value name ends in the module id, and the stored text is empty on purpose: a value that
  // exists wins even when empty, so module 3 shows "" and not 报表. Both values are in place before
  // CreateModules.
  CQvRegKey().WriteString(RegRoot::CurrentUser, "Software\\RoZuziv\\Qvbm\\A4.6", "tablabel_3", "");
  // Stored under A4.5 while the application reports A4.6, so module 12 keeps 预算.
  CQvRegKey().WriteString(RegRoot::CurrentUser, "Software\\RoZuziv\\Qvbm\\A4.5", "tablabel_12", "旧");
  CBudgetApp app;
  app.TakeIdentity();
  app.CreateModules();
  EXPECT_EQ(app.Modules().At(0)->GetLabel(), "预算");
  EXPECT_EQ(app.Modules().At(1)->GetLabel(), "");
  // Left in place, it would blank the report label for a later CreateModules that reads the same
  // registry.
  CQvRegKey().DeleteValue(RegRoot::CurrentUser, "Software\\RoZuziv\\Qvbm\\A4.6", "tablabel_3");
}

TEST(BudgetCommands, LaterSubsystemsStayOffAndTheCopyNeedsAYearFileAndTheRight) {
  CBudgetApp app;
  app.TakeIdentity();
  app.CreateModules();  // the modules answer their commands
  EXPECT_EQ(app.BudgetCommandState(43802, false), 0);
  EXPECT_EQ(app.BudgetCommandState(43813, false), 0);
  EXPECT_EQ(app.BudgetCommandState(44421, false), 0);  // no year file
  EXPECT_EQ(app.BudgetCommandState(57600, false), -1);
  CQvDatabase year;
  app.SetYearDatabase(&year);
  EXPECT_EQ(app.BudgetCommandState(44421, false), 0);  // without the right
  // A code is followed by a blank in the rights text, as in "0109 " further down.
  app.SetRightsText(ModuleRightCode(12, "71") + " ");
  EXPECT_EQ(app.BudgetCommandState(44421, false), 1);
  // year is declared after app and so destroyed before it; without this call app would be left
  // with a pointer to a dead object.
  app.SetYearDatabase(nullptr);
}

TEST(BudgetCommands, TheIndicatorPageSetupExistsOnlyUnderTheOtherVariants) {
  CQvDatabase year;
  for (const char* variant : {"bmd", "cwd"}) {
    CBudgetApp app(variant);
    app.TakeIdentity();
    app.CreateModules();  // the modules answer their commands
    EXPECT_EQ(app.BudgetCommandState(44412, false), 0) << variant;  // no year file
    app.SetYearDatabase(&year);
    // Under bmd the command stays off even with a year file; under cwd the file alone opens it,
    // since no rights text is set.
    EXPECT_EQ(app.BudgetCommandState(44412, false), std::string(variant) == "cwd" ? 1 : 0) << variant;
    app.SetYearDatabase(nullptr);
  }
}

TEST(BudgetCommands, TheSubAccountCommandsFollowTheirRights) {
  CBudgetApp app;
  app.TakeIdentity();
  app.CreateModules();  // the modules answer their commands
  CQvDatabase year;
  app.SetYearDatabase(&year);
  struct Case {
    int id;
    const char* right;  // "" for none
    // Whether the command goes off when the second argument of BudgetCommandState is true.
    bool offInDocument;
  } cases[] = {{43802, "", false}, {43804, "", false}, {43808, "12", false}, {43811, "40", false},
               {43812, "40", false}, {43813, "41", true}, {43814, "41", true}, {43815, "41", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    app.SetRightsText("");
    EXPECT_EQ(app.BudgetCommandState(c.id, false), *c.right == '\0' ? 1 : 0);
    // A command without a right of its own is tried with right 11, which must not switch it off.
    app.SetRightsText(ModuleRightCode(1, *c.right == '\0' ? "11" : c.right) + " ");
    EXPECT_EQ(app.BudgetCommandState(c.id, false), 1);
    EXPECT_EQ(app.BudgetCommandState(c.id, true), c.offInDocument ? 0 : 1);
  }
  app.SetYearDatabase(nullptr);
  // The last rights text is still set, so the missing year file alone turns the command off.
  EXPECT_EQ(app.BudgetCommandState(43802, false), 0);
}

TEST(BudgetCommands, TheDepreciationVoucherNeedsAYearFileAndRight31) {
  CBudgetApp app;
  app.TakeIdentity();
  app.CreateModules();  // the modules answer their commands
  app.SetRightsText(ModuleRightCode(1, "31") + " ");
  EXPECT_EQ(app.BudgetCommandState(43714, false), 0);  // no year file
  CQvDatabase year;
  app.SetYearDatabase(&year);
  EXPECT_EQ(app.BudgetCommandState(43714, false), 1);
  // SetRightsText replaces the earlier text: right 31 no longer counts, and the neighbouring 30
  // does not stand in for it.
  app.SetRightsText(ModuleRightCode(1, "30") + " ");
  EXPECT_EQ(app.BudgetCommandState(43714, false), 0);
  app.SetYearDatabase(nullptr);
}

TEST(BudgetCommands, TheAccountingBaseAndWordCommandsNeedAYearFileAndTheirRights) {
  CBudgetApp app;
  app.TakeIdentity();
  app.CreateModules();  // the modules answer their commands
  // 注册文号字 (44400) is always open; 分录模板变量表 (43119) follows right 0123.
  const std::pair<int, const char*> commands[] = {{43502, ""},     {43503, "0112"}, {43504, "0120"},
                                                  {43505, "0121"}, {44400, ""},     {43119, "0123"}};
  for (const auto& [command, right] : commands) EXPECT_EQ(app.BudgetCommandState(command, false), 0) << command;
  CQvDatabase year;
  app.SetYearDatabase(&year);
  for (const auto& [command, right] : commands) {
    // 0109 is asked for by none of the six, so only 43502 and 44400 may answer 1 here.
    app.SetRightsText("0109 ");
    EXPECT_EQ(app.BudgetCommandState(command, false), *right ? 0 : 1) << command;
    // For a command without a right this leaves a single blank, a text without any code.
    app.SetRightsText(std::string(right) + " ");
    EXPECT_EQ(app.BudgetCommandState(command, false), 1) << command;
  }
  app.SetYearDatabase(nullptr);
}

TEST(BudgetModules, AVariableSetStartsFromItsModulesDefaults) {
  // A report module with a default variable of its own.
  struct ReportWithVariable : CBbDataType {
    void AddDefaultVariables(CQvVarTable& t) override { t.Add({"#r", "\"r1\"", kTypeText, "报表"}); }
  };
  struct App : CBudgetApp {
    // CreateModules takes its report module from this call, so the override puts the variant above
    // into the module list.
    std::unique_ptr<CQvDataType> NewReportModule() override { return std::make_unique<ReportWithVariable>(); }
  };
  CQvVarTable report(CBbDataType::kModuleId, 7), indicators(12, 0), none(99, 0);
  {
    App app;
    app.TakeIdentity();
    app.CreateModules();
    for (CQvVarTable* t : {&report, &indicators, &none}) t->SetDefaults();
  }
  ASSERT_EQ(report.Count(), 1);
  EXPECT_EQ(report.GetAt(0), CQvVariable("#r", "\"r1\"", kTypeText, "报表"));
  EXPECT_EQ(report.SetNumber(), 7);
  EXPECT_EQ(indicators.Count(), 0);
  EXPECT_EQ(none.Count(), 0);  // no module with that id: nothing, no failure
  // Without the application no module adds anything.
  report.SetDefaults();
  // Still 1: the second call neither adds #r again nor empties the table.
  EXPECT_EQ(report.Count(), 1);
}

TEST(BudgetFormulas, ModulesBringTheFormulaEnvironment) {
  {
    CBudgetApp app;
    app.TakeIdentity();
    app.CreateModules();
    CQvDatabase year;
    app.SetYearDatabase(&year);
    formula::FormulaEnvironment& env = formula::Environment();
    EXPECT_EQ(env.YearDatabase(), &year);
    EXPECT_EQ(env.DataFileExtension(), "bmd");
    EXPECT_EQ(env.OperatorName(), "") << "no one signed in";
    EXPECT_NE(env.Reports(), nullptr);
    EXPECT_EQ(env.HiddenColumns(), (std::vector<std::pair<std::string, std::string>>{{"OPR", "PSD"}}));
    // Module functions go through the module chain: one no module knows is not found;
    // pzt reaches the accounting module (the reference date's month); dwzm reaches the
    // double-entry module, which refuses a group without level lengths (-14).
    CCaculateChild calc;
    std::string value;
    int type = 0;
    EXPECT_FALSE(calc.Evaluate(value, type, "xyz(1)"));
    EXPECT_EQ(calc.ErrorCode(), -7);
    // pzt(1) depends on this date, so it is set first; April comes back as the text "4", without a
    // leading zero.
    calc.SetReferenceDate({2026, 4, 30});
    ASSERT_TRUE(calc.Evaluate(value, type, "pzt(1)"));
    EXPECT_EQ(value, "4");
    EXPECT_FALSE(calc.Evaluate(value, type, "dwzm(1, 2)"));
    EXPECT_EQ(calc.ErrorCode(), -14);
    app.SetYearDatabase(nullptr);
  }
  EXPECT_EQ(formula::Environment().Reports(), nullptr) << "taken away with the application";
}

// Formulas of an office open the year files of every variant its units keep, its own
// kind first; a variant code of its own comes with them.
TEST(BudgetFormulas, YearFilesOfEveryVariantAreOpenedForFormulas) {
  // The expected list is the own code followed by bmd, xyz and ywd in that order, less the one
  // that equals the own code. Letter case is ignored in that comparison: YWD leads in its own
  // spelling and ywd is not added again.
  const struct {
    const char* variant;
    std::vector<std::string> kinds;
  } cases[] = {{"bmd", {"bmd", "xyz", "ywd"}}, {"xyz", {"xyz", "bmd", "ywd"}}, {"YWD", {"YWD", "bmd", "xyz"}},
               {"abc", {"abc", "bmd", "xyz", "ywd"}}};
  for (const auto& c : cases) {
    CBudgetApp app(c.variant);
    app.TakeIdentity();
    app.CreateModules();
    EXPECT_EQ(formula::Environment().YearFileExtensions(), c.kinds) << c.variant;
  }
}

TEST(BudgetModules, NewYearFileHoldsTheReportTablesAndOpeningAgainChangesNothing) {
  CBudgetApp app;
  app.TakeIdentity();
  app.CreateModules();
  TempDir dir;
  CQvDatabase db;
  ASSERT_TRUE(CreateDatabase(&db, dir.File("2026.bmd")));
  app.CreateNewYearFile(db, 2026);
  for (const char* t : {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6", "bbInfo7"})
    EXPECT_TRUE(TableExists(&db, t)) << t;
  db.Execute("Insert Into bbInfo(nNo,sNa,nRowNum,nColNum) Values(5,'表',-3,-2)");
  // Runs on a file whose tables are already there and must leave them and the row above alone.
  app.FindDataType(3)->OpenTables(db);
  EXPECT_EQ(SqlLong(&db, "Select Count(*) From bbInfo7"), 0);
  // Checks both columns in one number: -3 * 10 + -2 = -32.
  EXPECT_EQ(SqlLong(&db, "Select nRowNum*10+nColNum From bbInfo"), -32);
}

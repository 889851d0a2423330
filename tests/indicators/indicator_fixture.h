#pragma once
// Year files for the tests of the budget-indicator module: an application with the
// indicator module (variant "bmd" or another) and the treasury module, a fresh year
// file of 2026 with operators 101 and 102 and the default calendar, sub-account items of
// units (901 一中, 90101 一中分校, 902 二中, 903 三中) and budget accounts (301, 30101,
// 30102, 302, 30201), kind-235 forms 1 and 2, and an empty slip table YsMoney. Helpers
// put department budget rows in, make units' files and read the table back.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/db/qv_database.h"
#include "indicators/dept_budget_record.h"
#include "indicators/zb_data_type.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "shell/qv_app.h"
#include "temp_dir.h"

namespace indtest {

class IndicatorApp : public CQvApp {
 public:
  explicit IndicatorApp(const std::string& extension);
  void CreateModules() override;
};

/// Installs a plain document and view class under every class name the module's kinds
/// use, so that every kind registers.
void InstallIndicatorClasses();

/// A row of kind 235: unit, form, account, item text, and values from bd0 on.
CDeptBudgetRecord Row(const std::string& unit, int form, const std::string& account, const std::string& item,
                      std::vector<double> values, int nr = 0);

class IndicatorTest : public ::testing::Test {
 protected:
  explicit IndicatorTest(std::string extension = "bmd") : extension_(std::move(extension)) {}
  void SetUp() override;
  void TearDown() override;

  CZbDataType& Module();
  /// Inserts sub-account items (code, name) unchecked.
  void AddItems(CQvDatabase& db, const std::vector<std::pair<std::string, std::string>>& items);
  void AddRows(const std::vector<CDeptBudgetRecord>& rows) { AddRows(db_, rows); }
  void AddRows(CQvDatabase& db, const std::vector<CDeptBudgetRecord>& rows);
  /// A slip of the given date in YsMoney.
  void AddSlip(const std::string& date);
  /// Stores two-digit code levels for the groups whose treasury defaults differ (done by
  /// SetUp: the codes of these tests are built on them).
  void PinDoubleEntryLevels();
  /// Opt-in rows of the treasury tests (the treasury module's own code levels again): units 9101 本级单位 and 92001 下级单位, department
  /// 801, budget account 3201 with a reviewed indicator row of 1000.00 for 9101 (month
  /// 03), account 501 (multi-dimensional, K0 "3", K1 "8", K4 "9") linked to group 2, and
  /// the bank accounts 0001 (fiscal, account 501 not kept) and 0002 (9101's basic
  /// account, 电汇).
  void AddTreasuryRows();
  /// A unit's year file of this program holding the rows; its path.
  std::string MakeUnitFile(const std::string& name, const std::vector<CDeptBudgetRecord>& rows);
  /// Every row of BmYs, in storage order: equal texts mean the table did not change.
  std::string BmYsRows() { return BmYsRows(db_); }
  static std::string BmYsRows(CQvDatabase& db);
  /// "unit|form|account|item|bd0" per row in unit, form, account, item order.
  std::string Summary();
  std::string Path(const std::string& name) const { return dir_.File(name); }

  std::string extension_;
  ScriptedServices ui_;
  std::optional<ScopedDbPasswords> passwords_;
  TempDir dir_;
  std::unique_ptr<IndicatorApp> app_;
  CQvDatabase db_;
};

}  // namespace indtest

#pragma once
// A new year data file on a scratch folder, and an application with the program's
// three modules (ids 12, 3, 1 in this order) as stubs.

#include <gtest/gtest.h>

#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "stub_module.h"
#include "temp_dir.h"

struct BudgetTestApp : CQvApp {
  int GetMinorVersion() const override { return CQvApp::GetMinorVersion() + 30; }
};

class YearFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    budget = Add(12, "预算");
    report = Add(3, "报表");
    treasury = Add(1, "国库");
    db.Create(dir.File("2007.bmd"));
  }
  StubModule* Add(int id, const char* label) {
    return static_cast<StubModule*>(app.CreateModule(std::make_unique<StubModule>(id, label, &calls)));
  }
  long Count(const std::string& sql) { return SqlLong(&db, sql); }
  std::string Text(const std::string& sql) { return SqlString(&db, sql); }

  std::vector<std::string> calls;
  BudgetTestApp app;
  StubModule* budget = nullptr;
  StubModule* report = nullptr;
  StubModule* treasury = nullptr;
  TempDir dir;
  CQvDatabase db;
};

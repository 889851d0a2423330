#pragma once
// An application with the department-budget identity (version 7 / 48, long version
// "A4.6.48", extension "bmd") and the three modules as stubs, for the sign-in tests.

#include <memory>
#include <string>
#include <vector>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "identity_app.h"
#include "stub_module.h"

struct SignInTestApp : BudgetIdentityApp {
  void AddStubs(std::vector<std::string>* calls) {
    for (auto [id, label] : {std::pair{12, "预算"}, {3, "报表"}, {1, "国库"}})
      modules.push_back(static_cast<StubModule*>(CreateModule(std::make_unique<StubModule>(id, label, calls))));
  }
  // A whole new year file at the path.
  void MakeYearFile(const std::string& path, int year) { ASSERT_TRUE(BudgetIdentityApp::MakeYearFile(path, year)); }
  std::vector<StubModule*> modules;
};

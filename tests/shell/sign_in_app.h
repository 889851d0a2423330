#pragma once
// An application with the department-budget identity (version 7 / 48, long version
// "A4.6.48", extension "bmd") and the three modules as stubs, for the sign-in tests.

#include <memory>
#include <string>
#include <vector>

#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "stub_module.h"

struct SignInTestApp : CQvApp {
  SignInTestApp() {
    productNumber_ = 26;
    versionName_ = "A4.6";
    longVersion_ = "A4.6.48";
    extension_ = "bmd";
    fileKind_ = "Quvane部门预算数据文件";
    internalName_ = "Qvbm";
    title_ = "Quvane部门预算软件";
  }
  int GetMinorVersion() const override { return CQvApp::GetMinorVersion() + 30; }
  void AddStubs(std::vector<std::string>* calls) {
    for (auto [id, label] : {std::pair{12, "预算"}, {3, "报表"}, {1, "国库"}})
      modules.push_back(static_cast<StubModule*>(CreateModule(std::make_unique<StubModule>(id, label, calls))));
  }
  // A whole new year file at the path.
  void MakeYearFile(const std::string& path, int year) {
    CQvDatabase db;
    ASSERT_TRUE(CreateDatabase(&db, path));
    CreateNewYearFile(db, year);
    db.Close();
  }
  std::vector<StubModule*> modules;
};

#pragma once
// The indicator and treasury modules on a year file of 2026 of "xyz", signed in, for the
// treasury dialog tests: the rows, the operator and the rights are the test's. Messages
// and questions go to `ui`.

#include <memory>
#include <utility>

#include "docframe/class_factories.h"
#include "indicators/zb_data_type.h"
#include "module_program.h"
#include "scripted_services.h"
#include "temp_dir.h"
#include "treasury/zys_data_type.h"

class TreasuryYearFile {
 public:
  explicit TreasuryYearFile(qvtest::YearFileRows rows)
      : ok(Start(std::move(rows))), app(program.App()), db(*program.Db()) {}
  TreasuryYearFile(const TreasuryYearFile&) = delete;
  TreasuryYearFile& operator=(const TreasuryYearFile&) = delete;

  TempDir dir;
  ScriptedServices ui;
  qvtest::ModuleProgram program{[](CQvApp& a) {
    docframe::InstallFrameworkClasses();
    a.CreateModule(std::make_unique<CZbDataType>());
    a.CreateModule(std::make_unique<CZysDataType>());
  }};
  bool ok;
  CQvApp& app;
  CQvDatabase& db;

 private:
  bool Start(qvtest::YearFileRows rows) {
    rows.extension = "xyz";
    return program.Start(dir.Path().string(), rows);
  }
};

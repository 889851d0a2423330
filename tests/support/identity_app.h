#pragma once
// An application core with the department-budget identity (product 26, version name
// "A4.6", long version "A4.6.48", extension "bmd", internal name "Qvbm") and no modules,
// for tests of the shell that need the program's identity without its modules.

#include <string>

#include "shell/qv_app.h"

struct BudgetIdentityApp : CQvApp {
  BudgetIdentityApp();
  int GetMinorVersion() const override { return CQvApp::GetMinorVersion() + 30; }
  // A whole new year file at the path (folders made as needed); with a password,
  // operator 101 gets it. False when the file could not be made.
  bool MakeYearFile(const std::string& path, int year, const std::string& password = {});
};

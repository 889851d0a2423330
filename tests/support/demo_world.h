#pragma once
// The demo module's world for the document framework's window tests: a year file of demo
// rows in a scratch folder, opened by operator 101 with the database passwords the tests
// use, the framework's classes installed and the module made. The interface services stay
// with each test (they differ: scripted or three-way answers).

#include <memory>
#include <string>

#include "demo_module.h"
#include "docframe/class_factories.h"
#include "foundation/db/db_password.h"
#include "scoped_globals.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "temp_dir.h"

namespace qvtest {

template <class Module = CDemoDataType>
class DemoWorld {
 public:
  /// Makes <dir>/2026.bmd with `rows` demo rows, opens it and creates Module under the
  /// rights text; `ok` is false when the file could not be made or opened.
  DemoWorld(TempDir& dir, int rows, const std::string& rights = "0001 ")
      : passwords_(DbPasswordList{"cur-pw", "old-pw", "legacy-pw"}), year(dir.File("2026.bmd")) {
    ok = CDemoDoc::MakeYearFile(year, rows) && env.Open(year, "101", false, "bmd");
    if (!ok) return;
    app.SetYearDatabase(env.GetDatabase());
    app.SetRightsText(rights);
    docframe::InstallFrameworkClasses();
    module = static_cast<Module*>(app.CreateModule(std::make_unique<Module>()));
  }
  DemoWorld(const DemoWorld&) = delete;
  DemoWorld& operator=(const DemoWorld&) = delete;

 private:
  ScopedDbPasswords passwords_;

 public:
  const std::string year;
  bool ok = false;
  CQvEnvironment env;
  CQvApp app;
  Module* module = nullptr;
};

}  // namespace qvtest

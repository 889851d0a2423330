#pragma once
// The modules under test on a year file, signed in, for the window tests of a module
// library. The whole program's start (budget_gui's progtest::ProgramFixture) sits on
// this: it makes its year files with MakeYearFile below. The application
// core holds the modules the test names; the year file "2026.<extension>" is made in
// the folder by the application's own functions, the test's rows are written into it,
// and the operator is signed in with the rights the test grants.
//
// Usage, in a Qt Test's init():
//   program_ = std::make_unique<qvtest::ModuleProgram>([](CQvApp& app) {
//     app.CreateModule(std::make_unique<CZwDataType>());
//   });
//   qvtest::YearFileRows rows;
//   rows.fill = [](CQvDatabase& db) { ... };
//   rows.rights = "0101 0114";
//   QVERIFY(program_->Start(dir_.Path().string(), rows));
// and a main window for the document windows (window_bench.h) in each test.

#include <functional>
#include <memory>
#include <string>

#include "shell/qv_app.h"

class CQvDatabase;
class CQvDocTemplate;
class CQvSession;

namespace qvtest {

/// The year file the test starts on and the operator who signs in.
struct YearFileRows {
  int year = 2026;
  std::string extension = "bmd";
  std::string operatorNo = "102";
  std::string rights;                       // the signed-in operator's right codes
  std::function<bool(CQvDatabase&)> fill;  // the test's rows; false stops the start
};

/// Makes the year file at path with the application's own functions (its modules made
/// already) and writes the test's rows; false when it could not be made or fill failed.
[[nodiscard]] bool MakeYearFile(CQvApp& app, const std::string& path, int year,
                                const std::function<bool(CQvDatabase&)>& fill);

class ModuleProgram {
 public:
  /// modules: creates the modules under test in the application (CQvApp::CreateModule
  /// for each, in tab order; class installs that must precede them first).
  explicit ModuleProgram(std::function<void(CQvApp&)> modules);
  ~ModuleProgram();
  ModuleProgram(const ModuleProgram&) = delete;
  ModuleProgram& operator=(const ModuleProgram&) = delete;

  /// Makes the year file in the folder (an older one there is removed), fills it, opens
  /// it as the operator and grants the rights. False when any step failed.
  [[nodiscard]] bool Start(const std::string& folder, const YearFileRows& rows);

  [[nodiscard]] CQvApp& App() { return *app_; }
  [[nodiscard]] CQvSession& Session() { return *session_; }
  /// The open year file (null before Start).
  [[nodiscard]] CQvDatabase* Db() const { return db_; }
  [[nodiscard]] const std::string& YearFilePath() const { return path_; }
  /// The document template of the kind (of the module when one is named); null if none.
  [[nodiscard]] CQvDocTemplate* Template(int kind, int module = -1) const;

 private:
  std::unique_ptr<CQvApp> app_;
  std::unique_ptr<CQvSession> session_;
  CQvDatabase* db_ = nullptr;
  std::string path_;
};

}  // namespace qvtest

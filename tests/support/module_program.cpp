/*
 * Runs an application core on modules supplied by a test. Start creates a fresh year file, opens a
 * session on it and lends the session's database to the core, which therefore has to let go of it
 * before the session ends.
 */
#include "module_program.h"

#include <filesystem>

#include "docframe/doc_template.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "shell/app_session.h"

namespace qvtest {

namespace {

// The application core whose modules are the test's.
class TestApp : public CQvApp {
 public:
  explicit TestApp(std::function<void(CQvApp&)> modules) : modules_(std::move(modules)) {}
  void CreateModules() override {
    // Calling an empty std::function would throw, so a program without modules passes none.
    if (modules_) modules_(*this);
  }
  void SetExtension(const std::string& extension) { extension_ = extension; }

 private:
  std::function<void(CQvApp&)> modules_;
};

}  // namespace

bool MakeYearFile(CQvApp& app, const std::string& path, int year, const std::function<bool(CQvDatabase&)>& fill) {
  CQvDatabase db;
  if (!CreateDatabase(&db, path)) return false;
  app.CreateNewYearFile(db, year);
  // Without a fill the new file counts as made; otherwise the fill's own result decides.
  return !fill || fill(db);
}

ModuleProgram::ModuleProgram(std::function<void(CQvApp&)> modules)
    : app_(std::make_unique<TestApp>(std::move(modules))) {}

ModuleProgram::~ModuleProgram() {
  // The database came from the session's environment, so the core drops its pointer before the
  // session is destroyed.
  app_->SetYearDatabase(nullptr);
  session_.reset();
}

bool ModuleProgram::Start(const std::string& folder, const YearFileRows& rows) {
  SetDbPasswords(DbPasswordList{"test-current", "test-older", "test-legacy"});
  // The cast holds because the constructor always puts a TestApp in app_.
  static_cast<TestApp&>(*app_).SetExtension(rows.extension);
  app_->CreateModules();
  // Year 2006 with extension "bmd" in folder "/tmp/t" gives "/tmp/t/2006.bmd".
  path_ = folder + "/" + std::to_string(rows.year) + "." + rows.extension;
  std::error_code ec;
  std::filesystem::remove(path_, ec);
  if (!MakeYearFile(*app_, path_, rows.year, rows.fill)) return false;
  session_ = std::make_unique<CQvSession>(*app_, false);
  if (!session_->Environment().Open(path_, rows.operatorNo, false, rows.extension)) return false;
  db_ = session_->Environment().GetDatabase();
  app_->SetYearDatabase(db_);
  app_->SetRightsText(rows.rights);
  return true;
}

CQvDocTemplate* ModuleProgram::Template(int kind, int module) const {
  for (const auto& t : app_->DocTemplates())
    if (t->GetKind() == kind && (module < 0 || t->GetModule() == module))
      return dynamic_cast<CQvDocTemplate*>(t.get());
  return nullptr;
}

}  // namespace qvtest

// year-new: a year data file made headless the way the new-year dialog makes it.

#include <filesystem>
#include <iostream>

#include "budget/budget_app.h"
#include "commands.h"
#include "foundation/interface_services.h"
#include "shell/new_year_file.h"
#include "shell/qv_environment.h"

namespace {

// The messages go to standard error; every question is answered Yes (make the file,
// carry the earlier year's data over).
class ConsentingServices : public HeadlessServices {
 public:
  // The title and icon are dropped; standard output stays free for the path of the new file.
  void Message(const std::string& text, const std::string&, MessageIcon) override { std::cerr << text << "\n"; }
  bool AskYesNo(const std::string& text, const std::string&, bool) override {
    // The question is echoed with its answer, so the log shows what was agreed to.
    std::cerr << text << " → 是\n";
    return true;
  }
  Answer AskYesNoCancel(const std::string& text, const std::string&) override {
    std::cerr << text << " → 是\n";
    return Answer::Yes;
  }
};

}  // namespace

int RunYearNew(const std::vector<std::string>& args, std::istream&, std::ostream& out) {
  if (args.size() != 2) {
    std::cerr << "usage: qvtool year-new FOLDER YEAR\n";
    return 2;
  }
  std::error_code ec;
  const std::string folder = std::filesystem::absolute(args[0], ec).string();
  const std::string& year = args[1];
  ConsentingServices services;
  InstallServices(&services);
  // Stays 1 unless a file is really created, which covers both a refused year and a failed
  // creation.
  int rc = 1;
  {
    // The block destroys the application object while the services are still installed; they are
    // taken out only after it.
    CBudgetApp app;
    app.TakeIdentity();
    app.CreateModules();
    const std::string ext = app.GetDataFileExtension();
    std::vector<std::string> listed;
    // A folder that is missing or is no directory leaves the list empty, so no earlier year is
    // found there.
    if (std::filesystem::is_directory(folder, ec))
      listed = ListYearFiles(folder, ext, [&](const std::string& path) {
        // Each candidate is opened on trial and closed again at once, and the answer is whether it
        // opened.
        CQvEnvironment env;
        const bool ok = env.Open(path, "101", false, ext);
        env.Close();
        return ok;
      });
    if (!IsNewYearAllowed(year, listed)) {
      std::cerr << "“" << year << "”不是可以新建的年度（四位数字，不早于1990，且尚无该年度文件）！\n";
    } else {
      NewYearResult r = CreateYearFileIn(app, folder, year, listed, NewYearHooks{});
      if (r.created) {
        out << r.folder << r.year << "." << ext << "\n";
        rc = 0;
      }
    }
  }
  InstallServices(nullptr);
  return rc;
}

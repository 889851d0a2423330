#pragma once
// The program signed in on a year file without the sign-in dialog: operator 101, holding
// the rights the test names, for tests that begin signed in (started by the program
// fixture's StartSignedIn, program_fixture.h).

#include <string>
#include <utility>

#include "budget/gui/budget_app_gui.h"
#include "shell/app_session.h"
#include "shell/qv_environment.h"

class AppOnYearFile : public CBudgetAppGui {
 public:
  AppOnYearFile(std::string file, std::string rights) : file_(std::move(file)), rights_(std::move(rights)) {}

  bool LoginAndOpen(const std::string&) override {
    CQvEnvironment& env = GetSession()->Environment();
    if (!env.Open(file_, "101", true, GetDataFileExtension())) return false;
    SetYearDatabase(env.GetDatabase());
    SetRightsText(rights_);
    return true;
  }

 private:
  std::string file_;
  std::string rights_;
};

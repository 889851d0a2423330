#include "shell/sign_in_sequence.h"

#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "shell/qv_app.h"
#include "shell/sign_in_rules.h"

namespace {

template <class F, class... A>
void Call(const F& f, A&&... args) {
  if (f) f(std::forward<A>(args)...);
}

}  // namespace

bool BringIntoService(CQvApp& app, const SignInChoice& choice, SignInSteps& steps) {
  Call(steps.rekey);
  Call(steps.convertPasswords);
  Call(steps.takeSettingsAndRights, choice);
  Call(steps.saveSettings, choice);
  if (steps.startWork && !steps.startWork()) {
    Call(steps.endProgram, 1);
    return false;
  }
  Call(steps.updateTitle);
  CQvDatabase* db = steps.yearDatabase ? steps.yearDatabase() : nullptr;
  if (db != nullptr) {
    EnsureWholeCalendar(*db, steps.year ? steps.year() : 0);
    StampYearFileVersion(*db, app);
  }
  Call(steps.placeTemplateBox);
  app.Modules().ForEach([&](CQvDataType& module) {
    if (db != nullptr) module.OpenTables(*db);
    Call(steps.loadWindowState, module);
    Call(steps.refreshWindow, module);
  });
  Call(steps.showTemplateBox);
  Call(steps.autoBackup);
  return true;
}

SignInResult LoginAndOpen(CQvApp& app, const std::string& fileName, SignInSteps& steps) {
  const bool again = steps.isYearFileOpen && steps.isYearFileOpen();
  SignInChoice previous;
  SignInChoice proposal;
  if (again) {
    previous = steps.currentChoice ? steps.currentChoice() : SignInChoice{};
    proposal = previous;
  } else if (fileName.empty()) {
    if (!(steps.rememberedChoice && steps.rememberedChoice(proposal))) {
      proposal.path.clear();
      proposal.operatorNo.clear();
    }
  } else {
    if (!(steps.openNamedFile && steps.openNamedFile(fileName, proposal))) return SignInResult::Failed;
  }

  Call(steps.closeYearFile);
  SignInChoice choice = proposal;
  bool ok = steps.runDialog && steps.runDialog(choice);
  if (!ok) {
    if (!again) return SignInResult::Cancelled;
    choice = previous;
  }

  if (!(steps.openFile && steps.openFile(choice))) {
    if (!again) return SignInResult::Failed;
    // Neither the chosen nor the previous file is open now: say so before the end
    // rather than vanish.
    ShowMessage(FormatString("无法打开年度数据文件“%s”，程序将退出！", choice.path.c_str()), MessageIcon::Error);
    Call(steps.endProgram, 0);
    return SignInResult::Ended;
  }
  if (!BringIntoService(app, choice, steps)) return SignInResult::Ended;
  return SignInResult::Done;
}

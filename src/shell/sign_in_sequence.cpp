#include "shell/sign_in_sequence.h"

#include <exception>
#include <optional>

#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/interface_services.h"
#include "foundation/system_error_text.h"
#include "foundation/text_helpers.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "shell/sign_in_rules.h"

namespace {

template <class F, class... A>
void Call(const F& f, A&&... args) {
  if (f) f(std::forward<A>(args)...);
}

}  // namespace

bool BringIntoService(CQvApp& app, const SignInChoice& choice, SignInSteps& steps) {
  bool working = false;
  CQvDatabase* db = steps.yearDatabase ? steps.yearDatabase() : nullptr;
  const std::string path = db != nullptr && db->IsOpen() ? db->GetName() : choice.path;
  auto refuse = [&] {
    if (working) Call(steps.endWork);
    Call(steps.closeYearFile);
    app.SetRightsText("");
    Call(steps.signedOut);
    return false;
  };
  try {
    Call(steps.rekey);
    // What the sign-in writes into the year file (passwords brought to their stored form,
    // the calendar, the version stamp, every module's tables and upgrades) is one
    // transaction: a module that refuses the file (an old file it cannot convert) leaves
    // it as it was, byte for byte, and says so. It ends before the file can be closed.
    std::optional<ScopedTransaction> yearWrites;
    if (db != nullptr && db->IsOpen()) yearWrites.emplace(*db, TransactionMode::Write);
    Call(steps.convertPasswords);
    Call(steps.takeSettingsAndRights, choice);
    Call(steps.saveSettings, choice);
    if (steps.startWork && !steps.startWork()) {
      yearWrites.reset();
      return refuse();
    }
    working = true;
    Call(steps.updateTitle);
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
    if (yearWrites) yearWrites->Commit();
    Call(steps.showTemplateBox);
    Call(steps.autoBackup);
    return true;
  } catch (const CQvDbException& e) {
    // A wait for another program that the person stopped: his choice, nothing written.
    ShowMessage(CQvEnvironment::DbFaultText(e, path), e.IsCancelled() ? MessageIcon::Information : MessageIcon::Error);
  } catch (const std::exception& e) {
    ShowMessage(FormatString("年度数据文件“%s”不能投入使用（%s）！", path.c_str(), qvfiles::ExceptionText(e).c_str()),
                MessageIcon::Error);
  }
  return refuse();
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
  for (;;) {
    const bool ok = steps.runDialog && steps.runDialog(choice);
    if (!ok && steps.occasion == SignInOccasion::AfterRestore) {
      // The restored file is entered only through the dialog's checks.
      Call(steps.endProgram, 0);
      return SignInResult::Ended;
    }
    if (!ok && !again) return SignInResult::Cancelled;
    const SignInChoice tried = ok ? choice : previous;
    const bool opened = steps.openFile && steps.openFile(tried);
    if (opened && BringIntoService(app, tried, steps)) return SignInResult::Done;
    // 取消 at the wait for another program's lock is the person's choice (told as such):
    // the dialog again, on the same choice.
    if (!opened && steps.openStopped && steps.openStopped()) continue;
    if (!opened && !again) return SignInResult::Failed;
    if (!ok || !opened) {
      // Signing in again, and neither the chosen nor the previous file is in service
      // now: say so before the end rather than vanish.
      ShowMessage(FormatString("无法打开年度数据文件“%s”，程序将退出！", tried.path.c_str()), MessageIcon::Error);
      Call(steps.endProgram, 0);
      return SignInResult::Ended;
    }
    // Refused after opening: the dialog again, on the same choice.
  }
}

#include "shell/gui/sign_in_dialog_run.h"

#include <QCoreApplication>

#include "shell/gui/open_year_file_dlg.h"
#include "shell/gui/progress_box_hook.h"
#include "shell/operator_password.h"
#include "shell/qv_environment.h"
#include "shell/sign_in_environment.h"
#include "ui/progress_dlg.h"

SignInResult SignInWithDialog(CQvApp& app, CQvEnvironment& env, CQvOperationLog* log, const std::string& fileName,
                              SignInSteps steps) {
  // An old year file may hold many clear passwords; hashing them takes a while.
  if (!steps.convertPasswords) steps.convertPasswords = [&env] {
    CProgressDlg box;
    const ProgressCallback progress = qvshell::ProgressBoxCallback(box);
    ConvertStoredPasswords(env.GetDatabase(), &progress);
  };
  UseEnvironment(steps, app, env, log);
  // After a restore the operator signed in before stands for nothing in the restored file.
  const SignedInOperator previous = env.GetDatabase()->IsOpen() && steps.occasion == SignInOccasion::Ordinary
                                        ? CurrentOperator(env)
                                        : SignedInOperator{};
  steps.runDialog = [&app, &env, previous](SignInChoice& c) {
    COpenYearFileDlg dlg(app, c.operatorNo, c.path, c.dataRoot.empty() ? env.GetDataRoot() : c.dataRoot);
    dlg.SetPreviousOperator(previous);
    if (dlg.exec() != QDialog::Accepted) return false;
    c = {dlg.GetDataFilePath(), dlg.GetOperatorNo(), dlg.GetDataRoot()};
    return true;
  };
  if (!steps.endProgram) steps.endProgram = [](int code) { QCoreApplication::exit(code); };
  return LoginAndOpen(app, fileName, steps);
}

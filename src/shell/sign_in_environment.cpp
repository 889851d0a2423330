/*
 * Connects the sign-in sequence to the operating environment: it fills the steps that need no
 * window and checks a chosen file, operator and password before the sign-in goes on. The steps
 * share one environment, so each reads what an earlier one left there: opening a file sets the
 * operator, loading the rights needs the open file, and saving takes the settings as they then
 * stand. CheckSignIn and ConfirmAdministrator open the file only for the check and close it again,
 * then report by message and focus where the person should continue.
 */
#include "shell/sign_in_environment.h"

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"
#include "foundation/regular_file.h"
#include "foundation/work_files.h"
#include "shell/operation_log.h"
#include "shell/operator_password.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "shell/qv_operator.h"

namespace {

// What programs killed while making a file beside the year file left behind (a new year
// file, a restore, a copy, a log, an archive) goes: work files proven the program's and
// unused (foundation/work_files.h), nothing else.
void RemoveLeftovers(CQvEnvironment& env, const std::string& ext) {
  (void)qvfiles::RemoveLeftoverWorkFiles(env.GetFolder(), {ext, "slg", "bak"});
}

}  // namespace

bool OpenWithoutWaiting(CQvEnvironment& env, const std::string& path, const std::string& operatorNo,
                        const std::string& extension) {
  CQvDatabase& db = *env.GetDatabase();
  const int timeout = db.BusyTimeout();
  db.SetBusyTimeout(0);
  const bool opened = env.Open(path, operatorNo, false, extension);
  // The timeout stays with the database object, so it is put back whether the open succeeded or
  // not; left at 0, later opens that should wait for a lock would give up at once.
  db.SetBusyTimeout(timeout);
  return opened;
}

// The listed codes refuse by themselves; every other code is decided by IsFileFault.
bool RefusedWhenChosen(int openError) {
  switch (openError) {
    case openerr::kReadOnly:
    case openerr::kNoSysTab:
    case openerr::kBadSysTabYear:
    case openerr::kYearMismatch:
    case openerr::kNoOperators: return true;
    default: return IsFileFault(openError);
  }
}

SignedInOperator CurrentOperator(CQvEnvironment& env) {
  return {env.GetOperatorNo(), env.GetOperatorName(), env.GetOperatorPassword(), env.GetDataFilePath()};
}

// Steps the caller has set are kept, so a window or a test can replace single ones. The lambdas
// hold app and env by reference and log as a bare pointer, so all three must outlive steps; the
// extension and the previous operator's text are held by the lambdas themselves.
void UseEnvironment(SignInSteps& steps, CQvApp& app, CQvEnvironment& env, CQvOperationLog* log) {
  const std::string ext = app.GetDataFileExtension();
  // The operator text the log knew before this sign-in: "name(number)".
  auto previousText = std::make_shared<std::string>();
  // Besides answering, this step records the operator before another open replaces it in env, so
  // it must run before the opening steps. An operator 101 named A gives "A(101)", which startWork
  // later passes to the log; without this call the log gets an empty text.
  if (!steps.isYearFileOpen) steps.isYearFileOpen = [&env, previousText] {
    *previousText = env.GetOperatorNo().empty() ? std::string()
                                                : env.GetOperatorName() + "(" + env.GetOperatorNo() + ")";
    return env.GetDatabase()->IsOpen();
  };
  if (!steps.currentChoice) steps.currentChoice = [&env] { return SignInChoice{env.GetDataFilePath(), env.GetOperatorNo(), env.GetDataRoot()}; };
  if (!steps.rememberedChoice) steps.rememberedChoice = [&app, &env, ext](SignInChoice& c) {
    std::string file, op, root = env.GetDataRoot();
    int mode = env.GetFileDialogMode(), style = env.GetListStyle();
    if (!CQvEnvironment::LoadSessionSettings(file, op, app.GetInternalName(), app.GetVersionName(), root, mode, style,
                                             ext)) {
      // Without stored settings only the data root is filled in; path and operator stay as the
      // caller had them.
      c.dataRoot = env.GetDataRoot();
      return false;
    }
    env.SetFileDialogMode(mode);
    env.SetListStyle(style);
    // Set before the open, so the remembered root reaches the caller even when the file is then
    // refused.
    c.dataRoot = root;
    // Not waited for: the dialog shows at once. A file another program holds locked stays
    // proposed, and the dialog waits for it (with the wait box and 取消) or says why not.
    if (!OpenWithoutWaiting(env, file, op, ext) && env.LastOpenError() != openerr::kBusy) return false;
    c.path = file;
    c.operatorNo = op;
    return true;
  };
  if (!steps.openNamedFile) steps.openNamedFile = [&env, ext](const std::string& path, SignInChoice& c) {
    if (!env.Open(path, "", true, ext)) return false;
    // Read back from env rather than from the arguments, because the open was given no operator
    // and env holds the one that resulted.
    c = {env.GetDataFilePath(), env.GetOperatorNo(), env.GetDataRoot()};
    return true;
  };
  if (!steps.closeYearFile) steps.closeYearFile = [&app, &env] {
    env.Close();
    // The application was given a pointer to env's database, so it is cleared along with the close
    // and nobody works on a closed file through it.
    app.SetYearDatabase(nullptr);
  };
  if (!steps.openStopped) steps.openStopped = [&env] { return env.LastOpenError() == openerr::kStopped; };
  if (!steps.openFile) steps.openFile = [&app, &env, ext](const SignInChoice& c) {
    if (!env.Open(c.path, c.operatorNo, true, ext)) {
      env.Close();
      return false;
    }
    // Handed over only after a successful open; the leftovers go afterwards because their folder
    // is taken from env.
    app.SetYearDatabase(env.GetDatabase());
    RemoveLeftovers(env, ext);
    return true;
  };
  if (!steps.rekey) steps.rekey = [&env] { RekeyDatabase(env.GetDatabase()); };
  if (!steps.convertPasswords) steps.convertPasswords = [&env] { ConvertStoredPasswords(env.GetDatabase()); };
  if (!steps.takeSettingsAndRights) steps.takeSettingsAndRights = [&app, &env](const SignInChoice& c) {
    // An empty root keeps the present one. This must come before saveSettings, which stores env's
    // root and not the choice's.
    if (!c.dataRoot.empty()) env.SetDataRoot(c.dataRoot);
    // GetRights hands out what LoadRights has read, so the order matters: the application would
    // otherwise get the rights of the earlier state.
    env.LoadRights();
    app.SetRightsText(env.GetRights());
  };
  if (!steps.saveSettings) steps.saveSettings = [&app, &env, ext](const SignInChoice&) {
    CQvEnvironment::SaveSessionSettings(env.GetDataFilePath(), env.GetOperatorNo(), app.GetInternalName(),
                                        app.GetVersionName(), env.GetDataRoot(), env.GetFileDialogMode(),
                                        env.GetListStyle(), ext);
  };
  if (!steps.startWork) steps.startWork = [log, previousText] {
    // Without a log the step counts as done, and the sign-in goes on.
    if (log == nullptr || log->StartWork(*previousText)) return true;
    ShowMessage(log->LastError(), MessageIcon::Error);
    return false;
  };
  if (!steps.endWork) steps.endWork = [log] {
    if (log == nullptr) return;
    try {
      log->EndWork("");
    } catch (const CQvDbException&) {
      // The refused sign-in has been reported; the log is closed either way.
    }
  };
  if (!steps.yearDatabase) steps.yearDatabase = [&env] { return env.GetDatabase(); };
  if (!steps.year) steps.year = [&env] { return env.GetYear(); };
}

// The checks run from cheap to costly: path, operator, open, password, version. The first refusal
// ends them and decides the focus, so the person sees one message at a time.
SignInFocus CheckSignIn(CQvEnvironment& env, const CQvApp& app, const std::string& path, const std::string& operatorNo,
                        const std::string& typedPassword, const SignedInOperator& previous) {
  std::error_code ec;
  // The error code overload keeps an unreachable path from throwing; it counts as no file.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    // Something under the name that is no file (a pipe, a device) is named.
    const std::string kind = path.empty() ? std::string() : qvfiles::NotRegularFile(path);
    ShowMessage(kind.empty() ? "不是有效的年度数据文件！" : "不是有效的年度数据文件！\n文件“" + path + "”" + kind + "！",
                MessageIcon::Warning);
    return SignInFocus::Tree;
  }
  if (operatorNo.empty()) {
    ShowMessage("未选择操作员！", MessageIcon::Warning);
    return SignInFocus::Operators;
  }
  if (!env.Open(path, operatorNo, true, app.GetDataFileExtension())) {
    env.Close();
    return SignInFocus::Tree;
  }
  // Relative names typed later resolve in the account set's folder.
  [[maybe_unused]] int changed = ::chdir(env.GetFolder().c_str());
  // The open has just loaded this operator into env, so both the comparison with the previous
  // sign-in and the password check use the chosen file's values. The password is checked only when
  // it may not be skipped.
  if (!MaySkipPassword(previous, CurrentOperator(env), typedPassword) &&
      !CheckOperatorPassword(env.GetOperatorPassword(), typedPassword)) {
    ShowMessage("操作员口令不正确！", MessageIcon::Warning);
    env.Close();
    return SignInFocus::Password;
  }
  FileVersionStamp stamp;
  try {
    stamp = ReadVersionStamp(*env.GetDatabase());
  } catch (const CQvDbException& e) {
    env.Close();
    ShowMessage(CQvEnvironment::DbFaultText(e, path), e.IsCancelled() ? MessageIcon::Information : MessageIcon::Error);
    return SignInFocus::Tree;
  }
  // The stamp is a copy, so the file can be closed before the version is judged and is not held
  // open meanwhile.
  env.Close();
  if (!AcceptFileVersion(stamp, app.GetMajorVersion(), app.GetMinorVersion())) return SignInFocus::Tree;
  return SignInFocus::None;
}

bool ConfirmAdministrator(CQvEnvironment& env, const std::string& path, const std::string& operatorNo,
                          const std::string& typedPassword, const std::string& extension, SignInFocus& focus) {
  // Reset first, so a caller's old value does not survive a success or a refusal that names no
  // field.
  focus = SignInFocus::None;
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    ShowMessage("未选择年度数据文件！", MessageIcon::Error);
    focus = SignInFocus::Tree;
    return false;
  }
  if (operatorNo.empty()) {
    ShowMessage("未选择操作员！", MessageIcon::Warning);
    focus = SignInFocus::Operators;
    return false;
  }
  if (operatorNo != "101") {
    ShowMessage("请选择系统管理操作员“101”，并输入其口令！", MessageIcon::Error);
    focus = SignInFocus::Operators;
    return false;
  }
  if (!env.Open(path, "101", true, extension)) {
    env.Close();
    focus = SignInFocus::Tree;
    return false;
  }
  env.Close();
  // Number and password value are read after the close, so Close must leave them in env. The open
  // asked for "101"; any other number here means the file did not supply that operator, and the
  // focus stays None.
  if (env.GetOperatorNo() != "101") {
    ShowMessage("该年度文件中无操作员列表！", MessageIcon::Error);
    return false;
  }
  if (!CheckOperatorPassword(env.GetOperatorPassword(), typedPassword)) {
    ShowMessage("系统操作员口令有误，请重输！", MessageIcon::Error);
    focus = SignInFocus::Password;
    return false;
  }
  return true;
}

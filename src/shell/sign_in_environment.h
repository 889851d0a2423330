#pragma once
// The sign-in's steps that work on the operating environment, the stored passwords, the
// per-user settings and the operation log, and the checks of the sign-in dialog's OK
// and of deleting a year file. The window side adds the dialog and its window steps.

#include <string>

#include "shell/sign_in_rules.h"
#include "shell/sign_in_sequence.h"

class CQvApp;
class CQvEnvironment;
class CQvOperationLog;

// Fills the steps of signing in that need no window, those the caller left empty. log
// may be null (no log).
void UseEnvironment(SignInSteps& steps, CQvApp& app, CQvEnvironment& env, CQvOperationLog* log);

// Opens the year file for the operator as CQvEnvironment::Open does without messages, but
// without waiting for another program's lock: then false with LastOpenError() kBusy.
// For the opening of a proposal before the windows show it.
[[nodiscard]] bool OpenWithoutWaiting(CQvEnvironment& env, const std::string& path, const std::string& operatorNo,
                                      const std::string& extension);

// Whether a year file chosen in the sign-in tree is refused at once for the open error it
// gave (opened for "101" without messages): a fault of the file, a read-only file, or
// contents that make it no year file of its own (no entity row, a recorded year that is
// invalid or not its name's, no operator). The person is told why then, in the words an
// open by name uses, not later that no operator was chosen.
[[nodiscard]] bool RefusedWhenChosen(int openError);

// The operator signed in on the environment now (empty before the first sign-in).
SignedInOperator CurrentOperator(CQvEnvironment& env);

// Where the sign-in dialog puts the focus after a refused OK.
enum class SignInFocus { None, Tree, Operators, Password };

// The checks of the sign-in dialog's OK for a chosen file and operator: the file opens
// for the operator, the password (unless the same operator of the same file signs in
// again with an empty field), the file's version. env is the dialog's own environment;
// it is closed again in every case. Returns where the focus goes after a refusal, None
// when the sign-in may go on (env then carries path and operator).
SignInFocus CheckSignIn(CQvEnvironment& env, const CQvApp& app, const std::string& path, const std::string& operatorNo,
                        const std::string& typedPassword, const SignedInOperator& previous);

// Whether the administrator "101" with the typed password may delete the year file;
// shows why not. env is a scratch environment.
bool ConfirmAdministrator(CQvEnvironment& env, const std::string& path, const std::string& operatorNo,
                          const std::string& typedPassword, const std::string& extension, SignInFocus& focus);

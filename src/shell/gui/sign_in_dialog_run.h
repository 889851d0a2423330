#pragma once
// Signing in with the dialog "打开Quvane数据文件": the environment's steps, the dialog,
// and the window steps of the caller (title, template box, modules' windows, the end
// of the program), in the order of the sign-in.

#include <string>

#include "shell/sign_in_sequence.h"

class CQvApp;
class CQvEnvironment;
class CQvOperationLog;

// windowSteps: the caller's window steps (title, template box, module windows, backup,
// end of the program); the others are filled here. log may be null.
SignInResult SignInWithDialog(CQvApp& app, CQvEnvironment& env, CQvOperationLog* log, const std::string& fileName,
                              SignInSteps windowSteps);

#pragma once
// Signing in on the program's main window: the sign-in dialog and the steps of the
// session, with the main window's title and status bar, the template box and the
// modules' windows. Used at start-up and by "操作环境注册 ..." (43100).

#include <string>

#include "shell/sign_in_sequence.h"

class CQvApp;

// True when a year file is open and in service afterwards. The program's end, when the
// sign-in cannot go on, is its window half's (CQvAppWindows::EndProgram).
bool SignInOnMainWindow(CQvApp& app, const std::string& fileName,
                        SignInOccasion occasion = SignInOccasion::Ordinary);

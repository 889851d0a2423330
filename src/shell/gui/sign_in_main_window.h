#pragma once
// Signing in on the program's main window: the sign-in dialog and the steps of the
// session, with the main window's title and status bar, the template box and the
// modules' windows. Used at start-up and by "操作环境注册 ..." (43100).

#include <string>

class CQvApp;

// True when a year file is open and in service afterwards.
bool SignInOnMainWindow(CQvApp& app, const std::string& fileName);

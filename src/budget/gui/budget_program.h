#pragma once
// The department-budget program from its start to its end: the application object
// (Chinese Qt texts, icons, the last exception boundary), the interface services, the
// start-up, the event loop and the shut-down. The exit code.

#include <string>

class CFormFrameHost;

/// The window parts the modules reach through hooks (the log query dialog, the books',
/// sub-account and fixed-asset windows, the frame host of table documents). Installed
/// before the application object is made; a test starting the program does the same.
void InstallProgramWindows(CFormFrameHost& frames);
/// Takes the frame host away again after the run.
void RemoveProgramWindows();

/// variant: the variant code and data-file extension ("bmd"; the test launcher
/// qvbm-variant passes its first argument).
int RunBudgetProgram(int argc, char** argv, const std::string& variant = "bmd");

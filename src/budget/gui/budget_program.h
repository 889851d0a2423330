#pragma once
// The department-budget program from its start to its end: the application object
// (Chinese Qt texts, icons, the last exception boundary), the interface services, the
// start-up, the event loop and the shut-down. The exit code.

#include <string>

class CFormFrameHost;

/// The frame host of table documents, then every window below. Installed before the
/// application object is made; a test starting the program does the same.
void InstallProgramWindows(CFormFrameHost& frames);
/// Takes the frame host away again after the run.
void RemoveProgramWindows();

/// variant: the variant code and data-file extension ("bmd"; the test launcher
/// qvbm-variant passes its first argument).
int RunBudgetProgram(int argc, char** argv, const std::string& variant = "bmd");

/// The windows and dialogs the modules reach by name (the log query, the books' windows,
/// the fixed-asset cards, the sub-account ledger, balance table and detail table), installed
/// before the modules register their document kinds. The program runs it once; the
/// in-program tests too, so that they see the kinds the program offers.
void InstallProgramWindows();

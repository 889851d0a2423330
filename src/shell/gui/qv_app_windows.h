#pragma once
// The window half of the application object: what a program adds to the start-up and
// the main window beyond the framework. The program's application class derives from
// its core application class and from this interface.

#include <string>

class CQvTemplateBox;

class CQvAppWindows {
 public:
  virtual ~CQvAppWindows() = default;

  // Called when the template box has made its tabs; the framework removes none.
  virtual void RemoveLastTab(CQvTemplateBox& box);
  // Sign-in with the file named on the command line (empty when none); false ends the
  // start-up.
  virtual bool LoginAndOpen(const std::string& fileName);
  // The sign-in after a restore replaced the open year file's content: every operator's
  // password is asked, and 取消 ends the program (SignInOccasion::AfterRestore).
  virtual bool LoginAfterRestore();
  // Ends the program with the exit code once the command at hand returns: a sign-in
  // that left no year file in service. Base: the event loop ends.
  virtual void EndProgram(int code);
  // A menu command of the application's or of a module's: true when handled. Base: the
  // modules' commands (RunCommandOfModules); a program adds its own before them.
  virtual bool OnCommand(int id);
  // Whether one of the application's or the modules' commands is enabled now: 1 yes,
  // 0 no, -1 none of theirs. Base: the modules' states (CQvApp::ModuleCommandState, with
  // whether a document window of the main window is active).
  virtual int CommandState(int id);
};

#pragma once
// Signing in on a year data file as one ordered procedure. What needs the operating
// environment, the operation log or a window is a step supplied by the caller; the
// order of the steps, the calendar check, the version stamp and the modules' table
// opening live here, so the order is the same for every caller and can be tested
// without a window.
//
// The steps after the dialog, in this order: open the chosen file, re-key it, convert
// the stored passwords, take the remembered settings and load the rights, remember the
// settings, start the work task, show the title, check the calendar, stamp the
// version, place the template box, every module (OpenTables, LoadWindowState,
// RefreshWindow, one module after the other), show the template box, the automatic
// backup. When one of them cannot be done (the log cannot be had, the year file turns
// out damaged), the sign-in is refused: the person is told why, the year file closes
// and the dialog comes back.

#include <functional>
#include <string>

#include "shell/database.h"

class CQvApp;
class CQvDataType;

// Why the sign-in runs: an ordinary one (the start, 操作环境注册), or the one that follows
// a restore, which replaced the open year file's content: what was signed in before then
// counts for nothing. The restored operators are checked (no password is spared for the
// operator signed in before), and 取消 ends the program, for the file as it stood when he
// signed in is gone.
enum class SignInOccasion { Ordinary, AfterRestore };

// What the person chose in the sign-in dialog (or what is proposed to him).
struct SignInChoice {
  std::string path;
  std::string operatorNo;
  std::string dataRoot;
};

struct SignInSteps {
  SignInOccasion occasion = SignInOccasion::Ordinary;

  // ---- before the dialog ----
  // Whether a year file is open (signing in again); then the choice it was opened with.
  std::function<bool()> isYearFileOpen;
  std::function<SignInChoice()> currentChoice;
  // The remembered file, operator and data root; false when nothing usable is
  // remembered (a remembered file that no longer opens counts as nothing).
  std::function<bool(SignInChoice&)> rememberedChoice;
  // Opens a file named on the command line with messages; false ends the sign-in.
  std::function<bool(const std::string& path, SignInChoice&)> openNamedFile;
  std::function<void()> closeYearFile;
  // Runs the dialog on the proposal; true (OK) with the choice filled.
  std::function<bool(SignInChoice&)> runDialog;

  // ---- after the dialog ----
  // Opens the chosen file for the operator, with its messages; false when it failed.
  std::function<bool(const SignInChoice&)> openFile;
  // Whether the last openFile failed only because the person stopped the wait for
  // another program's lock: the dialog then comes back instead of the start ending.
  std::function<bool()> openStopped;
  std::function<void()> rekey;
  std::function<void()> convertPasswords;
  std::function<void(const SignInChoice&)> takeSettingsAndRights;
  std::function<void(const SignInChoice&)> saveSettings;
  // Starts the work task in the log; false (after its message) refuses the sign-in.
  std::function<bool()> startWork;
  // Ends the work task of a sign-in refused after it started.
  std::function<void()> endWork;
  std::function<void()> updateTitle;
  // The open year database and its year.
  std::function<CQvDatabase*()> yearDatabase;
  std::function<int()> year;
  std::function<void()> placeTemplateBox;
  // Per module, after its OpenTables: LoadWindowState, then RefreshWindow.
  std::function<void(CQvDataType&)> loadWindowState;
  std::function<void(CQvDataType&)> refreshWindow;
  std::function<void()> showTemplateBox;
  std::function<void()> autoBackup;
  // A sign-in was refused after the file opened: the windows show that no one is
  // signed in (the title without a file, no operator, no template box).
  std::function<void()> signedOut;

  // Ends the program at once with the exit code (signing in again could bring no file
  // into service).
  std::function<void(int)> endProgram;
};

enum class SignInResult {
  Done,       // a year file is open and in service
  Cancelled,  // nothing open; the start-up ends without a message
  Failed,     // nothing open after a failure that showed its message
  Ended,      // the program has to end (endProgram was called)
};

// Signs in: the proposal, the dialog and the steps after it. fileName is the file
// named on the command line (empty when none). A refused sign-in brings the dialog back
// on the same choice.
SignInResult LoginAndOpen(CQvApp& app, const std::string& fileName, SignInSteps& steps);

// The steps after a successful dialog (or after reopening the previous file), on the
// open year file. False when the sign-in was refused: the person has been told why
// (the log or the year file cannot be used), the work task ended, the year file is
// closed, the operator's rights are dropped and the windows show the signed-out state.
// Never raises for a database error.
[[nodiscard]] bool BringIntoService(CQvApp& app, const SignInChoice& choice, SignInSteps& steps);

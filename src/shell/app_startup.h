#pragma once
// What the application holds for a run besides its core, and the window-free steps of
// start-up and shut-down: the parameter database beside the program (its settings
// table, the remembered window places and the log switch), the product identity, the
// modules, the external updater, the database check, the start tab, and the frame
// rows written when the main window closes. The window side drives these steps in
// order; tests run them without a window.

#include <optional>
#include <string>
#include <sys/types.h>

#include "foundation/db/qv_database.h"
#include "foundation/db/window_places.h"
#include "shell/db_file_fault.h"

class CQvApp;

// Parameter rows of the main frame (code 1201): the template box's size and dock
// side, and the tab selected when the program closed.
constexpr int kFrameParamCode = 1201;
constexpr int kBoxPlaceRow = -1;
constexpr int kStartTabRow = -2;

// On unless the stored value is exactly "0" (a missing row included).
bool LogSwitchFromValue(const std::string& value);

// A stored start tab outside 0 .. tabCount - 1 selects the first tab.
int BoundStartTab(int stored, int tabCount);

// The template box's stored place: its size and the dock side it sits on.
struct BoxPlace {
  int width = 250;
  int height = 150;
  int dockBarId = 59420;
  bool operator==(const BoxPlace&) const = default;
};

// Reads "width height dock" (defaults for what is missing). A size whose corner point
// does not lie in the middle two thirds of the main window's client area (clientW x
// clientH) falls back to 250 x 150.
BoxPlace ParseBoxPlace(const std::string& value, int clientW, int clientH);

class CQvAppStartup {
 public:
  CQvAppStartup(CQvApp& app, std::string programPath);
  ~CQvAppStartup();
  CQvAppStartup(const CQvAppStartup&) = delete;
  CQvAppStartup& operator=(const CQvAppStartup&) = delete;

  const std::string& ProgramPath() const { return programPath_; }

  // Opens the user's parameter database (in his configuration folder), starting a
  // missing one from a copy of the first seed there is (ParameterDatabaseSeeds: an
  // earlier version's, then the installed defaults beside the program, which are only
  // read), else creating it with its one table; checks
  // it whole, loads the window places and reads the log switch. A damaged file (or one
  // of another installation) is named with its cause, and on the person's word kept
  // under another name while a new one is made. False (after the message, or with the
  // reason on standard error) ends the start-up.
  bool OpenParameterDatabase();
  // Identity, then the modules in their order.
  void TakeIdentityAndModules();
  // Starts the updater when it is installed; the pid, or -1 when nothing started.
  pid_t StartUpdater();
  std::string UpdaterParameterText() const;
  // The database check of the start-up.
  bool CheckDatabaseEngine();
  // The tab to select after sign-in: -1 when no row is stored (or it cannot be read),
  // else the bounded value.
  int StoredStartTab(int tabCount);

  // The template box's place stored at the last close; none when no row is stored (or
  // it cannot be read).
  std::optional<BoxPlace> StoredBoxPlace(int clientW, int clientH);

  // Rows written when the main window closes (each replaces the old row; one that
  // cannot be written is reported on standard error only).
  void SaveBoxPlace(int width, int height, int dockBarId);
  void SaveStartTab(int tab, int tabCount);

  // Shut-down: the window places are written back; the parameter database is closed.
  void ExitInstance();

  CQvDatabase& ParameterDatabase() { return paramDb_; }
  CWindowPlaces& WindowPlaces() { return places_; }
  bool LogSwitch() const { return logSwitch_; }

 private:
  void ReplaceRow(int cs, int csN, const std::string& name, const std::string& value);
  qvshell::DbFileProblem OpenOrCreate(const std::string& path);

  CQvApp& app_;
  std::string programPath_;
  CQvDatabase paramDb_;
  CWindowPlaces places_;
  bool logSwitch_ = true;
  pid_t updater_ = -1;
};

#pragma once
// The start-up and shut-down of the application with its main window, in order: the
// start-up picture, parameter database, identity, modules, main window, data-file type,
// command line, the main window shown maximised (the picture goes), the program folder
// as working folder, the updater, the database check, sign-in and the start tab; at the
// end the window places are written back. A failure that ends the start-up without a
// message says why on standard error.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/app_startup.h"
#include "shell/program_files.h"
#include "ui/database_event_pump.h"
#include "ui/waited_work_runner.h"

class CQvApp;
class CQvAppWindows;
class CQvMainFrm;
class CQvSession;

class CQvAppRunner {
 public:
  CQvAppRunner(CQvApp& app, CQvAppWindows& windows, std::string programPath = GetProgramPath());
  ~CQvAppRunner();

  // The start-up; false ends the program.
  bool InitInstance(const std::vector<std::string>& args);
  // The shut-down after the main window closed; the exit code.
  int ExitInstance();
  // InitInstance, the event loop, ExitInstance.
  int Run(const std::vector<std::string>& args);

  CQvMainFrm* MainFrame() const { return frame_.get(); }
  CQvAppStartup& Startup() { return startup_; }

  // Told about the main window as soon as it exists (messages then belong to it).
  std::function<void(CQvMainFrm*)> mainWindowCreated;

 private:
  // The windows paint while a statement waits for a lock or runs watched, from the
  // sign-in dialog on.
  qvui::DatabaseEventPump eventPump_;
  // Work of seconds (a compaction) runs off the interface thread under the wait box.
  qvui::WaitedWorkRunner waitedWork_;
  CQvApp& app_;
  CQvAppWindows& windows_;
  CQvAppStartup startup_;
  std::unique_ptr<CQvMainFrm> frame_;
  // The signed-in period: the year file's environment and the log (made before sign-in).
  std::unique_ptr<CQvSession> session_;
};

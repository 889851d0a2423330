#pragma once
// Work files (foundation/work_files.h) as other processes leave them, for the tests of
// the left-over clean-up: one whose writer was killed, one whose writer still works, and
// user files named like the work files of earlier versions of the program (a name with
// a process number, or a report batch's ".<name>.new<pid>-xxxxxx").

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/work_files.h"

namespace testwork {

namespace detail {

// Runs make in a child process that sends back the path it made; the child then waits
// for its end when hold, else ends at once without removing anything (as a killed one).
inline std::string InChild(const std::string& path, const std::string& tag, const std::string& bytes, bool hold,
                           pid_t& child) {
  int channel[2];
  if (::pipe(channel) != 0) return {};
  child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    qvfiles::WorkFile work(path, tag);
    std::string made = work.IsOpen() ? work.Path() : std::string();
    if (work.IsOpen()) (void)!::write(work.Descriptor(), bytes.data(), bytes.size());
    made += '\n';
    (void)!::write(channel[1], made.data(), made.size());
    ::close(channel[1]);
    if (hold) ::pause();
    ::_exit(0);  // no destructor: the file stays, its lock goes with the process
  }
  ::close(channel[1]);
  std::string made;
  char c = 0;
  while (::read(channel[0], &c, 1) == 1 && c != '\n') made += c;
  ::close(channel[0]);
  if (!hold && child > 0) ::waitpid(child, nullptr, 0);
  return made;
}

}  // namespace detail

/// A work file beside path whose writer ended without removing it: a left-over. Its
/// path ("" when it could not be made).
inline std::string LeftOver(const std::string& path, const std::string& tag, const std::string& bytes = "x") {
  pid_t child = -1;
  return detail::InChild(path, tag, bytes, false, child);
}

/// A work file beside path held by a writer in another process until Stop (or the end
/// of the object), which kills the writer and leaves the file behind.
class LiveWriter {
 public:
  LiveWriter(const std::string& path, const std::string& tag) : path_(detail::InChild(path, tag, "x", true, child_)) {}
  ~LiveWriter() { Stop(); }
  LiveWriter(const LiveWriter&) = delete;
  LiveWriter& operator=(const LiveWriter&) = delete;

  [[nodiscard]] const std::string& Path() const { return path_; }
  void Stop() {
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
    child_ = -1;
  }

 private:
  pid_t child_ = -1;
  std::string path_;
};

/// The number of a process that has ended.
inline pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

/// Names a person may give files beside the finished file name (e.g. "2026.bmd"), of
/// every form the program's work files had in earlier versions: "<name>.<tag><number>"
/// (a process that has ended, one that runs, a number above any process id), with the
/// archives' "-xxxxxx" and the engine's "-journal", and the report batches'
/// ".<name>.<kind><number>-xxxxxx".
inline std::vector<std::string> OldWorkFileShapes(const std::string& name) {
  const std::string ended = std::to_string(EndedProcess());
  const std::string running = std::to_string(::getpid());
  return {name + ".new" + ended,         name + ".copy" + ended,      name + ".restore" + ended,
          name + ".part" + ended,        name + ".copy2025",          name + ".copy20261216",
          name + ".part20261216",        name + ".new" + running,     name + ".restore99999999",
          name + ".part" + ended + "-a1B2c3", name + ".new" + ended + "-journal",
          "." + name + ".new" + ended + "-a1B2c3", "." + name + ".old" + ended + "-a1B2c3",
          "." + name + ".batch" + ended + "-a1B2c3", "." + name + ".new20261216-Zz9yX8"};
}

}  // namespace testwork

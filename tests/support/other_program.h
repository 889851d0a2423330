#pragma once
// Another program on a database file (tests/support/other_program_main.cpp), started as a
// process of its own: its locks are another program's for the engine of the test's
// process. Lines go to it one at a time and each answer is read back.
//
//   testfaults::OtherProgram other(path);
//   EXPECT_EQ(other.Run("BEGIN IMMEDIATE"), "ok");     // holds the write lock now
//   other.Send("sleep 1000"); other.Send("COMMIT");    // lets it go in a second
//
// At the end of the object its input ends: it closes the file and ends (a lock it held
// goes with it).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace testfaults {

class OtherProgram {
 public:
  explicit OtherProgram(const std::string& file) : OtherProgram(QV_OTHER_PROGRAM, {file}) {}
  /// Any other program with its arguments, spoken to the same way (line in, lines out):
  /// qvtool sql-exec, for one.
  OtherProgram(const std::string& program, const std::vector<std::string>& args) {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
      ::close(in[0]);
      ::close(in[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  ~OtherProgram() { End(); }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  /// Sends one line and waits for its answer ("ok", "busy", "error: ..."; a query's
  /// "row: " lines come before it).
  std::string Run(const std::string& line) {
    Send(line);
    return Answer();
  }
  /// Sends one line; its answer is read later with Answer.
  void Send(const std::string& line) {
    const std::string text = line + "\n";
    if (input_ >= 0) (void)!::write(input_, text.data(), text.size());
  }
  /// The next answer, all of it up to its last line; "no answer" when none comes within
  /// a minute or the program has ended.
  std::string Answer() {
    std::string answer;
    for (;;) {
      std::string line;
      if (!ReadLine(line)) return "no answer";
      if (line.rfind("row: ", 0) != 0) return answer + line;
      answer += line + "\n";
    }
  }
  /// Ends the program's input and waits for its end; its exit code (-1 when it was
  /// stopped or never started).
  int End() {
    int status = -1;
    if (input_ >= 0) ::close(input_);
    input_ = -1;
    if (pid_ > 0) {
      // Until it has ended (its process descriptor turns readable), a minute at most for
      // its last lines; then it is stopped.
      const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
      if (process >= 0) {
        pollfd ended{process, POLLIN, 0};
        int ready = 0;
        while ((ready = ::poll(&ended, 1, 60'000)) < 0 && errno == EINTR) {
        }
        if (ready != 1) ::kill(pid_, SIGKILL);
        ::close(process);
      }
      if (::waitpid(pid_, &status, 0) != pid_ || !WIFEXITED(status)) status = -1;
      else status = WEXITSTATUS(status);
    }
    pid_ = -1;
    if (output_ >= 0) ::close(output_);
    output_ = -1;
    return status;
  }

 private:
  bool ReadLine(std::string& line) {
    for (;;) {
      const std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return true;
      }
      pollfd ready{output_, POLLIN, 0};
      if (output_ < 0 || ::poll(&ready, 1, 60'000) <= 0) return false;
      char chunk[256];
      const ssize_t n = ::read(output_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string buffer_;
};

}  // namespace testfaults

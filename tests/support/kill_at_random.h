#pragma once
// Runs work in a child process and kills it at a random moment once it says it is under
// way: the tests that show a file survives a process killed in the middle of a write.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

namespace testfaults {

/// Forks; the child runs `work(readyFd)`, which must write one byte to readyFd once the
/// first round is done and then go on for ever (it never returns). The parent waits for
/// that byte, sleeps a random time of at most `maxDelayMicros` and kills the child with
/// SIGKILL. Returns false when the child ended or failed before saying it was ready (it
/// is then reaped too), or when the process could not be forked.
template <typename Work>
[[nodiscard]] bool KillAtRandom(Work&& work, unsigned maxDelayMicros, std::mt19937& random) {
  int ready[2];
  if (::pipe(ready) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    return false;
  }
  if (child == 0) {
    ::close(ready[0]);
    work(ready[1]);
    ::_exit(3);  // work is not meant to return
  }
  ::close(ready[1]);
  char byte = 0;
  const bool started = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  if (started) ::usleep(std::uniform_int_distribution<unsigned>(0, maxDelayMicros)(random));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return started;
}

}  // namespace testfaults

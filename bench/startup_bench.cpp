// Start-up time: from the start of the process until the sign-in dialog is mapped on an X
// display (a prepared home with one account set that sign-in proposes), against a minimal
// Qt Widgets program that shows one dialog, in the same run. The display is $DISPLAY, or
// an Xvfb the bench starts for itself (and ends) when there is none. Each iteration starts
// both programs as new processes, in turns; the time is the wall time until a process has
// ended, which both programs do the moment their dialog's window is exposed. The
// processor time of both (user and system, from wait4) is paired the same way.
//
//   bench_startup_bench            both benchmarks, then the median of the pairs' ratios
//                                  with its spread (paired.h), wall and processor time
//   QV_STARTUP_TRACE=1 bench_...   also one traced start of the program: its stages
//   QV_STARTUP_KEEP=1 bench_...    keeps the prepared folder (to profile the program in it)
//   QV_STARTUP_OFFSCREEN=1 ...     the offscreen platform instead of a display
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "budget/budget_app.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "paired.h"
#include "shell/qv_environment.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

// The X display the programs show on: $DISPLAY, or an Xvfb started here.
struct Display {
  std::string name;
  pid_t xvfb = 0;
  ~Display() {
    if (xvfb > 0) {
      kill(xvfb, SIGTERM);
      waitpid(xvfb, nullptr, 0);
    }
  }
};

Display& TheDisplay() {
  static Display display = [] {
    Display d;
    if (const char* shown = std::getenv("DISPLAY"); shown != nullptr && *shown != 0) {
      d.name = shown;
      return d;
    }
    int fds[2];
    if (pipe(fds) != 0) return d;
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                                     "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addclose(&files, fds[0]);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    const bool spawned = posix_spawnp(&d.xvfb, "Xvfb", &files, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&files);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (spawned && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!spawned) d.xvfb = 0;
    if (!number.empty()) d.name = ":" + number;
    return d;
  }();
  return display;
}

struct Prepared {
  fs::path root;
  std::string probe;  // the program, copied beside its parameter database
  std::string bare;
  std::vector<std::string> env;
};

Prepared& Setup() {
  static Prepared p = [] {
    Prepared s;
    s.root = fs::temp_directory_path() / ("qv_startup_" + std::to_string(getpid()));
    fs::create_directories(s.root / "bin");
    fs::create_directories(s.root / "home/.config");
    fs::create_directories(s.root / "home/.local/share");
    fs::create_directories(s.root / "tmp");
    const fs::path self = fs::read_symlink("/proc/self/exe").parent_path();
    s.probe = (s.root / "bin/qvbm").string();
    fs::copy_file(self / "bench_startup_probe", s.probe);
    s.bare = (self / "bench_startup_bare").string();
    const bool offscreen = std::getenv("QV_STARTUP_OFFSCREEN") != nullptr;
    if (!offscreen && TheDisplay().name.empty()) {
      std::fprintf(stderr, "no X display: set DISPLAY or install Xvfb (or QV_STARTUP_OFFSCREEN=1)\n");
      std::exit(1);
    }
    s.env = {offscreen ? "QT_QPA_PLATFORM=offscreen" : "QT_QPA_PLATFORM=xcb",
             offscreen ? std::string("DISPLAY=") : "DISPLAY=" + TheDisplay().name, "HOME=" + (s.root / "home").string(),
             "XDG_CONFIG_HOME=" + (s.root / "home/.config").string(),
             "XDG_DATA_HOME=" + (s.root / "home/.local/share").string(), "TMPDIR=" + (s.root / "tmp").string(),
             "XDG_RUNTIME_DIR=" + (s.root / "run").string(), "QV_DBPASSWORDS=" QV_PASSWORD_FILE,
             "PATH=/usr/bin:/bin"};
    fs::create_directories(s.root / "run");
    fs::permissions(s.root / "run", fs::perms::owner_all);
    // The environment the account set is made in is the program's.
    for (const std::string& e : s.env) putenv(const_cast<char*>(e.c_str()));
    DbPasswordList passwords;
    if (LoadDbPasswordFile(QV_PASSWORD_FILE, passwords)) SetDbPasswords(passwords);
    const std::string folder = (s.root / "home/Quvane数据/××单位").string();
    fs::create_directories(folder);
    CBudgetApp app;
    app.TakeIdentity();
    app.CreateModules();
    CQvDatabase db;
    if (!CreateDatabase(&db, folder + "/2026.bmd")) std::abort();
    app.CreateNewYearFile(db, 2026);
    db.Close();
    CQvEnvironment::SaveSessionSettings(folder + "/2026.bmd", "101", app.GetInternalName(), app.GetVersionName(),
                                        (s.root / "home/Quvane数据").string(), 1, 0);
    return s;
  }();
  return p;
}

// Starts the program with the prepared environment and waits for its end; seconds, and
// its processor seconds in `cpu`.
double RunOnce(const std::string& program, const std::vector<std::string>& extraEnv = {}, double* cpu = nullptr) {
  Prepared& p = Setup();
  std::vector<std::string> env = p.env;
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string name = program;
  char* argv[] = {name.data(), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (cpu != nullptr)
    *cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return seconds;
}

// The machine is shared: the two programs are started in turns (the order alternating),
// so a change of load falls on both, and the ratio is the median of the pairs' ratios.
struct Pair {
  double bare = -1;
  double program = -1;
  double bareCpu = 0;
  double programCpu = 0;
};
std::vector<Pair> g_pairs;

Pair RunPair() {
  Prepared& p = Setup();
  Pair pair;
  if (g_pairs.size() % 2 == 0) {
    pair.bare = RunOnce(p.bare, {}, &pair.bareCpu);
    pair.program = RunOnce(p.probe, {}, &pair.programCpu);
  } else {
    pair.program = RunOnce(p.probe, {}, &pair.programCpu);
    pair.bare = RunOnce(p.bare, {}, &pair.bareCpu);
  }
  if (pair.bare > 0 && pair.program > 0) g_pairs.push_back(pair);
  return pair;
}

void Measure(benchmark::State& state, double Pair::*which) {
  for (auto _ : state) {
    const Pair pair = RunPair();
    if (pair.bare < 0 || pair.program < 0) {
      state.SkipWithError("a program did not reach its dialog");
      return;
    }
    state.SetIterationTime(pair.*which);
  }
}

void BM_BareQtDialog(benchmark::State& state) { Measure(state, &Pair::bare); }
void BM_ProgramToSignInDialog(benchmark::State& state) { Measure(state, &Pair::program); }

BENCHMARK(BM_BareQtDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_ProgramToSignInDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  {
    bench::Pairs pairs;
    bench::Pairs cpu;
    for (const Pair& p : g_pairs) {
      pairs.baseline.push_back(p.bare);
      pairs.measured.push_back(p.program);
      cpu.baseline.push_back(p.bareCpu);
      cpu.measured.push_back(p.programCpu);
    }
    const std::string where = std::getenv("QV_STARTUP_OFFSCREEN") != nullptr ? "offscreen" : "on " + TheDisplay().name;
    const std::string wall = "start-up to the sign-in dialog mapped / a minimal Qt dialog (" + where + ", wall)";
    bench::PrintRatio(wall.c_str(), bench::Summarise(pairs), "goal <= 1.5");
    const std::string processor = "start-up to the sign-in dialog mapped / a minimal Qt dialog (" + where + ", cpu)";
    bench::PrintRatio(processor.c_str(), bench::Summarise(cpu), "goal <= 1.5");
  }
  if (std::getenv("QV_STARTUP_TRACE")) {
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    std::fflush(stdout);
    RunOnce(Setup().probe, {"QV_STARTUP_TRACE=" + std::to_string(now)});
    const long long again = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
    RunOnce(Setup().bare, {"QV_STARTUP_TRACE=" + std::to_string(again)});
  }
  std::error_code ec;
  if (std::getenv("QV_STARTUP_KEEP"))
    std::printf("prepared folder kept: %s\n", Setup().root.c_str());
  else
    fs::remove_all(Setup().root, ec);
  benchmark::Shutdown();
  return 0;
}

// 数据备份 of a large year file (books_data.h: QV_BACKUP_LINES voucher lines, 2,500,000
// unless set; QV_BOOKS_SEED the generator's seed), in one run:
//  - the backup (CQvMDBBak::BackupToFileWaited as the dialog unloads, on the calling thread
//    here, the archive written and committed) against the
//    engine's own copy of the same file (its backup interface into a new file, 100 pages a
//    step, as the engine's shell does for ".backup"), in pairs (paired.h; wall time, both
//    sides write a file of the size and sync it; goal: at most 1.3 ×);
//  - another program saving beside a backup: a process of its own (this program with
//    "--saver FILE") saves a voucher of a head and four lines through the database layer
//    (one transaction, the layer's default wait for a lock) every 50 to 250 ms (drawn
//    afresh after each save), each save timed from its beginning to its commit; rounds of
//    saves alone and saves beside a backup in turns, the longest and the median save of
//    each printed (goal: no save beside a backup longer than 0.5 s, none failed).
// QV_BACKUP_YEAR=FILE backs up a copy of a year file kept before instead of generating one;
// QV_BACKUP_KEEP=1 keeps the folder (printed); QV_BENCH_PAIRS sets the pairs of the first
// measure and the rounds of the second (5 and 3 unless set). The scratch folder is made in
// the temporary folder ($TMPDIR): the year file, its copy and an archive take about 1.5 GB
// at 2,500,000 lines.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "accounting/zw_data_type.h"
#include "books_data.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/file_snapshot.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "paired.h"
#include "shell/qv_app.h"
#include "shell/qv_mdb_bak.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class BooksApp : public CQvApp {
 public:
  void CreateModules() override { CreateModule(std::make_unique<CZwDataType>()); }
};

const DbPasswordList kPasswords{"bench-pw", "", ""};

// ---- the other program -----------------------------------------------------------

// Saves one voucher (a head and four lines) in one transaction; its seconds, or -1 when
// the save failed (its message on standard error).
double SaveVoucher(CQvDatabase& db, int n) {
  const auto start = std::chrono::steady_clock::now();
  try {
    ScopedTransaction save(db);
    char number[8];  // four characters, as every voucher number
    std::snprintf(number, sizeof number, "S%03d", n % 1000);
    db.Execute("INSERT INTO CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) VALUES('20260615',?,'101','',0,'0','0','06','0')",
               {std::string(number)});
    for (int i = 1; i <= 4; ++i)
      db.Execute("INSERT INTO P0(T,CER,RN,DZ,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                 "VALUES('20260615',?,?,'','保存','1001-01',?,12.5,0,'0','06','101','0','0')",
                 {std::string(number), i, i <= 2 ? 1 : -1});
    save.Commit();
  } catch (const CQvDbException& e) {
    std::cerr << "save failed: " << e.what() << std::endl;
    return -1;
  }
  return bench::SecondsSince(start);
}

// The moment now, in seconds of the machine's steady clock (the same in every process).
double SteadyNow() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// One save of the other program: its seconds (-1: failed) and when it began.
struct Save {
  double seconds = 0;
  double began = 0;
};

// The saver: saves every 50 to 250 ms until a line comes on its input, then prints each
// save's seconds ("-1" for a failed one) and when it began, one a line, and "done".
int RunSaver(const std::string& path) {
  SetDbPasswords(kPasswords);
  CQvDatabase db;
  if (!OpenDatabase(&db, path)) return 1;
  std::cout << "ready" << std::endl;
  std::vector<Save> saves;
  static int serial = 0;
  std::mt19937 draw(static_cast<unsigned>(::getpid()));
  std::uniform_int_distribution<int> pause(50, 250);
  for (;;) {
    const double began = SteadyNow();
    saves.push_back(Save{SaveVoucher(db, ++serial), began});
    pollfd told{0, POLLIN, 0};
    if (::poll(&told, 1, pause(draw)) == 1) break;
  }
  std::cout.precision(17);
  for (const Save& s : saves) std::cout << s.seconds << " " << s.began << "\n";
  std::cout << "done" << std::endl;
  return 0;
}

// A saver process; Stop ends it and gives its saves.
class Saver {
 public:
  explicit Saver(const std::string& path) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<char*> argv{self.data(), const_cast<char*>("--saver"), const_cast<char*>(path.c_str()), nullptr};
    if (::posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv.data(), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = ::fdopen(out[0], "r");
    if (Line() != "ready") std::abort();
  }
  std::vector<Save> Stop() {
    (void)!::write(input_, "stop\n", 5);
    std::vector<Save> saves;
    for (std::string line = Line(); line != "done" && !line.empty(); line = Line()) {
      const std::size_t space = line.find(' ');
      saves.push_back(Save{std::stod(line.substr(0, space)), std::stod(line.substr(space + 1))});
    }
    ::close(input_);
    std::fclose(output_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    return saves;
  }

 private:
  std::string Line() {
    char buffer[256];
    if (std::fgets(buffer, sizeof buffer, output_) == nullptr) return "";
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
  }
  pid_t pid_ = -1;
  int input_ = -1;
  FILE* output_ = nullptr;
};

// ---- the two sides -----------------------------------------------------------------

// The engine's own copy of the file, as its shell's ".backup" makes it.
double EngineBackup(const std::string& from, const std::string& to) {
  fs::remove(to);
  return bench::TimeOf([&] {
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    if (sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_open_v2(to.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      std::abort();
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    int rc;
    while ((rc = sqlite3_backup_step(backup, 100)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
      if (rc != SQLITE_OK) sqlite3_sleep(100);
    if (sqlite3_backup_finish(backup) != SQLITE_OK || rc != SQLITE_DONE) std::abort();
    sqlite3_close(source);
    sqlite3_close(target);
  });
}

double ProgramBackup(CQvDatabase& db, const std::string& archive) {
  fs::remove(archive);
  bool made = false;
  const double seconds = bench::TimeOf([&] {
    CQvMDBBak set(&db, BackupIdentity{26, 2026, "测试单位", "管理员(101)", {}});
    made = set.BackupToFileWaited(archive);
  });
  return made ? seconds : -1;
}

struct SaveFigures {
  double longest = 0;
  double median = 0;
  std::size_t count = 0;
  std::size_t failed = 0;
};

SaveFigures Figures(const std::vector<double>& saves) {
  SaveFigures f;
  std::vector<double> ok;
  for (double s : saves) {
    if (s < 0) ++f.failed;
    else ok.push_back(s);
  }
  f.count = saves.size();
  if (!ok.empty()) {
    f.longest = *std::max_element(ok.begin(), ok.end());
    f.median = bench::Median(ok);
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--saver") return RunSaver(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::Shutdown();

  SetDbPasswords(kPasswords);
  const fs::path folder = fs::temp_directory_path() / ("qv_backup_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string path = (folder / "2026.bmd").string();
  BooksApp app;
  app.CreateModules();
  if (const char* kept = std::getenv("QV_BACKUP_YEAR")) {
    fs::copy_file(kept, path);
  } else {
    CQvDatabase made;
    if (!CreateDatabase(&made, path)) std::abort();
    app.CreateNewYearFile(made, 2026);
    booksdata::GeneratorOptions options;
    options.seed = booksdata::SeedFromEnvironment(options.seed);
    options.lines = 2'500'000;
    if (const char* n = std::getenv("QV_BACKUP_LINES")) options.lines = std::atol(n);
    const long lines = booksdata::Generate(made, options);
    std::printf("generated %ld voucher lines (seed %llu)\n", lines, static_cast<unsigned long long>(options.seed));
  }
  std::printf("year file: %.1f MB\n", static_cast<double>(fs::file_size(path)) / 1e6);
  std::fflush(stdout);

  CQvDatabase db;
  if (!OpenDatabase(&db, path)) std::abort();
  const std::string archive = (folder / "2026.bmd.bak").string();
  const std::string copy = (folder / "engine-copy.db").string();
  // One of each first: the file in the page cache, the archive's size known.
  if (EngineBackup(path, copy) < 0 || ProgramBackup(db, archive) < 0) std::abort();
  std::printf("archive: %.1f MB\n", static_cast<double>(fs::file_size(archive)) / 1e6);
  bench::PrintRatio("数据备份 / the engine's .backup",
                    bench::Summarise(bench::RunPairs(
                        5, [&] { return EngineBackup(path, copy); }, [&] { return ProgramBackup(db, archive); })),
                    "goal <= 1.3");
  fs::remove(copy);
  // What the pairs wrote goes to disk first, so that the first save timed does not wait
  // for it.
  ::sync();

  // Saves alone and beside a backup, in turns.
  std::vector<double> alone, beside;
  std::vector<double> backups;
  // The longest save beside each backup, and of those begun while the year file was
  // copied and while the copy's rows were read.
  std::string longestEach;
  double copied = 0;  // when the copy of the year file ended (its last lock let go)
  qvdb::FileSnapshot::AfterLock() = [&copied](bool complete) {
    if (complete) copied = SteadyNow();
  };
  const int rounds = std::max(3, bench::PairCount(3));
  for (int round = 0; round < rounds; ++round) {
    for (int side = 0; side < 2; ++side) {
      const bool withBackup = (side == 0) == (round % 2 == 0);
      Saver saver(path);
      copied = 0;
      if (withBackup) {
        const double seconds = ProgramBackup(db, archive);
        if (seconds < 0) std::abort();
        backups.push_back(seconds);
      } else {
        ::usleep(3'000'000);
      }
      std::vector<double> saves, whileCopied, whileRead;
      for (const Save& s : saver.Stop()) {
        saves.push_back(s.seconds);
        (s.began < copied ? whileCopied : whileRead).push_back(s.seconds);
      }
      if (withBackup)
        longestEach += (longestEach.empty() ? "" : ", ") + bench::TimeText(Figures(saves).longest) + " (" +
                       bench::TimeText(Figures(whileCopied).longest) + " while copied, " +
                       bench::TimeText(Figures(whileRead).longest) + " after)";
      (withBackup ? beside : alone).insert((withBackup ? beside : alone).end(), saves.begin(), saves.end());
    }
  }
  const SaveFigures a = Figures(alone);
  const SaveFigures b = Figures(beside);
  std::printf("saves beside a backup (%s median a backup): longest %s, median %s, %zu saves, %zu failed; "
              "alone: longest %s, median %s, %zu saves, %zu failed; goal: longest <= 0.5 s, none failed\n",
              bench::TimeText(bench::Median(backups)).c_str(), bench::TimeText(b.longest).c_str(),
              bench::TimeText(b.median).c_str(), b.count, b.failed, bench::TimeText(a.longest).c_str(),
              bench::TimeText(a.median).c_str(), a.count, a.failed);
  std::printf("longest save beside each backup: %s\n", longestEach.c_str());
  qvdb::FileSnapshot::AfterLock() = nullptr;

  db.Close();
  if (std::getenv("QV_BACKUP_KEEP") != nullptr)
    std::printf("kept in %s\n", folder.c_str());
  else
    fs::remove_all(folder);
  return 0;
}

// 数据恢复 of a large year file from its archive, against the engine alone on the same
// content, in turns within one run (paired.h):
//  - ours: CQvMDBBak::RestoreFromFileWaited (as the dialog restores; on the calling thread
//    here) of the archive into the year
//    file, which holds its old content, as the dialog restores it: the rows into a new
//    work file, then copied in through the engine's backup interface;
//  - "rows": the engine alone loading the same rows into a new file with the indexes made
//    after them, in one transaction with the engine's defaults: the tables of the year
//    file, every row of the archive (read by the same reader) bound to a prepared INSERT,
//    then the year file's indexes; the goal's first baseline;
//  - ".restore": the engine's page restore of the year file into a file holding the old
//    content (the backup interface, as the engine's shell restores), the second.
// Before any time counts, `qvtool books-balances` of the restored file is compared byte
// for byte with that of the year file it was backed up from. Then the memory: ours and the
// engine's row load each run once more in a process of their own (this program started
// again), which tells how far its resident memory rose above what it held before (the
// peak) and what it still holds once the work has ended and its connections are closed.
// Ours runs as the dialog runs it, on a thread of its own while the calling thread waits
// (a runner as the wait box's), with the program's heap policy (QV_HEAP_DEFAULTS=1: the C
// library's defaults).
//
// QV_RESTORE_LINES sets the voucher lines of the year (1,000,000 unless set; the goal was
// measured at 2,500,000), QV_BOOKS_SEED the generator's seed, QV_BENCH_PAIRS the rounds;
// QV_RESTORE_DIR a folder for the files (kept, and a year and archive found there reused),
// else a temporary one removed afterwards. QV_RESTORE_ONLY=N runs our restore N times and
// nothing else (for a profiler); QV_RESTORE_MEMORY_ROUNDS the processes of each side
// measured for memory (3 unless set; 0 none). The engine keeps no count of its memory, as in the
// program, for both sides (QV_ENGINE_COUNTED=1: it counts, as the engine's default).

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "books_data.h"
#include "foundation/db/backup_archive.h"
#include "foundation/db/db_files.h"
#include "foundation/db/engine_setup.h"
#include "foundation/db/qv_database.h"
#include "foundation/heap_policy.h"
#include "foundation/jetsql/jet_functions.h"
#include "foundation/qv_archive.h"
#include "foundation/work_watch.h"
#include "paired.h"
#include "shell/qv_mdb_bak.h"
#include "work_on_thread.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

const BackupIdentity kIdentity{26, 2026, "测试单位", "管理员(101)", {}};

struct Files {
  fs::path folder;
  bool keep = false;
  std::string Year() const { return (folder / "2026.bmd").string(); }
  std::string Archive() const { return (folder / "2026_bmd.bak").string(); }
  std::string Target() const { return (folder / "target" / "2026.bmd").string(); }
  std::string Loaded() const { return (folder / "loaded.db").string(); }
};

// qvtool beside the bench's own folder.
std::string Qvtool() { return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin/qvtool").string(); }

// What a program printed ("" when it did not run well), its environment this one's with
// `extra` added.
std::string OutputOf(std::vector<std::string> args, const fs::path& folder, const std::vector<std::string>& extra = {}) {
  const std::string out = (folder / "output.txt").string();
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables(extra);
  for (char** e = environ; *e != nullptr; ++e) variables.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  std::ifstream in(out, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  fs::remove(out);
  return text.str();
}

// The output of `qvtool books-balances` on the file ("" when it did not run well).
std::string BooksBalances(const std::string& year, const fs::path& folder) {
  return OutputOf({Qvtool(), "books-balances", year}, folder);
}

// The process's resident memory in bytes: now, and its peak since the last ResetPeak.
struct Resident {
  long long now = 0;
  long long peak = 0;
};

Resident ReadResident() {
  Resident r;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) r.now = std::atoll(line.c_str() + 6) * 1024;
    if (line.rfind("VmHWM:", 0) == 0) r.peak = std::atoll(line.c_str() + 6) * 1024;
  }
  return r;
}

// The peak starts again from what is resident now.
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Runs work on a thread of its own while the calling thread waits, as the program's wait
// box runs a restore.
void RunOnAThread(const std::string&, const qvwork::Work& work) {
  qvwork::WorkWatch watch;
  qvtest::RunWorkOnAThread(work, watch);
}

sqlite3* OpenRaw(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), sqlite3_errmsg(db));
    sqlite3_close(db);
    return nullptr;
  }
  // The tables' text columns compare by the program's collation.
  (void)jetsql::RegisterJetFunctions(db);
  return db;
}

bool Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return true;
  std::fprintf(stderr, "%s: %s\n", sql.substr(0, 80).c_str(), error ? error : "?");
  sqlite3_free(error);
  return false;
}

// The schema's statements of one kind ("table" or "index") in the order the file keeps them.
std::vector<std::string> SchemaOf(sqlite3* db, const char* type) {
  std::vector<std::string> sql;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_schema WHERE type = ?1 AND sql IS NOT NULL ORDER BY rowid", -1, &s,
                     nullptr);
  sqlite3_bind_text(s, 1, type, -1, SQLITE_STATIC);
  while (sqlite3_step(s) == SQLITE_ROW) sql.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  return sql;
}

// The year and its archive (made by the program's own backup), reused when present.
bool Prepare(const Files& f, long lines) {
  if (!fs::exists(f.Year()) || !fs::exists(f.Archive())) {
    fs::remove(f.Year());
    CQvDatabase db;
    booksdata::MakeYearFile(db, f.Year(), 2026, 1);
    booksdata::GeneratorOptions options;
    options.lines = lines;
    options.seed = booksdata::SeedFromEnvironment(options.seed);
    std::printf("seed %llu: %ld voucher lines\n", static_cast<unsigned long long>(options.seed),
                booksdata::Generate(db, options));
    CQvMDBBak set(&db, kIdentity);
    if (!set.BackupToFile(f.Archive())) return false;
  }
  fs::create_directories(fs::path(f.Target()).parent_path());
  std::printf("year file %.1f MiB, archive %.1f MiB\n", fs::file_size(f.Year()) / 1048576.0,
              fs::file_size(f.Archive()) / 1048576.0);
  return true;
}

// The target holds the year file's old content: a copy, on the disk before the time runs.
void ResetTarget(const Files& f) {
  fs::copy_file(f.Year(), f.Target(), fs::copy_options::overwrite_existing);
  fs::remove(f.Target() + "-journal");
  ::sync();
}

void RestoreOurs(const Files& f) {
  CQvDatabase target;
  if (!OpenDatabase(&target, f.Target())) return;
  CQvMDBBak set(&target, kIdentity);
  set.SetSchema([](CQvDatabase& db) { booksdata::MakeYearTables(db); });
  if (!set.RestoreFromFileWaited(f.Archive())) std::fprintf(stderr, "the restore failed\n");
}

double Ours(const Files& f) {
  ResetTarget(f);
  return bench::TimeOf([&] { RestoreOurs(f); });
}

double PageRestore(const Files& f) {
  ResetTarget(f);
  return bench::TimeOf([&] {
    sqlite3* into = OpenRaw(f.Target(), SQLITE_OPEN_READWRITE);
    sqlite3* from = OpenRaw(f.Year(), SQLITE_OPEN_READONLY);
    if (into != nullptr && from != nullptr) {
      sqlite3_backup* b = sqlite3_backup_init(into, "main", from, "main");
      if (b != nullptr) {
        while (sqlite3_backup_step(b, 100) == SQLITE_OK) {
        }
        sqlite3_backup_finish(b);
      }
    }
    sqlite3_close(from);
    sqlite3_close(into);
  });
}

// Binds a row's values to the prepared statement.
void Bind(sqlite3_stmt* s, const qvdb::SqlParams& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int at = static_cast<int>(i) + 1;
    const qvdb::SqlValue& v = values[i];
    switch (v.Type()) {
      case qvdb::SqlType::Null: sqlite3_bind_null(s, at); break;
      case qvdb::SqlType::Integer: sqlite3_bind_int64(s, at, v.Integer()); break;
      case qvdb::SqlType::Double: sqlite3_bind_double(s, at, v.Double()); break;
      case qvdb::SqlType::Text:
        sqlite3_bind_text(s, at, v.Text().data(), static_cast<int>(v.Text().size()), SQLITE_TRANSIENT);
        break;
    }
  }
}

void ResetLoaded(const Files& f) {
  fs::remove(f.Loaded());
  fs::remove(f.Loaded() + "-journal");
  ::sync();
}

void LoadRows(const Files& f, const std::vector<std::string>& tables, const std::vector<std::string>& indexes) {
  sqlite3* db = OpenRaw(f.Loaded(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (db == nullptr) return;
  bool ok = Exec(db, "BEGIN");
  for (const std::string& sql : tables) ok = ok && Exec(db, sql);
  QvArchiveReader reader;
  qvbackup::ArchiveHeader header;
  std::int32_t count = 0;
  ok = ok && reader.OpenFile(f.Archive()) && qvbackup::ReadHeader(reader, header) &&
       qvbackup::ReadTableCount(reader, count);
  qvdb::SqlParams values;
  for (std::int32_t t = 0; ok && t < count; ++t) {
    qvbackup::TableEntry entry;
    ok = qvbackup::ReadTableEntry(reader, entry);
    const qvbackup::TableLayout& layout = entry.layout;
    std::string columns, marks;
    for (const auto* group : {&layout.integers, &layout.doubles, &layout.texts})
      for (const std::string& name : *group) {
        columns += (columns.empty() ? "\"" : ",\"") + name + "\"";
        marks += marks.empty() ? "?" : ",?";
      }
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, ("INSERT INTO \"" + layout.name + "\"(" + columns + ") VALUES(" + marks + ")").c_str(),
                                  -1, &insert, nullptr) == SQLITE_OK;
    for (std::int32_t r = 0; ok && r < entry.rows; ++r) {
      ok = qvbackup::ReadRow(reader, layout, values);
      Bind(insert, values);
      ok = ok && sqlite3_step(insert) == SQLITE_DONE;
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
  }
  for (const std::string& sql : indexes) ok = ok && Exec(db, sql);
  ok = ok && Exec(db, "COMMIT");
  if (!ok) std::fprintf(stderr, "the engine's load failed: %s %s\n", sqlite3_errmsg(db), reader.Error().c_str());
  sqlite3_close(db);
}

double RowLoad(const Files& f, const std::vector<std::string>& tables, const std::vector<std::string>& indexes) {
  ResetLoaded(f);
  return bench::TimeOf([&] { LoadRows(f, tables, indexes); });
}

// In a process of its own (QV_RESTORE_MEMORY=ours or rows): one run of the side, then
// "<peak> <kept>", the bytes its resident memory rose to above what it held before and
// what it still holds above that afterwards.
int MeasureMemory(const Files& f, const std::string& side, const std::vector<std::string>& tables,
                  const std::vector<std::string>& indexes) {
  if (side == "ours") ResetTarget(f);
  else ResetLoaded(f);
  const Resident before = ReadResident();
  ResetPeak();
  if (side == "ours") RestoreOurs(f);
  else LoadRows(f, tables, indexes);
  const Resident after = ReadResident();
  std::printf("%lld %lld\n", after.peak - before.now, after.now - before.now);
  return 0;
}

struct Memory {
  std::vector<double> peak, kept;  // MiB, one for each process
};

// Each side in processes of its own, in turns.
bool MeasureMemoryInTurns(const Files& f, int rounds, Memory& ours, Memory& rows) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  for (int i = 0; i < rounds; ++i) {
    for (int k = 0; k < 2; ++k) {
      const bool mine = (i + k) % 2 == 0;
      const std::string out = OutputOf({self}, f.folder,
                                       {std::string("QV_RESTORE_MEMORY=") + (mine ? "ours" : "rows"),
                                        "QV_RESTORE_DIR=" + f.folder.string()});
      long long peak = 0, kept = 0;
      if (std::sscanf(out.c_str(), "%lld %lld", &peak, &kept) != 2) {
        std::printf("the memory of %s could not be measured\n", mine ? "ours" : "the row load");
        return false;
      }
      Memory& m = mine ? ours : rows;
      m.peak.push_back(peak / 1048576.0);
      m.kept.push_back(kept / 1048576.0);
    }
    std::printf("memory round %d: ours peak %.1f MiB kept %.1f MiB, rows peak %.1f MiB kept %.1f MiB\n", i + 1,
                ours.peak.back(), ours.kept.back(), rows.peak.back(), rows.kept.back());
    std::fflush(stdout);
  }
  return true;
}

std::string Spread(const std::vector<double>& values) {
  char text[96];
  std::snprintf(text, sizeof text, "%.1f MiB (%.1f-%.1f)", bench::Median(values), bench::Quantile(values, 0),
                bench::Quantile(values, 1));
  return text;
}

}  // namespace

int main() {
  // As the program: its heap policy, the engine's memory uncounted, waited work on a thread.
  if (std::getenv("QV_HEAP_DEFAULTS") == nullptr) (void)qvheap::KeepFreedMemory();
  if (std::getenv("QV_ENGINE_COUNTED") == nullptr) (void)qvdb::LeaveEngineMemoryUncounted();
  (void)qvwork::SetWaitRunner(&RunOnAThread);
  const char* memorySide = std::getenv("QV_RESTORE_MEMORY");
  Files f;
  if (const char* dir = std::getenv("QV_RESTORE_DIR")) {
    f.folder = dir;
    f.keep = true;
  } else {
    f.folder = fs::temp_directory_path() / ("qv_restore_bench_" + std::to_string(::getpid()));
  }
  fs::create_directories(f.folder);
  std::vector<std::string> tables, indexes;
  auto readSchema = [&] {
    sqlite3* db = OpenRaw(f.Year(), SQLITE_OPEN_READONLY);
    if (db == nullptr) return false;
    tables = SchemaOf(db, "table");
    indexes = SchemaOf(db, "index");
    sqlite3_close(db);
    return true;
  };
  if (memorySide != nullptr) return readSchema() ? MeasureMemory(f, memorySide, tables, indexes) : 1;
  long lines = 1'000'000;
  if (const char* n = std::getenv("QV_RESTORE_LINES")) lines = std::atol(n);
  if (!Prepare(f, lines)) return 1;
  if (!readSchema()) return 1;

  if (const char* only = std::getenv("QV_RESTORE_ONLY")) {
    for (int i = 0; i < std::atoi(only); ++i) std::printf("ours %.2f s\n", Ours(f));
    return 0;
  }
  // The figures first: the restored file's books, byte for byte those of the year file.
  (void)Ours(f);
  const std::string expected = BooksBalances(f.Year(), f.folder);
  const std::string restored = BooksBalances(f.Target(), f.folder);
  if (expected.empty() || restored != expected) {
    std::printf("figures differ: books-balances of the restored file is not that of the year file (%zu and %zu bytes)\n",
                restored.size(), expected.size());
    return 1;
  }
  std::printf("figures: books-balances of the restored file equals the year file's, %zu bytes\n", expected.size());

  int memoryRounds = 3;
  if (const char* n = std::getenv("QV_RESTORE_MEMORY_ROUNDS")) memoryRounds = std::atoi(n);
  if (memoryRounds > 0) {
    Memory ours, rows;
    if (!MeasureMemoryInTurns(f, memoryRounds, ours, rows)) return 1;
    std::printf("resident memory above the start, peak: ours %s, the engine's row load %s; ours / row load %.2f\n",
                Spread(ours.peak).c_str(), Spread(rows.peak).c_str(),
                bench::Median(rows.peak) > 0 ? bench::Median(ours.peak) / bench::Median(rows.peak) : 0.0);
    std::printf("resident memory above the start, once the work has ended: ours %s, the engine's row load %s\n",
                Spread(ours.kept).c_str(), Spread(rows.kept).c_str());
    std::fflush(stdout);
  }

  // Rounds: the three in turns, the order moved on by one each round.
  bench::Pairs rows, pages;
  const int rounds = bench::PairCount(5);
  for (int i = 0; i < rounds; ++i) {
    double ours = 0, load = 0, restore = 0;
    for (int k = 0; k < 3; ++k) {
      switch ((i + k) % 3) {
        case 0: ours = Ours(f); break;
        case 1: load = RowLoad(f, tables, indexes); break;
        default: restore = PageRestore(f); break;
      }
    }
    rows.baseline.push_back(load);
    rows.measured.push_back(ours);
    pages.baseline.push_back(restore);
    pages.measured.push_back(ours);
    std::printf("round %d: ours %.2f s, rows %.2f s, .restore %.2f s\n", i + 1, ours, load, restore);
    std::fflush(stdout);
  }
  bench::PrintRatio("restore / the engine's row load (indexes after)", bench::Summarise(rows), "goal <= 1.2");
  bench::PrintRatio("restore / the engine's page .restore", bench::Summarise(pages), "goal <= 3.5");
  if (!f.keep) fs::remove_all(f.folder);
  return 0;
}

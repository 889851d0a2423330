// The ledger windows over a year of 1,000,000 voucher lines (books_data.h; QV_BOOKS_LINES
// changes the size, QV_BOOKS_SEED the seed of the generator), each opened in the core
// (conditions answered, no frame) until its first screen is painted, against a plain
// SQLite read of what that screen shows, in pairs (paired.h; goal: at most 1.5 ×, and at
// most 2 × with every row read):
//  - 明细账: the detail ledger of one account (its lines of the year, through the
//    account index) against reading those lines; once for an ordinary account and once
//    for a busy one (1002-01 takes 8.7% of the lines, about 87,000), whose rows are
//    formatted as they are shown; then the busy one with every row read after the first
//    screen (a print or a copy of the whole table), so that the whole is measured too;
//  - 数量账: the detail ledger of a quantity account (1001-04, 4% of the lines, about
//    40,000), first screen and every row; 外币账: of a foreign-currency account
//    (1001-06, 1.5%);
//  - 多栏账: the multi-column ledger of 2001 (ten sub-accounts, one column each) against
//    reading the lines of the accounts below it, first screen and every row;
//  - 总账: the monthly ledger of one first-level account against its month sums;
//  - 余额表: the closing balances of the first-level accounts against one pass over the
//    lines up to the year's end (every line counts: the figures of the accounts);
//  - 余额及发生额表: the same with a month's debit and credit, against one pass over the
//    lines up to the month's end.
// The balances are read anew for every opening (the kept per-day sums are dropped); both
// sides read on one thread, then (as the machine allows) the balances in as many parts as
// the books read in at that moment and the baseline in as many. The ledgers read in one.
//
// QV_BOOKS_WIDE=1 makes the chart a wide one (980 first-level accounts with eleven leaves
// each, 11,760 accounts, as the books bench's), whose balances are summed through the hash
// of account-days rather than a matrix; QV_BOOKS_PARENTS and QV_BOOKS_LEAVES set the
// first-level accounts and the leaves of each (at least 2 and 6: the busy accounts).
// QV_BOOKS_KEEP=1 keeps the year file (its folder is printed); QV_BOOKS_YEAR=FILE opens
// a year file kept before instead of generating one (to profile the windows on it);
// QV_LEDGER_WINDOW=TEXT measures only the windows whose line starts with TEXT.
//
// First of all, a long session: the ledgers read to their last row (the busy amount
// account, the quantity, the foreign-currency and the multi-column one), each at the first
// opening of a process, again as the first ledger of the session and after 22 other
// windows opened in it, against its plain read at each; the sessions (QV_LEDGER_SESSIONS,
// 3) run with the program's heap policy (qvheap::KeepFreedMemory, which the bench sets as
// the program's entry does) and with the C library's defaults (QV_HEAP_DEFAULTS=1), in
// turns. Goal: at most 2 × after the 22 other windows as at the start of the session.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "accounting/zw_data_type.h"
#include "books/period_sums.h"
#include "books/zw_fasheng_doc.h"
#include "books/zw_sanl_doc.h"
#include "books_data.h"
#include "docframe/class_factories.h"
#include "docframe/doc_template.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/parted_read.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_query.h"
#include "foundation/heap_policy.h"
#include "paired.h"
#include "screen_host.h"
#include "shell/app_session.h"
#include "shell/period_calendar.h"
#include "shell/qv_app.h"

namespace {

namespace fs = std::filesystem;

class BooksApp : public CQvApp {
 public:
  void CreateModules() override { CreateModule(std::make_unique<CZwDataType>()); }
};

struct Year {
  fs::path folder;
  BooksApp app;
  std::unique_ptr<CQvSession> session;
  CQvDatabase& Db() { return *session->Environment().GetDatabase(); }
};

const char* const kBusyAccount = "1002-01";
const char* const kQuantityAccount = "1001-04";  // keeps quantities
const char* const kForeignAccount = "1001-06";   // keeps a foreign currency
const char* const kMultiColumnAccount = "2001";

Year& TheYear() {
  static Year* year = nullptr;
  if (year != nullptr) return *year;
  year = new Year;
  SetDbPasswords(DbPasswordList{"bench-pw", "", ""});
  // A session of its own (the long session's) opens the year of the bench that started it.
  const char* shared = std::getenv("QV_LEDGER_SESSION_YEAR");
  if (shared == nullptr) {
    year->folder = fs::temp_directory_path() / ("qv_ledger_windows_" + std::to_string(::getpid()));
    fs::create_directories(year->folder);
  }
  const std::string path = shared != nullptr ? std::string(shared) : (year->folder / "2026.bmd").string();
  qvbooks::InstallBookClasses();
  docframe::InstallFrameworkClasses();
  year->app.CreateModules();
  if (shared != nullptr) {
    // opened where it is
  } else if (const char* kept = std::getenv("QV_BOOKS_YEAR")) {
    fs::copy_file(kept, path);
  } else {
    CQvDatabase db;
    if (!CreateDatabase(&db, path)) std::abort();
    year->app.CreateNewYearFile(db, 2026);
    booksdata::GeneratorOptions options;
    options.busyAccount = kBusyAccount;
    options.busyPerMille = 87;
    options.moreBusy = {{kQuantityAccount, 40}, {kForeignAccount, 15}};
    options.seed = booksdata::SeedFromEnvironment(options.seed);
    if (const char* n = std::getenv("QV_BOOKS_LINES")) options.lines = std::atol(n);
    if (std::getenv("QV_BOOKS_WIDE") != nullptr) {
      options.parents = 980;
      options.leavesPerParent = 11;
    }
    if (const char* n = std::getenv("QV_BOOKS_PARENTS")) options.parents = std::atoi(n);
    if (const char* n = std::getenv("QV_BOOKS_LEAVES")) options.leavesPerParent = std::atoi(n);
    const long lines = booksdata::Generate(db, options);
    std::printf("generated %ld voucher lines (seed %llu)\n", lines, static_cast<unsigned long long>(options.seed));
  }
  year->session = std::make_unique<CQvSession>(year->app, false);
  if (!year->session->Environment().Open(path, "101", false, "bmd")) std::abort();
  year->app.SetYearDatabase(&year->Db());
  return *year;
}

// Whether the sides are timed by the processor time of the calling thread (both work on it
// alone: a busy machine moves that far less than the wall time) or by the wall time (a
// side that reads in parts, on threads of its own).
bool g_threadTime = true;

template <class Work>
double Seconds(Work&& work) {
  return g_threadTime ? bench::ThreadTimeOf(std::forward<Work>(work)) : bench::TimeOf(std::forward<Work>(work));
}

// Of the last opening: its rows and those formatted by the time it was measured.
struct Made {
  int rows = 0;
  int made = 0;
} g_made;

CQvDocTemplate* Template(int kind) {
  for (const auto& t : TheYear().app.DocTemplates())
    if (t->GetKind() == kind) return dynamic_cast<CQvDocTemplate*>(t.get());
  return nullptr;
}

// Opens the document of the template, paints its first screen (with `everyRow`, then
// reads every row, as printing or a copy of the whole table does) and closes it; seconds,
// or -1 when it did not open. A ledger formats only the rows it shows (g_made).
double OpenAndPaint(int kind, bool everyRow = false) {
  CQvDocTemplate* t = Template(kind);
  if (t == nullptr) return -1;
  RecordingTextMeasure measure;
  bench::ScreenHost host(measure);
  qvbooks::PeriodSums::Forget();
  CQvDoc* doc = nullptr;
  const double seconds = Seconds([&] {
    doc = t->OpenFormDocument(t->Entries().front(), true, false, false);
    if (doc == nullptr) return;
    CForthView* view = doc->GetFirstView();
    view->SetHost(&host);
    view->OnInitialUpdate();
    bench::PaintScreen(*view);
    if (everyRow) benchmark::DoNotOptimize(doc->Rows().size());
  });
  if (doc == nullptr) return -1;
  CForthView* view = doc->GetFirstView();
  g_made = {doc->RowCount(), doc->RowCount() - static_cast<int>(doc->RowsToBeMade())};
  view->SetHost(nullptr);
  doc->OnCloseDocument();
  return seconds;
}

// The ledger answers its conditions with this one account for the year (in the
// multi-column form with `multiColumn`).
void LedgerOf(const std::string& account, bool multiColumn = false) {
  qvbooks::InstallLedgerConditionsDialog([account, multiColumn](CQvDatabase&, qvbooks::LedgerConditions& c) {
    c.accounts = {account};
    c.account = account;
    c.startMonth = "01";
    c.endMonth = "12";
    c.optionA = 0;
    c.multiColumn = multiColumn ? 1 : 0;
    c.amountColumns = 5;
    return true;
  });
}

// The balances table answers with the first-level accounts, from `start` to `end`.
void BalancesOf(const std::string& start, const std::string& end, bool closingOnly) {
  qvbooks::InstallAccountRangeDialog([=](CQvDatabase&, qvbooks::AccountRangeRequest& r) {
    r.startDate = closingOnly ? end : start;
    r.endDate = end;
    r.account = "";
    r.levels = "1";
    r.includeUnreviewed = 0;
    r.dropFlat = 0;
    r.dropIdle = 0;
    r.closingOnly = closingOnly;
    return true;
  });
}

// Seconds of a native read of every row of `sql` (texts and numbers taken as they come).
double PlainRead(const std::string& sql, const std::vector<std::string>& texts) {
  CQvDatabase& db = TheYear().Db();
  return Seconds([&] {
    sqlite3_stmt* s = db.PrepareNative(sql);
    for (std::size_t i = 0; i < texts.size(); ++i)
      sqlite3_bind_text(s, static_cast<int>(i + 1), texts[i].c_str(), -1, SQLITE_TRANSIENT);
    std::string text;
    double sum = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        if (sqlite3_column_type(s, c) == SQLITE_TEXT)
          text.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                      static_cast<std::size_t>(sqlite3_column_bytes(s, c)));
        else
          sum += sqlite3_column_double(s, c);
      }
      benchmark::DoNotOptimize(text);
    }
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(sum);
  });
}

// Seconds of a read of KNO,T,CER,F,MY,NU of every row under `condition` in as many parts as the
// balances read in now (the same read as PlainRead per part; one part when the file does
// not allow parts).
double PartedRead(const std::string& condition) {
  const std::vector<std::string> columns = {"KNO", "T", "CER", "F", "MY", "NU"};
  CQvDatabase& db = TheYear().Db();
  return Seconds([&] {
    auto read = [](int, CQvQuery& q) {
      std::string text;
      double sum = 0;
      while (q.Step()) {
        for (int c = 0; c < 3; ++c) text.assign(q.Text(c));
        for (int c = 3; c < 6; ++c) sum += q.Double(c);
        benchmark::DoNotOptimize(text);
      }
      benchmark::DoNotOptimize(sum);
    };
    if (qvdb::ReadInParts(db, "P0", columns, condition, qvbooks::PeriodSums::PartsNow(),
                          qvbooks::PeriodSums::kLinesForParts, read))
      return;
    std::string list;
    for (const std::string& c : columns) list += (list.empty() ? "" : ",") + c;
    CQvQuery q;
    q.Open(&db, "Select " + list + " From P0 Where " + condition);
    read(0, q);
  });
}

void Compare(const char* what, const std::function<double()>& plain, const std::function<double()>& open,
             const char* goal = "goal <= 1.5") {
  if (const char* only = std::getenv("QV_LEDGER_WINDOW"); only != nullptr && std::string(what).rfind(only, 0) != 0)
    return;
  plain();
  if (open() < 0) {
    std::printf("%s: the window did not open\n", what);
    return;
  }
  bench::PrintRatio(what, bench::Summarise(bench::RunPairs(7, plain, open)), goal);
  std::printf("  (%d of its %d rows formatted)\n", g_made.made, g_made.rows);
}

// The lines of one account as its detail ledger reads them, with the quantities.
double PlainLinesOf(const std::string& account, bool quantities) {
  return PlainRead(std::string("SELECT T,CER,MRY,F,MY,") + (quantities ? "NU," : "") +
                       "TT,OPNO FROM P0 WHERE KNO=?1 AND MK='4' ORDER BY T,CER,RN",
                   {account});
}

// ---- a long session ------------------------------------------------------------------
// A person opens ledger after ledger in one session; each opening must cost what the first
// ones of the session did. A session is a process of its own (this program started again
// with QV_LEDGER_SESSION set, on the same year file): it opens the measured window in pairs
// with its plain read, then 22 other windows, then the measured one again in pairs
// (RunSession). The parent runs its sessions once with the program's heap policy
// (qvheap::KeepFreedMemory, as the program's entry sets it) and once with the C library's
// defaults, the two in turns (LongSessions).

struct Window {
  const char* name;
  std::function<void()> answer;  // installs the answers to its conditions
  std::function<double()> plain;
  int kind;
  bool everyRow;
};

// The lines of the accounts below 2001, in the ledger's order.
double MultiColumnLines() {
  return PlainRead("SELECT T,CER,MRY,F,MY,TT,KNO FROM P0 WHERE KNO>=?1 AND KNO<?2 AND MK='4' ORDER BY T,CER,RN",
                   {std::string(kMultiColumnAccount) + "-", std::string(kMultiColumnAccount) + "."});
}

// The windows measured in a session, every row read (QV_LEDGER_SESSION is the index).
std::vector<Window> MeasuredWindows() {
  return {
      {"明细账 of the busy account 1002-01, every row read", [] { LedgerOf(kBusyAccount); },
       [] { return PlainLinesOf(kBusyAccount, false); }, CZwSanLDoc::kKind, true},
      {"数量账 of the quantity account 1001-04, every row read", [] { LedgerOf(kQuantityAccount); },
       [] { return PlainLinesOf(kQuantityAccount, true); }, CZwSanLDoc::kKind, true},
      {"外币账 of the foreign-currency account 1001-06, every row read", [] { LedgerOf(kForeignAccount); },
       [] { return PlainLinesOf(kForeignAccount, true); }, CZwSanLDoc::kKind, true},
      {"多栏账 of 2001, every row read", [] { LedgerOf(kMultiColumnAccount, true); }, MultiColumnLines,
       CZwSanLDoc::kKind, true},
  };
}

// The 22 windows opened between: every kind of ledger and the balances, first screens
// and every row, in an order a person might take (eleven windows, twice).
std::vector<Window> OtherWindows(CQvDatabase& db) {
  const std::string yearEnd = CPeriodCalendar::GetBoundaryText(db, 12, true);
  const std::string marchStart = CPeriodCalendar::GetBoundaryText(db, 3, false);
  const std::string marchEnd = CPeriodCalendar::GetBoundaryText(db, 3, true);
  const auto none = [] { return 0.0; };
  const int ledger = CZwSanLDoc::kKind;
  const int balances = CZwFaShengEDoc::kKind;
  std::vector<Window> once = {
      {"", [] { LedgerOf("1001-01"); }, none, ledger, false},
      {"", [] { LedgerOf(kBusyAccount); }, none, ledger, false},
      {"", [=] { BalancesOf(yearEnd, yearEnd, true); }, none, balances, false},
      {"", [] { LedgerOf(kQuantityAccount); }, none, ledger, false},
      {"", [] { LedgerOf(kMultiColumnAccount, true); }, none, ledger, true},
      {"", [] { LedgerOf("1001"); }, none, ledger, false},
      {"", [] { LedgerOf(kBusyAccount); }, none, ledger, true},
      {"", [] { LedgerOf(kForeignAccount); }, none, ledger, true},
      {"", [=] { BalancesOf(marchStart, marchEnd, false); }, none, balances, false},
      {"", [] { LedgerOf(kQuantityAccount); }, none, ledger, true},
      {"", [] { LedgerOf("2001-01"); }, none, ledger, true},
  };
  std::vector<Window> all = once;
  all.insert(all.end(), once.begin(), once.end());
  return all;
}

// Pairs of the window at the start of a session and after the other windows.
constexpr int kSessionPairs = 4;

// The session of this process: prints "first PLAIN OPEN" (seconds) for the process's first
// opening, "early PLAIN OPEN" for the window opened again as the session's first ledger,
// "late PLAIN OPEN" for it opened after the 22 other windows; the sides' order alternates
// pair by pair, the plain read first in the first pair when `plainFirst`.
int RunSession(std::size_t measured, bool plainFirst) {
  const std::vector<Window> windows = MeasuredWindows();
  if (measured >= windows.size()) return 2;
  qvbooks::PeriodSums::LimitParts(1);
  const Window& w = windows[measured];
  bool plainNow = plainFirst;
  auto pair = [&](const char* label) {
    w.answer();
    double plain = 0;
    double open = 0;
    if (plainNow) {
      plain = w.plain();
      open = OpenAndPaint(w.kind, w.everyRow);
    } else {
      open = OpenAndPaint(w.kind, w.everyRow);
      plain = w.plain();
    }
    plainNow = !plainNow;
    std::printf("%s %.9f %.9f\n", label, plain, open);
  };
  (void)w.plain();  // the engine's cache of the file, as both sides find it later
  pair("first");
  for (int i = 1; i < kSessionPairs; ++i) pair("early");
  for (const Window& other : OtherWindows(TheYear().Db())) {
    other.answer();
    if (OpenAndPaint(other.kind, other.everyRow) < 0) return 3;
  }
  for (int i = 0; i < kSessionPairs; ++i) pair("late");
  std::fflush(stdout);
  return 0;
}

// Runs sessions for each measured window (QV_LEDGER_SESSIONS, 3 unless set), with and
// without the heap policy in turns, and prints each window's ratios to its plain read: at
// the process's first opening (every byte of its rows taken from the system afresh), at the
// start of the session (opened again and again as the first ledger) and after 22 other
// windows; then the time of an opening after the other windows over one at the start.
void LongSessions(const std::string& yearPath) {
  char self[4096] = {};
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return;
  int sessions = 3;
  if (const char* n = std::getenv("QV_LEDGER_SESSIONS"); n != nullptr && std::atoi(n) >= 1) sessions = std::atoi(n);
  const std::vector<Window> windows = MeasuredWindows();
  for (std::size_t m = 0; m < windows.size(); ++m) {
    const std::string name = std::string("a long session: ") + windows[m].name;
    if (const char* only = std::getenv("QV_LEDGER_WINDOW"); only != nullptr && name.rfind(only, 0) != 0) continue;
    // [0] with the program's heap policy, [1] with the C library's defaults.
    bench::Pairs first[2], early[2], late[2], lateOverEarly[2];
    for (int i = 0; i < sessions; ++i) {
      for (int turn = 0; turn < 2; ++turn) {
        const int policy = (i + turn) % 2;  // which goes first alternates too
        const std::string command = "QV_LEDGER_SESSION=" + std::to_string(m) +
                                    " QV_LEDGER_SESSION_PLAIN_FIRST=" + std::to_string(i % 2) +
                                    (policy == 1 ? " QV_HEAP_DEFAULTS=1" : "") + " QV_LEDGER_SESSION_YEAR='" +
                                    yearPath + "' '" + std::string(self, static_cast<std::size_t>(length)) + "'";
        FILE* out = ::popen(command.c_str(), "r");
        if (out == nullptr) return;
        char label[16] = {};
        double plain = 0;
        double open = 0;
        std::vector<double> earlyOpens;
        std::size_t lateSeen = 0;
        while (std::fscanf(out, "%15s %lf %lf", label, &plain, &open) == 3) {
          const std::string which(label);
          bench::Pairs& into = which == "first" ? first[policy] : which == "early" ? early[policy] : late[policy];
          into.baseline.push_back(plain);
          into.measured.push_back(open);
          if (which == "first" || which == "early") earlyOpens.push_back(open);
          if (which == "late" && lateSeen < earlyOpens.size()) {
            lateOverEarly[policy].baseline.push_back(earlyOpens[lateSeen++]);
            lateOverEarly[policy].measured.push_back(open);
          }
        }
        if (::pclose(out) != 0) std::printf("%s: a session failed\n", name.c_str());
      }
    }
    for (int policy = 0; policy < 2; ++policy) {
      const std::string how = policy == 0 ? " (heap kept)" : " (C library's defaults)";
      bench::PrintRatio((name + ", the process's first opening / its lines" + how).c_str(),
                        bench::Summarise(first[policy]), "goal <= 2");
      bench::PrintRatio((name + ", opened at the start of the session / its lines" + how).c_str(),
                        bench::Summarise(early[policy]), "goal <= 2");
      bench::PrintRatio((name + ", opened after 22 other windows / its lines" + how).c_str(),
                        bench::Summarise(late[policy]), "goal <= 2");
      bench::PrintRatio((name + ", opened after 22 other windows / at the start" + how).c_str(),
                        bench::Summarise(lateOverEarly[policy]), "goal about 1");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::Shutdown();
  // The bench stands for the program: its heap as the program's entry sets it (the long
  // sessions also run with the C library's defaults, QV_HEAP_DEFAULTS).
  if (std::getenv("QV_HEAP_DEFAULTS") == nullptr) (void)qvheap::KeepFreedMemory();
  if (const char* measured = std::getenv("QV_LEDGER_SESSION")) {
    const int rc = RunSession(static_cast<std::size_t>(std::atoi(measured)),
                              std::getenv("QV_LEDGER_SESSION_PLAIN_FIRST") != nullptr &&
                                  std::string(std::getenv("QV_LEDGER_SESSION_PLAIN_FIRST")) == "1");
    TheYear().session.reset();
    return rc;
  }
  Year& year = TheYear();
  CQvDatabase& db = year.Db();
  const std::string yearEnd = CPeriodCalendar::GetBoundaryText(db, 12, true);
  const std::string marchEnd = CPeriodCalendar::GetBoundaryText(db, 3, true);

  LongSessions((year.folder / "2026.bmd").string());

  LedgerOf("1001-01");
  Compare("明细账 of 1001-01 / its lines", [] { return PlainLinesOf("1001-01", false); },
          [] { return OpenAndPaint(CZwSanLDoc::kKind); });

  LedgerOf(kBusyAccount);
  Compare("明细账 of the busy account 1002-01 / its lines", [] { return PlainLinesOf(kBusyAccount, false); },
          [] { return OpenAndPaint(CZwSanLDoc::kKind); });
  Compare("明细账 of the busy account 1002-01, every row read / its lines",
          [] { return PlainLinesOf(kBusyAccount, false); }, [] { return OpenAndPaint(CZwSanLDoc::kKind, true); },
          "goal <= 2");

  LedgerOf(kQuantityAccount);
  Compare("数量账 of the quantity account 1001-04 / its lines", [] { return PlainLinesOf(kQuantityAccount, true); },
          [] { return OpenAndPaint(CZwSanLDoc::kKind); });
  Compare("数量账 of the quantity account 1001-04, every row read / its lines",
          [] { return PlainLinesOf(kQuantityAccount, true); }, [] { return OpenAndPaint(CZwSanLDoc::kKind, true); },
          "goal <= 2");

  LedgerOf(kForeignAccount);
  Compare("外币账 of the foreign-currency account 1001-06 / its lines",
          [] { return PlainLinesOf(kForeignAccount, true); }, [] { return OpenAndPaint(CZwSanLDoc::kKind); });

  const auto multiColumnLines = MultiColumnLines;
  LedgerOf(kMultiColumnAccount, true);
  Compare("多栏账 of 2001 / the lines below it", multiColumnLines, [] { return OpenAndPaint(CZwSanLDoc::kKind); });
  Compare("多栏账 of 2001, every row read / the lines below it", multiColumnLines,
          [] { return OpenAndPaint(CZwSanLDoc::kKind, true); }, "goal <= 2");

  LedgerOf("1001");
  Compare("总账 of 1001 / its month sums",
          [] {
            return PlainRead("SELECT TT,SUM((1+F)*MY)/2,SUM((1-F)*MY)/2,SUM(F*MY) FROM P0 WHERE KNO>=?1 AND KNO<?2 "
                             "AND MK='4' GROUP BY TT ORDER BY TT",
                             {"1001", "1002"});
          },
          [] { return OpenAndPaint(CZwSanLDoc::kKind); });

  // The balances on one thread, both sides; then in as many parts as the machine allows.
  for (const int parts : {1, 4}) {
    qvbooks::PeriodSums::LimitParts(parts);
    g_threadTime = parts == 1;
    const std::string how = parts == 1 ? ", one thread" : ", in parts";
    BalancesOf(yearEnd, yearEnd, true);
    Compare(("余额表 of the first-level accounts" + how + " / the lines to the year's end").c_str(),
            [yearEnd] { return PartedRead("T<='" + yearEnd + "' And MK='4'"); },
            [] { return OpenAndPaint(CZwFaShengEDoc::kKind); });
    BalancesOf(CPeriodCalendar::GetBoundaryText(db, 3, false), marchEnd, false);
    Compare(("余额及发生额表 of March" + how + " / the lines to March's end").c_str(),
            [marchEnd] { return PartedRead("T<='" + marchEnd + "' And MK='4'"); },
            [] { return OpenAndPaint(CZwFaShengEDoc::kKind); });
  }

  year.session.reset();
  if (std::getenv("QV_BOOKS_KEEP") != nullptr)
    std::printf("year file kept in %s\n", year.folder.c_str());
  else
    fs::remove_all(year.folder);
  return 0;
}

// Ledger lines summed per account and day: a table read in parts and joined gives the
// same sums as one reading of it, and a table's sums take the room its lines need.

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "books/period_lines.h"
#include "books/period_sums.h"
#include "books_fixture.h"

namespace {

using qvbooks::LineSums;
using qvbooks::PeriodSums;

struct Line {
  std::string account;
  std::string date;
  bool voucher;
  int f;
  double my;
  double nu;
};

// Lines in no order, so that most account-days turn up in every part. Amounts are in
// half units: any order of adding them gives the same sums to the last bit.
std::vector<Line> RandomLines(std::size_t count, int accounts, int dates) {
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> account(0, accounts - 1);
  std::uniform_int_distribution<int> date(0, dates - 1);
  std::uniform_int_distribution<int> f(-1, 1);
  std::uniform_int_distribution<int> halves(-2000, 2000);
  std::vector<Line> lines(count);
  for (Line& l : lines)
    l = {std::to_string(1000 + account(random)) + "-01", std::to_string(20260000 + date(random)),
         random() % 8 != 0, f(random), halves(random) / 2.0, halves(random) / 2.0};
  return lines;
}

void AddAll(LineSums& sums, const Line* begin, const Line* end) {
  for (const Line* l = begin; l < end; ++l) sums.Add(l->account, l->date, l->voucher, l->f, l->my, l->nu);
}

// Every period's sums, one after another.
std::vector<std::pair<std::string, PeriodSums::Sums>> Collected(const PeriodSums& sums) {
  const std::pair<const char*, const char*> periods[] = {
      {"", "99999999"}, {"20260050", "20260120"}, {"20260300", "20260399"}, {"20260000", "20260000"}, {"2", "1"}};
  std::vector<std::pair<std::string, PeriodSums::Sums>> all;
  std::vector<std::pair<std::string, PeriodSums::Sums>> one;
  for (const auto& [start, end] : periods) {
    sums.Collect(start, end, one);
    all.insert(all.end(), one.begin(), one.end());
  }
  return all;
}

std::vector<std::pair<std::string, PeriodSums::Sums>> PlainSums(const std::vector<Line>& lines);

TEST(PeriodLines, PartsJoinedGiveTheSumsOfOneReading) {
  // The parts' lists grow as their days come; the first takes the others' days, whose
  // pages are given back as they are copied. Two shapes: a day of most accounts on most
  // dates (the days put in order by counting), and dates many beside each account's days
  // (sorted as numbers).
  struct Shape {
    std::size_t lines;
    int accounts;
    int dates;
  };
  for (const Shape shape : {Shape{400'000, 400, 400}, Shape{60'000, 300, 9'000}}) {
    SCOPED_TRACE(shape.dates);
    const std::vector<Line> lines = RandomLines(shape.lines, shape.accounts, shape.dates);
    LineSums whole;
    AddAll(whole, lines.data(), lines.data() + lines.size());
    PeriodSums expected;
    whole.Into(expected);
    const auto want = Collected(expected);
    ASSERT_GT(want.size(), 300u);
    EXPECT_EQ(want, PlainSums(lines));

    // Read in parts; and summed by classes of dates, cut at the periods asked for (which
    // they then answer with the same sums).
    struct Reading {
      int parts;
      bool cut;
    };
    for (const Reading reading : {Reading{4, false}, Reading{2, false}, Reading{3, false}, Reading{1, true},
                                  Reading{3, true}}) {
      SCOPED_TRACE(testing::Message() << reading.parts << (reading.cut ? " cut" : ""));
      std::vector<LineSums> parts(static_cast<std::size_t>(reading.parts));
      const std::size_t each = lines.size() / parts.size() + 1;
      for (std::size_t p = 0; p < parts.size(); ++p) {
        if (reading.cut)
          parts[p].CutDates({"", "2", "20260000", "20260050", "20260300"},
                            {"1", "20260000", "20260120", "20260399", "99999999"});
        const std::size_t from = std::min(lines.size(), p * each);
        AddAll(parts[p], lines.data() + from, lines.data() + std::min(lines.size(), from + each));
      }
      LineSums joined = std::move(parts.front());
      for (std::size_t p = 1; p < parts.size(); ++p) joined.Merge(std::move(parts[p]));
      PeriodSums got;
      joined.Into(got);
      EXPECT_EQ(Collected(got), want);
      EXPECT_TRUE(got.Answers("20260050", "20260120"));
      EXPECT_EQ(got.Answers("20260051", "20260120"), !reading.cut);
    }
  }
}

// The sums of `lines` worked out plainly: per account (in code order) and period, the
// voucher lines' debit and credit from the start on and the net sums up to the end, of
// quantities only for the accounts whose lines have any.
std::vector<std::pair<std::string, PeriodSums::Sums>> PlainSums(const std::vector<Line>& lines) {
  const std::pair<const char*, const char*> periods[] = {
      {"", "99999999"}, {"20260050", "20260120"}, {"20260300", "20260399"}, {"20260000", "20260000"}, {"2", "1"}};
  std::map<std::string, std::vector<const Line*>> accounts;
  for (const Line& l : lines) accounts[l.account].push_back(&l);
  std::vector<std::pair<std::string, PeriodSums::Sums>> all;
  for (const auto& [start, end] : periods) {
    for (const auto& [account, its] : accounts) {
      const bool quantities = std::any_of(its.begin(), its.end(), [](const Line* l) { return l->nu != 0; });
      PeriodSums::Sums sums{};
      bool any = false;
      for (const Line* line : its) {
        const Line& l = *line;
        if (l.date > end) continue;
        any = true;
        if (l.voucher && l.date >= start && l.f != 0) {
          sums[l.f > 0 ? 0 : 2] += l.my;
          if (quantities) sums[l.f > 0 ? 1 : 3] += l.nu;
        }
        sums[4] += l.f * l.my;
        if (quantities) sums[5] += l.f * l.nu;
      }
      if (any) all.emplace_back(account, sums);
    }
  }
  return all;
}

TEST(PeriodLines, SumsAreThoseOfTheLinesWhateverFormTheyTake) {
  // A few accounts (a matrix), then hundreds with a line each (too sparse: the hash), then
  // many lines over them (a matrix again, later wider and longer), then thousands of new
  // accounts (the hash again).
  std::vector<Line> lines;
  const auto add = [&lines](std::size_t count, int firstAccount, int accounts, int dates, unsigned seed) {
    std::vector<Line> more = RandomLines(count, accounts, dates);
    std::mt19937 random(seed);
    for (Line& l : more) {
      l.account = std::to_string(firstAccount + std::stoi(l.account.substr(0, 4)) - 1000) + "-01";
      if (random() % 5 != 0) l.nu = 0;
    }
    lines.insert(lines.end(), more.begin(), more.end());
  };
  LineSums sums(512);
  std::vector<bool> inMatrix;
  std::size_t added = 0;
  const auto feed = [&] {
    AddAll(sums, lines.data() + added, lines.data() + lines.size());
    added = lines.size();
    inMatrix.push_back(sums.InMatrix());
  };
  add(2'000, 1000, 3, 20, 1);
  feed();
  add(400, 2000, 400, 100, 2);
  feed();
  add(60'000, 2000, 400, 100, 3);
  feed();
  add(20'000, 2000, 450, 300, 4);
  feed();
  add(5'000, 5000, 5'000, 300, 5);
  feed();
  EXPECT_EQ(inMatrix, (std::vector<bool>{true, false, true, true, false}));
  PeriodSums got;
  sums.Into(got);
  const auto want = PlainSums(lines);
  ASSERT_GT(want.size(), 5'000u);
  EXPECT_EQ(Collected(got), want);

  // Told how many lines come, the sums take a matrix at once; the same figures.
  LineSums told;
  told.Expect(lines.size());
  AddAll(told, lines.data(), lines.data() + 2'400);
  EXPECT_TRUE(told.InMatrix());
  AddAll(told, lines.data() + 2'400, lines.data() + lines.size());
  PeriodSums again;
  told.Into(again);
  EXPECT_EQ(Collected(again), want);
}

// An account's sums over many periods at once are those of each period alone, bit for
// bit: months in order, in reverse, overlapping, empty, before and after every line.
TEST(PeriodLines, SumsOfEachPeriodAtOnceAreThoseOfEachAlone) {
  std::vector<Line> lines = RandomLines(60'000, 300, 400);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> amount(-5000, 5000);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lines[i].my = amount(random);  // sums that depend on the order they are added in
    lines[i].nu = i % 3 == 0 ? amount(random) : 0;
  }
  LineSums reading;
  AddAll(reading, lines.data(), lines.data() + lines.size());
  PeriodSums sums;
  reading.Into(sums);

  std::vector<std::pair<std::string, std::string>> months;
  for (int m = 0; m < 12; ++m)
    months.emplace_back(std::to_string(20260000 + m * 33), std::to_string(20260000 + m * 33 + 32));
  std::vector<std::pair<std::string, std::string>> reversed(months.rbegin(), months.rend());
  const std::vector<std::vector<std::pair<std::string, std::string>>> lists = {
      months,
      reversed,
      {{"", "20260200"}, {"20260100", "20260399"}, {"20260050", "20260060"}, {"20260050", "20260399"}},
      {{"2", "1"}, {"", "20250000"}, {"20260500", "20260600"}, {"20260010", "20260010"}, {"", "99999999"}},
  };
  for (std::size_t l = 0; l < lists.size(); ++l) {
    SCOPED_TRACE(l);
    std::vector<PeriodSums::Span> spans;
    for (const auto& [start, end] : lists[l]) spans.push_back(sums.Dates(start, end));
    std::vector<PeriodSums::Sums> each;
    std::vector<char> found;
    int differ = 0;
    for (std::size_t a = 0; a < sums.AccountCount(); ++a) {
      sums.SumsOfEach(a, spans, each, found);
      for (std::size_t p = 0; p < spans.size(); ++p) {
        PeriodSums::Sums alone{};
        const bool has = sums.SumsOf(a, spans[p], alone);
        if (has != (found[p] != 0) || (has && alone != each[p])) ++differ;
      }
    }
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace

namespace bookstest {
namespace {

// The address space the process holds now, in KiB (VmSize).
unsigned long long AddressSpaceKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::strtoull(line.c_str() + 7, nullptr, 10);
  return 0;
}

// In a child process (a death test): reads the sums of the lines under an address space
// of 64 MiB more than the process holds; 0 when they are those of the two lines. Under
// the sanitizers no limit can be set (their shadow memory is reserved for the whole
// address space): there the same bound is checked on what the reading adds to the address
// space while its sums are held.
int SumsWithinLimitedAddressSpace(CQvDatabase& db) {
  constexpr unsigned long long kRoomKiB = 64 * 1024;
  const unsigned long long before = AddressSpaceKiB();
#if !defined(QV_SANITIZED)
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = static_cast<rlim_t>((before + kRoomKiB) * 1024);
  setrlimit(RLIMIT_AS, &limit);
#endif
  qvbooks::PeriodSums::Forget();
  const auto sums = qvbooks::PeriodSums::For(db, "P0", "Mk='4'", {{"20260101", "20261231"}});
  if (AddressSpaceKiB() > before + kRoomKiB) return 2;
  std::vector<std::pair<std::string, qvbooks::PeriodSums::Sums>> rows;
  sums->Collect("20260101", "20261231", rows);
  const bool right = rows.size() == 1 && rows[0].second[0] == 25.5 && rows[0].second[2] == 5 &&
                     rows[0].second[4] == 20.5;
  return right ? 0 : 1;
}

// The sums of a ledger are sized by its lines, not by the span of its row ids: two lines
// with row ids 1 and 20,000,000 are read within an address space of 64 MiB more than the
// program holds (a room of 20,000,000 days took 448 MiB and failed under such a limit).
TEST_F(BooksTest, SparseRowIdsAreReadWithinALimitedAddressSpace) {
  db_.Execute("Delete From P0");
  for (const char* sql : {"INSERT INTO P0(rowid,T,CER,RN,KNO,F,MY,NU,MK,TT) VALUES(1,'20260105','0001',1,'1001',1,25.5,0,'4','01')",
                          "INSERT INTO P0(rowid,T,CER,RN,KNO,F,MY,NU,MK,TT) VALUES(20000000,'20260210','0002',1,'1001',-1,5,0,'4','02')"}) {
    sqlite3_stmt* statement = db_.PrepareNative(sql);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_DONE);
    sqlite3_finalize(statement);
  }
  EXPECT_EXIT(std::exit(SumsWithinLimitedAddressSpace(db_)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace bookstest

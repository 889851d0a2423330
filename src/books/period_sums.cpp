#include "books/period_sums.h"

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "books/period_lines.h"
#include "foundation/db/change_stamp.h"
#include "foundation/db/column_values.h"
#include "foundation/db/parted_read.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_query.h"
#include "foundation/jetsql/jet_translate.h"
#include "shell/period_calendar.h"

namespace qvbooks {

namespace {

// What identifies the state of the file a reading was taken from: the connection, its
// change stamp, and the size and time of the file and its journal (a connection opened
// again gets fresh counters).
struct FileState {
  const void* connection = nullptr;
  std::int64_t stamp = -1;
  std::string name;
  std::vector<std::pair<std::uintmax_t, std::int64_t>> files;
  bool operator==(const FileState&) const = default;
};

FileState StateOf(CQvDatabase& db) {
  FileState state{db.Handle(), qvdb::ChangeStamp(db), db.GetName(), {}};
  for (const char* suffix : {"", "-wal", "-journal"}) {
    std::error_code error;
    const std::filesystem::path path = db.GetName() + suffix;
    const auto size = std::filesystem::file_size(path, error);
    const auto time = std::filesystem::last_write_time(path, error);
    state.files.emplace_back(error ? 0 : size, error ? 0 : time.time_since_epoch().count());
  }
  return state;
}

// The last reading and what it was read from: the lines dated up to `through`, or all
// of them when it is empty.
struct Cached {
  FileState state;
  std::string table;
  std::string filter;
  std::string through;
  std::shared_ptr<const PeriodSums> sums;
};

Cached& Last() {
  static Cached last;
  return last;
}

// Tables of fewer lines than PeriodSums::kLinesForParts are read in one piece: starting
// the parts would cost more. Each part keeps sums of every account and day it meets, so
// the parts are few.
constexpr int kMostParts = 4;

void ReadRows(CQvQuery& q, LineSums& lines) {
  while (q.Step()) {
    const std::int32_t f = q.Long(3);
    const double my = q.Double(4);
    const double nu = q.Double(5);
    lines.Add(q.Text(0), q.Text(1), !q.Text(2).empty(), f == qvdb::kNullLong ? 0 : f,
              my == qvdb::kNullDouble ? 0.0 : my, nu == qvdb::kNullDouble ? 0.0 : nu);
  }
}

// The lines of the table (those dated up to `through` unless it is empty), in parts at
// once when the file and the machine allow it.
void ReadLines(CQvDatabase& db, const std::string& table, const std::string& filter, const std::string& through,
               const std::vector<std::string>& starts, const std::vector<std::string>& ends, LineSums& lines) {
  const std::string condition = "T Is Not Null" +
                                (through.empty() ? std::string() : " And T<=" + jetsql::QuoteLiteral(through)) +
                                (filter.empty() ? std::string() : " And " + filter);
  const int parts = PeriodSums::PartsNow();
  // Each part sums into a list and a hash of its own, grown as its days come (the span of
  // the row ids says nothing of the number of lines: a table whose ids run from 1 to
  // 20,000,000 may hold two).
  std::vector<LineSums> partSums(static_cast<std::size_t>(parts));
  // The span of the row ids bounds the lines (of each part, its share): the sums start in
  // the form that suits as many (a bound only: on its ground alone no matrix grows beyond
  // DayTable::kExpectedMatrix cells, nor beyond the accounts and dates the lines have).
  const auto span = static_cast<std::size_t>(std::max(0LL, qvdb::RowIdSpan(db, table)));
  for (LineSums& part : partSums) {
    part.Expect(span / static_cast<std::size_t>(parts));
    part.CutDates(starts, ends);
  }
  lines.Expect(span);
  lines.CutDates(starts, ends);
  if (qvdb::ReadInParts(db, table, {"KNO", "T", "CER", "F", "MY", "NU"}, condition, parts, PeriodSums::kLinesForParts,
                        [&partSums](int part, CQvQuery& q) { ReadRows(q, partSums[static_cast<std::size_t>(part)]); })) {
    // No part's hash is needed any more: all of them go before the lists are joined.
    for (LineSums& part : partSums) part.EndReading();
    lines = std::move(partSums.front());
    for (std::size_t p = 1; p < partSums.size(); ++p) lines.Merge(std::move(partSums[p]));
    return;
  }
  partSums.clear();
  CQvQuery q;
  q.Open(&db, "Select KNO,T,CER,F,MY,NU From " + table + " Where " + condition);
  ReadRows(q, lines);
}

}  // namespace

std::shared_ptr<const PeriodSums> PeriodSums::For(CQvDatabase& db, const std::string& table,
                                                  const std::string& filter,
                                                  const std::vector<BalancePeriod>& periods) {
  Cached& last = Last();
  const FileState state = StateOf(db);
  const bool same = last.sums && last.state == state && last.table == table && last.filter == filter;
  std::string through;
  for (const BalancePeriod& p : periods) through = std::max(through, p.end);
  const auto answered = [&periods](const PeriodSums& sums) {
    return std::all_of(periods.begin(), periods.end(),
                       [&sums](const BalancePeriod& p) { return sums.Answers(p.start, p.end); });
  };
  if (same && (last.through.empty() || through <= last.through) && answered(*last.sums)) return last.sums;
  // The dates are cut at the business months (a year of months, a month after another,
  // read once), at the periods asked for, and at those the last reading of the same lines
  // was cut at (periods asked in turn read the lines once each, not once a turn).
  CPeriodCalendar calendar;
  calendar.Load(db);
  std::vector<std::string> starts;
  std::vector<std::string> ends;
  for (int m = 1; m <= 12; ++m) {
    if (std::string start = calendar.BoundaryText(m, false); !start.empty()) starts.push_back(std::move(start));
    if (std::string end = calendar.BoundaryText(m, true); !end.empty()) ends.push_back(std::move(end));
  }
  for (const BalancePeriod& p : periods) {
    starts.push_back(p.start);
    ends.push_back(p.end);
  }
  if (same) {
    starts.insert(starts.end(), last.sums->starts_.begin(), last.sums->starts_.end());
    ends.insert(ends.end(), last.sums->ends_.begin(), last.sums->ends_.end());
  }
  for (std::vector<std::string>* cuts : {&starts, &ends}) {
    std::sort(cuts->begin(), cuts->end());
    cuts->erase(std::unique(cuts->begin(), cuts->end()), cuts->end());
  }
  // A first reading stops at the last date asked for; a second one of the same lines
  // reads every line (periods asked one after another then cost two readings, not one
  // each). So does a first one up to the year's end or later: the lines after it are few
  // if any, and a condition on T would compare every line's date under the table's
  // collation. The lines read beyond the date asked for change no figure (a period ends
  // by then).
  const std::string yearEnd = calendar.BoundaryText(12, true);
  const bool every = same || (!yearEnd.empty() && through >= yearEnd);
  const std::string upTo = every ? std::string() : through;
  LineSums lines;
  ReadLines(db, table, filter, upTo, starts, ends, lines);
  auto sums = std::make_shared<PeriodSums>();
  lines.Into(*sums);
  last = {state, table, filter, upTo, sums};
  return sums;
}

bool PeriodSums::Answers(const std::string& start, const std::string& end) const {
  if (starts_.empty() && ends_.empty()) return true;
  return std::binary_search(starts_.begin(), starts_.end(), start) &&
         std::binary_search(ends_.begin(), ends_.end(), end);
}

void PeriodSums::Forget() { Last() = Cached{}; }

namespace {

std::atomic<int>& MostParts() {
  static std::atomic<int> most{kMostParts};
  return most;
}

}  // namespace

int PeriodSums::PartsNow() { return std::max(1, std::min({qvdb::FreeProcessors(), kMostParts, MostParts().load()})); }

void PeriodSums::LimitParts(int most) { MostParts() = std::clamp(most, 1, kMostParts); }

void PeriodSums::Collect(const std::string& start, const std::string& end,
                         std::vector<std::pair<std::string, Sums>>& out) const {
  out.clear();
  const Span period = Dates(start, end);
  Sums sums;
  for (std::size_t a = 0; a < accounts_.size(); ++a)
    if (SumsOf(a, period, sums)) out.emplace_back(std::string(Code(a)), sums);
}

std::size_t PeriodSums::Find(std::string_view code) const {
  std::size_t low = 0;
  std::size_t high = accounts_.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (Code(middle) < code)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

PeriodSums::Span PeriodSums::Dates(const std::string& start, const std::string& end) const {
  Span span;
  span.from = static_cast<std::int32_t>(std::lower_bound(dates_.begin(), dates_.end(), start) - dates_.begin());
  span.to = static_cast<std::int32_t>(std::upper_bound(dates_.begin(), dates_.end(), end) - dates_.begin());
  return span;
}

bool PeriodSums::SumsOf(std::size_t a, Span period, Sums& sums) const {
  const Account& account = accounts_[a];
  const Day* first = days_.data() + account.first;
  const Day* last = first + account.count;
  if (account.count == 0 || first->date >= period.to) return false;
  const auto before = [](const Day& day, std::int32_t date) { return day.date < date; };
  const Day* begin = std::lower_bound(first, last, period.from, before);
  const Day* after = std::lower_bound(begin, last, period.to, before);
  Sum(a, begin, after, sums);
  return true;
}

void PeriodSums::SumsOfEach(std::size_t a, const std::vector<Span>& periods, std::vector<Sums>& sums,
                            std::vector<char>& found) const {
  sums.resize(periods.size());
  found.assign(periods.size(), 0);
  const Account& account = accounts_[a];
  const Day* first = days_.data() + account.first;
  const Day* last = first + account.count;
  if (account.count == 0) return;
  // The first day not before a date: a few steps on from `from`, else a search.
  const auto firstFrom = [last](const Day* from, std::int32_t date) {
    for (int steps = 0; steps < 4; ++steps, ++from)
      if (from == last || from->date >= date) return from;
    return std::lower_bound(from, last, date, [](const Day& day, std::int32_t d) { return day.date < d; });
  };
  const Day* cursor = first;
  std::int32_t lastFrom = 0;
  for (std::size_t p = 0; p < periods.size(); ++p) {
    const Span period = periods[p];
    if (first->date >= period.to) continue;
    if (p == 0 || period.from < lastFrom) cursor = first;
    lastFrom = period.from;
    const Day* begin = firstFrom(cursor, period.from);
    const Day* after = firstFrom(begin, period.to);
    cursor = begin;
    Sum(a, begin, after, sums[p]);
    found[p] = 1;
  }
}

void PeriodSums::Sum(std::size_t a, const Day* begin, const Day* after, Sums& sums) const {
  const Account& account = accounts_[a];
  const Day* first = days_.data() + account.first;
  sums = Sums{};
  for (const Day* day = begin; day < after; ++day) {
    sums[0] += day->own[0];
    sums[2] += day->own[1];
  }
  sums[4] = (after - 1)->running;
  if (account.quantities != kNone) {
    const Quantities* quantities = quantities_.data() + account.quantities;
    for (auto i = begin - first; i < after - first; ++i) {
      sums[1] += quantities[i].own[0];
      sums[3] += quantities[i].own[1];
    }
    sums[5] = quantities[after - first - 1].running;
  }
}

}  // namespace qvbooks

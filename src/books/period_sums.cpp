#include "books/period_sums.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <string_view>

#include "foundation/db/change_stamp.h"
#include "foundation/db/column_values.h"
#include "foundation/db/parted_read.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_query.h"
#include "foundation/jetsql/jet_translate.h"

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

// Numbers texts in the order they are first seen. Open addressing on a cheap hash: the
// texts are short (codes, dates) and few, the table stays in the cache.
class TextNumbers {
 public:
  TextNumbers() : slots_(kFirstSize) {}
  int Of(std::string_view text) {
    // Lines come in runs of one voucher: the same date, often the same account.
    if (last_ >= 0 && text == texts_[static_cast<std::size_t>(last_)]) return last_;
    const std::uint64_t hash = Hash(text);
    for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[i];
      if (slot.number < 0) {
        last_ = static_cast<int>(texts_.size());
        texts_.emplace_back(text);
        slot = {hash, last_};
        if (texts_.size() * 2 > slots_.size()) Grow();
        return last_;
      }
      if (slot.hash == hash && texts_[static_cast<std::size_t>(slot.number)] == text) return last_ = slot.number;
    }
  }
  [[nodiscard]] const std::vector<std::string>& Texts() const { return texts_; }

 private:
  static constexpr std::size_t kFirstSize = 1024;
  struct Slot {
    std::uint64_t hash = 0;
    int number = -1;
  };
  static std::uint64_t Hash(std::string_view text) {
    std::uint64_t h = text.size() * 0x9E3779B97F4A7C15ull;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, text.data() + i, 8);
      h = (h ^ chunk) * 0xBF58476D1CE4E5B9ull;
      h ^= h >> 31;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, text.data() + i, text.size() - i);
    h = (h ^ tail) * 0x94D049BB133111EBull;
    return h ^ (h >> 29);
  }
  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.number < 0) continue;
      std::size_t i = slot.hash & (slots_.size() - 1);
      while (slots_[i].number >= 0) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = slot;
    }
  }
  std::vector<Slot> slots_;
  std::vector<std::string> texts_;
  int last_ = -1;
};

// The order of `texts` as numbers: rank[i] is the place of texts[i] among them sorted.
std::vector<std::size_t> Order(const std::vector<std::string>& texts) {
  std::vector<std::size_t> order(texts.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&texts](std::size_t a, std::size_t b) { return texts[a] < texts[b]; });
  return order;
}

}  // namespace

// The lines of one reading summed per account and day, both numbered as first seen. Only
// the days an account has lines are kept (a flat list found through a hash of the pair),
// so the memory follows the lines, never accounts × dates.
class LineSums {
 public:
  LineSums() : slots_(kFirstSlots, kEmpty) {}

  // Room for the days of up to `lines` lines, made once before the reading: the list
  // never moves while it grows, and the hash is never rebuilt. Room not used is never
  // touched, so it takes no memory.
  void Reserve(long long lines) {
    if (lines <= 0 || !days_.empty()) return;
    const auto wanted = static_cast<std::size_t>(std::min<long long>(lines, kMostReserved));
    days_.reserve(wanted);
    std::size_t slots = kFirstSlots;
    while (slots < 2 * wanted + 1) slots *= 2;
    if (slots > slots_.size()) slots_.assign(slots, kEmpty);
  }

  void Add(std::string_view account, std::string_view date, bool voucher, int f, double my, double nu) {
    PeriodSums::Day& day = Cell(accounts_.Of(account), dates_.Of(date));
    if (voucher && f > 0) {
      day.own[0] += my;
      day.own[1] += nu;
    } else if (voucher && f < 0) {
      day.own[2] += my;
      day.own[3] += nu;
    }
    day.running[0] += f * my;
    day.running[1] += f * nu;
  }

  // Adds the days of another reading (of other lines of the same table). A day both
  // readings have is listed twice until Into adds the two.
  void Merge(LineSums&& other) {
    std::vector<std::int32_t> dateNumber;
    for (const std::string& date : other.dates_.Texts()) dateNumber.push_back(dates_.Of(date));
    std::vector<std::int32_t> accountNumber;
    for (const std::string& code : other.accounts_.Texts()) accountNumber.push_back(accounts_.Of(code));
    days_.reserve(days_.size() + other.days_.size());
    for (PeriodSums::Day day : other.days_) {
      day.date = dateNumber[static_cast<std::size_t>(day.date)];
      day.account = accountNumber[static_cast<std::size_t>(day.account)];
      days_.push_back(day);
    }
    other = LineSums();
  }

  // The kept form: accounts in code order, each with its days in date order and the
  // running net sums. The days move into `out`.
  void Into(PeriodSums& out) {
    slots_ = {};
    const std::vector<std::string>& dates = dates_.Texts();
    const std::vector<std::size_t> dateOrder = Order(dates);
    std::vector<std::int32_t> dateRank(dates.size());
    out.dates_.clear();
    out.dates_.reserve(dates.size());
    for (std::size_t r = 0; r < dateOrder.size(); ++r) {
      dateRank[dateOrder[r]] = static_cast<std::int32_t>(r);
      out.dates_.push_back(dates[dateOrder[r]]);
    }
    const std::vector<std::string>& codes = accounts_.Texts();
    const std::vector<std::size_t> codeOrder = Order(codes);
    std::vector<std::int32_t> codeRank(codes.size());
    for (std::size_t r = 0; r < codeOrder.size(); ++r) codeRank[codeOrder[r]] = static_cast<std::int32_t>(r);
    for (PeriodSums::Day& day : days_) {
      day.date = dateRank[static_cast<std::size_t>(day.date)];
      day.account = codeRank[static_cast<std::size_t>(day.account)];
    }
    std::sort(days_.begin(), days_.end(), [](const PeriodSums::Day& x, const PeriodSums::Day& y) {
      return x.account != y.account ? x.account < y.account : x.date < y.date;
    });
    // The same day from two readings becomes one.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < days_.size(); ++i) {
      if (kept > 0 && days_[kept - 1].account == days_[i].account && days_[kept - 1].date == days_[i].date) {
        for (std::size_t j = 0; j < 4; ++j) days_[kept - 1].own[j] += days_[i].own[j];
        for (std::size_t j = 0; j < 2; ++j) days_[kept - 1].running[j] += days_[i].running[j];
      } else {
        days_[kept++] = days_[i];
      }
    }
    days_.resize(kept);
    out.accounts_.clear();
    out.accounts_.reserve(codes.size());
    std::size_t first = 0;
    for (std::size_t r = 0; r < codeOrder.size(); ++r) {
      std::size_t end = first;
      for (; end < days_.size() && days_[end].account == static_cast<std::int32_t>(r); ++end)
        if (end > first)
          for (std::size_t j = 0; j < 2; ++j) days_[end].running[j] += days_[end - 1].running[j];
      out.accounts_.push_back({codes[codeOrder[r]], first, end - first});
      first = end;
    }
    out.days_ = std::move(days_);
    days_ = {};
  }

 private:
  static constexpr std::size_t kFirstSlots = 4096;
  // More days than this are made room for as they come.
  static constexpr long long kMostReserved = 8'000'000;
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

  static std::uint64_t HashOf(std::int32_t account, std::int32_t date) {
    std::uint64_t h = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(account)) << 32) |
                      static_cast<std::uint32_t>(date);
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 32);
  }

  // The day of account a on date d, made when it has none yet.
  PeriodSums::Day& Cell(std::int32_t a, std::int32_t d) {
    // Lines come in runs of one voucher: the same date, often the same account.
    if (last_ < days_.size() && days_[last_].account == a && days_[last_].date == d) return days_[last_];
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = HashOf(a, d) & mask;; i = (i + 1) & mask) {
      const std::uint32_t at = slots_[i];
      if (at == kEmpty) {
        slots_[i] = static_cast<std::uint32_t>(days_.size());
        last_ = days_.size();
        days_.push_back({d, a, {}, {}});
        if (days_.size() * 2 > slots_.size()) Grow();
        return days_[last_];
      }
      if (days_[at].account == a && days_[at].date == d) return days_[last_ = at];
    }
  }

  void Grow() {
    decltype(slots_) slots(slots_.size() * 2, kEmpty);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t at = 0; at < days_.size(); ++at) {
      std::size_t i = HashOf(days_[at].account, days_[at].date) & mask;
      while (slots[i] != kEmpty) i = (i + 1) & mask;
      slots[i] = at;
    }
    slots_.swap(slots);
  }

  TextNumbers accounts_;
  TextNumbers dates_;
  PeriodSums::DayList days_;  // in the order first met
  std::vector<std::uint32_t, LargeBlockAllocator<std::uint32_t>> slots_;  // index into days_, or kEmpty
  std::size_t last_ = 0;
};

namespace {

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
               LineSums& lines) {
  const std::string condition = "T Is Not Null" +
                                (through.empty() ? std::string() : " And T<=" + jetsql::QuoteLiteral(through)) +
                                (filter.empty() ? std::string() : " And " + filter);
  const int parts = PeriodSums::PartsNow();
  // At most one day per line: the span of the row ids bounds them.
  const long long span = qvdb::RowIdSpan(db, table);
  std::vector<LineSums> partSums(static_cast<std::size_t>(parts));
  if (span >= PeriodSums::kLinesForParts)
    for (LineSums& part : partSums) part.Reserve(span / parts + 1);
  if (qvdb::ReadInParts(db, table, {"KNO", "T", "CER", "F", "MY", "NU"}, condition, parts, PeriodSums::kLinesForParts,
                        [&partSums](int part, CQvQuery& q) { ReadRows(q, partSums[static_cast<std::size_t>(part)]); })) {
    lines = std::move(partSums.front());
    for (std::size_t p = 1; p < partSums.size(); ++p) lines.Merge(std::move(partSums[p]));
    return;
  }
  partSums.clear();
  lines.Reserve(span);
  CQvQuery q;
  q.Open(&db, "Select KNO,T,CER,F,MY,NU From " + table + " Where " + condition);
  ReadRows(q, lines);
}

}  // namespace

std::shared_ptr<const PeriodSums> PeriodSums::For(CQvDatabase& db, const std::string& table,
                                                  const std::string& filter, const std::string& through) {
  Cached& last = Last();
  const FileState state = StateOf(db);
  const bool same = last.sums && last.state == state && last.table == table && last.filter == filter;
  if (same && (last.through.empty() || through <= last.through)) return last.sums;
  // A first reading stops at the date asked for; a second one for a later date reads
  // every line (periods asked one after another then cost two readings, not one each).
  const std::string upTo = same ? std::string() : through;
  LineSums lines;
  ReadLines(db, table, filter, upTo, lines);
  auto sums = std::make_shared<PeriodSums>();
  lines.Into(*sums);
  last = {state, table, filter, upTo, sums};
  return sums;
}

void PeriodSums::Forget() { Last() = Cached{}; }

int PeriodSums::PartsNow() { return std::min(qvdb::FreeProcessors(), kMostParts); }

void PeriodSums::Collect(const std::string& start, const std::string& end,
                         std::vector<std::pair<std::string, Sums>>& out) const {
  out.clear();
  // The dates of the period are numbers [from, to).
  const auto from = static_cast<std::int32_t>(std::lower_bound(dates_.begin(), dates_.end(), start) - dates_.begin());
  const auto to = static_cast<std::int32_t>(std::upper_bound(dates_.begin(), dates_.end(), end) - dates_.begin());
  const auto before = [](const Day& day, std::int32_t date) { return day.date < date; };
  for (const Account& account : accounts_) {
    const Day* first = days_.data() + account.first;
    const Day* last = first + account.count;
    if (account.count == 0 || first->date >= to) continue;
    const Day* begin = std::lower_bound(first, last, from, before);
    const Day* after = std::lower_bound(begin, last, to, before);
    Sums sums{};
    for (const Day* day = begin; day < after; ++day)
      for (std::size_t i = 0; i < 4; ++i) sums[i] += day->own[i];
    sums[4] = (after - 1)->running[0];
    sums[5] = (after - 1)->running[1];
    out.emplace_back(account.code, sums);
  }
}

}  // namespace qvbooks

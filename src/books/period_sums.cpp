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

// The lines of one reading summed per account and day, both numbered as first seen.
class LineSums {
 public:
  void Add(std::string_view account, std::string_view date, bool voucher, int f, double my, double nu) {
    PeriodSums::Sums& sums = Cell(static_cast<std::size_t>(accounts_.Of(account)),
                                  static_cast<std::size_t>(dates_.Of(date)));
    if (voucher && f > 0) {
      sums[0] += my;
      sums[1] += nu;
    } else if (voucher && f < 0) {
      sums[2] += my;
      sums[3] += nu;
    }
    sums[4] += f * my;
    sums[5] += f * nu;
  }

  // Adds the days of another reading (of other lines of the same table).
  void Merge(const LineSums& other) {
    std::vector<std::size_t> dateNumber;
    for (const std::string& date : other.dates_.Texts())
      dateNumber.push_back(static_cast<std::size_t>(dates_.Of(date)));
    const std::vector<std::string>& codes = other.accounts_.Texts();
    for (std::size_t a = 0; a < codes.size(); ++a) {
      const auto mine = static_cast<std::size_t>(accounts_.Of(codes[a]));
      for (std::size_t d = 0; d < other.sums_.size(); ++d) {
        if (a >= other.present_[d].size() || !other.present_[d][a]) continue;
        PeriodSums::Sums& to = Cell(mine, dateNumber[d]);
        for (std::size_t j = 0; j < to.size(); ++j) to[j] += other.sums_[d][a][j];
      }
    }
  }

  // The kept form: accounts in code order, each with its days in date order and the
  // running net sums.
  void Into(PeriodSums& out) const {
    const std::vector<std::string>& dates = dates_.Texts();
    const std::vector<std::size_t> dateOrder = Order(dates);
    std::vector<std::int32_t> rank(dates.size());
    out.dates_.clear();
    for (std::size_t r = 0; r < dateOrder.size(); ++r) {
      rank[dateOrder[r]] = static_cast<std::int32_t>(r);
      out.dates_.push_back(dates[dateOrder[r]]);
    }
    const std::vector<std::string>& codes = accounts_.Texts();
    out.accounts_.clear();
    out.days_.clear();
    std::size_t present = 0;
    for (const std::vector<bool>& days : present_) present += static_cast<std::size_t>(std::count(days.begin(), days.end(), true));
    out.days_.reserve(present);
    out.accounts_.reserve(codes.size());
    for (const std::size_t a : Order(codes)) {
      const std::size_t first = out.days_.size();
      for (const std::size_t d : dateOrder) {
        if (a >= present_[d].size() || !present_[d][a]) continue;
        const PeriodSums::Sums& s = sums_[d][a];
        out.days_.push_back({rank[d], {s[0], s[1], s[2], s[3]}, {s[4], s[5]}});
      }
      for (std::size_t i = first + 1; i < out.days_.size(); ++i)
        for (std::size_t j = 0; j < 2; ++j) out.days_[i].running[j] += out.days_[i - 1].running[j];
      out.accounts_.push_back({codes[a], first, out.days_.size() - first});
    }
  }

 private:
  static constexpr std::size_t kAccountsAtFirst = 256;

  // The sums of account a on date d, the day marked as having lines. Kept by date: the
  // lines of one voucher share a date, so they meet in one small block.
  PeriodSums::Sums& Cell(std::size_t a, std::size_t d) {
    if (d >= sums_.size()) {
      sums_.resize(d + 1);
      present_.resize(d + 1);
      sums_[d].reserve(kAccountsAtFirst);
      present_[d].reserve(kAccountsAtFirst);
    }
    std::vector<PeriodSums::Sums>& accounts = sums_[d];
    if (a >= accounts.size()) {
      accounts.resize(a + 1);
      present_[d].resize(a + 1);
    }
    present_[d][a] = true;
    return accounts[a];
  }

  TextNumbers accounts_;
  TextNumbers dates_;
  std::vector<std::vector<PeriodSums::Sums>> sums_;  // [date][account]
  std::vector<std::vector<bool>> present_;           // [date][account]: the day has lines
};

namespace {

// Tables of fewer lines are read in one piece: starting the parts would cost more. Each
// part keeps sums of every account and day it meets, so the parts are few.
constexpr long long kLinesForParts = 200'000;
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
  const int parts = std::min(qvdb::FreeProcessors(), kMostParts);
  std::vector<LineSums> partSums(static_cast<std::size_t>(parts));
  if (qvdb::ReadInParts(db, table, {"KNO", "T", "CER", "F", "MY", "NU"}, condition, parts, kLinesForParts,
                        [&partSums](int part, CQvQuery& q) { ReadRows(q, partSums[static_cast<std::size_t>(part)]); })) {
    lines = std::move(partSums.front());
    for (std::size_t p = 1; p < partSums.size(); ++p) lines.Merge(partSums[p]);
    return;
  }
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

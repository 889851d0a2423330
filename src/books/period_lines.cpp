#include "books/period_lines.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>
#include <utility>

namespace qvbooks {

namespace {

// The numbers of `texts` in the order of the texts: order[r] is the number of the r-th.
std::vector<std::size_t> Order(const TextNumbers& texts) {
  // The texts sorted beside their numbers (not looked up through the table at every
  // comparison).
  std::vector<std::pair<std::string_view, std::size_t>> sorted(texts.Count());
  for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = {texts.Text(i), i};
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::size_t> order(sorted.size());
  for (std::size_t r = 0; r < sorted.size(); ++r) order[r] = sorted[r].second;
  return order;
}

}  // namespace

void TextNumbers::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.number < 0) continue;
    std::size_t i = KeyOf(Text(static_cast<std::size_t>(slot.number))).hash & (slots_.size() - 1);
    while (slots_[i].number >= 0) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = slot;
  }
}

void DayTable::Rebuild(std::size_t size, int placeBits) {
  placeBits_ = placeBits;
  decltype(slots_) slots(size, kEmpty);
  const std::size_t mask = slots.size() - 1;
  for (std::uint32_t at = 0; at < days.size(); ++at) {
    const std::uint64_t hash = linesums_detail::DayHash(days[at].account, days[at].date);
    std::size_t i = hash & mask;
    while (slots[i] != kEmpty) i = (i + 1) & mask;
    slots[i] = Slot(hash, at);
  }
  slots_.swap(slots);
}

void DayTable::EndReading() {
  if (matrix_) {
    MatrixToList();
    matrix_ = false;
  }
  slots_ = decltype(slots_)();
}

std::size_t DayTable::WidthFor(std::size_t dates, std::size_t now) {
  const std::size_t width = std::max(dates, now + now / 2);
  return (width + 15) / 16 * 16;
}

void DayTable::Note(std::int32_t a, std::int32_t d) {
  const auto account = static_cast<std::size_t>(a);
  if (account >= rowOf_.size()) rowOf_.resize(std::max(account + 1, rowOf_.size() * 2), -1);
  if (rowOf_[account] < 0) rowOf_[account] = static_cast<std::int32_t>(rows_++);
  dateEnd_ = std::max(dateEnd_, static_cast<std::size_t>(d) + 1);
}

PeriodSums::Day& DayTable::Widen(std::int32_t a, std::int32_t d, std::uint64_t hash) {
  const auto account = static_cast<std::size_t>(a);
  const bool newRow = account >= rowOf_.size() || rowOf_[account] < 0;
  const std::size_t rows = rows_ + (newRow ? 1 : 0);
  const std::size_t width = static_cast<std::size_t>(d) >= width_ ? WidthFor(static_cast<std::size_t>(d) + 1, width_) : width_;
  // A matrix would take far more room than the lines (many accounts with few lines each):
  // the hash.
  const std::size_t most = std::max({smallMatrix_, 4 * lines_, std::min(expected_, kExpectedMatrix)});
  if (rows * width > most) {
    ToHash();
    return Cell(a, d, hash);
  }
  const std::size_t before = rows_;
  Note(a, d);
  if (cells_.empty()) cells_.TakeSpare();
  // The matrix grows in its own memory (pages once touched are not asked for again): a
  // wider one moves its rows apart from the last one on (a row never moves onto one not
  // yet moved), new rows come at its end.
  if (width != width_) {
    cells_.AppendZeros(before * (width - width_));
    PeriodSums::Day* data = cells_.data();
    for (std::size_t r = before; r-- > 0;) {
      std::memmove(static_cast<void*>(data + r * width), data + r * width_, width_ * sizeof(PeriodSums::Day));
      std::memset(static_cast<void*>(data + r * width + width_), 0, (width - width_) * sizeof(PeriodSums::Day));
    }
    width_ = width;
  }
  if (rows_ * width_ > cells_.size()) cells_.AppendZeros(rows_ * width_ - cells_.size());
  PeriodSums::Day& cell = *CellAt(a, d);
  cell.account = a + 1;
  cell.date = d;
  ++days_;
  return cell;
}

void DayTable::MatrixToList() {
  // The days move to the front of the matrix (a day never moves back past one not yet
  // read), which then is the list.
  std::size_t kept = 0;
  const std::size_t cells = rows_ * width_;
  for (std::size_t i = 0; i < cells; ++i) {
    if (cells_[i].account == 0) continue;
    PeriodSums::Day day = cells_[i];
    --day.account;
    dateEnd_ = std::max(dateEnd_, static_cast<std::size_t>(day.date) + 1);
    cells_[kept++] = day;
  }
  cells_.shrink(kept);
  days = std::move(cells_);
  width_ = 0;
}

void DayTable::ToHash() {
  MatrixToList();
  matrix_ = false;
  int placeBits = 16;
  while (placeBits < 32 && days.size() + 1 >= (std::size_t{1} << placeBits)) placeBits = std::min(32, placeBits + 4);
  std::size_t size = kFirstSlots;
  while (size < 4 * (days.size() + 1)) size *= 2;
  // The lines still to come (as the reading was told, at most kMostExpectedDays) make at
  // most as many days: the hash is made for them now, not doubled and refilled on the way.
  const std::size_t coming = std::min(expected_, kMostExpectedDays);
  while (size < 2 * coming) size *= 2;
  while (placeBits < 32 && coming + 1 >= (std::size_t{1} << placeBits)) placeBits = std::min(32, placeBits + 4);
  Rebuild(size, placeBits);
  last_ = 0;
  nextCheck_ = days.size() + std::max<std::size_t>(1024, days.size() / 8);
}

void DayTable::ToMatrix() {
  const std::size_t width = WidthFor(dateEnd_, 0);
  cells_ = PeriodSums::DayList();
  cells_.TakeSpare();
  cells_.AppendZeros(rows_ * width);
  for (const PeriodSums::Day& day : days) {
    PeriodSums::Day& cell = cells_[static_cast<std::size_t>(rowOf_[static_cast<std::size_t>(day.account)]) * width +
                                   static_cast<std::size_t>(day.date)];
    cell = day;
    ++cell.account;
  }
  days_ = days.size();
  days.clear();
  slots_ = decltype(slots_)();
  matrix_ = true;
  width_ = width;
}

void LineSums::Flush() {
  if (hasDirect_) SettleDirect();
  for (; pendingCount_ > 0; --pendingCount_) {
    Settle(pending_[firstPending_]);
    firstPending_ ^= 1;
  }
  firstPending_ = 0;
}

void LineSums::EndReading() {
  if (hasStaged_) Unstage();
  Flush();
  amounts_.EndReading();
  quantities_.EndReading();
}

namespace {

// Adds the days of another reading, numbered by it, after `into`'s: copied in runs, each
// run's pages given back at once, so that the two lists together hold little more than
// the days, never two copies of them.
void AddDays(PeriodSums::DayList& into, PeriodSums::DayList& from, const std::vector<std::int32_t>& accountNumber,
             const std::vector<std::int32_t>& dateNumber) {
  into.reserve(into.size() + from.size());
  constexpr std::size_t kRun = std::size_t{1} << 15;
  for (std::size_t begin = 0; begin < from.size(); begin += kRun) {
    const std::size_t end = std::min(from.size(), begin + kRun);
    for (std::size_t i = begin; i < end; ++i) {
      PeriodSums::Day day = from[i];
      day.date = dateNumber[static_cast<std::size_t>(day.date)];
      day.account = accountNumber[static_cast<std::size_t>(day.account)];
      into.push_back(day);
    }
    from.ReleaseFront(end);
  }
  from.clear();
}

// The days in the order of their accounts' and dates' ranks, a day listed more than once
// (from readings joined) made one.
void SortDays(PeriodSums::DayList& days, const std::vector<std::int32_t>& codeRank,
              const std::vector<std::int32_t>& dateRank) {
  for (PeriodSums::Day& day : days) {
    day.date = dateRank[static_cast<std::size_t>(day.date)];
    day.account = codeRank[static_cast<std::size_t>(day.account)];
  }
  // The ranks are not negative: the account before the date as one number.
  const auto key = [](const PeriodSums::Day& day) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(day.account)) << 32) |
           static_cast<std::uint32_t>(day.date);
  };
  const auto less = [&key](const PeriodSums::Day& x, const PeriodSums::Day& y) { return key(x) < key(y); };
  // First by the high bits of the account's rank into at most 256 buckets, in place (each
  // day moved once; the buckets' write heads stay in the cache), then each bucket sorted
  // on its own while it fits the cache: a sort of the whole list would pass over its
  // megabytes some twenty times.
  int shift = 0;
  while ((codeRank.size() >> shift) >= 256) ++shift;
  const std::size_t buckets = (codeRank.size() >> shift) + 1;
  if (days.size() < 4096 || buckets < 2) {
    std::sort(days.begin(), days.end(), less);
  } else {
    const auto bucketOf = [shift](const PeriodSums::Day& day) {
      return static_cast<std::size_t>(static_cast<std::uint32_t>(day.account) >> shift);
    };
    std::vector<std::size_t> begin(buckets + 1, 0);
    for (const PeriodSums::Day& day : days) ++begin[bucketOf(day) + 1];
    for (std::size_t b = 0; b < buckets; ++b) begin[b + 1] += begin[b];
    std::vector<std::size_t> next(begin.begin(), begin.end() - 1);
    PeriodSums::Day* data = days.data();
    for (std::size_t b = 0; b < buckets; ++b) {
      while (next[b] < begin[b + 1]) {
        PeriodSums::Day day = data[next[b]];
        std::size_t to = bucketOf(day);
        while (to != b) {
          std::swap(day, data[next[to]++]);
          to = bucketOf(day);
        }
        data[next[b]++] = day;
      }
    }
    for (std::size_t b = 0; b < buckets; ++b) std::sort(data + begin[b], data + begin[b + 1], less);
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < days.size(); ++i) {
    if (kept > 0 && days[kept - 1].account == days[i].account && days[kept - 1].date == days[i].date) {
      for (std::size_t j = 0; j < 2; ++j) days[kept - 1].own[j] += days[i].own[j];
      days[kept - 1].running += days[i].running;
    } else {
      days[kept++] = days[i];
    }
  }
  days.shrink(kept);
}

}  // namespace

void LineSums::Merge(LineSums&& other) {
  EndReading();
  other.EndReading();
  std::vector<std::int32_t> dateNumber;
  for (std::size_t i = 0; i < other.dates_.Count(); ++i) dateNumber.push_back(dates_.Of(other.dates_.Text(i)));
  std::vector<std::int32_t> accountNumber;
  for (std::size_t i = 0; i < other.accounts_.Count(); ++i)
    accountNumber.push_back(accounts_.Of(other.accounts_.Text(i)));
  AddDays(amounts_.days, other.amounts_.days, accountNumber, dateNumber);
  AddDays(quantities_.days, other.quantities_.days, accountNumber, dateNumber);
  other = LineSums();
}

void LineSums::Into(PeriodSums& out) {
  EndReading();
  const std::vector<std::size_t> dateOrder = Order(dates_);
  std::vector<std::int32_t> dateRank(dateOrder.size());
  out.dates_.clear();
  out.dates_.reserve(dateOrder.size());
  for (std::size_t r = 0; r < dateOrder.size(); ++r) {
    dateRank[dateOrder[r]] = static_cast<std::int32_t>(r);
    out.dates_.emplace_back(dates_.Text(dateOrder[r]));
  }
  const std::vector<std::size_t> codeOrder = Order(accounts_);
  std::vector<std::int32_t> codeRank(codeOrder.size());
  for (std::size_t r = 0; r < codeOrder.size(); ++r) codeRank[codeOrder[r]] = static_cast<std::int32_t>(r);
  PeriodSums::DayList& days = amounts_.days;
  PeriodSums::DayList& quantities = quantities_.days;
  SortDays(days, codeRank, dateRank);
  SortDays(quantities, codeRank, dateRank);

  // Each account's days in date order, their net sums made running; the quantities of an
  // account that has any laid out beside its days, one for each day (a day of a line with
  // a quantity has an amount day too).
  out.accounts_.clear();
  out.accounts_.reserve(codeOrder.size());
  out.codes_.clear();
  out.quantities_.clear();
  {
    std::size_t room = 0;  // the days of the accounts that have quantities
    for (std::size_t q = 0, d = 0; q < quantities.size();) {
      const std::int32_t account = quantities[q].account;
      while (d < days.size() && days[d].account < account) ++d;
      for (; d < days.size() && days[d].account == account; ++d) ++room;
      while (q < quantities.size() && quantities[q].account == account) ++q;
    }
    out.quantities_.reserve(room);
  }
  std::size_t first = 0;
  std::size_t q = 0;
  for (std::size_t r = 0; r < codeOrder.size(); ++r) {
    const auto account = static_cast<std::int32_t>(r);
    std::size_t end = first;
    for (; end < days.size() && days[end].account == account; ++end)
      if (end > first) days[end].running += days[end - 1].running;
    std::size_t at = PeriodSums::kNone;
    if (q < quantities.size() && quantities[q].account == account) {
      at = out.quantities_.size();
      double running = 0;
      for (std::size_t i = first; i < end; ++i) {
        PeriodSums::Quantities figures{};
        if (q < quantities.size() && quantities[q].account == account && quantities[q].date == days[i].date) {
          figures.own = quantities[q].own;
          figures.running = quantities[q].running;
          ++q;
        }
        running += figures.running;
        figures.running = running;
        out.quantities_.push_back(figures);
      }
    }
    out.codes_ += accounts_.Text(codeOrder[r]);
    out.accounts_.push_back({static_cast<std::uint32_t>(out.codes_.size()), static_cast<std::uint32_t>(first),
                             static_cast<std::uint32_t>(end - first), static_cast<std::uint32_t>(at)});
    first = end;
  }
  quantities.clear();
  out.days_ = std::move(days);
}

}  // namespace qvbooks

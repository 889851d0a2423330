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
  days.clear();
  slots_ = decltype(slots_)();
  matrix_ = true;
  width_ = width;
}

void LineSums::Flush() {
  if (hasDirect_) SettleDirect();
  // The days of the batch told by their slots and fetched, all before any is summed.
  for (std::size_t i = 0; i < pendingCount_; ++i) {
    Pending& p = pending_[i];
    p.at = amounts_.Hint(p.hash);
    if (p.nu != 0) p.quantityAt = quantities_.Hint(p.hash);
  }
  for (std::size_t i = 0; i < pendingCount_; ++i) Settle(pending_[i]);
  pendingCount_ = 0;
}

void LineSums::CutDates(std::vector<std::string> starts, std::vector<std::string> ends) {
  starts_ = std::move(starts);
  ends_ = std::move(ends);
}

std::int32_t LineSums::ClassOf(std::string_view date) const {
  const auto after = [date](const std::vector<std::string>& cuts, bool atCut) {
    return atCut ? std::upper_bound(cuts.begin(), cuts.end(), date) - cuts.begin()
                 : std::lower_bound(cuts.begin(), cuts.end(), date) - cuts.begin();
  };
  // Starts not after the date, ends before it.
  return static_cast<std::int32_t>(after(starts_, true) + after(ends_, false));
}

void LineSums::NoteDate(std::string_view date) {
  // Dates are numbered in the order first met: the new one is the next.
  if (!ByClass()) {
    dateKey_.push_back(static_cast<std::int32_t>(dateKey_.size()));
    return;
  }
  const auto c = static_cast<std::size_t>(ClassOf(date));
  if (c >= classNumber_.size()) classNumber_.resize(c + 1, -1);
  if (classNumber_[c] < 0) {
    classNumber_[c] = static_cast<std::int32_t>(classOf_.size());
    classOf_.push_back(static_cast<std::int32_t>(c));
  }
  dateKey_.push_back(classNumber_[c]);
}

void LineSums::EndReading() {
  if (stagedCount_ > 0) Unstage();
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

// Puts the days of [begin, end) in the order of their buckets (bucketOf, below
// `buckets`), in place, each day moved once; `bounds` gets where each bucket begins, and
// the end. The buckets' write heads stay in the cache.
template <class BucketOf>
void Distribute(PeriodSums::Day* begin, PeriodSums::Day* end, std::size_t buckets, const BucketOf& bucketOf,
                std::vector<std::size_t>& bounds, std::vector<std::size_t>& next) {
  const auto count = static_cast<std::size_t>(end - begin);
  bounds.assign(buckets + 1, 0);
  for (const PeriodSums::Day* day = begin; day < end; ++day) ++bounds[bucketOf(*day) + 1];
  for (std::size_t b = 0; b < buckets; ++b) bounds[b + 1] += bounds[b];
  next.assign(bounds.begin(), bounds.end() - 1);
  for (std::size_t b = 0; b < buckets; ++b) {
    while (next[b] < bounds[b + 1]) {
      PeriodSums::Day day = begin[next[b]];
      std::size_t to = bucketOf(day);
      while (to != b) {
        // The bucket's next days fetched now: the chain comes back to it later, and each
        // step of the chain would otherwise wait on memory for the day it swaps out.
        if (next[to] + 8 < count) __builtin_prefetch(begin + next[to] + 8, 1);
        std::swap(day, begin[next[to]++]);
        to = bucketOf(day);
      }
      begin[next[b]++] = day;
    }
  }
}

// The `n` days at `from` copied to `to` in the order of their buckets (bucketOf, below
// `buckets`), those of a bucket in the order they were.
template <class BucketOf>
void CountInto(const PeriodSums::Day* from, std::size_t n, PeriodSums::Day* to, std::size_t buckets,
               const BucketOf& bucketOf, std::vector<std::size_t>& next) {
  next.assign(buckets + 1, 0);
  for (std::size_t i = 0; i < n; ++i) ++next[bucketOf(from[i]) + 1];
  for (std::size_t b = 0; b < buckets; ++b) next[b + 1] += next[b];
  for (std::size_t i = 0; i < n; ++i) to[next[bucketOf(from[i])]++] = from[i];
}

// The days of [begin, end) (of one account) in the order of their dates: their dates and
// places sorted as numbers, then the days put in that order (a sort moving the days
// themselves cost most of the sorting of a year's days).
void SortByDate(PeriodSums::Day* begin, PeriodSums::Day* end, std::vector<std::uint64_t>& keys,
                std::vector<PeriodSums::Day>& scratch) {
  const auto n = static_cast<std::size_t>(end - begin);
  scratch.assign(begin, end);
  keys.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    keys[i] = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(scratch[i].date)) << 32) | i;
  std::sort(keys.begin(), keys.end());
  for (std::size_t i = 0; i < n; ++i) begin[i] = scratch[keys[i] & 0xFFFFFFFFu];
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
  const auto earlier = [](const PeriodSums::Day& x, const PeriodSums::Day& y) { return x.date < y.date; };
  // By the account's rank in two steps, in place: its high bits into at most 256 buckets,
  // then each bucket (in the cache) by the rest, which leaves each account's days
  // together; then each account's few days by date. A sort of the whole list would pass
  // over its megabytes some twenty times.
  int shift = 0;
  while ((codeRank.size() >> shift) >= 256) ++shift;
  const std::size_t buckets = (codeRank.size() >> shift) + 1;
  if (days.size() < 4096 || buckets < 2) {
    std::sort(days.begin(), days.end(), less);
  } else {
    std::vector<std::size_t> bounds;
    std::vector<std::size_t> inner;
    std::vector<std::size_t> next;
    std::vector<std::uint64_t> keys;
    std::vector<PeriodSums::Day> scratch;
    PeriodSums::Day* data = days.data();
    Distribute(data, data + days.size(), buckets, [shift](const PeriodSums::Day& day) {
      return static_cast<std::size_t>(static_cast<std::uint32_t>(day.account) >> shift);
    }, bounds, next);
    const std::uint32_t low = (std::uint32_t{1} << shift) - 1;
    for (std::size_t b = 0; b < buckets; ++b) {
      PeriodSums::Day* first = data + bounds[b];
      PeriodSums::Day* last = data + bounds[b + 1];
      const auto size = static_cast<std::size_t>(last - first);
      if (size < 2) continue;
      const auto lowOf = [low](const PeriodSums::Day& day) {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(day.account) & low);
      };
      if (dateRank.size() <= 4 * size) {
        // Dates few beside the bucket's days: by date, then by the rest of the account,
        // each pass keeping the order of the one before (through a copy of the bucket).
        scratch.resize(size);
        CountInto(first, size, scratch.data(), dateRank.size(),
                  [](const PeriodSums::Day& day) { return static_cast<std::size_t>(day.date); }, inner);
        CountInto(scratch.data(), size, first, std::size_t{low} + 1, lowOf, inner);
        continue;
      }
      Distribute(first, last, std::size_t{low} + 1, lowOf, inner, next);
      for (std::size_t i = 0; i + 1 < inner.size(); ++i)
        if (inner[i + 1] - inner[i] > 1 && !std::is_sorted(first + inner[i], first + inner[i + 1], earlier))
          SortByDate(first + inner[i], first + inner[i + 1], keys, scratch);
    }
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
  // The other's days are numbered by its keys (its dates, or its classes): each key
  // becomes this one's key of the same date (Into names each class by one of its dates,
  // so the dates are numbered here too).
  std::vector<std::int32_t> dateNumber(other.dates_.Count());
  for (std::size_t i = 0; i < other.dates_.Count(); ++i) {
    const std::string_view date = other.dates_.Text(i);
    const auto d = static_cast<std::size_t>(dates_.Of(date));
    if (d >= dateKey_.size()) NoteDate(date);
    dateNumber[static_cast<std::size_t>(other.dateKey_[i])] = dateKey_[d];
  }
  std::vector<std::int32_t> accountNumber;
  for (std::size_t i = 0; i < other.accounts_.Count(); ++i)
    accountNumber.push_back(accounts_.Of(other.accounts_.Text(i)));
  AddDays(amounts_.days, other.amounts_.days, accountNumber, dateNumber);
  AddDays(quantities_.days, other.quantities_.days, accountNumber, dateNumber);
  other = LineSums();
}

void LineSums::Into(PeriodSums& out) {
  EndReading();
  // The days' dates in order: by date, or by class, each class known by one of its dates
  // (any: a period the cuts bound takes just its classes, PeriodSums::Dates, since every
  // date of a class lies on the same side of each cut).
  std::vector<std::size_t> dateOrder;
  std::vector<std::string_view> texts;
  if (ByClass()) {
    texts.resize(classOf_.size());
    for (std::size_t i = dates_.Count(); i-- > 0;) texts[static_cast<std::size_t>(dateKey_[i])] = dates_.Text(i);
    dateOrder.resize(classOf_.size());
    std::iota(dateOrder.begin(), dateOrder.end(), std::size_t{0});
    std::sort(dateOrder.begin(), dateOrder.end(),
              [this](std::size_t a, std::size_t b) { return classOf_[a] < classOf_[b]; });
  } else {
    dateOrder = Order(dates_);
    for (std::size_t i = 0; i < dates_.Count(); ++i) texts.push_back(dates_.Text(i));
  }
  std::vector<std::int32_t> dateRank(dateOrder.size());
  out.dates_.clear();
  out.dates_.reserve(dateOrder.size());
  for (std::size_t r = 0; r < dateOrder.size(); ++r) {
    dateRank[dateOrder[r]] = static_cast<std::int32_t>(r);
    out.dates_.emplace_back(texts[dateOrder[r]]);
  }
  out.starts_ = starts_;
  out.ends_ = ends_;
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

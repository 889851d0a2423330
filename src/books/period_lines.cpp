#include "books/period_lines.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <utility>

namespace qvbooks {

namespace {

// The numbers of `texts` in the order of the texts: order[r] is the number of the r-th.
std::vector<std::size_t> Order(const TextNumbers& texts) {
  std::vector<std::pair<std::string_view, std::size_t>> sorted(texts.Count());
  for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = {texts.Text(i), i};
  std::sort(sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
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
    std::size_t i = linesums_detail::TextHash(Text(static_cast<std::size_t>(slot.number))) & (slots_.size() - 1);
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

void LineSums::Flush() {
  for (; pendingCount_ > 0; --pendingCount_) {
    Settle(pending_[firstPending_]);
    firstPending_ ^= 1;
  }
  firstPending_ = 0;
}

void LineSums::EndReading() {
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

// A day's account and date ranks as one number, in the order of the two.
std::uint64_t DayKey(const PeriodSums::Day& day) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(day.account)) << 32) |
         static_cast<std::uint32_t>(day.date);
}

// The days in the order of their accounts' and dates' ranks, a day listed more than once
// (from readings joined) made one.
void SortDays(PeriodSums::DayList& days, const std::vector<std::int32_t>& codeRank,
              const std::vector<std::int32_t>& dateRank) {
  for (PeriodSums::Day& day : days) {
    day.date = dateRank[static_cast<std::size_t>(day.date)];
    day.account = codeRank[static_cast<std::size_t>(day.account)];
  }
  std::sort(days.begin(), days.end(),
            [](const PeriodSums::Day& x, const PeriodSums::Day& y) { return DayKey(x) < DayKey(y); });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < days.size(); ++i) {
    if (kept > 0 && DayKey(days[kept - 1]) == DayKey(days[i])) {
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

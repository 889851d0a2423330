#include "books/period_lines.h"

#include <algorithm>
#include <numeric>

namespace qvbooks {

namespace {

// The numbers of `texts` in the order of the texts: order[r] is the number of the r-th.
std::vector<std::size_t> Order(const TextNumbers& texts) {
  std::vector<std::size_t> order(texts.Count());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&texts](std::size_t a, std::size_t b) { return texts.Text(a) < texts.Text(b); });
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

void LineSums::Merge(LineSums&& other) {
  EndReading();
  other.EndReading();
  std::vector<std::int32_t> dateNumber;
  for (std::size_t i = 0; i < other.dates_.Count(); ++i) dateNumber.push_back(dates_.Of(other.dates_.Text(i)));
  std::vector<std::int32_t> accountNumber;
  for (std::size_t i = 0; i < other.accounts_.Count(); ++i)
    accountNumber.push_back(accounts_.Of(other.accounts_.Text(i)));
  // The list grows once, its days staying where the system keeps them.
  days_.reserve(days_.size() + other.days_.size());
  // Copied in runs, each run's pages given back at once: the two lists together hold
  // little more than the days, never two copies of them.
  constexpr std::size_t kRun = std::size_t{1} << 15;
  const PeriodSums::DayList& from = other.days_;
  for (std::size_t begin = 0; begin < from.size(); begin += kRun) {
    const std::size_t end = std::min(from.size(), begin + kRun);
    for (std::size_t i = begin; i < end; ++i) {
      PeriodSums::Day day = from[i];
      day.date = dateNumber[static_cast<std::size_t>(day.date)];
      day.account = accountNumber[static_cast<std::size_t>(day.account)];
      days_.push_back(day);
    }
    other.days_.ReleaseFront(end);
  }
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
  days_.shrink(kept);
  out.accounts_.clear();
  out.accounts_.reserve(codeOrder.size());
  std::size_t first = 0;
  for (std::size_t r = 0; r < codeOrder.size(); ++r) {
    std::size_t end = first;
    for (; end < days_.size() && days_[end].account == static_cast<std::int32_t>(r); ++end)
      if (end > first)
        for (std::size_t j = 0; j < 2; ++j) days_[end].running[j] += days_[end - 1].running[j];
    out.accounts_.push_back({std::string(accounts_.Text(codeOrder[r])), first, end - first});
    first = end;
  }
  out.days_ = std::move(days_);
}

void LineSums::Grow() {
  decltype(slots_) slots(slots_.size() * 2, kEmpty);
  const std::size_t mask = slots.size() - 1;
  for (std::uint32_t at = 0; at < days_.size(); ++at) {
    std::size_t i = linesums_detail::DayHash(days_[at].account, days_[at].date) & mask;
    while (slots[i] != kEmpty) i = (i + 1) & mask;
    slots[i] = at;
  }
  slots_.swap(slots);
}

}  // namespace qvbooks

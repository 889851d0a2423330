/*
 * Copies, sums and clears a ledger row whose width SetColumnCount sets, Clear and ZeroAmounts
 * keep, and Assign replaces with the source's.
 */
#include "books/multi_column_row.h"

#include <algorithm>

void CMultiColumnRow::Assign(const CMultiColumnRow& o) {
  sYear = o.sYear;
  sMonth = o.sMonth;
  sDay = o.sDay;
  sVoucher = o.sVoucher;
  sSummary = o.sSummary;
  dBalance = o.dBalance;
  amounts = o.amounts;
}

void CMultiColumnRow::Accumulate(const CMultiColumnRow& o) {
  sYear = o.sYear;
  sMonth = o.sMonth;
  sDay = o.sDay;
  sVoucher = o.sVoucher;
  sSummary = o.sSummary;
  dBalance = o.dBalance;
  // The row never widens: adding 5 amounts to a row of 3 drops the last two.
  const std::size_t n = std::min(amounts.size(), o.amounts.size());
  for (std::size_t i = 0; i < n; ++i) amounts[i] += o.amounts[i];
}

void CMultiColumnRow::Clear() {
  sYear.clear();
  sMonth.clear();
  sDay.clear();
  sVoucher.clear();
  sSummary.clear();
  dBalance = 0;
  ZeroAmounts();
}

void CMultiColumnRow::SetColumnCount(int count) {
  // A negative count gives no columns; cast unclamped, it would become a huge size.
  amounts.resize(static_cast<std::size_t>(std::max(count, 0)));
  Clear();
}

void CMultiColumnRow::ZeroAmounts() { std::fill(amounts.begin(), amounts.end(), 0.0); }

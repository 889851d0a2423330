#pragma once
// One row of a multi-column ledger: the date, voucher and summary of a ledger line or a
// total row, one amount per column and the running balance (debit positive).

#include <string>
#include <vector>

class CMultiColumnRow {
 public:
  CMultiColumnRow() = default;
  CMultiColumnRow(const CMultiColumnRow& other) { Assign(other); }
  CMultiColumnRow& operator=(const CMultiColumnRow& other) {
    if (this != &other) Assign(other);
    return *this;
  }

  /// Copies the five texts, the balance and every amount.
  void Assign(const CMultiColumnRow& other);
  /// Takes the other's texts and balance and adds its amounts element by element over
  /// the shorter of the two arrays.
  void Accumulate(const CMultiColumnRow& other);
  /// Empty texts, balance and every amount 0.
  void Clear();
  /// Resizes the amounts, then clears the row.
  void SetColumnCount(int count);
  /// Every amount 0; texts and balance kept.
  void ZeroAmounts();

  std::string sYear;
  std::string sMonth;
  std::string sDay;
  std::string sVoucher;
  std::string sSummary;
  std::vector<double> amounts;
  double dBalance = 0;
};

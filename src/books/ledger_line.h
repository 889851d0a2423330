#pragma once
// The lines the ledger queries hand to the books: one line of an amount ledger
// (CLedgerLine) and one line of a quantity-and-amount ledger (CQuantityLedgerLine, also
// the foreign-currency ledger, whose quantity is the foreign amount). Plain values held
// by value in arrays (copied and moved member by member); the double-entry books use the same records.

#include <cstdint>
#include <string>

class CLedgerLine {
 public:
  CLedgerLine() = default;
  /// An empty line that carries the ledger table ("P0" or "PX") into the readers.
  explicit CLedgerLine(const std::string& table) : sTable(table) {}
  /// Empties every text but sTable and zeroes the numbers.
  void Clear();
  /// Empties every text but sTable; numbers kept.
  void ClearTexts();
  /// Adds the other's debit and credit, takes its balance, and sets nDirection from that
  /// balance (1 above 0.00001, -1 below -0.00001, else 0).
  void Accumulate(const CLedgerLine& other);

  std::string sTable;
  std::string sYear;
  std::string sMonth;
  std::string sDay;
  std::string sVoucher;
  std::string sSummary;
  std::string sOperator;
  std::int32_t nDirection = 0;
  double dDebit = 0;
  double dCredit = 0;
  double dBalance = 0;
};

class CQuantityLedgerLine {
 public:
  CQuantityLedgerLine() = default;
  /// Empty texts, zero numbers.
  void Clear();
  /// Empties the first five texts (sOperator kept).
  void ClearTexts();
  /// Adds the four movement figures and takes both balances.
  void Accumulate(const CQuantityLedgerLine& other);

  std::string sYear;
  std::string sMonth;
  std::string sDay;
  std::string sVoucher;
  std::string sSummary;
  std::string sOperator;
  double dDebitQty = 0;
  double dDebitAmount = 0;
  double dCreditAmount = 0;
  double dCreditQty = 0;
  double dBalanceAmount = 0;
  double dBalanceQty = 0;
};

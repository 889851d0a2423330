#pragma once
// Opening balances: an account's balance at the start of the year is not a column of
// the chart but one ledger line without a voucher number (P0 for accounts, PX for
// items), dated at the start of business month 1, month "01", reviewed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/database.h"

class CZwSubt;
class COpeningBalanceArray;

class COpeningBalance {
 public:
  COpeningBalance() = default;
  explicit COpeningBalance(std::int32_t ledger) : ledgerFlag(ledger) {}

  /// What a written line carries besides its figures.
  struct WriteContext {
    std::string operatorNo;          ///< the signed-in operator
    bool previousYearExists = false;  ///< the summary reads "上 年 结 转" instead of "期 初 余 额"
  };

  /// Reads the account's opening line: quantity and amount as stored (unsigned), the
  /// direction as the answer; 0 and zeros when there is none. Engine errors raise.
  int Read(const std::string& code, CQvDatabase& db);
  /// One balance per listed account (appended to out, with this record's ledger flag):
  /// the signed sums of the opening lines of the account and its sub-accounts under
  /// `parent` ("" for the whole chart). An account kept without quantities (FZ "0")
  /// shows quantity 0.
  void SumUnder(const std::string& parent, const std::vector<CZwSubt>& accounts, COpeningBalanceArray& out,
                CQvDatabase& db) const;
  /// Replaces the account's opening line, and removes its parent's, in one
  /// transaction; a zero balance leaves no line. 0, with nothing changed, when the
  /// business-month calendar gives no start of month 1; else 1. Engine errors raise
  /// (nothing changed).
  int Write(const std::string& code, int direction, double quantity, double amount, CQvDatabase& db,
            const WriteContext& context) const;
  /// The same with the signed-in operator and the open year's neighbour.
  int Write(const std::string& code, int direction, double quantity, double amount, CQvDatabase& db) const;

  /// The ledger table of the flag: "P0" or "PX".
  std::string LinesTable() const { return ledgerFlag != 0 ? "P0" : "PX"; }

  std::int32_t ledgerFlag = 1;  ///< 1 accounts (P0), 0 items (PX)
  double quantity = 0;
  double amount = 0;
};

/// A growing array of balances held by value. Its archive is little-endian: an int32
/// count, then 24 bytes per element (int32 ledger flag, 4 zero bytes, quantity and
/// amount as doubles).
class COpeningBalanceArray {
 public:
  static constexpr std::size_t kElementBytes = 24;

  /// Appends a copy; its index.
  int Add(const COpeningBalance& balance);
  /// Grows with elements of ledger flag 1 and zeros, or shrinks.
  void SetSize(std::size_t size) { items_.resize(size); }
  std::size_t GetSize() const { return items_.size(); }
  COpeningBalance& operator[](std::size_t i) { return items_.at(i); }
  const COpeningBalance& operator[](std::size_t i) const { return items_.at(i); }
  const std::vector<COpeningBalance>& Items() const { return items_; }

  /// Appends the archive form to out.
  void Store(std::string& out) const;
  /// Replaces the elements by those of the archive at bytes[pos...], advancing pos. A
  /// count that is negative or larger than the bytes left hold is cut to what is there.
  /// True when the archive was complete.
  [[nodiscard]] bool Load(std::string_view bytes, std::size_t& pos);

 private:
  std::vector<COpeningBalance> items_;
};

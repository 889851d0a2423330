#pragma once
// One row of table PM: an amount booked on a multi-dimensional account, split by up to
// five sub-account item codes (KNO0 to KNO4; the fifth is the unit dimension). The line
// number RN is not kept: it is given when rows are inserted.

#include <array>
#include <string>
#include <vector>

#include "books/ledger_line.h"

class CQvDatabase;
namespace qvde {
struct SubLedgerScope;
}
class QV_Dbset;

class CPostingRecord {
 public:
  CPostingRecord() = default;
  CPostingRecord(const CPostingRecord&) = default;
  CPostingRecord& operator=(const CPostingRecord&) = default;
  virtual ~CPostingRecord() = default;

  /// Empties the texts and zeroes the numbers.
  void Clear() { *this = CPostingRecord(); }
  void Assign(const CPostingRecord& other) { *this = other; }

  /// Fills the record from the current row of a query laid out as two integers (RN, F),
  /// two doubles (MY, NU) and fourteen texts (T, TT, Cer, Mry, KNO, KNO0..KNO4, MK, OPNO,
  /// LY, bz). RN is not kept; Mk is the MK text read as a number (0 when empty).
  void ReadFromRecordset(const QV_Dbset& rs);
  /// Inserts the record as one PM row with the JC value and line number; nothing when
  /// |MY| + |NU| is not above 0.000001 (returns false then). MY is stored rounded to 2
  /// decimals and NU to 4. Engine errors raise CQvDbException.
  bool Insert(int jc, int lineNumber, CQvDatabase& db) const;

  // ---- opening balances of a multi-dimensional account (opening_balance_entry.cpp) ----
  /// What an opening row carries besides its figures.
  struct OpeningContext {
    std::string operatorNo;           ///< the signed-in operator
    bool previousYearExists = false;  ///< summary "上 年 结 转" instead of "期 初 余 额"
  };
  /// The opening balance of this record's combination (KNO, KNO0..KNO4): amount = sum
  /// of F*MY, quantity = sum of F*NU over the file's own opening rows; both 0 when there
  /// is none. Engine errors raise.
  void ReadOpeningBalance(double& amount, double& quantity, CQvDatabase& db) const;
  /// Replaces the opening row of this record's combination (F, MY, NU as set; a balance
  /// within 1e-6 of zero leaves no row) and rewrites the account's opening line in P0 as
  /// the sum of its opening rows. Every check comes first (the account must be
  /// multi-dimensional, each used dimension's code must begin with its group digit and
  /// name a lowest-level item, month 1 must have a start date); a refusal shows its
  /// message (stop box) and returns false with nothing written. The writes are one
  /// transaction. Codes of unused dimensions are emptied. Engine errors raise.
  [[nodiscard]] bool SaveOpeningBalance(CQvDatabase& db);
  [[nodiscard]] bool SaveOpeningBalance(CQvDatabase& db, const OpeningContext& context);

  // ---- ledger lines of a sub-account combination (sub_account_ledger.cpp) ----------
  // Members of the record class that do not use its values; see sub_account_ledger.h.
  /// Opening line (the year-opening row's own summary and operator when the period
  /// starts in "01" and exactly one row precedes it, else "期 初 余 额 汇 总"), one line
  /// per posting in date, voucher and line order, "  本 月 合 计" after a month of more
  /// than one line and "  本 年 累 计" after every month but the period's first.
  static int CollectLedgerLines(const qvde::SubLedgerScope& scope, std::vector<CLedgerLine>& lines,
                                CQvDatabase& db);
  /// Opening line, then per month with postings "本  月  合  计" and, from the second
  /// month on, "本  年  累  计". Opening rows of later months count in their month.
  static int CollectMonthTotalLines(const qvde::SubLedgerScope& scope, std::vector<CLedgerLine>& lines,
                                    CQvDatabase& db);
  /// As CollectLedgerLines with quantities beside the amounts (two running balances);
  /// the opening line always names the query's operator.
  static int CollectQuantityLedgerLines(const qvde::SubLedgerScope& scope, std::vector<CQuantityLedgerLine>& lines,
                                        CQvDatabase& db);

  std::string T;    ///< date "yyyymmdd"
  std::string TT;   ///< business month "01".."12"
  std::string Cer;  ///< voucher number; empty for an opening row
  std::string Mry;  ///< summary
  std::string KNO;  ///< account
  std::array<std::string, 5> KNOn;  ///< KNO0 .. KNO4, the item codes of the five dimensions
  std::string Opno;  ///< operator
  std::string LY;    ///< source mark
  std::string bz;    ///< voucher mark
  int F = 0;         ///< 1 debit, -1 credit
  double MY = 0;     ///< amount
  double NU = 0;     ///< quantity
  int Mk = 0;        ///< 4 reviewed
};

using CPostingRecordArray = std::vector<CPostingRecord>;

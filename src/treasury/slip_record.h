#pragma once
// One line of an appropriation or payment slip (table YsMoney) and the operations on
// slips that more than one window needs: reading lines and slip heads, numbering,
// deleting with its refusals, review and cancelling review, and the link to the
// accounting voucher made from a slip. Storing a slip (new or replacing) has one entry
// point of its own: slip_store.h.
//
// Slip kinds (Fs): 0 拨款, 1 信汇, 2 电汇, 3 转账 form one family (one number sequence,
// one uniqueness space); 8 支付额度单 and 9 额度支付清算单 are one family each. A
// document whose own code is 10 or more passes its code modulo 10.
//
// Conventions: Where texts are complete clauses ("Where ...") whose "?" take the given
// parameters; orders complete clauses. Texts come back right-trimmed. Every write is
// one immediate transaction (a savepoint inside the caller's) with its checks inside.
// Engine errors raise CQvDbException; they are never read as "not found".

#include <array>
#include <string>
#include <vector>

#include "foundation/db/sql_value.h"
#include "treasury/slip_period_query.h"

class CQvDatabase;

class CSlipRecord {
 public:
  CSlipRecord() { Clear(); }
  virtual ~CSlipRecord() = default;
  CSlipRecord(const CSlipRecord&) = default;
  CSlipRecord& operator=(const CSlipRecord&) = default;

  /// Every text empty; RN, Fs, PR and My zero.
  void Clear();
  /// Every field but RN equal, amounts within 0.001.
  [[nodiscard]] bool IsSame(const CSlipRecord& other) const;

  // ---- kinds and numbers ------------------------------------------------------------------
  /// "Fs='<kind>'" for kinds above 3, "Fs<='3'" for the direct-payment kinds 0 to 3.
  [[nodiscard]] static std::string KindCondition(int kind);
  /// True when the two kinds number in one family (kinds below 4 are one).
  [[nodiscard]] static bool SameFamily(int kind, int other);
  /// The largest number of the kind's family plus one, five digits ("00001" first);
  /// "" when the family reached 99999 (the store refuses an empty number).
  [[nodiscard]] static std::string NextNumber(int kind, CQvDatabase& db);

  // ---- reading ----------------------------------------------------------------------------
  /// Appends every YsMoney row of the Where clause in the order; returns the array's size.
  static int QueryRows(const std::string& where, const std::string& order, std::vector<CSlipRecord>& rows,
                       CQvDatabase& db, const qvdb::SqlParams& params = {});
  /// The payment list's lines of a date range with its filters (an empty text filters
  /// nothing; a negative kind takes every direct-payment kind), by date, number and line;
  /// appended to `rows`, whose size comes back. See qvtreasury::QuerySlipPeriodRows.
  static int QueryPeriodRows(int kind, const std::string& bankName, const std::string& unitPrefix,
                             const std::string& payerAccount, const std::string& payeeAccount,
                             const std::string& department, const std::string& from, const std::string& to,
                             std::vector<qvtreasury::SlipPeriodRow>& rows, CQvDatabase& db) {
    return qvtreasury::QuerySlipPeriodRows(kind, bankName, unitPrefix, payerAccount, payeeAccount, department,
                                           from, to, rows, db);
  }
  /// The lines of one slip (its family and number) by RN; the record then holds the last
  /// line read. Returns the number of lines appended.
  int QuerySlip(int kind, const std::string& dh, std::vector<CSlipRecord>& rows, CQvDatabase& db);
  /// The lines of direct-payment slip dh whose unit (KNO4) is the unit, by RN.
  static int QueryUnitSlip(const std::string& dh, const std::string& unit, std::vector<CSlipRecord>& rows,
                           CQvDatabase& db);
  /// One head per number of the Where clause, by number: PR, Fs, T, TT, OPNO0, OPNO1,
  /// KTT, Cer, KNO1, KNO4, MNO0, MNO1 the largest of the lines, Mry the summary of line 0.
  static int QueryHeads(const std::string& where, std::vector<CSlipRecord>& heads, CQvDatabase& db,
                        const qvdb::SqlParams& params = {});
  /// The head of one slip copied into the record; false (record unchanged) when none.
  [[nodiscard]] bool LoadHead(int kind, const std::string& dh, CQvDatabase& db);
  /// Appends the units of direct-payment slip dh that `units` lacks, in line order;
  /// returns the array's size.
  static int CollectUnits(const std::string& dh, std::vector<std::string>& units, CQvDatabase& db);
  /// The lines of direct-payment slip dh: when there are any, the record becomes line 0
  /// with My the total, and `accountClass` (when given) ClassifyAccounts of the lines.
  /// Returns the number of lines (0: record unchanged).
  int LoadTotal(const std::string& dh, int* accountClass, CQvDatabase& db);
  /// -1 no lines; 1 every line's account is in budget-account group 6, 7 or above 9; 0
  /// none is; 2 both occur.
  [[nodiscard]] static int ClassifyAccounts(const std::vector<CSlipRecord>& rows, CQvDatabase& db);

  // ---- changing a stored slip (each one immediate transaction) -------------------------------
  /// Why the signed-in operator may not delete (or replace) the slip, judged on its last
  /// line in this order: "单据(%s)已不存在！", "单据(%s)已生成记账凭证！", "单据(%s)已经复核！",
  /// "单据(%s)制作员不是当前操作员！", "单据(%s)所在会计月已结账！" (month not after the
  /// last closed one, read now); "" when it may. Reads only.
  [[nodiscard]] static std::string DeleteRefusal(int kind, const std::string& dh, CQvDatabase& db);
  /// Deletes the slip after DeleteRefusal; a refusal is shown (error icon): false.
  static bool Delete(int kind, const std::string& dh, CQvDatabase& db);
  /// 0 when the slip is already reviewed (nothing changes); else the signed-in operator
  /// becomes the reviewer of every line, and 1 (also for a slip that does not exist).
  static int Review(int kind, const std::string& dh, CQvDatabase& db);
  /// 0 with nothing changed when the signed-in operator is not the reviewer, a voucher
  /// was made or the month is closed; else the reviewer is emptied, and 1 (also for a
  /// slip that does not exist).
  static int CancelReview(int kind, const std::string& dh, CQvDatabase& db);
  /// Sets KTT and Cer of every line of the slip; no check.
  static void LinkVoucher(int kind, const std::string& dh, const std::string& month, const std::string& number,
                          CQvDatabase& db);

  int RN = 0;
  int Fs = 0;
  std::string DH;
  std::string T;
  std::string TT;
  std::string Mry;
  std::string KNO;
  double My = 0;
  std::array<std::string, 5> KNOs;  ///< KNO0 budget account .. KNO4 unit
  std::array<std::string, 2> MNO;   ///< payer, payee account codes (YsBank)
  std::array<std::string, 2> OPNO;  ///< maker, reviewer
  std::string KTT;
  std::string Cer;
  int PR = 0;
};

namespace qvtreasury {

/// The signed-in operator's number ("" without a session).
[[nodiscard]] std::string SlipOperator();
/// The last closed business month as two digits ("00" when none), read now.
[[nodiscard]] std::string ClosedMonthText(CQvDatabase& db);

}  // namespace qvtreasury

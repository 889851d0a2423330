#pragma once
// One bank or fund account (资金账户) of the table YsBank, and every operation on the
// accounts that more than one window needs: reading one account or a filtered, ordered
// list, the next free code, inserting, modifying and deleting with their checks, the
// rule of one basic account per unit, and the entries of the account choosers.
//
// Slips name their payer and payee accounts by code (YsMoney.MNO0, MNO1). Values reach
// SQL bound; Like patterns take typed texts literally. Texts are UTF-8; the limits of
// the columns count GBK bytes. Refusals show their message (error icon) and return
// false with the table unchanged; engine errors raise CQvDbException with nothing
// written.

#include <string>
#include <vector>

#include "foundation/db/sql_value.h"

class CQvDatabase;

class CBankAccountRecord {
 public:
  /// Kinds of account (jb), in this order.
  enum Kind { kUnitGeneral = 0, kUnitBasic = 1, kFiscal = 2, kCommon = 3, kTemporary = 4 };
  /// The column widths in GBK bytes.
  static constexpr std::size_t kCodeWidth = 4, kUnitWidth = 16, kNatureWidth = 80, kBankNoWidth = 30,
                               kHolderWidth = 80, kBankNameWidth = 80, kAddressWidth = 80, kDateWidth = 8,
                               kAccountWidth = 25;

  CBankAccountRecord() { Clear(); }
  virtual ~CBankAccountRecord() = default;
  CBankAccountRecord(const CBankAccountRecord&) = default;
  CBankAccountRecord& operator=(const CBankAccountRecord&) = default;

  /// All texts empty, jb and Fs 0.
  void Clear();

  // ---- reading ------------------------------------------------------------------------
  /// "Select <the twelve columns trimmed> From YsBank <where> <order>": appends one
  /// record per row; returns the array's size. `where` and `order` are complete clauses
  /// (or empty) whose "?" take `params`.
  static int Query(const std::string& where, const std::string& order, std::vector<CBankAccountRecord>& rows,
                   CQvDatabase& db, const qvdb::SqlParams& params = {});
  /// The account of the code; false (record unchanged) when there is none.
  [[nodiscard]] bool LoadByCode(const std::string& code, CQvDatabase& db);
  /// The unit's basic account (DNO in stored form, "9" + unit code).
  [[nodiscard]] bool LoadBasicAccount(const std::string& unit, CQvDatabase& db);
  /// The first account whose KKO is the account linked to the budget-account group.
  [[nodiscard]] bool LoadByGroupAccount(int group, CQvDatabase& db);
  /// The list of the account dialog and table. The filter's jb is a set of kinds (-1
  /// any; otherwise the decimal digits name the kinds: 10 is kinds 1 and 0), Fs a payment
  /// method (-1 any), DNO a unit prefix, NA and BkNa parts of the texts, T0 and T1 date
  /// prefixes. Unit and payment method apply to unit accounts of a given kind set only.
  /// `inUse`: T1 empty; else `closed`: T1 not empty. Order: fiscal, common, unit accounts
  /// by unit (basic first), temporary; then fund nature, bank, account number.
  static int QueryFiltered(const CBankAccountRecord& filter, bool inUse, bool closed,
                           std::vector<CBankAccountRecord>& rows, CQvDatabase& db);
  /// The greatest numeric code plus one, four digits ("0001" for an empty table; codes
  /// that are not numbers count 0; only the last four digits are kept).
  [[nodiscard]] static std::string NextCode(CQvDatabase& db);

  // ---- writing (each one transaction) -------------------------------------------------------
  /// Inserts the record (DNO in stored form, KKO only for a fiscal account), checks it
  /// (Validate) and keeps one basic account per unit.
  [[nodiscard]] bool Insert(CQvDatabase& db);
  /// Replaces the account stored under oldCode; a changed code also moves the slips'
  /// MNO0 and MNO1 to the new code.
  [[nodiscard]] bool Update(const std::string& oldCode, CQvDatabase& db);
  /// Deletes the account; refused ("账户%s在拨款单中被引用！") when a slip names it.
  [[nodiscard]] static bool Delete(const std::string& code, CQvDatabase& db);
  /// Saving a basic account turns the unit's other basic accounts into general ones.
  void DemoteOtherBasicAccounts(CQvDatabase& db) const;
  /// The checks after the row was written (inside the transaction): code used once,
  /// unit item exists and is lowest-level, accounting account exists, is lowest-level
  /// and ordinary (OP '0'). False after the message.
  [[nodiscard]] bool Validate(CQvDatabase& db) const;
  /// The texts fit their columns (GBK bytes); false after "<label>不能超过%d个字节！".
  [[nodiscard]] bool CheckWidths() const;

  // ---- names and choosers -------------------------------------------------------------------
  static int GetKindCount() { return 5; }
  /// "单位一般账户", "单位基本账户", "财政账户", "公用账户", "临时账户"; "" for other values.
  [[nodiscard]] static std::string GetKindName(int kind);
  /// The kind names, after an empty entry when withEmpty.
  [[nodiscard]] static std::vector<std::string> KindEntries(bool withEmpty);
  /// "0.拨款", "1.信汇", "2.电汇", "3.转账".
  [[nodiscard]] static std::vector<std::string> GetPaymentMethods();
  /// The payment-method text of Fs; "" out of range.
  [[nodiscard]] static std::string PaymentMethodText(int method);
  /// Bank names of the accounts other than fiscal ones, distinct, in order.
  [[nodiscard]] static std::vector<std::string> ListBankNames(CQvDatabase& db);
  /// Whom the account belongs to as a slip names its payer or payee: the account holder
  /// (户名), or the fund nature when no holder is kept.
  [[nodiscard]] std::string HolderName() const { return BkHa.empty() ? NA : BkHa; }
  /// "code holder" (HolderName) of every common and temporary account and of the unit's
  /// own general and basic accounts, by code; `basicIndex` the entry of the unit's basic
  /// account (the last one), 0 when it has none.
  [[nodiscard]] static std::vector<std::string> UnitAccountEntries(const std::string& unit, CQvDatabase& db,
                                                                   int& basicIndex);
  /// "code holder" (HolderName) of every fiscal account, by code.
  [[nodiscard]] static std::vector<std::string> FiscalAccountEntries(CQvDatabase& db);

  int jb = 0;
  int Fs = 0;
  std::string KNO;
  std::string NA;
  std::string DNO;
  std::string KKO;
  std::string BkAdr;
  std::string BkNa;
  std::string BkHa;
  std::string BkNo;
  std::string T0;
  std::string T1;
};

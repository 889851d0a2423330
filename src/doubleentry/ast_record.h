#pragma once
// A fixed-asset card: one row of AST in the year file, keyed by the card code, which is
// itself a lowest-level account of the chart (SUBT). The book cost and the depreciation
// to date are the posted balances of the card's account and of its accumulated-
// depreciation account; the card adds what the books do not hold.

#include <string>
#include <vector>

class CQvDatabase;

class CAstRecord {
 public:
  /// Zero numbers, empty texts (the method 0).
  void Clear() { *this = CAstRecord(); }
  /// Reads the card of the code (texts right-trimmed, method through TextToInt, NULL and
  /// non-finite numbers read as 0, texts cut to their column's GBK length). Not found:
  /// false and the record cleared. With extras: the names of the code, MO and ZO from
  /// SUBT (each only for a non-empty code) and the two balances of the reviewed ledger
  /// lines (the book cost for a non-empty code, the depreciation to date for a non-empty
  /// MO). Engine errors raise CQvDbException.
  bool Load(const std::string& cardCode, bool withExtras, CQvDatabase& db);
  /// Reads the names and balances of the codes the record holds now (see Load).
  void LoadExtras(CQvDatabase& db);
  /// Reads the two balances of the codes the record holds now (see Load): 0 for an
  /// empty code.
  void LoadBalances(CQvDatabase& db);
  /// Inserts the card as a new AST row; every value bound, doubles at full precision.
  /// Engine errors raise CQvDbException.
  void Insert(CQvDatabase& db) const;
  /// Methods equal, the seven numbers and the two balances within 1e-6, all thirteen
  /// texts equal.
  [[nodiscard]] bool IsSame(const CAstRecord& other) const;

  int method = 0;         ///< K: 0 straight line, 1 workload, 2 sum of the years' digits, 3 double-declining
  double life = 0;        ///< uy: years (0, 2, 3) or total workload (1)
  double quantity = 0;    ///< nu
  double price = 0;       ///< mmy
  double fee = 0;         ///< Amy
  double residual = 0;    ///< zy
  double period = 0;      ///< zt: months, or the current workload (1)
  double my = 0;          ///< carried along unchanged
  std::string code;            ///< KNO
  std::string specification;   ///< ggtz
  std::string location;        ///< cfdd
  std::string department;      ///< sybm
  std::string unit;            ///< dw
  std::string moAccount;       ///< MO: accumulated depreciation
  std::string zoAccount;       ///< ZO: depreciation expense
  std::string acquired;        ///< BT "yyyymm"
  std::string workloadUnit;    ///< gb (method 1 only)
  std::string remark;          ///< bz
  std::string cardName;        ///< NA of the code (not stored in AST)
  std::string moName;
  std::string zoName;
  double bookCost = 0;           ///< posted balance of the code
  double depreciationToDate = 0; ///< credit balance of MO
};

namespace qvde {

/// The field a card check refused, in the order of the checks.
enum class AssetField {
  None,
  Residual,
  Period,
  Life,
  Quantity,
  Price,
  Fee,
  Method,
  Unit,
  WorkloadUnit,
  Acquired,
  Code,
  DepreciationAccount,  ///< MO
  ExpenseAccount,       ///< ZO
};

struct AssetCheck {
  AssetField field = AssetField::None;
  std::string message;  ///< empty when the card passes
  [[nodiscard]] bool ok() const { return field == AssetField::None; }
};

/// The thirteen checks of a card before it is saved, in order; the first failure gives
/// its field and message ("残值应不小于零！" ... "折旧费科目应为最低级会计科目！"). A method
/// other than 1 empties the workload unit of the card on the way. The three account
/// checks read SUBT: exactly one row must be the code or lie under it. Shows nothing;
/// engine errors raise CQvDbException.
[[nodiscard]] AssetCheck ValidateAssetCard(CAstRecord& card, CQvDatabase& db);
/// "yyyymm": six characters, the first four at least "1000" and the last two "01" to "12"
/// as texts.
[[nodiscard]] bool IsValidAcquisitionMonth(const std::string& text);
/// Whether the code is one lowest-level account of SUBT (no sub-accounts).
[[nodiscard]] bool IsLowestLevelAccount(const std::string& code, CQvDatabase& db);

/// The cards under an account (codes beginning with account + "-"; every card for an
/// empty account) in code order, each with the NA of its SUBT row (empty when there is
/// none). Returns the count. Codes are compared in memory: no pattern from data reaches
/// the engine.
int ListAssetCards(const std::string& account, std::vector<std::string>& codes, std::vector<std::string>& names,
                   CQvDatabase& db);
/// Deletes the AST row(s) of the code; the account and its postings stay.
void DeleteAssetCard(const std::string& code, CQvDatabase& db);

enum class SaveOutcome { Unchanged, Written };
/// Saves a checked card: nothing when it equals the saved copy; otherwise in one
/// transaction the AST row of its code is deleted and the card inserted, so a failure
/// keeps the stored card as it was. A new code leaves the row of the saved copy's code.
/// Engine errors raise CQvDbException (after the rollback).
[[nodiscard]] SaveOutcome SaveAssetCard(const CAstRecord& card, const CAstRecord& saved, CQvDatabase& db);

/// Whether the signed-in operator may edit cards (right 30 of module 1).
[[nodiscard]] bool CanEditAssetCards();

}  // namespace qvde

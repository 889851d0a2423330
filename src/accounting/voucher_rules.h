#pragma once
// What the voucher store reads around a voucher: the rows other modules keep per
// voucher (listed under four rule keys by every module, in registration order), the
// number of closed business months and the operator at work.

#include <string>
#include <vector>

#include "shell/database.h"

class CZwSubt;

namespace qvacc {

/// Rule keys under which modules list the rows that follow a voucher (kRenumberRule,
/// "CERDIR_UPDATE_CER", lives with the voucher classes).
inline constexpr const char* kDeleteRule = "CERDIR_DELETE";
inline constexpr const char* kStateRule = "CERDIR_UPDATE_MK";
inline constexpr const char* kReviewerRule = "CERDIR_UPDATE_OPNO";

/// One module entry of a rule: a table, its field names (trimmed, in list order) and a
/// Where fragment ("" for none).
struct VoucherRule {
  std::string table;
  std::vector<std::string> fields;
  std::string condition;
};

/// Every module's entries under the key, in registration order; none without an
/// application.
[[nodiscard]] std::vector<VoucherRule> CollectVoucherRules(const std::string& key);

/// The number of a month text "01".."12"; 0 for any other text ("1", "00", "13", " 1").
[[nodiscard]] int MonthNumber(const std::string& month);
/// The months closed in the file (MM of SYSTAB), read now. Engine errors raise.
[[nodiscard]] int ClosedMonths(CQvDatabase& db);
/// True when the month text names a closed month of the file (or no month at all).
[[nodiscard]] bool IsMonthClosed(const std::string& month, CQvDatabase& db);

/// The accounting year of the file (PY of SYSTAB). Engine errors raise.
[[nodiscard]] int FileYear(CQvDatabase& db);

/// Loads the account of the chart (SUBT) with the code into `account`: the number of
/// accounts that are the code or below it (1: an account of the lowest level; 0 for an
/// empty code). Engine errors raise.
int CountAccounts(const std::string& code, CZwSubt& account, CQvDatabase& db);

/// The signed-in operator's number; "" while nobody is signed in.
[[nodiscard]] std::string SignedInOperator();

}  // namespace qvacc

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
/// "CERDIR_UPDATE_CER", lives with the voucher classes). Field lists, in order:
///   CERDIR_UPDATE_CER  month, number[, date[, maker]]: rows that link to the voucher and
///                      follow it to a new key (slips, cards); emptied when it is deleted
///                      with clearLinks;
///   CERDIR_DELETE      month, number: rows that are parts of the voucher (sub-account
///                      postings); deleted with it, also when StoreVoucher replaces it
///                      under the same key, so the extras callback writes them again
///                      (an entry also listed under CERDIR_UPDATE_CER is a record that
///                      follows the voucher: a replacement keeps it);
///   CERDIR_UPDATE_MK   month, number, state: "4" on review, "0" when it is taken back;
///   CERDIR_UPDATE_OPNO month, number, reviewer: the reviewer, "" when taken back.
/// Entries with fewer names than the rule needs are skipped; a condition is appended
/// with " And " (a condition that begins with its own connective as it is).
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

#pragma once
// Turning the ordinary sub-accounts of an account into the items of one sub-account
// dimension, and back. Both operations check everything first and then write in one
// immediate transaction: they change the books whole or not at all. Refusals show their
// message (stop box) and return false; an engine error is shown too, after the rollback.

#include <string>

class CQvDatabase;

namespace qvde {

/// Sub-account code ("1001-1-3") into an item code of the group ("20103" for level
/// lengths 2 and 2): each "-" part after the account, read as a decimal number, written
/// with leading zeros to its level's length (a part of value 0 adds nothing). False, with
/// the 1-based level that is too short in `failedLevel`, when a part has more digits than
/// its level, is not a number, or the result is no code of the group.
[[nodiscard]] bool ConvertAccountCodeToItemCode(const std::string& subAccount, std::string& itemCode,
                                                const std::string& account, int group, int* failedLevel = nullptr);
/// Item code into a sub-account code: the account, then "-%d" of each level part. False
/// when the code fits no level of the group or the result has 26 characters or more (the
/// code built is left in `subAccount`).
[[nodiscard]] bool ConvertItemCodeToAccountCode(const std::string& itemCode, std::string& subAccount,
                                                const std::string& account, int group);

/// The account's sub-accounts become items of group g in dimension d (0..4): items made
/// in PRG, lines moved from P0 to PM (quantities kept), the account marked "a" with the
/// group in K<d>, and its P0 lines rebuilt as one line per voucher and direction.
/// "数据转换完毕！" on success.
[[nodiscard]] bool ConvertToMultiDim(const std::string& account, int dimension, int group, CQvDatabase& db);
/// Ends dimension d of a multi-dimensional account: the items of its group become
/// sub-accounts again with their postings (quantities kept). "数据转换完毕！" on success.
[[nodiscard]] bool CancelMultiDim(const std::string& account, int dimension, CQvDatabase& db);

}  // namespace qvde

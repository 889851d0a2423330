#pragma once
// The postings behind the two income tables (收入数据): the upward-transferred income
// table (kind 0, the own level's 上划收入, JC '0') and the lower-unit income table (kind
// 1, one lower unit's income of groups 0 to 2, JC '1'). The tables have no voucher of
// their own: their rows carry the voucher number "0 00".

#include <string>

#include "doubleentry/posting_record.h"

class CQvDatabase;

namespace qvtreasury {

/// The voucher number of postings entered through the income tables.
inline constexpr const char* kIncomeTableVoucher = "0 00";
/// SysCsTab code of the monthly lower-unit income vouchers (CsN = month, CsNa voucher
/// month, CsVal voucher number).
inline constexpr int kLowerIncomeVoucherCode = 9137;

enum class IncomeTableKind { Upward = 0, LowerUnit = 1 };

enum class IncomeSave {
  Saved,
  Refused,  ///< a refusal or an answer other than Yes was given; PM unchanged
};

/// Appends the postings of the table (month "01".."12", unit the full item code) in RN
/// order; returns the array's new size. Engine errors raise CQvDbException.
int LoadIncomePostings(IncomeTableKind kind, const std::string& month, const std::string& unit,
                       CPostingRecordArray& postings, CQvDatabase& db);

/// Replaces the table's postings by the given ones (JC = kind, RN from 1, empty rows
/// skipped). Refusals, with their message: a month that is not "01".."12" or is closed
/// ("该会计月已结账！", read again inside the write), for the lower-unit table a month whose
/// settlement voucher exists (SysCsTab 9137, "本月下级收入凭证已生成，不能修改！"). When lower
/// units have reported their own income (the lower-unit table only) the question
/// "下级单位已经报入了收入数据，若要修改，..." is asked first; only Yes goes on, and then every
/// reported lower-unit income posting is removed with the table's rows. Everything is
/// one immediate transaction. Engine errors raise CQvDbException (nothing written).
[[nodiscard]] IncomeSave SaveIncomePostings(IncomeTableKind kind, const std::string& month, const std::string& unit,
                                            const CPostingRecordArray& postings, CQvDatabase& db);

/// Whether PM holds lower-unit income (KNO0 of groups 0-2, KNO4 beginning "92", JC '1')
/// entered through the tables (tableRows true: voucher "0 00") or reported by the units
/// themselves (false: any other voucher number).
[[nodiscard]] bool HasLowerIncomePostings(bool tableRows, CQvDatabase& db);

/// The month's lower-unit income voucher as "%s月%s号", or "" when none is recorded.
[[nodiscard]] std::string LowerIncomeVoucherText(const std::string& month, CQvDatabase& db);

}  // namespace qvtreasury

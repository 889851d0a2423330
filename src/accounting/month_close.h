#pragma once
// Month closing (结账): MM of SYSTAB counts the business months closed; closing the
// oldest open month adds one, once its vouchers are all reviewed, numbered without
// gaps in every class and its lines balance. Closing is irreversible.
//
// The checks are read first to ask the person; the close itself runs them again under
// the write lock and changes MM only from the value the month was derived from, so a
// voucher saved or a month closed by another program meanwhile is never overlooked.

#include <string>

#include "shell/database.h"

namespace qvacc {

/// The month the next closing closes: "01".."12"; "13" when December is closed.
[[nodiscard]] std::string MonthToClose(CQvDatabase& db);

enum class CloseVerdict {
  Ready,       ///< the month may be closed
  NoVouchers,  ///< the month has no voucher: closing needs the person's insistence
  Refused,     ///< message says why
};

struct CloseCheck {
  CloseVerdict verdict = CloseVerdict::Refused;
  std::string message;
};

/// The checks of the month ("01".."12") in order: vouchers at all, none unreviewed,
/// serials of every class 1..count without gaps, the month's lines balancing within
/// 0.00001 (January's opening lines included).
[[nodiscard]] CloseCheck CheckMonthClose(const std::string& month, CQvDatabase& db);

/// Closes the month in one immediate transaction: refused when it is no longer the
/// month to close, or when the checks refuse now (a month without vouchers passes only
/// with emptyAgreed). MM rises by one from the value read, exactly one row changing;
/// the log entry (module 1, operation 4, "<month> 月份结账") follows the commit.
[[nodiscard]] CloseCheck CloseMonth(const std::string& month, bool emptyAgreed, CQvDatabase& db);

enum class CloseOutcome { Closed, Kept, Refused };

/// The whole closing as the person meets it: the checks, the warning questions
/// (caption "黄牌警告：", No the default) and refusals (caption "Quvane软件", stop
/// icon) through the interface services, then CloseMonth.
[[nodiscard]] CloseOutcome RunMonthClose(const std::string& month, CQvDatabase& db);

}  // namespace qvacc

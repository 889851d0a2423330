#pragma once
// The voucher store: the one place where vouchers are numbered, written, read,
// renumbered and deleted. A voucher is one CERDIR head and its P0 lines, keyed by month
// and number; rows other modules keep per voucher follow it through the rules of
// voucher_rules.h. Nothing here shows a message: refusals are results that the caller
// words. Every write is one immediate transaction (a savepoint inside the caller's), so
// another program on the same file never sees half a voucher, and two programs never
// take the same number. Engine errors raise CQvDbException with nothing changed.
//
// Numbers are four GBK bytes: the class code (voucher_class.h) followed by the serial
// 1..(10^w - 1), zero-padded to w = 4 - the code's length. Without classes the whole
// number is the serial.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "accounting/voucher_records.h"
#include "foundation/db/sql_value.h"
#include "shell/database.h"

namespace qvacc {

/// The text callers show when a class has no number left.
inline constexpr const char* kNoNumberLeft = "本类凭证号已用完！";

/// A voucher's key: month "01".."12" and number.
struct VoucherKey {
  std::string month;
  std::string number;
  bool operator==(const VoucherKey&) const = default;
  /// "TT_CER", the key as lists and the clipboard carry it.
  [[nodiscard]] std::string Text() const { return month + "_" + number; }
};

// --- numbering -----------------------------------------------------------------------

/// The number after the largest serial of the class in the month. The class is the
/// given one when it exists, else the first class, else none. "" when the class has no
/// serial left (it reached the largest) or the month is not "01".."12".
[[nodiscard]] std::string NextVoucherNumber(const std::string& classCode, const std::string& month,
                                            CQvDatabase& db);
/// The first serial of the class in the month after the unbroken run from 1 (1, 2, 4
/// gives 3; 2, 3 gives 1). "" as NextVoucherNumber.
[[nodiscard]] std::string FirstFreeVoucherNumber(const std::string& classCode, const std::string& month,
                                                 CQvDatabase& db);
/// Whether a number has the stored form: four GBK bytes, a class code when there are
/// classes, then digits of a serial above 0.
[[nodiscard]] bool IsWellFormedVoucherNumber(const std::string& number, CQvDatabase& db);

/// Makes the head a new voucher of the signed-in operator: cleared; the date when it
/// has eight characters, else today, moved into the business year (before month 1: its
/// first day; after month 12: its last) and out of the closed months (a date in a
/// closed month becomes the first day of the first open one; with all twelve closed it
/// stays); its month; the first free number of the default class ("" when that class
/// is full: the caller says kNoNumberLeft).
void InitNewVoucherHead(CVoucherHead& head, CQvDatabase& db, const std::string& date);

// --- the parts of a voucher ------------------------------------------------------------

/// Writes the head row. False, with nothing written, when the month is not
/// "01".."12" (refused before any statement), the number is not well formed, or the
/// month already has a voucher of that number. Writes no lines.
[[nodiscard]] bool SaveVoucher(const CVoucherHead& head, CQvDatabase& db);
/// Writes the head's lines into P0 in array order, skipping lines whose amount and
/// quantity are both below 1e-6; RN numbers the written ones 1, 2, ... The lines carry
/// the head's date, month, number, state, source, fetch flag and maker; amounts are
/// kept to 2 decimals, quantities to 4.
void InsertVoucherLine(const CVoucherHead& head, const std::vector<CVoucherLine>& lines, CQvDatabase& db);
/// 1 and the head when the voucher exists; 0 and a cleared head when not.
int LoadVoucherHead(const std::string& month, const std::string& number, CVoucherHead& head, CQvDatabase& db);
/// Appends the heads matching a Where fragment (its "?" take params; "" for all), by
/// month and number; the count appended.
int LoadVoucherHeadList(const std::string& condition, std::vector<CVoucherHead>& heads, CQvDatabase& db,
                        const qvdb::SqlParams& params = {});
/// Appends the voucher's lines in line order, from P0, or with subAccounts from PM with
/// the sub-account codes joined to the account ("KNO\KNO0\...\KNO4"); the count.
int LoadVoucherLines(bool subAccounts, const std::string& month, const std::string& number,
                     std::vector<CVoucherLine>& lines, CQvDatabase& db);
/// Moves every rule-listed row of the voucher (old month, old number) to the head's
/// month and number, and its date and maker where the rule names their fields. The
/// voucher's own head and lines are not touched.
void RenumberVoucher(const CVoucherHead& head, const std::string& oldMonth, const std::string& oldNumber,
                     CQvDatabase& db);

enum class DeleteVerdict {
  Deleted,      ///< the head (when there was one), its lines and its rule-listed rows are gone
  NotMaker,     ///< the signed-in operator did not make it
  Reviewed,     ///< it is reviewed
  MonthClosed,  ///< its month is closed, or the month is not "01".."12"
};
/// Deletes one voucher of the signed-in operator that is not reviewed, its lines and
/// every rule-listed row; with clearLinks also empties every rule-listed link to it.
/// A key without head still loses its lines and rows. Anything but Deleted changes
/// nothing.
[[nodiscard]] DeleteVerdict DeleteVouchers(const std::string& month, const std::string& number, CQvDatabase& db,
                                           bool clearLinks);

// --- the one way to save a whole voucher ----------------------------------------------

enum class StoreOutcome {
  Stored,          ///< head and lines written (and the extras)
  Emptied,         ///< no line with an amount or quantity: nothing written; the old voucher is gone, its rows unlinked
  BadMonth,        ///< the head's or the old key's month is not "01".."12"
  MonthClosed,     ///< "本月已作月结，不能再作凭证！"
  NumberTaken,     ///< "该凭证号已存在，不能存盘！"
  BadNumber,       ///< "凭证号不合适，不能存盘！"
  NoNumberLeft,    ///< kNoNumberLeft
  OriginalLocked,  ///< "原凭证已被复核，不能存盘！" (reviewed, or another operator's)
  ExtrasRefused,   ///< the extras callback said no (its own message)
};

struct StoreResult {
  StoreOutcome outcome = StoreOutcome::BadMonth;
  std::string message;  ///< what the caller shows; "" for Stored, Emptied and ExtrasRefused
  [[nodiscard]] bool Stored() const { return outcome == StoreOutcome::Stored; }
};

/// Rows a module writes with the voucher (sub-account postings): called after the head
/// and before the lines are written; false undoes the whole save.
using VoucherExtras =
    std::function<bool(const CVoucherHead& head, const std::vector<CVoucherLine>& lines, CQvDatabase& db)>;

/// Writes a whole voucher in one immediate transaction: new, or replacing the voucher
/// stored under oldKey. Under the write lock it reads the closed months afresh and
/// refuses a closed month (of the head or the old key); with takeNextNumber the head's
/// number becomes the next free one of its class (the class its number begins with,
/// else the default), so two programs never take one number. Then, in this order: the
/// rows attached to the old key move to the new key, the old voucher is deleted
/// without clearing links (refused when reviewed or made by another operator; the rows
/// that follow it to a new key stay, also under the same key: a month's record of its
/// pooling voucher is no part of it), the head, the extras, the lines. Without any line to write the rows on the key are
/// unlinked and nothing else is written (Emptied, committed). Any refusal rolls
/// everything back. The head keeps its final number.
[[nodiscard]] StoreResult StoreVoucher(CVoucherHead& head, const std::vector<CVoucherLine>& lines,
                                       const std::optional<VoucherKey>& oldKey, const VoucherExtras& extras,
                                       bool takeNextNumber, CQvDatabase& db);

/// Gives older P0 lines their operator numbers: opening lines (no voucher number)
/// without an operator get the lowest operator number other than the administrator's
/// "101", and every voucher's lines get the maker of their head. Nothing changes when
/// the file has no operator but "101". One transaction; engine errors raise.
void FillLineOperatorNumbers(CQvDatabase& db);

}  // namespace qvacc

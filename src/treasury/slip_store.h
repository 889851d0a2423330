#pragma once
// The one way a slip reaches YsMoney, new or replacing a stored one. Callers: the slip
// sheet and the slip card when they save. Two steps:
//
//   1. StoreSlip runs everything in one immediate transaction, so that another program
//      on the same file can neither take the number nor spend the same quota in between:
//      it re-reads the closed months, checks the number, applies the deletion refusals
//      to the replaced slip, computes each line's limit (the replaced slip left out),
//      deletes the replaced slip and inserts the lines. An overrun the caller has not
//      accepted rolls everything back and comes back as the verdict OverQuota with the
//      lines over.
//   2. The caller asks the person (no lock is held then) and, on Yes, calls again with
//      the overruns as accepted. A line over that was not accepted, or whose limit fell
//      below the one accepted (or whose amount rose), gives OverQuota again.
//
// SaveSlip is that loop with the messages. Nothing over its limit is stored unless the
// person said Yes to figures still true at commit.

#include <optional>
#include <string>
#include <vector>

#include "treasury/slip_quota.h"
#include "treasury/slip_record.h"

class CQvDatabase;

namespace qvtreasury {

enum class SlipStoreOutcome {
  Stored,       ///< written
  NoLines,      ///< "没有有效记录行！": no line has an amount (a save never empties a slip)
  OverQuota,    ///< overruns not accepted: nothing written
  NoNumber,     ///< "未录入有效凭证号\n\n不能存盘！" (no five-digit number)
  NumberTaken,  ///< "该单号已被使用！"
  MonthClosed,  ///< "本月已作月结，不能再作凭证！" (also a month that is not "01".."12")
  BadLine,      ///< a text too wide for its column, an amount that is no number, a kind mixed in
  Refused,      ///< the replaced slip may not be deleted (CSlipRecord::DeleteRefusal's text)
};

struct SlipStoreRequest {
  /// Fs (the kind, 0-3, 8 or 9), DH, T ("yyyymmdd") and TT of the slip to store.
  CSlipRecord head;
  /// The lines in order: Mry, KNO, KNOs, MNO, My and Fs (of the head's family) are
  /// stored; the maker is the signed-in operator; reviewer, voucher and print count
  /// start empty. Lines below 0.0001 in amount are left out; RN numbers the rest. With
  /// none left the request is refused (NoLines): a slip is deleted only by its deletion.
  std::vector<CSlipRecord> lines;
  /// Fs and DH of the stored slip this one replaces; empty for a new slip.
  std::optional<CSlipRecord> replaced;
  /// Whether the lines are checked against their limits (the extra-budgetary check in
  /// the "YWD" form).
  bool checkQuota = true;
  /// The overruns the person accepted (from an earlier OverQuota).
  std::vector<QuotaOverrun> accepted;
};

struct SlipStoreResult {
  SlipStoreOutcome outcome = SlipStoreOutcome::Refused;
  std::string message;                 ///< what the caller shows (error icon); "" for Stored, OverQuota
  std::vector<QuotaOverrun> overruns;  ///< OverQuota: every line over, for the question
  int written = 0;                     ///< lines written
  [[nodiscard]] bool Stored() const { return outcome == SlipStoreOutcome::Stored; }
};

/// Step 1 above. Shows nothing. Engine errors raise CQvDbException with nothing changed.
[[nodiscard]] SlipStoreResult StoreSlip(const SlipStoreRequest& request, CQvDatabase& db);

/// The save of a slip document: StoreSlip; OverQuota asks QuotaQuestion (Yes, No,
/// Cancel; information picture, No the default so that Enter stores nothing) and on Yes
/// stores again with the overruns accepted; a refusal
/// shows its message (error icon). True when stored.
[[nodiscard]] bool SaveSlip(SlipStoreRequest request, CQvDatabase& db);

}  // namespace qvtreasury

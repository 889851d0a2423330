#pragma once
// Saving, deleting and reviewing indicator documents. Each operation that writes is one
// transaction: a refusal or an engine error leaves the document as it was. Refusals
// show their message (error box) themselves, except ReviewDocument and CancelReview,
// which refuse silently. Engine errors raise CQvDbException. The signed-in operator is
// the session's; the closed month is read anew from the year file each time.
//
// CIndicatorRecord::SaveHeader (indicator_record.h) writes a whole document; SaveDocument
// below runs the full save order of a document window around it.

#include <string>
#include <vector>

#include "indicators/indicator_record.h"

class CQvDatabase;

namespace qvind {

/// The series of the second expenditure document window, whose stored documents may
/// only move amounts among their entries (CheckAgainstOriginal).
inline constexpr int kSecondExpenditureSeries = 4;

/// The save of a document window after its own checks of head and rows, in order:
/// kind 10 CheckAllocationBalance, kind 20 CheckReservedBalance, a kind x0 in series 4
/// CheckAgainstOriginal; no rows: DeleteDocument with the owner check (the document is
/// then saved); otherwise SaveHeader with the rows. `savedHandlingNumber` is the DH
/// stored before ("" for a new document). True when saved.
[[nodiscard]] bool SaveDocument(CIndicatorRecord& header, const std::vector<CIndicatorRecord>& rows, CQvDatabase& db,
                                int series, bool exists, const std::string& savedHandlingNumber);

/// Appends to `rows`' store the transfer rows of an allocation document (kind 10 or
/// 20): per account drawn on (DK) minus the amounts moved away, per own account (KNO0)
/// plus them, kind 11 or 22, OP 9, for the own-level unit (GetIncomeBearerUnit); rows
/// with KNO0 equal to DK move nothing. Fail-on-error; the caller's transaction decides.
void WriteTransferRows(int reviewMark, int loadMark, const std::vector<CIndicatorRecord>& rows, CQvDatabase& db);

/// A stored document may change only by moving amounts among entries with the same
/// (KNO0, KNO1, KNO2, KNO4 down to the unit's second level). False after the message
/// "原指标文书已不存在！", "(单位,科目,类别)=(…)与原指标文书不相容！" or
/// "原指标文书(单位,科目,类别)=(…)与新的不相符！".
[[nodiscard]] bool CheckAgainstOriginal(const CIndicatorRecord& header, const std::vector<CIndicatorRecord>& rows,
                                        CQvDatabase& db);

/// Deletes header, rows and texts in one transaction. True when deleted or not there.
/// Refused: "该单已被复核，不能删除！"; without `noOwnerCheck` a document of another
/// operator "该单非你所作，不能删除！"; "该单所在会计月已结账！"; a superior document
/// already allocated from asks "“…”的指标已被分配，删除吗？" and keeps it unless Yes.
[[nodiscard]] bool DeleteDocument(bool noOwnerCheck, const std::string& handlingNumber, CQvDatabase& db);

/// Marks the document reviewed by the signed-in operator (OPNO1 from OPNO0 when empty,
/// OPNO2, rows MK '4'). False, without a message, when already reviewed or when an
/// expenditure document not yet seconded has a row for a unit with sub-units.
[[nodiscard]] bool ReviewDocument(const std::string& handlingNumber, CQvDatabase& db);
/// Takes the review (or the second operator's mark) back, only by the operator who set
/// it; false otherwise, without a message.
[[nodiscard]] bool CancelReview(const std::string& handlingNumber, CQvDatabase& db);
/// Kind "02" written by older versions becomes "22" in headers and rows; tells
/// "系统已成功纠错%d处！" when it changed anything.
void FixKindCodes(CQvDatabase& db);

}  // namespace qvind

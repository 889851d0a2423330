#pragma once
// The lists of the open-indicator-document dialogs (924 income budget tables, 925 every
// other kind and the chooser of an allocation's source): the condition built from the
// dialog's filters, the rows read, which list command may run on the selection, and the
// commands themselves (delete, review, cancel review). The dialogs only show the result.

#include <string>
#include <vector>

#include "indicators/indicator_numbering.h"
#include "indicators/indicator_record.h"
#include "indicators/yszb_hooks.h"

class CQvDatabase;

namespace qvind {

/// Command ids of the list's context menu.
inline constexpr int kListNew = 43004;
inline constexpr int kListOpen = 43005;
inline constexpr int kListModify = 43006;
inline constexpr int kListDelete = 43007;
inline constexpr int kListCopy = 57634;
inline constexpr int kListCut = 57635;
inline constexpr int kListPaste = 57637;
inline constexpr int kListReview = 44403;
inline constexpr int kListCancelReview = 44404;
inline constexpr int kListOverlayPrint = 44413;
/// The right that reviews.
inline constexpr const char* kReviewRight = "60";

/// The category entries of the dialogs (an empty entry first).
[[nodiscard]] std::vector<std::string> CategoryEntries(bool extended);
/// "Where ..." over YsZbDir with its values: the kind's LB pattern (925), a category (own
/// rows of the groups), a department (own rows whose KNO1 begins with it), the number
/// word, the review boxes (both checked: nothing; neither: everything) and the month.
[[nodiscard]] WhereClause OpenListWhere(const IndicatorOpenRequest& request);
/// The headers of the filter in "Order By WNZ,WNO,DH"; with the undistributed column each
/// with MY the amount not yet allocated.
[[nodiscard]] std::vector<CIndicatorRecord> LoadOpenList(const IndicatorOpenRequest& request, CQvDatabase& db);
/// The department filter of a combo entry ("code name"): "8" + code; empty for the empty entry.
[[nodiscard]] std::string DepartmentFilterOf(const std::string& entry);
/// The month filter of a combo entry ("03 月"): "03"; empty for the empty entry.
[[nodiscard]] std::string MonthFilterOf(const std::string& entry);

/// One selected row as the command rules read it.
struct OpenListRow {
  std::string dh, maker, second, reviewer;
};
/// Whether a list command may run on the selection for the signed-in operator `me`.
[[nodiscard]] bool IsOpenListCommandAllowed(int command, const std::vector<OpenListRow>& selected,
                                            const IndicatorOpenRequest& request, const std::string& me,
                                            bool kindRight, bool reviewRight);
/// Delete after "真的要删除这 %d 个指标文书吗？" (Yes only); each document by the store's
/// rules. Returns the handling numbers still there (selected again after the reload).
[[nodiscard]] std::vector<std::string> DeleteListed(const std::vector<std::string>& dhs, CQvDatabase& db);
/// Review (or cancel) each; returns the handling numbers changed.
[[nodiscard]] std::vector<std::string> ReviewListed(const std::vector<std::string>& dhs, bool cancel,
                                                    CQvDatabase& db);
/// OK of a dialog: false after "未选择单据！" when nothing is selected.
[[nodiscard]] bool TakeSelection(const std::vector<std::string>& selected, IndicatorOpenRequest& request);

}  // namespace qvind

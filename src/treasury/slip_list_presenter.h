#pragma once
// What the month list of slips beside the slip sheet and the slip card decides, without
// a window: the entries of a month, which commands the selection allows, review, cancel
// review and deletion over the selection (with the selection to restore afterwards),
// the selection guard and the document state a changed selection leads to.
//
// The document kind is the sheet's entry number (0, 1, 8, 9, 18; the card uses 0); the
// slip kind is that modulo 10.

#include <string>
#include <vector>

class CQvDatabase;
class CBkDoc;

namespace qvtreasury {

/// The list's last entry for a new slip.
inline constexpr const char* kNewSlipEntry = "新单";

/// Commands of the list.
enum SlipListCommand : int {
  kCmdSlipDelete = 43007,
  kCmdPrintDirectSlip = 43125,
  kCmdPrintUnitBankSlip = 44410,
  kCmdPrintPayerBankSlip = 44411,
  kCmdReviewSlips = 44403,
  kCmdCancelReviewSlips = 44404,
  kCmdSlipVouchers = 44409,
};

struct SlipListEntry {
  std::string text;  ///< the handling number, or "新单"
  int image = 0;     ///< mark (voucher made for kinds 0 and 1, reviewed otherwise) + 2 x printed
  bool operator==(const SlipListEntry&) const = default;
};

/// The answer of the selection guard.
enum class SelectionVerdict {
  Allow,     ///< let the item change at once
  Refuse,    ///< keep the last accepted selection
  AskToSave  ///< run the document's save question; a cancelled question refuses
};

/// What the guard needs of the document.
struct SlipSheetState {
  bool existingSlip = false;  ///< the sheet shows a stored slip (not "新单")
  std::string loadedNumber;   ///< handling number of the slip as loaded
  bool hasChanges = false;    ///< CQvDoc::HasChangesToSave
};

class SlipListPresenter {
 public:
  SlipListPresenter(int documentKind, CQvDatabase& db) : kind_(documentKind), db_(db) {}

  /// "Where <kind condition>" with " And TT=?" when a month is given (its parameter).
  [[nodiscard]] static std::string WhereText(int documentKind, const std::string& month);
  /// The slip heads of the month by number, then "新单" unless the kind is 1 or the
  /// signed-in operator lacks right "61".
  [[nodiscard]] std::vector<SlipListEntry> Entries(const std::string& month) const;
  /// The slip card's list: direct-payment slips of the month, only unprinted ones when
  /// asked, of one kind digit ("" all four), of one unit (code without its "9"; "" all),
  /// by number; marked when booked, +2 when printed; then "新单" with right "61".
  [[nodiscard]] std::vector<SlipListEntry> CardEntries(const std::string& month, bool unprintedOnly,
                                                       const std::string& kindFilter,
                                                       const std::string& unitFilter) const;
  /// The card list's delete question ("真的要删除%s月份第%s号凭证吗？").
  [[nodiscard]] static std::string CardDeleteQuestion(const std::string& month, const std::string& dh);
  /// The list's own context commands in menu order (0 for a separator), with captions.
  [[nodiscard]] static std::vector<std::pair<int, std::string>> ContextCommands(int documentKind);
  /// Whether a list command may run now (see the class comment); other ids: true.
  [[nodiscard]] bool IsCommandAllowed(int command, int selectedCount, bool hasChanges) const;
  /// Reviews (or cancels the review of) each selected slip; returns the numbers to select
  /// again: those the operation changed.
  [[nodiscard]] std::vector<std::string> Review(const std::vector<std::string>& selected, bool cancel);
  /// "真的要删除这 %d 张凭证吗？"; on Yes each slip is deleted (a refusal shows its message).
  /// Returns the numbers to select again (those not deleted); `deleted` counts the others.
  [[nodiscard]] std::vector<std::string> Delete(const std::vector<std::string>& selected, int& deleted);
  /// The month text of a month box index: "" for 0, else "01" to "12".
  [[nodiscard]] static std::string MonthOfIndex(int index);
  /// The guard for an item about to become selected (or unselected).
  [[nodiscard]] static SelectionVerdict Guard(const std::string& text, bool isLastItem, bool wasSelected,
                                              const SlipSheetState& sheet);
  /// One row whose selected state a change of the list's selection turns.
  struct GuardStep {
    std::string text;
    bool isLast = false;
    bool wasSelected = false;
  };
  /// The guard over a whole change: Refuse when a row is refused, else AskToSave when a
  /// row asks, else Allow. With losingAsks a row losing its selection asks whenever the
  /// sheet has changes (the slip card); otherwise it goes through Guard too (the sheet).
  [[nodiscard]] static SelectionVerdict GuardChange(const std::vector<GuardStep>& steps, const SlipSheetState& sheet,
                                                    bool losingAsks);
  /// The document after the selection changed: unit list emptied, index 0; one entry
  /// selected: "新单" a new slip, else the stored slip (kind 1: with its units); none or
  /// several: a stored slip with no number. Returns the new-slip flag for LoadSlip.
  static bool FollowSelection(CBkDoc& doc, const std::vector<std::string>& selected, CQvDatabase& db);

 private:
  int kind_;
  CQvDatabase& db_;
};

}  // namespace qvtreasury

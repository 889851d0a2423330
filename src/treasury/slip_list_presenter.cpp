/*
 * Decides what a slip list shows and permits: it queries slip heads, tests module rights and
 * judges changes of the selection. Entries and CardEntries give each slip a mark number and put
 * the entry for a new slip last, which is why Guard can recognise it by position. GuardChange
 * combines the verdicts of Guard over several steps, and FollowSelection carries a selection into
 * the document. Review and Delete handle the selected numbers one at a time and return the ones to
 * keep.
 */
#include "treasury/slip_list_presenter.h"

#include "foundation/interface_services.h"
#include "shell/qv_app.h"
#include "treasury/bk_doc.h"
#include "treasury/slip_record.h"
#include "treasury/zys_data_type.h"

namespace qvtreasury {

namespace {
bool Right(const char* code) { return HasModuleRight(CZysDataType::kModuleId, code); }
}  // namespace

// Only the last digit of the kind selects the condition. A month adds a placeholder and not its
// value, so whoever runs the query has to bind the month, as Entries does under the same test.
std::string SlipListPresenter::WhereText(int documentKind, const std::string& month) {
  std::string where = "Where " + CSlipRecord::KindCondition(documentKind % 10);
  if (!month.empty()) where += " And TT=?";
  return where;
}

std::vector<SlipListEntry> SlipListPresenter::Entries(const std::string& month) const {
  std::vector<CSlipRecord> heads;
  qvdb::SqlParams params;
  if (!month.empty()) params.push_back(month);
  CSlipRecord::QueryHeads(WhereText(kind_, month), heads, db_, params);
  std::vector<SlipListEntry> entries;
  // Kinds 0 and 1 are marked once KTT is filled, the others once OPNO[1] is.
  const bool reviewMark = kind_ != 0 && kind_ != 1;
  for (const CSlipRecord& h : heads) {
    const int mark = reviewMark ? !h.OPNO[1].empty() : !h.KTT.empty();
    // Two flags in one number: 1 for the mark, 2 for printed, so a slip with both gets 3.
    entries.push_back({h.DH, mark + 2 * (h.PR > 0 ? 1 : 0)});
  }
  if (kind_ != 1 && Right(kSlipEditRight)) entries.push_back({kNewSlipEntry, 0});
  return entries;
}

std::vector<SlipListEntry> SlipListPresenter::CardEntries(const std::string& month, bool unprintedOnly,
                                                          const std::string& kindFilter,
                                                          const std::string& unitFilter) const {
  std::string where = "Where TT=?";
  // Values are bound by position: month, then kind, then unit, in the order their placeholders are
  // appended. The unprinted condition binds nothing.
  qvdb::SqlParams params{month};
  if (unprintedOnly) where += " And PR=0";
  if (kindFilter.empty()) {
    where += " And Fs<='3'";
  } else {
    where += " And Fs=?";
    params.push_back(kindFilter);
  }
  if (!unitFilter.empty()) {
    where += " And KNO4=?";
    // The filter arrives without the leading 9 of the stored code: "0101" searches for "90101".
    params.push_back("9" + unitFilter);
  }
  std::vector<CSlipRecord> heads;
  CSlipRecord::QueryHeads(where, heads, db_, params);
  std::vector<SlipListEntry> entries;
  for (const CSlipRecord& h : heads) entries.push_back({h.DH, (h.KTT.empty() ? 0 : 1) + (h.PR > 0 ? 2 : 0)});
  if (Right(kSlipEditRight)) entries.push_back({kNewSlipEntry, 0});
  return entries;
}

std::string SlipListPresenter::CardDeleteQuestion(const std::string& month, const std::string& dh) {
  return "真的要删除" + month + "月份第" + dh + "号凭证吗？";
}

std::vector<std::pair<int, std::string>> SlipListPresenter::ContextCommands(int documentKind) {
  std::vector<std::pair<int, std::string>> commands;
  if (documentKind == 0 || documentKind == 1) commands.emplace_back(kCmdPrintDirectSlip, "套打银行凭证");
  if (documentKind == 8) {
    commands.emplace_back(kCmdPrintUnitBankSlip, "套打单位开户行凭证");
    commands.emplace_back(kCmdPrintPayerBankSlip, "套打付款行凭证");
  }
  commands.emplace_back(kCmdReviewSlips, "复核");
  commands.emplace_back(kCmdCancelReviewSlips, "取消复核");
  commands.emplace_back(kCmdSlipVouchers, "生成记账凭证");
  commands.emplace_back(0, "");
  return commands;
}

bool SlipListPresenter::IsCommandAllowed(int command, int selectedCount, bool hasChanges) const {
  const bool selection = selectedCount > 0 && !hasChanges;
  switch (command) {
    // Deleting is the one listed command that unsaved changes do not block.
    case kCmdSlipDelete: return Right(kSlipEditRight) && selectedCount > 0;
    case kCmdPrintDirectSlip:
    case kCmdPrintUnitBankSlip:
    case kCmdPrintPayerBankSlip: return selection;
    case kCmdReviewSlips:
    case kCmdCancelReviewSlips: return Right("62") && selection;
    case kCmdSlipVouchers: return Right("16") && selection;
    default: return true;
  }
}

// A number is kept when its call returns a nonzero value; the order of the selection is preserved.
std::vector<std::string> SlipListPresenter::Review(const std::vector<std::string>& selected, bool cancel) {
  std::vector<std::string> kept;
  for (const std::string& dh : selected) {
    const int done = cancel ? CSlipRecord::CancelReview(kind_ % 10, dh, db_) : CSlipRecord::Review(kind_ % 10, dh, db_);
    if (done != 0) kept.push_back(dh);
  }
  return kept;
}

std::vector<std::string> SlipListPresenter::Delete(const std::vector<std::string>& selected, int& deleted) {
  deleted = 0;
  if (selected.empty()) return {};
  // Any answer but Yes hands the whole selection back with deleted still 0.
  if (AskYesNoCancel("真的要删除这 " + std::to_string(selected.size()) + " 张凭证吗？") != Answer::Yes) return selected;
  std::vector<std::string> kept;
  for (const std::string& dh : selected) {
    if (CSlipRecord::Delete(kind_ % 10, dh, db_))
      ++deleted;
    else
      kept.push_back(dh);
  }
  return kept;
}

std::string SlipListPresenter::MonthOfIndex(int index) {
  if (index <= 0 || index > 12) return {};
  // Adding 100 and dropping the first digit pads to two places: 3 becomes "103" and then "03".
  // Index 0 gives "", which Entries takes as no month filter.
  return std::to_string(index + 100).substr(1);
}

SelectionVerdict SlipListPresenter::Guard(const std::string& text, bool isLastItem, bool wasSelected,
                                          const SlipSheetState& sheet) {
  // The item the sheet already shows is allowed even with unsaved changes: the loaded number for a
  // stored slip, the last entry for a new one.
  if (sheet.existingSlip ? text == sheet.loadedNumber : isLastItem) return SelectionVerdict::Allow;
  // With unsaved changes, picking a further item is refused, while dropping a selected one leads
  // to the question below.
  if (!wasSelected && sheet.hasChanges) return SelectionVerdict::Refuse;
  return sheet.hasChanges ? SelectionVerdict::AskToSave : SelectionVerdict::Allow;
}

SelectionVerdict SlipListPresenter::GuardChange(const std::vector<GuardStep>& steps, const SlipSheetState& sheet,
                                                bool losingAsks) {
  bool ask = false;
  for (const GuardStep& step : steps) {
    SelectionVerdict v = Guard(step.text, step.isLast, step.wasSelected, sheet);
    // Asks even when the sheet's own item is dropped, which Guard alone would allow. It cannot
    // hide a refusal, because Guard refuses only items that were not selected.
    if (step.wasSelected && losingAsks && sheet.hasChanges) v = SelectionVerdict::AskToSave;
    if (v == SelectionVerdict::Refuse) return SelectionVerdict::Refuse;
    ask = ask || v == SelectionVerdict::AskToSave;
  }
  // Refuse outweighs AskToSave, which outweighs Allow; without steps the change is allowed.
  return ask ? SelectionVerdict::AskToSave : SelectionVerdict::Allow;
}

// Returns true only when the entry for a new slip is the single selection. None or several
// selected count as an existing slip without a number, which gives false.
bool SlipListPresenter::FollowSelection(CBkDoc& doc, const std::vector<std::string>& selected, CQvDatabase& db) {
  doc.SetCurrentIndex(0);
  // Cleared before the branches, so units of the previous slip do not remain when nothing is
  // collected below.
  doc.UnitList().clear();
  if (selected.size() == 1) {
    const bool existing = selected.front() != kNewSlipEntry;
    doc.SetExistingSlip(existing);
    if (existing) {
      // Only the first five characters form the slip number, and it has to be set before
      // CollectUnits reads it back from the document.
      doc.SetSelectedNumber(selected.front().substr(0, 5));
      if (doc.SheetKind() == 1) CSlipRecord::CollectUnits(doc.SelectedNumber(), doc.UnitList(), db);
    }
  } else {
    doc.SetExistingSlip(true);
    doc.SetSelectedNumber({});
  }
  return !doc.ExistingSlip();
}

}  // namespace qvtreasury

#pragma once
// The guard both slip lists (the sheet's pane and the card's list) put over a change of
// their selection: the presenter judges the rows turned, the list asks to save.

#include <functional>
#include <vector>

#include "treasury/slip_list_presenter.h"
#include "ui/qv_list_view.h"

namespace qvtreasury {

/// Whether the list may take the change of `steps` while the slip shown is `sheet`:
/// false when a row is refused; true when no row asks; else the save question
/// (`saveModified`) runs and the change stands only when the save left the selection as it
/// was (CQvListView::AllowAfterSaveQuestion). `losingAsks` as in SlipListPresenter::GuardChange.
[[nodiscard]] inline bool AllowSlipSelectionChange(CQvListView& list,
                                                   const std::vector<CQvListView::SelectionStep>& steps,
                                                   const SlipSheetState& sheet, bool losingAsks,
                                                   const std::function<bool()>& saveModified) {
  std::vector<SlipListPresenter::GuardStep> turned;
  turned.reserve(steps.size());
  for (const CQvListView::SelectionStep& step : steps) turned.push_back({step.text, step.isLast, step.wasSelected});
  switch (SlipListPresenter::GuardChange(turned, sheet, losingAsks)) {
    case SelectionVerdict::Refuse: return false;
    case SelectionVerdict::Allow: return true;
    case SelectionVerdict::AskToSave: break;
  }
  return list.AllowAfterSaveQuestion(saveModified);
}

}  // namespace qvtreasury

/*
 * Connects the ledger grid to the conditions held by its document. The view keeps no copy of the
 * options: a menu command reaches RunModuleCommand, the toggle flips the flag in the document's
 * conditions, the check marks are set from it again and the ledger is reloaded. Without a ledger
 * document, each step that needs one does nothing.
 */
#include "indicators/zb_book_view.h"

#include "indicators/zb_book_doc.h"

CZbBookDoc* CZbBookView::GetBookDocument() const { return dynamic_cast<CZbBookDoc*>(GetDocument()); }

void CZbBookView::GetHeadNoteValue(CFormHeadNote& note) {
  CZbBookDoc* doc = GetBookDocument();
  if (doc == nullptr) return;
  if (note.sNote == "科目")
    note.sWords = doc->HeadText(0);
  else if (note.sNote == "部门")
    note.sWords = doc->HeadText(1);
}

void CZbBookView::AddContextMenuCommands(docframe::CommandList& menu) {
  CZbBookDoc* doc = GetBookDocument();
  if (doc == nullptr) return;
  const int ledger = doc->LedgerIndex();
  if (ledger != CZbBookDoc::kExpenditure && ledger != CZbBookDoc::kReconciliation) return;
  docframe::CommandList::Cursor add = menu.CursorBefore(kCmdCut);
  if (ledger == CZbBookDoc::kExpenditure) {
    add({kCmdIncludeSlips, "包含资金拨拨付凭证"});
    add({kCmdIncludeVouchers, "包含记账凭证"});
  } else {
    add({kCmdHideMatched, "不显示核对相符的记录"});
  }
  add.Separator();
  ApplyCheckMarks(menu);
}

void CZbBookView::ApplyCheckMarks(docframe::CommandList& menu) const {
  CZbBookDoc* doc = GetBookDocument();
  if (doc == nullptr) return;
  const qvind::LedgerConditions& c = doc->Conditions();
  const std::pair<int, bool> marks[] = {
      {kCmdHideMatched, c.flag}, {kCmdIncludeSlips, c.slips}, {kCmdIncludeVouchers, c.vouchers}};
  // A menu holds the option items of one ledger at most, so FindItem returns null for the ids of
  // the other and those are passed over.
  for (const auto& [id, on] : marks)
    if (docframe::CommandItem* item = menu.FindItem(id); item != nullptr) item->checked = on;
}

void CZbBookView::UpdateCheckMarks() { ApplyCheckMarks(m_contextMenu); }

bool CZbBookView::UpdateContextMenuCommands(int) { return true; }

bool CZbBookView::TakesModuleCommand(int id) const {
  return docframe::IsOneOf(id, {kCmdHideMatched, kCmdIncludeSlips, kCmdIncludeVouchers});
}

// Handles the same three ids that TakesModuleCommand claims, so a new option has to be added to
// both.
bool CZbBookView::RunModuleCommand(int id) {
  switch (id) {
    case kCmdHideMatched:
      OnHideMatched();
      return true;
    case kCmdIncludeSlips:
      OnIncludeSlips();
      return true;
    case kCmdIncludeVouchers:
      OnIncludeVouchers();
      return true;
    default:
      return false;
  }
}

void CZbBookView::OnHideMatched() {
  CZbBookDoc* doc = GetBookDocument();
  if (doc == nullptr) return;
  doc->Conditions().flag = !doc->Conditions().flag;
  UpdateCheckMarks();
  OnReload();
}

void CZbBookView::ToggleSource(Source which) {
  CZbBookDoc* doc = GetBookDocument();
  if (doc == nullptr) return;
  qvind::LedgerConditions& c = doc->Conditions();
  bool& flag = which == Source::Slips ? c.slips : c.vouchers;
  bool& other = which == Source::Slips ? c.vouchers : c.slips;
  flag = !flag;
  // With slips on and vouchers off, switching slips off leaves both false, so vouchers becomes
  // true. Switching a source on never changes the other one.
  if (!flag && !other) other = true;
  UpdateCheckMarks();
  OnReload();
}

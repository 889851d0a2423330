/*
 * Switches and shows the pooling mark, whose only storage is the LY field of the voucher head. The
 * command may arrive at the voucher pane or at the attached table, and both ways end in
 * CYwView::OnTogglePooling. Drawing reads LY afresh, so a repaint is enough to bring the box into
 * line.
 */
#include "treasury/yw_view.h"

#include <strings.h>

#include "accounting/voucher_doc.h"
#include "docframe/view_host.h"
#include "foundation/draw/painter.h"

namespace {

bool IsPoolingMark(const std::string& ly) { return strcasecmp(ly.c_str(), "d") == 0; }

}  // namespace

bool CYwView::IsPoolingChecked() const {
  CQvzwpzDoc* doc = GetVoucherDoc();
  return doc != nullptr && IsPoolingMark(doc->Head().LY);
}

bool CYwView::IsPoolingEnabled() {
  CQvzwpzDoc* doc = GetVoucherDoc();
  if (doc == nullptr || doc->UpdateReadOnly()) return false;
  const std::string& ly = doc->Head().LY;
  // Compared exactly, unlike the checked state, which ignores case.
  return ly == "0" || ly == "d";
}

void CYwView::OnTogglePooling() {
  // Besides refusing locked or generated vouchers, this guarantees that the voucher dereferenced
  // below exists.
  if (!IsPoolingEnabled()) return;
  CVoucherHead& head = GetVoucherDoc()->Head();
  head.LY = IsPoolingMark(head.LY) ? "0" : "d";
  SetModified(true);
  if (GetHost() != nullptr) GetHost()->RepaintAll();
}

void CYwView::OnDraw(docframe::DrawContext& dc) {
  CCkView::OnDraw(dc);
  // Drawn over the corner after the voucher so that nothing paints it away; the painter
  // state of the voucher is left as it was (each run brings its own alignment and colours).
  if (dc.IsPrinting() || !IsPoolingChecked()) return;
  const qvdraw::Rect box{0, 0, kMarkWidth, kMarkHeight};
  dc.Painter().FillRect(box, QvRgb(255, 255, 0));
  qvdraw::TextRun run;
  run.text = kMarkText;
  run.x = kMarkWidth / 2;
  run.y = 6;
  run.align = qvdraw::Align::Centre;
  run.clip = box;
  run.opaque = true;
  run.color = QvRgb(0, 0, 0);
  run.background = QvRgb(255, 255, 0);
  dc.Painter().DrawText(run);
}

bool CYwView::TakesModuleCommand(int id) const { return id == kCmdPooling || CCkView::TakesModuleCommand(id); }

bool CYwView::RunModuleCommand(int id) {
  if (id == kCmdPooling) {
    OnTogglePooling();
    return true;
  }
  return CCkView::RunModuleCommand(id);
}

CYwView* CYwKjView::PoolingPane() const { return dynamic_cast<CYwView*>(VoucherPane()); }

bool CYwKjView::TakesModuleCommand(int id) const {
  return id == CYwView::kCmdPooling || CCkKjView::TakesModuleCommand(id);
}

bool CYwKjView::RunModuleCommand(int id) {
  if (id == CYwView::kCmdPooling) {
    // Without a pooling pane nothing is switched, yet the command still counts as handled and does
    // not reach the base class.
    if (CYwView* pane = PoolingPane()) pane->OnTogglePooling();
    return true;
  }
  return CCkKjView::RunModuleCommand(id);
}

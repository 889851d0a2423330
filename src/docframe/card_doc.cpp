// The card document, the card page's cells and layout, and the placing of controls over
// a card.

#include "docframe/card_doc.h"

#include <algorithm>
#include <cmath>

#include "docframe/card_frm_view.h"
#include "docframe/card_view.h"
#include "docframe/qv_doc.h"

namespace {
constexpr int kCardDisabledCommand = 43409;
}

// ---- CCardCell --------------------------------------------------------------------------------

void CCardCell::Init() {
  // Resets every field that SetFromDefinition fills, so a reused cell keeps nothing of its former
  // content. By default the left and top lines are on and the right and bottom ones off.
  text.clear();
  left = top = right = bottom = 0;
  leftLine = 1;
  topLine = 1;
  rightLine = 0;
  bottomLine = 0;
  extra[0] = 1;
  extra[1] = 1;
  extra[2] = 0;
  extra[3] = 2;
  extra[4] = 2;
  singleLine = 1;
  alignment = 6;
  overlay = 1;
}

// Values are taken over unchecked. The definition counts its extras from 1 and the array from 0,
// so extra3 lands in extra[2].
void CCardCell::SetFromDefinition(const CardCellDefinition& d) {
  text = d.text;
  left = d.left;
  top = d.top;
  right = d.right;
  bottom = d.bottom;
  leftLine = d.leftLine;
  topLine = d.topLine;
  rightLine = d.rightLine;
  bottomLine = d.bottomLine;
  overlay = d.overlay;
  extra[0] = d.extra1;
  extra[1] = d.extra2;
  alignment = d.alignment;
  extra[2] = d.extra3;
  extra[3] = d.extra4;
  extra[4] = d.extra5;
  singleLine = d.singleLine;
}

void CCardCell::SetTitle(int height, const std::string& title) {
  // Init sets top to 0, so bottom becomes the height itself. Left and right stay 0, as RectWith
  // takes the title's width from the cell bounds. The lines Init turned on are switched off again
  // below.
  Init();
  text = title;
  bottom = top + height;
  leftLine = topLine = rightLine = bottomLine = 0;
  overlay = 0;
  extra[0] = 0;
}

// ---- CCardPage --------------------------------------------------------------------------------

qvdraw::Rect CCardPage::GetCellBounds() const {
  if (cells.empty()) return {};
  // Starts from the first cell instead of zeros; otherwise a card whose cells begin at 50 would
  // get bounds reaching back to 0.
  qvdraw::Rect r{cells.front().left, cells.front().top, cells.front().right, cells.front().bottom};
  for (const CCardCell& c : cells) {
    r.left = std::min(r.left, c.left);
    r.top = std::min(r.top, c.top);
    r.right = std::max(r.right, c.right);
    r.bottom = std::max(r.bottom, c.bottom);
  }
  return r;
}

// Must run after the cells, title, screen size and margins are set, and again after any of them
// changes: GetCellRect works from the bounds and scales stored here. With a screen width of 800,
// margins of 20 on both sides and cells spanning 380, scaleX is 760 / 380 = 2.
void CCardPage::LayOut() {
  bounds = GetCellBounds();
  const double across = static_cast<double>(bounds.right) - bounds.left;
  // Title and cells are stacked and share one vertical scale, so their heights are added: a title
  // of 30 over cells of 170 gives 200.
  const double down = static_cast<double>(title.bottom - title.top) + (static_cast<double>(bounds.bottom) - bounds.top);
  // A page without a width or height of cells lays nothing out (no division by zero).
  scaleX = across > 0 ? (screenWidth - screenLeft - screenRight) / across : 0.0;
  scaleY = down > 0 ? (screenHeight - screenTop - screenBottom) / down : 0.0;
}

// Gives the title's rectangle for a negative index, else that of the cell. The index is not
// checked against the upper end here; GetCellRect does that before calling.
qvdraw::Rect CCardPage::RectWith(int index, int left, int top, double sx, double sy) const {
  using docframe::TruncateToInt;
  qvdraw::Rect t;
  t.left = left;
  t.top = top;
  // The title spans the full width of the cells, whatever its own left and right are.
  t.right = TruncateToInt(t.left + (static_cast<double>(bounds.right) - bounds.left) * sx);
  t.bottom = TruncateToInt(t.top + (static_cast<double>(title.bottom) - title.top) * sy);
  if (index < 0) return t;
  const CCardCell& c = cells[static_cast<std::size_t>(index)];
  // Each coordinate moved to the bounds, scaled and truncated, then placed below the title.
  auto at = [](int origin, int value, int from, double scale) {
    // With origin 20, bounds starting at 10, a value of 25 and scale 1.5, the distance 15 becomes
    // 22.5, is cut to 22 and lands on 42. Edges are converted one by one rather than from a width,
    // so neighbours sharing a coordinate meet on the same pixel without a gap.
    return TruncateToInt(origin + std::trunc((static_cast<double>(value) - from) * scale));
  };
  return qvdraw::Rect{at(t.left, c.left, bounds.left, sx), at(t.bottom, c.top, bounds.top, sy),
                      at(t.left, c.right, bounds.left, sx), at(t.bottom, c.bottom, bounds.top, sy)};
}

qvdraw::Rect CCardPage::GetCellRect(int index, bool titleOnly) const {
  // Answered before the range check, so the index is ignored for the title.
  if (titleOnly) return RectWith(-1, screenLeft, screenTop, scaleX, scaleY);
  if (index < 0 || static_cast<std::size_t>(index) >= cells.size()) return {};
  return RectWith(index, screenLeft, screenTop, scaleX, scaleY);
}

CCardCell CCardPage::GetCell(int index) const {
  // An index out of range gives a default-constructed cell. The result is a copy, so changing it
  // leaves the page as it was.
  if (index < 0 || static_cast<std::size_t>(index) >= cells.size()) return CCardCell();
  return cells[static_cast<std::size_t>(index)];
}

// ---- CQvCardDoc -------------------------------------------------------------------------------

CQvCardDoc::CQvCardDoc() = default;

CQvCardDoc::~CQvCardDoc() = default;

void CQvCardDoc::LoadFormDefinition() {}

void CQvCardDoc::InitNewDocument() {}

void CQvCardDoc::ComputeFormulaColumns() {}

void CQvCardDoc::NormaliseNumbers() {}

void CQvCardDoc::AppendBlankRow() {}

bool CQvCardDoc::CanEditProperties() { return false; }

int CQvCardDoc::GetCommandState(int id) {
  // A card is not a grid: its editing commands are shown disabled.
  if (id == kCardDisabledCommand || CQvCardView::IsGridEditCommand(id)) return 0;
  return CQvDoc::GetCommandState(id);
}

void CQvCardDoc::ShowListContextMenu(docframe::CommandList&, int, int) {}

std::string CQvCardDoc::GetCardTitle(int) { return m_entry.name; }

int CQvCardDoc::GetTitleHeight(int) { return 30; }

// ---- CQvCardFrmView ---------------------------------------------------------------------------

CCardPage& CQvCardFrmView::GetCardPage(CQvCardDoc& document) { return document.CardPage(); }

void CQvCardFrmView::OffsetControl(docframe::CardControl& control, int dx, int dy) const {
  const qvdraw::Rect r = control.Geometry();
  // dx and dy become the new left and top; the old position is not added. A 100 by 20 control at
  // (50, 60) moved with (5, 8) then covers (5, 8) to (105, 28).
  control.SetGeometry(qvdraw::Rect{dx, dy, dx + r.Width(), dy + r.Height()});
}

void CQvCardFrmView::AlignControlToCell(docframe::CardControl& control, int cell, int xOffset, bool stretch) {
  if (m_pDocument == nullptr) return;
  const CCardPage& page = GetCardPage(*m_pDocument);
  if (cell < 0 || static_cast<std::size_t>(cell) >= page.cells.size()) return;
  // Relies on the page having been laid out, since the rectangle comes from the stored scales.
  const qvdraw::Rect area = page.GetCellRect(cell, false);
  const qvdraw::Rect r = control.Geometry();
  // Stretching leaves xOffset free on both sides: a cell 200 wide with offset 4 gives 192.
  // Otherwise the control keeps its width, even if it is wider than the cell.
  const int width = stretch ? area.Width() - 2 * xOffset : r.Width();
  // Centres the control vertically: 20 high in a cell of 30 starts 5 below its top. A control
  // taller than the cell sticks out above and below.
  const int top = area.top + (area.Height() - r.Height()) / 2;
  control.SetGeometry(qvdraw::Rect{area.left + xOffset, top, area.left + xOffset + width, top + r.Height()});
}

#pragma once
// What one pane of a report window shows, drawn through the drawing interface in the
// pane's client pixels: the corner, column letters and row numbers, the visible cells,
// the current cell as an in-place editor and the caret's place. The window's paint
// handler calls these; tests record them.

#include "foundation/draw/painter.h"
#include "report/report_geometry.h"
#include "report/report_render.h"

class CQvbbData;

namespace qvbb {

struct PaneDrawOptions {
  int editState = 0;
  /// The report is read-only: no in-place editor, no caret.
  bool readOnly = false;
  /// The current cell is chosen whole (typing replaces it): its text shown selected.
  bool cellChosen = false;
  DesktopColors colors = DesktopColors::Current();
};

/// The header bands of the pane: the corner (pane 0), the letters of the visible columns
/// (splitter row 0), the numbers of the visible rows (splitter column 0).
void DrawHeaders(qvdraw::Painter& painter, const CQvbbData& report, const ReportPane& pane,
                 const PaneDrawOptions& options);
/// Every visible cell; the current cell as the in-place editor (unless read-only); the
/// rest right of the last column and below the last row blank. Nothing for an empty grid.
void DrawPaneCells(qvdraw::Painter& painter, const CQvbbData& report, const ReportPane& pane,
                   const PaneDrawOptions& options);

/// The caret of the current cell: its place in client pixels (kHiddenCaret when outside
/// the pane's cell area) and size.
struct CaretShape {
  qvdraw::Point place = kHiddenCaret;
  int width = 1;
  int height = 0;
  QvColor color = 0;  // the text colour at the caret
};
[[nodiscard]] CaretShape MeasureCaret(qvdraw::Painter& painter, const CQvbbData& report, const ReportPane& pane,
                                      int editState);
/// The character of the current cell's text under x (client pixels), never inside a
/// character.
[[nodiscard]] int CaretIndexAt(qvdraw::Painter& painter, const CQvbbData& report, const ReportPane& pane,
                               int editState, int x);
/// Scrolls the in-place editor's text so that the caret is shown (report.nFirstChar).
void AdjustFirstShown(qvdraw::Painter& painter, CQvbbData& report, const ReportPane& pane, int editState);
/// The text edited in the current cell (the edit state's part, codes kept, not formatted).
[[nodiscard]] std::string EditedText(const CQvbbData& report, int editState);

}  // namespace qvbb

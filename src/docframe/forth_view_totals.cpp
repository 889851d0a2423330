// The table foot of the document-bound view: the sums of the body rows per page or for
// the whole table, the formula columns computed over them, their captions and lines.

#include <algorithm>

#include "docframe/foot_totals.h"
#include "docframe/forth_view.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

using docframe::DrawContext;
using docframe::RegionName;
using docframe::RowSpan;

namespace {

// A negative index, such as a caption column that was not found, is out of range whatever the
// size.
bool InRange(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

std::string SumText(double sum) { return FormatPlainNumber(sum, 0, 6); }

}  // namespace

// Answers from the slot at two levels. With the same span and row count the stored texts come back
// at once; otherwise the rows are added up again, and only sums that differ from the stored ones
// reach the evaluator. A document must exist: PrepareFootTotals returns before this call when
// there is none. The reference points into the slot, so refilling that slot changes the row behind
// it.
const docframe::Row& CForthView::TotalsOf(TotalsSlot& slot, const RowSpan& span) {
  CQvDoc* doc = m_pDocument;
  // Kept until the rows change: every change through the view forgets the sums
  // (ForgetTotals), and modules that change values themselves call RedrawTotals.
  if (slot.valid && slot.span == span && slot.rowCount == doc->RowCount()) return slot.texts;
  std::vector<double> sums(static_cast<std::size_t>(std::max(0, doc->DisplayedCount())), 0.0);
  for (int row = span.first; row < span.end; ++row) AccumulateTotals(row, sums);
  // The evaluator is the costly part: the same sums give the same formula values.
  if (slot.valid && slot.span == span && slot.sums == sums) {
    // Storing the current count lets the first test succeed next time, after ForgetTotals had set
    // it to -1.
    slot.rowCount = doc->RowCount();
    return slot.texts;
  }
  docframe::Row texts;
  std::string flags;
  doc->MakeBlankRow(texts, flags);
  // Only the size of the blank row is wanted; whatever texts it came with must not show up as
  // totals.
  for (std::string& text : texts) text.clear();
  // The sums go in before the formulas run, because ComputeRowFormulas works on this row. It may
  // overwrite them, which is why the columns with totals == 1 are written again afterwards.
  for (std::size_t col = 0; col < sums.size() && col < texts.size(); ++col) texts[col] = SumText(sums[col]);
  std::unique_ptr<CColumnCaculate> evaluator = docframe::MakeColumnEvaluator(doc->GetDatabase());
  std::vector<int> positions;
  std::vector<std::string> formulas;
  if (doc->PrepareFormulas(*evaluator, positions, formulas))
    doc->ComputeRowFormulas(*evaluator, positions, formulas, texts);
  // A sum always wins over a formula of its column.
  for (std::size_t col = 0; col < sums.size() && col < texts.size(); ++col) {
    const CColumnFormat* format = doc->DisplayedFormat(static_cast<int>(col));
    if (format != nullptr && format->totals == 1) texts[col] = SumText(sums[col]);
  }
  slot.valid = true;
  slot.rowCount = doc->RowCount();
  slot.span = span;
  slot.sums = std::move(sums);
  slot.texts = std::move(texts);
  return slot.texts;
}

// A count of -1 matches no document, so the next TotalsOf call adds up the rows again, while valid
// stays set to allow the comparison of sums.
void CForthView::ForgetTotals() {
  // The last sums stay for comparison: equal sums keep their formula values.
  for (TotalsSlot& slot : m_totals) slot.rowCount = -1;
}

docframe::FootTotals CForthView::PrepareFootTotals(const DrawContext* dc) {
  docframe::FootTotals foot;
  CQvDoc* doc = m_pDocument;
  const int footRows = m_nFormFootRows;
  if (doc == nullptr || footRows <= 0) return foot;
  const bool printing = dc != nullptr && dc->IsPrinting();
  const int bodyRows = std::min(m_nBodyRows, doc->RowCount());
  foot.plan = docframe::PlanFootTotals(printing, GetRowsPerPage(printing), bodyRows, footRows, doc->GetEntry().marked,
                                       GetScrollTop(dc));
  const docframe::Row a = TotalsOf(m_totals[0], foot.plan.a);
  foot.rows.assign(static_cast<std::size_t>(footRows), a);
  if (foot.plan.pageMode && foot.plan.c) {
    // The second span has its own slot; sharing one would make the two spans evict each other on
    // every redraw.
    const docframe::Row& c = TotalsOf(m_totals[1], *foot.plan.c);
    for (int row = 1; row < footRows; ++row) foot.rows[static_cast<std::size_t>(row)] = c;
  }
  foot.captionColumn = doc->FindTotalCaptionColumn();
  const auto& widths = doc->DisplayWidths();
  const int width = InRange(foot.captionColumn, widths.size()) ? widths[static_cast<std::size_t>(foot.captionColumn)] : 0;
  foot.captions = docframe::TotalsCaptions(foot.plan, footRows, width);
  return foot;
}

void CForthView::DrawTotals(DrawContext& dc) {
  const docframe::FootTotals foot = PrepareFootTotals(&dc);
  if (foot.rows.empty()) return;
  const int last = static_cast<int>(foot.rows.size()) - 1;
  // Rows 1 to last hold the same texts, so rows[1] stands for them all in one block. A foot of one
  // row has no second block.
  if (foot.plan.pageMode) {
    DrawTotalValues(0, 0, foot.rows[0], dc);
    if (last >= 1) DrawTotalValues(1, last, foot.rows[1], dc);
  } else {
    DrawTotalValues(0, last, foot.rows[0], dc);
  }
}

// The text is turned back into a number so that the column's own decimals apply. TotalsOf fills
// texts for columns without totals too, so those are skipped here.
void CForthView::DrawTotalValues(int firstFootRow, int lastFootRow, const docframe::Row& texts, DrawContext& dc) {
  CQvDoc* doc = m_pDocument;
  if (doc == nullptr) return;
  for (int col = 0; col < doc->DisplayedCount() && InRange(col, texts.size()); ++col) {
    const CColumnFormat* format = doc->DisplayedFormat(col);
    if (format == nullptr || !format->IsTotalsNumeric() || format->totals == 0) continue;
    const std::string text = FormatNumber(TextToDouble(texts[static_cast<std::size_t>(col)]), 0,
                                          format->lessDecimals, format->moreDecimals);
    DrawBlockText(dc, text, qvdraw::Rect{col, firstFootRow, col, lastFootRow}, RegionName::FORMFOOT, "RIGHT");
  }
}

void CForthView::DrawTotalsCaption(DrawContext& dc) {
  const docframe::FootTotals foot = PrepareFootTotals(&dc);
  if (foot.captionColumn < 0) return;
  // Foot rows of the same caption share one block.
  const int rows = static_cast<int>(foot.captions.size());
  // Captions X, Y, Y give a block for row 0 and another for rows 1 to 2; last is inclusive.
  for (int first = 0; first < rows;) {
    int last = first;
    while (last + 1 < rows && foot.captions[static_cast<std::size_t>(last + 1)] ==
                                  foot.captions[static_cast<std::size_t>(first)])
      ++last;
    DrawBlockText(dc, foot.captions[static_cast<std::size_t>(first)],
                  qvdraw::Rect{foot.captionColumn, first, foot.captionColumn, last}, RegionName::FORMFOOT, "MID");
    first = last + 1;
  }
}

void CForthView::DrawTotalsColumnLines(DrawContext& dc) {
  CQvDoc* doc = m_pDocument;
  if (doc == nullptr) return;
  for (int col = 0; col < doc->DisplayedCount(); ++col) {
    const CColumnFormat* format = doc->DisplayedFormat(col);
    if (format != nullptr && format->IsNumber()) DrawFootColumnLines(col, dc);
  }
}

void CForthView::DrawFootColumnLines(int col, DrawContext& dc) {
  if (m_bOverlayPrint || col < 0) return;
  const bool printing = dc.IsPrinting();
  const qvdraw::Pen pen{dc.LineWidth(), qvdraw::LineStyle::Solid,
                        static_cast<QvColor>(m_printSettings.page[CFormPrintSettings::FormLine])};
  // Heights come from the foot but the x positions from TEXT, which keeps these lines aligned with
  // the body columns. Line m_nFormFootRows is the lower edge of the last foot row.
  const int top = GetRowLineY(0, &dc, RegionName::FORMFOOT);
  const int bottom = GetRowLineY(m_nFormFootRows, &dc, RegionName::FORMFOOT);
  for (int x : {GetColumnLineX(col, printing, RegionName::TEXT, 0), GetColumnLineX(col + 1, printing, RegionName::TEXT, 0)})
    dc.Painter().DrawLine({x, top}, {x, bottom}, pen);
}

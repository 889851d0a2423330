/*
 * Prints a report page by page on a printer or preview device. Preparation refuses a report that
 * gives no page, counts the pages and hands the paper to the printer; beginning fixes the device
 * scale; drawing then turns a page number into a slice of the grid and paints its regions. The
 * steps depend on each other in that order, since drawing reads the page counts, the unprintable
 * border and the scale left by the earlier ones.
 */
#include "report/qvbb_print_job.h"

#include <cmath>

#include "foundation/interface_services.h"
#include "report/report_render.h"

CQvbbPrintJob::CQvbbPrintJob(const CQvbbData& report, qvbb::StripModes modes, int editState)
    : report_(report), modes_(modes), editState_(editState) {}

// The zoom is tested first because the content size and the page count are both worked out with
// it. Each refusal shows its own message and returns before the printer is touched.
bool CQvbbPrintJob::OnPreparePrinting(qvprint::PrintInfo& info) {
  qvbb::Rect area;
  qvbb::SizeSums content;
  if (report_.nLpFact <= 0) {
    ShowMessage("打印缩放比例不合理，报表不能打印！", MessageIcon::Warning);
    return false;
  }
  if (!qvbb::GetPrintArea(report_, area)) {
    ShowMessage("报表除去固定参照行、栏后已没有可打印的行或栏，不能打印！", MessageIcon::Warning);
    return false;
  }
  if (!qvbb::GetPageContentSize(report_, report_.nLpFact, content)) {
    ShowMessage("纸张除去页边距和固定参照行、栏后已没有打印报表的地方，不能打印！\n请在页面设置中改小页边距或缩放比例。",
                MessageIcon::Warning);
    return false;
  }
  pages_ = qvbb::CountPages(report_, report_.nLpFact, modes_);
  if (pages_.Total() <= 0) {
    ShowMessage("报表没有可打印的页，不能打印！", MessageIcon::Warning);
    return false;
  }
  // The printer takes the paper upright and turned by the flag.
  qvprint::PrinterPageData page;
  const bool turned = report_.PaperTurned();
  // A turned sheet of 2970 by 2100 is passed as width 2100 and length 2970 with landscape set. The
  // margins are passed unswapped.
  page.paperWidth = turned ? report_.sizePaper.cy : report_.sizePaper.cx;
  page.paperLength = turned ? report_.sizePaper.cx : report_.sizePaper.cy;
  page.leftMargin = report_.rectBound.left;
  page.topMargin = report_.rectBound.top;
  page.rightMargin = report_.rectBound.right;
  page.bottomMargin = report_.rectBound.bottom;
  page.landscape = turned;
  if (!PreparePaper(page)) return false;
  // Read only after PreparePaper has succeeded, as the border belongs to the paper it prepared.
  borderLeft = Paper().page.borderLeft;
  borderTop = Paper().page.borderTop;
  info.minPage = 1;
  info.maxPage = pages_.Total();
  return true;
}

void CQvbbPrintJob::OnBeginPrinting(const qvprint::PrintDevice& device) {
  scale_ = qvbb::DeviceScale::Printer(report_.nLpFact, device.dpiX, device.dpiY);
  scale_.printing = device.printing;
  if (!device.printing) scale_.unit = 1;
}

std::optional<qvdraw::Rect> CQvbbPrintJob::PrintableRect() const {
  const qvbb::Rect& m = report_.rectBound;
  // Widened to 64 bits so that subtracting large margins cannot overflow.
  const std::int64_t w = static_cast<std::int64_t>(report_.sizePaper.cx) - m.left - m.right;
  const std::int64_t h = static_cast<std::int64_t>(report_.sizePaper.cy) - m.top - m.bottom;
  if (w <= 0 || h <= 0) return std::nullopt;
  // With a left margin of 200, a border of 50 and a scale of 2, x is 300; a margin smaller than
  // the border gives a negative x. The width is scaled separately and added, so 1700 units end at
  // 300 + 3400 = 3700.
  const int x = qvbb::ClampToInt(static_cast<std::int64_t>(std::trunc((m.left - borderLeft) * scale_.x)));
  const int y = qvbb::ClampToInt(static_cast<std::int64_t>(std::trunc((m.top - borderTop) * scale_.y)));
  return qvdraw::Rect{x, y, x + qvbb::ClampToInt(static_cast<std::int64_t>(std::trunc(w * scale_.x))),
                      y + qvbb::ClampToInt(static_cast<std::int64_t>(std::trunc(h * scale_.y)))};
}

void CQvbbPrintJob::OnPrint(qvdraw::Painter& painter, const qvprint::PrintDevice&, qvprint::PrintInfo& info) {
  const std::optional<qvdraw::Rect> printable = PrintableRect();
  qvbb::Rect area;
  if (!printable || !qvbb::GetPrintArea(report_, area)) return;
  const qvbb::Point cell = qvbb::PageCell(info.currentPage, pages_, report_.bIsRowFirst);
  const qvbb::Rect body = qvbb::GetPageRect(report_, report_.nLpFact, modes_, cell.x, cell.y);
  if (body.right <= body.left || body.bottom <= body.top) return;

  qvbb::PixelSizes pixels;
  // Sizes are gathered for the whole grid, not just the slice, because the repeated rows and
  // columns lie outside the body. They use the renderer's scale, so places and drawn cells agree.
  for (int c = 0; c < report_.nColNum; ++c) pixels.columns.push_back(qvbb::ColumnPixels(report_, c, scale_));
  for (int r = 0; r < report_.nRowNum; ++r) pixels.rows.push_back(qvbb::RowPixels(report_, r, scale_));

  qvbb::RenderOptions options;
  options.scale = scale_;
  options.editState = editState_;
  options.pageNumber = info.currentPage;
  options.pageCount = pages_.Total();
  options.showSelection = false;
  qvbb::CellRenderer renderer(report_, painter, options);
  renderer.SetClipArea(*printable);
  for (const qvbb::PageRegion& region : qvbb::ComposePage(report_, pixels, body, modes_)) {
    // Region places count from the corner of the printable area, so that corner is added to get
    // device pixels.
    const qvdraw::Point origin{printable->left + region.place.x, printable->top + region.place.y};
    qvbb::DrawCellRange(renderer, region.firstColumn, region.firstRow, region.endColumn, region.endRow, origin,
                        region.lastColumn, region.lastRow);
  }
}

/*
 * Turns a list's rows and stored settings into printed pages. OnPreparePrinting loads the
 * settings, works out rows per page and page count in tenths of a millimetre, and asks for the
 * paper. OnBeginPrinting converts those lengths to dots of the actual device, and OnPrint draws
 * one page from the converted members. They must run in that order, because each uses what the
 * earlier ones stored. Two text helpers split the head and foot into lines and fill in the page
 * numbers.
 */
#include "foundation/lists/list_print_job.h"

#include <cstdint>
#include <cstdlib>

#include "foundation/interface_services.h"
#include "foundation/lists/list_rows.h"
#include "foundation/printing/printer_margins.h"
#include "foundation/printing/printer_setup.h"

using namespace qvprint;
using Settings = CListPrintSettings;

namespace {

// At 600 dpi this gives about 2.363 dots per tenth of a millimetre, so a sheet 2100 wide becomes
// 4961 dots once the fraction is cut off.
constexpr double kDotsPerTenthMmPerDpi = 0.003937824;
constexpr double kDotsPerHundredthInchPerDpi = 0.01;

}  // namespace

namespace qvlist {

std::vector<std::string> SplitTextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  // The step of 2 passes over the separator. A text ending in "\r\n" leaves pos equal to its size,
  // where substr is still valid and yields the empty last line.
  for (std::size_t end; (end = text.find("\r\n", pos)) != std::string::npos; pos = end + 2)
    lines.push_back(text.substr(pos, end - pos));
  lines.push_back(text.substr(pos));
  return lines;
}

}  // namespace qvlist

// The request is copied, but its rows pointer and the database stay borrowed.
CListPrintJob::CListPrintJob(const qvlist::ListPrintRequest& request, CQvDatabase& db) : request_(request), db_(db) {}

void CListPrintJob::ReadColumns() {
  // The key must be set before Load, whose query selects by it. The title goes in first so that a
  // stored title row can replace it.
  settings_.key = request_.printKey.key;
  settings_.title = request_.printKey.title;
  settings_.Load(db_);
  headLines_ = qvlist::SplitTextLines(settings_.head);
  footLines_ = qvlist::SplitTextLines(settings_.foot);
}

bool CListPrintJob::OnPreparePrinting(PrintInfo& info) {
  ReadColumns();
  const auto& h = settings_.lineHeights;
  const int body = h[Settings::BodyRow];
  // The last body in the sum is the headings row, which is as high as a body row. With the initial
  // settings and an empty head (one empty line), 2970 - 400 - (80 + 80 + 120 + 80) leaves 2210,
  // which holds 27 rows of 80.
  const int available = settings_.paperLength - settings_.margins[Settings::Top] -
                        settings_.margins[Settings::Bottom] -
                        (static_cast<int>(headLines_.size()) * h[Settings::HeadLine] +
                         static_cast<int>(footLines_.size()) * h[Settings::FootLine] + h[Settings::TitleLine] + body);
  // Testing body first also keeps a zero height out of the division below.
  if (body <= 0 || available < body) {
    ShowMessage("纸张长度太小！", MessageIcon::Error);
    return false;
  }
  rowsPerPage_ = available / body;
  const int items = request_.rows ? request_.rows->RowCount() : 0;
  info.minPage = 1;
  // Rounds up: with 27 rows per page, 27 items give 26 / 27 + 1 = 1 page and 28 items give 2.
  info.maxPage = items > 0 ? (items - 1) / rowsPerPage_ + 1 : 1;

  PrinterPageData page;
  // The printer is asked for the paper upright and turned by the flag.
  page.paperWidth = settings_.landscape ? settings_.paperLength : settings_.paperWidth;
  // Load has already turned the sizes to the printed page, so a landscape page of 2970 by 2100
  // goes back to 2100 by 2970 here.
  page.paperLength = settings_.landscape ? settings_.paperWidth : settings_.paperLength;
  page.leftMargin = settings_.margins[Settings::Left];
  page.topMargin = settings_.margins[Settings::Top];
  page.rightMargin = settings_.margins[Settings::Right];
  page.bottomMargin = settings_.margins[Settings::Bottom];
  page.landscape = settings_.landscape;
  return PreparePaper(page);
}

void CListPrintJob::OnBeginPrinting(const PrintDevice& device) {
  const PageMetrics& prepared = HasPreparedPaper() ? Paper().page : LastPreparedPaper().page;
  const int offH = prepared.borderLeft;
  const int offV = prepared.borderTop;
  const double sx = device.dpiX * kDotsPerTenthMmPerDpi;
  const double sy = device.dpiY * kDotsPerTenthMmPerDpi;
  const double sf = device.dpiX * kDotsPerHundredthInchPerDpi;
  for (int i = 0; i < Settings::LineCount; ++i) lines_[i] = static_cast<int>(settings_.lineHeights[i] * sy);
  // Drawing positions count from the corner of the printable area, so the border is taken off each
  // margin before scaling.
  margins_[Settings::Left] = static_cast<int>((settings_.margins[Settings::Left] - offH) * sx);
  margins_[Settings::Right] = static_cast<int>((settings_.margins[Settings::Right] - offH) * sx);
  margins_[Settings::Top] = static_cast<int>((settings_.margins[Settings::Top] - offV) * sy);
  margins_[Settings::Bottom] = static_cast<int>((settings_.margins[Settings::Bottom] - offV) * sy);
  for (int i = 0; i < Settings::PartCount; ++i) {
    fonts_[i] = settings_.fonts[i];
    // Font heights are in another unit than the lengths, hence the separate factor: 22 becomes 132
    // dots at 600 dpi.
    fonts_[i].height = static_cast<int>(settings_.fonts[i].height * sf);
  }
  // The same border is assumed on both sides. With paper 2100, border 40 and right margin 200, the
  // right edge lies at 2020 - 160 = 1860 from the printable corner, which is 1900 from the paper's
  // edge.
  paperWidth_ = static_cast<int>((settings_.paperWidth - 2 * offH) * sx);

  // The columns share the usable width in proportion to their widths on the screen;
  // columns that all have width 0 share it equally.
  const std::int64_t usable = paperWidth_ - margins_[Settings::Right] - margins_[Settings::Left];
  // The sums are 64-bit so that width times usable dots cannot overflow an int.
  std::int64_t sum = 0;
  for (int w : request_.widths) sum += w;
  // Shares are rounded down: widths 100 and 200 over 1000 usable dots give 333 and 666, so the
  // columns may end slightly short of the frame. Without columns the loop does not run, and count
  // is never a zero divisor.
  deviceWidths_.clear();
  const auto count = static_cast<std::int64_t>(request_.widths.size());
  for (int w : request_.widths)
    deviceWidths_.push_back(static_cast<int>(sum > 0 ? w * usable / sum : usable / count));
}

// Works down the page with a running band position: title, head lines, table, foot lines. Cells
// are drawn column by column, and the rules come last.
void CListPrintJob::OnPrint(qvdraw::Painter& painter, const PrintDevice& device, PrintInfo& info) {
  using qvdraw::Align;
  const int page = info.currentPage;
  const int pages = info.maxPage;
  const int left = margins_[Settings::Left];
  const int right = paperWidth_ - margins_[Settings::Right];
  const int top = margins_[Settings::Top];
  const int titleHeight = lines_[Settings::TitleLine];
  const int headHeight = lines_[Settings::HeadLine];
  const int footHeight = lines_[Settings::FootLine];
  const int body = lines_[Settings::BodyRow];
  // Where a text of the part's font starts in a band of the given height.
  auto textTop = [this](int bandTop, int bandHeight, int part) {
    // Centres the font in its band. The absolute value is needed because a stored font height may
    // be negative.
    return bandTop + (bandHeight - std::abs(fonts_[part].height)) / 2;
  };
  auto run = [this](const std::string& text, int x, int y, Align align, int part) {
    qvdraw::TextRun r;
    r.text = text;
    r.x = x;
    r.y = y;
    r.align = align;
    r.color = settings_.colors[part];
    return r;
  };

  // Title.
  painter.SetFont(fonts_[Settings::TitlePart]);
  qvdraw::TextRun title = run(settings_.title, (left + right) / 2, textTop(top, titleHeight, Settings::TitlePart),
                              Align::Centre, Settings::TitlePart);
  title.clip = qvdraw::Rect{left, top, right, top + titleHeight};
  title.opaque = true;
  painter.DrawText(title);

  // Head lines.
  painter.SetFont(fonts_[Settings::HeadPart]);
  int band = top + titleHeight;
  for (const std::string& line : headLines_) {
    qvdraw::TextRun r = run(ExpandPageText(line, page, pages), left, textTop(band, headHeight, Settings::HeadPart),
                            Align::Left, Settings::HeadPart);
    r.clip = qvdraw::Rect{left, band, right, band + headHeight};
    r.opaque = true;
    painter.DrawText(r);
    band += headHeight;
  }

  // The table: the headings row and the page's rows under them.
  const int rows = rowsPerPage_;
  const int tableTop = band;
  // The table has its full height on every page, one headings row plus rowsPerPage_ rows, so a
  // short last page shows empty ruled rows.
  const int tableBottom = tableTop + (rows + 1) * body;
  // The pen width t also sets the gap between the two frames and part of each cell's inset, so
  // these change together.
  const int t = DotsPerQuarterMm(device.dpiX, device.printing);

  // Headings and the page's rows, each cell kept clear of the rules.
  painter.SetFont(fonts_[Settings::BodyPart]);
  auto cell = [&](int cellLeft, int cellTop, int width) {
    return qvdraw::Rect{cellLeft + t + 4, cellTop + t, cellLeft + width - 5, cellTop + body - (t + 4)};
  };
  auto drawCell = [&](const std::string& text, const qvdraw::Rect& c, Align align) {
    // The x passed on is the anchor for the alignment: the cell's left edge, right edge or middle.
    const int tx = align == Align::Left ? c.left : align == Align::Right ? c.right : (c.left + c.right) / 2;
    qvdraw::TextRun r = run(text, tx, textTop(c.top, body, Settings::BodyPart), align, Settings::BodyPart);
    r.clip = c;
    r.opaque = true;
    painter.DrawText(r);
  };
  // A null rows pointer counts as no items, which keeps the loop below from reaching CellText
  // through it.
  const int items = request_.rows ? request_.rows->RowCount() : 0;
  int x = left;
  for (std::size_t c = 0; c < deviceWidths_.size(); ++c) {
    const int w = deviceWidths_[c];
    const std::string heading = c < request_.headings.size() ? request_.headings[c] : std::string();
    drawCell(heading, cell(x, tableTop, w), Align::Centre);
    const int format = c < request_.alignments.size() ? request_.alignments[c] : 0;
    const Align align = format == 1 ? Align::Right : format == 2 ? Align::Centre : Align::Left;
    // Pages count from 1: with 27 rows per page, page 2 starts at item 27. The second condition
    // ends the loop at the last item.
    for (int r = 0; r < rows && (page - 1) * rows + r < items; ++r) {
      const int item = (page - 1) * rows + r;
      drawCell(request_.rows->CellText(item, static_cast<int>(c)), cell(x, tableTop + (r + 1) * body, w), align);
    }
    x += w;
  }

  // The rules go over the cells' backgrounds: a double frame, a rule under every row,
  // one after every column.
  const qvdraw::Pen pen{t, qvdraw::LineStyle::Solid, 0};
  painter.DrawFrame({left - t, tableTop - t, right + t, tableBottom + t}, pen);
  painter.DrawFrame({left, tableTop, right, tableBottom}, pen);
  for (int i = 1; i <= rows; ++i) painter.DrawLine({left, tableTop + i * body}, {right, tableTop + i * body}, pen);
  x = left;
  for (int w : deviceWidths_) {
    x += w;
    painter.DrawLine({x, tableTop}, {x, tableBottom}, pen);
  }

  // Foot lines below the table, not clipped at the right margin.
  painter.SetFont(fonts_[Settings::FootPart]);
  // The outer frame lies t below tableBottom, so the foot starts one more t beneath it.
  band = tableBottom + 2 * t;
  for (const std::string& line : footLines_) {
    painter.DrawText(run(ExpandPageText(line, page, pages), left, textTop(band, footHeight, Settings::FootPart),
                         Align::Left, Settings::FootPart));
    band += footHeight;
  }
}

// On page 2 of 5, "%0/%1" becomes "2/5" and "%%" becomes "%". Just one character after the "%" is
// read, so "%12" gives the count followed by "2".
std::string CListPrintJob::ExpandPageText(const std::string& text, int page, int count) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (++i >= text.size()) break;
    if (text[i] == '0')
      out += std::to_string(page);
    else if (text[i] == '1')
      out += std::to_string(count);
    else
      out += text[i];
  }
  return out;
}

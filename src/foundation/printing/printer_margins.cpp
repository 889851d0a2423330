/*
 * Checks that a printer can deliver the requested paper and margins before anything is printed.
 * The request passes through paper lookup, measurement, sheet comparison and margin test in that
 * order, and the first step that fails ends the check with no result. The measured page is written
 * back to the caller only after all of them have passed.
 */
#include "foundation/printing/printer_margins.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"

namespace qvprint {

namespace {

// Sizes closer than this (0.1 mm) are the same paper.
constexpr int kSizeTolerance = 10;

// The limit itself is excluded: 2100 and 2109 match, 2100 and 2110 do not.
bool Near(int a, int b) { return std::abs(a - b) < kSizeTolerance; }

}  // namespace

std::string PaperListText(const std::vector<PaperInfo>& papers) {
  std::string text = "宽×长(mm)\t名称\n";
  for (const PaperInfo& p : papers)
    text += FormatString("%.1lf×%.1lf\t%s\n", p.width / 10.0, p.length / 10.0, p.name.c_str());
  return text;
}

int ShowPaperList(PrinterInfo& printers, const std::string& printer) {
  const std::vector<PaperInfo> papers = printers.Papers(printer);
  ShowMessage(PaperListText(papers), MessageIcon::Information);
  return static_cast<int>(papers.size());
}

std::optional<PaperInfo> FindPrinterPaper(PrinterInfo& printers, const std::string& printer, int width, int length) {
  for (const PaperInfo& p : printers.Papers(printer))
    if (Near(p.width, width) && Near(p.length, length)) return p;
  // The custom paper carries the requested size exactly and is tried only after the whole list has
  // failed to match.
  if (printers.AcceptsCustomSize(printer)) return PaperInfo{kCustomPaperName, kCustomPaperCode, width, length};
  ShowMessage("该打印机不支持这种规格的纸张！", MessageIcon::Error);
  return std::nullopt;
}

std::optional<PreparedPaper> TestPrinterMargins(PrinterInfo& printers, const std::string& printer,
                                                PrinterPageData& page) {
  if (!printers.CanListPrinters()) return std::nullopt;
  const int width = page.paperWidth;
  const int length = page.paperLength;
  // Both sizes must be -1 to ask for the list; a single -1 goes on to the paper lookup as a size.
  if (width == -1 && length == -1) {
    ShowPaperList(printers, printer);
    return std::nullopt;
  }
  std::optional<PaperInfo> paper = FindPrinterPaper(printers, printer, width, length);
  if (!paper) return std::nullopt;
  // The printer is set up with the size asked for (a listed paper within 1 mm of it
  // keeps its own name and number).
  std::optional<PageMetrics> measured = printers.Measure(printer, *paper, page.landscape);
  if (!measured) {
    ShowMessage(FormatString("测试打印机“%s”失败！", printer.c_str()), MessageIcon::Error);
    return std::nullopt;
  }
  const PageMetrics& m = *measured;
  // The request is upright, so landscape 2100 x 2970 expects a sheet of 2970 x 2100; `turned` also
  // accepts a printer that still reports 2100 x 2970.
  const int wantWidth = page.landscape ? length : width;
  const int wantLength = page.landscape ? width : length;
  const bool upright = Near(m.physicalWidth, wantWidth) && Near(m.physicalLength, wantLength);
  const bool turned = Near(m.physicalWidth, wantLength) && Near(m.physicalLength, wantWidth);
  if (!upright && !turned) {
    ShowMessage("打印机不支持这种规格的纸张！", MessageIcon::Error);
    return std::nullopt;
  }
  const struct {
    int margin;
    int border;
    const char* side;
  } sides[] = {{page.leftMargin, m.borderLeft, "左"},
               {page.topMargin, m.borderTop, "上"},
               {page.rightMargin, m.borderRight, "右"},
               {page.bottomMargin, m.borderBottom, "下"}};
  for (const auto& s : sides) {
    // A margin equal to the border is refused too, so even on a borderless page a margin of 0
    // fails, while -1 skips the side.
    if (s.margin != -1 && s.margin <= s.border) {
      ShowMessage(FormatString("%s边距太小！", s.side), MessageIcon::Error);
      return std::nullopt;
    }
  }
  page.page = m;
  // Code and name come from the paper found, width and length from the request: 2105 x 2970
  // matched to a listed 2100 x 2970 stays 2105 wide here.
  return PreparedPaper{printer, paper->code, paper->name, width, length, page.landscape, m};
}

int DotsPerQuarterMm(int dpiX, bool printing) {
  if (!printing || dpiX <= 0) return 1;
  // An inch has 101.6 quarter millimetres, hence 10 / 1016: 600 dpi gives 5 after truncation, and
  // 72 dpi gives 0, raised to 1.
  return std::max(1, dpiX * 10 / 1016);
}

}  // namespace qvprint

#pragma once
// Papers and pages of a printer, in tenths of a millimetre (0.1 mm). Widths and lengths
// of a paper always describe it standing upright; a separate flag turns the page.

#include <string>

namespace qvprint {

/// The paper code of a size the printer takes although it is not in its list (the
/// program's own paper "Quvane自定义纸").
inline constexpr int kCustomPaperCode = 256;
inline constexpr const char* kCustomPaperName = "Quvane自定义纸";

/// One paper of a printer's list.
struct PaperInfo {
  std::string name;
  int code = 0;    // the printer's number of the paper
  int width = 0;   // 0.1 mm
  int length = 0;  // 0.1 mm
};

/// The page a printer gives for a paper, as measured (0.1 mm and dots per inch).
struct PageMetrics {
  int physicalWidth = 0;  // the whole sheet as it lies (turned when landscape)
  int physicalLength = 0;
  int printableWidth = 0;  // the area the printer can reach
  int printableLength = 0;
  int borderLeft = 0;  // the unprintable border on each side
  int borderTop = 0;
  int borderRight = 0;
  int borderBottom = 0;
  int dpiX = 0;  // resolution across and down
  int dpiY = 0;
};

/// A paper the printer has been set up for: what a print job applies to the device.
struct PreparedPaper {
  std::string printer;  // the printer's name; empty for the PDF writer
  int code = 0;         // the printer's paper code, or kCustomPaperCode
  std::string name;     // the paper's name in the printer's list, or kCustomPaperName
  int width = 0;        // 0.1 mm, upright
  int length = 0;
  bool landscape = false;
  PageMetrics page;  // the page measured with this paper
};

/// The page request of a printer preparation and its answer.
///
/// The caller fills the request: the paper upright (both -1: show the printer's paper
/// list instead), the margins it means to print with (-1: that side is not tested) and
/// the orientation. A successful preparation fills `page`; the request stays as given.
struct PrinterPageData {
  int paperWidth = -1;  // 0.1 mm
  int paperLength = -1;
  int leftMargin = -1;  // 0.1 mm from the paper's edge
  int topMargin = -1;
  int rightMargin = -1;
  int bottomMargin = -1;
  bool landscape = false;
  PageMetrics page;  // answer
};

}  // namespace qvprint

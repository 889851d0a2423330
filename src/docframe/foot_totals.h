#pragma once
// What the table foot of a document-bound grid shows: which body rows each foot row sums
// and the caption of each foot row. Pure functions; the view sums and draws.
//
// On the screen, and on a print that fits one page, every foot row shows the totals of
// all rows, captioned "合计". A print of several pages shows, with one foot row, the
// running total up to the page's last row ("累计"); with two or more foot rows the first
// shows the page's own totals ("合计") and the others the running totals ("累计"). A
// marked document prints each page's own totals in every foot row.

#include <optional>
#include <string>
#include <vector>

namespace docframe {

/// Body rows first .. end - 1.
struct RowSpan {
  int first = 0;
  int end = 0;
  bool operator==(const RowSpan&) const = default;
};

/// The row ranges of the two sets of sums.
struct FootTotalsPlan {
  /// A print of several pages of an unmarked document.
  bool pageMode = false;
  /// Set A: drawn into foot row 0 in page mode, else into every foot row.
  RowSpan a;
  /// Set C, the running totals of foot rows 1 .. F - 1: only in page mode with F >= 2.
  std::optional<RowSpan> c;
  bool operator==(const FootTotalsPlan&) const = default;
};

/// rowsPerPage: body rows of one page of the target; bodyRows: the body rows; footRows:
/// the totals rows (F); marked: the document's entry is marked; firstRow: the page's first
/// body row when printing.
[[nodiscard]] FootTotalsPlan PlanFootTotals(bool printing, int rowsPerPage, int bodyRows, int footRows,
                                            bool marked, int firstRow);

/// The blanks between the caption's two characters: (width - 4) / 3 for a caption column
/// at least 7 characters wide, else none.
[[nodiscard]] std::string TotalsCaptionPad(int width);

/// The caption of every foot row (footRows texts) for the plan and the caption column's
/// display width: "合%s计" or "累%s计".
[[nodiscard]] std::vector<std::string> TotalsCaptions(const FootTotalsPlan& plan, int footRows, int width);

}  // namespace docframe

namespace docframe {

/// The foot of one target: per foot row the totals texts (one per displayed column) and
/// the caption, and the display position of the caption column (-1 when none).
struct FootTotals {
  FootTotalsPlan plan;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> captions;
  int captionColumn = -1;
};

}  // namespace docframe

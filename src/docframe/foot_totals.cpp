/*
 * Works out which body rows each foot row sums and how it is captioned. PlanFootTotals clamps the
 * page to the existing rows, and TotalsCaptions reads the resulting page mode to choose the
 * wording, so both need the same footRows.
 */
#include "docframe/foot_totals.h"

#include <algorithm>

namespace docframe {

FootTotalsPlan PlanFootTotals(bool printing, int rowsPerPage, int bodyRows, int footRows, bool marked,
                              int firstRow) {
  FootTotalsPlan plan;
  bodyRows = std::max(0, bodyRows);
  plan.pageMode = printing && rowsPerPage < bodyRows && !marked;
  if (!printing) {
    plan.a = {0, bodyRows};
    return plan;
  }
  const int first = std::clamp(firstRow, 0, bodyRows);
  const int end = std::clamp(first + std::max(0, rowsPerPage), first, bodyRows);
  plan.a = {first, end};
  // With 45 body rows, 20 per page and first row 20, the page is 20 to 40; a single foot row sums
  // 0 to 40 instead.
  if (plan.pageMode && footRows == 1) plan.a.first = 0;
  if (plan.pageMode && footRows > 1) plan.c = RowSpan{0, end};
  return plan;
}

std::string TotalsCaptionPad(int width) {
  if (width < 7) return std::string();
  // Width 10 gives (10 - 4) / 3 = 2 blanks.
  return std::string(static_cast<std::size_t>((width - 4) / 3), ' ');
}

std::vector<std::string> TotalsCaptions(const FootTotalsPlan& plan, int footRows, int width) {
  const std::string pad = TotalsCaptionPad(width);
  const std::string total = "合" + pad + "计";
  const std::string running = "累" + pad + "计";
  std::vector<std::string> captions(static_cast<std::size_t>(std::max(0, footRows)), total);
  if (plan.pageMode && !captions.empty()) {
    for (std::size_t row = 1; row < captions.size(); ++row) captions[row] = running;
    if (footRows == 1) captions[0] = running;
  }
  return captions;
}

}  // namespace docframe

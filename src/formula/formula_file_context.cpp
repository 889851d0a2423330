/*
 * Reads a report by its designation and holds its cells for formulas. Load goes through
 * LoadReport, which asks the cache first, then the installed environment's report source, and
 * stores what it read in the cache; Attach then takes the result over. Cell arrays are shared by
 * pointer between cache and contexts, so accumulation builds a new array and swaps it in. Attached
 * arrays hold exactly rows × columns texts, row by row, and the index arithmetic rests on that.
 */
#include "formula/formula_file_context.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

#include "formula/fetch_cache.h"
#include "formula/formula_numbers.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/path_names.h"
#include "foundation/qv_tool.h"
#include "foundation/text_helpers.h"

namespace formula {

CalendarDate Today() {
  std::time_t now = Services().Now();
  std::tm local{};
  localtime_r(&now, &local);
  // The C library counts years from 1900 and months from 0, so a tm_mon of 0 becomes month 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool LoadReport(const std::string& designation, FetchCache& cache, ReportCells& out, std::string& message,
                bool* stopped) {
  // Cleared before the first return, so a cache hit or an early failure never leaves the caller's
  // old value standing.
  if (stopped != nullptr) *stopped = false;
  if (const ReportCells* kept = cache.FindReport(designation)) {
    out = *kept;
    return true;
  }
  ReportSource* source = Environment().Reports();
  if (!source) return false;
  ReportCells cells;
  const std::string extension = GetFileExtension(designation);
  FileStamp before;
  bool stamped = false;
  if (extension == "QVN" || extension == "BSJ") {
    const std::string path = ExistingRegularFile(designation, extension);
    if (path.empty()) return false;
    // The file as it was before reading; kept as such only when it is the same after.
    stamped = StampFile(path, before);
    if (!source->LoadFile(path, cells, message)) return false;
    FileStamp after;
    // A different file identity, size or time means the file may have changed during the read; the
    // cells are still used, but go to the cache without a stamp.
    stamped = stamped && StampFile(path, after) && after.device == before.device && after.inode == before.inode &&
              after.size == before.size && after.modified == before.modified && after.changed == before.changed;
  } else if (extension.empty()) {
    std::string dataFile, subNo;
    int number = 0;
    if (CQvTool().ParseDocumentPath(designation, dataFile, number, subNo) != 1 || dataFile.empty()) return false;
    std::shared_ptr<CQvDatabase> db = cache.OpenDataFile(dataFile);
    if (!db) return false;
    bool wasStopped = false;
    const bool read = source->LoadFromDatabaseOrStop(*db, number, subNo, cells, message, wasStopped);
    // Passed on before the failure return below, since a stopped wait may be what made the read
    // fail.
    if (stopped != nullptr) *stopped = wasStopped;
    if (!read) return false;
  } else {
    return false;
  }
  // A negative size would turn into a huge count in the unsigned multiplication below.
  if (cells.rows < 0 || cells.columns < 0) return false;
  const auto count = static_cast<std::size_t>(cells.rows) * static_cast<std::size_t>(cells.columns);
  if (!cells.cells) cells.cells = std::make_shared<const std::vector<std::string>>(count);
  // A source whose array does not match its stated size is refused here, before it reaches the
  // cache; Attach pads or cuts instead.
  if (cells.cells->size() != count) return false;
  cache.KeepReport(designation, cells, stamped ? &before : nullptr);
  out = std::move(cells);
  return true;
}

}  // namespace formula

namespace {
// CellText returns a reference, so its empty answer needs an object that outlives the call.
const std::string kNoText;
}  // namespace

CFormulaFileContext::CFormulaFileContext() : referenceDate(formula::Today()) {}

// The array stays referenced, but with 0 rows and columns CellText answers every position with the
// empty text.
void CFormulaFileContext::Reset() {
  inUse_ = false;
  designation_.clear();
  positionNumbers[0] = positionNumbers[1] = 0;
  rows_ = columns_ = 0;
}

void CFormulaFileContext::Attach(const std::string& designation, const formula::ReportCells& cells) {
  inUse_ = true;
  designation_ = designation;
  rows_ = std::max(cells.rows, 0);
  columns_ = std::max(cells.columns, 0);
  cells_ = cells.cells;
  const auto count = static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_);
  if (!cells_ || cells_->size() != count) {
    // Keeps the leading texts and fills up with empty ones: 2 × 3 cells given 4 texts end with two
    // empty cells.
    auto fitted = std::make_shared<std::vector<std::string>>(count);
    if (cells_)
      for (std::size_t k = 0; k < count && k < cells_->size(); ++k) (*fitted)[k] = (*cells_)[k];
    cells_ = std::move(fitted);
  }
  positionNumbers[0] = positionNumbers[1] = 0;
}

void CFormulaFileContext::AttachFrom(const CFormulaFileContext& other) {
  if (&other == this) {
    positionNumbers[0] = positionNumbers[1] = 0;
    return;
  }
  inUse_ = other.inUse_;
  designation_ = other.designation_;
  rows_ = other.rows_;
  columns_ = other.columns_;
  cells_ = other.cells_;
  positionNumbers[0] = positionNumbers[1] = 0;
}

bool CFormulaFileContext::Load(const std::string& designation, formula::FetchCache* cache, std::string* stopped) {
  formula::FetchCache own;
  formula::ReportCells cells;
  std::string message;
  bool wasStopped = false;
  const bool read = formula::LoadReport(designation, cache ? *cache : own, cells, message, &wasStopped);
  if (stopped != nullptr) *stopped = wasStopped ? message : std::string();
  if (!read) return false;
  // Reached only after a successful read, so a failed one leaves the context as it was.
  Attach(designation, cells);
  return true;
}

const std::string& CFormulaFileContext::CellText(int column, int row) const {
  if (!cells_ || column < 0 || row < 0 || column >= columns_ || row >= rows_) return kNoText;
  const std::size_t k =
      static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
  return k < cells_->size() ? (*cells_)[k] : kNoText;
}

void CFormulaFileContext::PlainCellText(std::string& text) const {
  if (GetFileExtension(designation_) != "QVN") return;
  const std::size_t cut = text.find('\x01');
  if (cut != std::string::npos) text.erase(cut);
  int limit = INT_MAX;
  CQvTool().StripFormatCodes(text, limit);
}

void CFormulaFileContext::AccumulateCellsSkipping(const CFormulaFileContext& source,
                                                  const std::function<bool(std::size_t)>& shownAsTyped,
                                                  int unitPower, int decimals) {
  if (!source.inUse_) return;
  if (!inUse_) {
    // The whole-object copy below would overwrite the reference date; the parameters and position
    // numbers do come from the source.
    const formula::CalendarDate date = referenceDate;
    *this = source;
    referenceDate = date;
    return;
  }
  if (!cells_) return;
  // Other contexts and the cache may share the current array, so the sums go into a private copy.
  std::vector<std::string> total(*cells_);
  const int rows = std::min(rows_, source.rows_);
  const int columns = std::min(columns_, source.columns_);
  // With unitPower 4, a source value of 25000 adds 2.5.
  const double scale = std::pow(10.0, -unitPower);
  std::string value;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // Indexes by this context's width while CellText uses the source's, so reports of different
      // widths still match by row and column.
      const std::size_t k =
          static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
      if (shownAsTyped && shownAsTyped(k)) continue;
      value = source.CellText(column, row);
      source.PlainCellText(value);
      if (!IsNumberText(value, -1, -1)) continue;
      std::string& cell = total[k];
      if (!IsNumberText(cell, -1, -1)) continue;
      const double sum = formula::ReadNumber(cell) + formula::ReadNumber(value) * scale;
      // Commas are removed because ReadNumber stops at one: "1,234" would count as 1 in the next
      // accumulation.
      cell = ReplaceText(FormatNumber(sum, 0, 0, decimals), ",", "");
    }
  }
  cells_ = std::make_shared<const std::vector<std::string>>(std::move(total));
}

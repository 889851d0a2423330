#pragma once
// One report or sub-table as an evaluator holds it for fetch formulas: the designation it
// was located under, its size and the texts of its cells. A designation is a report file
// path (extension QVN), a sub-table file path (BSJ) or a catalogue path of a report kept
// in a year data file ("<year file>\<report number>\<levels>", no extension).
//
// The cells live in a shared array that is never changed once made: copying a context,
// attaching one from another and handing contexts to nested evaluators cost the same
// whatever the size of the report. AccumulateCells, the one operation that changes
// cells, works on a fresh array.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formula/formula_environment.h"

namespace formula {
class FetchCache;

/// A calendar date (year, month 1 to 12, day 1 to 31).
struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
  bool operator==(const CalendarDate&) const = default;
};
/// Today in the local time zone, by the interface services' clock.
CalendarDate Today();

/// Reads the report a designation names (as CFormulaFileContext::Load does), taking it
/// from the cache when it was read before and keeping it there. False when it cannot be
/// read; `message` then holds the reader's text when it gave one. `stopped` (may be null)
/// tells whether the read ended because the person stopped a wait for another program
/// (取消; `message` the layer's sentence that nothing was written).
[[nodiscard]] bool LoadReport(const std::string& designation, FetchCache& cache, ReportCells& out,
                              std::string& message, bool* stopped = nullptr);
}  // namespace formula

class CFormulaFileContext {
 public:
  /// Not in use, empty texts, zeros; the reference date is today.
  CFormulaFileContext();
  virtual ~CFormulaFileContext() = default;
  CFormulaFileContext(const CFormulaFileContext&) = default;
  CFormulaFileContext& operator=(const CFormulaFileContext&) = default;

  /// Not in use, empty designation, position numbers, rows and columns 0 (the cells
  /// and the parameters stay).
  void Reset();
  /// In use with the designation, the size and the cells (shared, not copied);
  /// position numbers 0. A missing array counts as rows × columns empty texts.
  void Attach(const std::string& designation, const formula::ReportCells& cells);
  /// Takes the designation, size, cells and in-use state of another context; position
  /// numbers 0. The reference date and the parameters stay.
  void AttachFrom(const CFormulaFileContext& other);

  /// Loads a report or sub-table: a QVN or BSJ file (an existing regular file), or a
  /// report in a year data file named by the designation (an existing regular file with
  /// the data-file extension, or the open year file itself). False, context unchanged,
  /// when the designation has another extension or the report cannot be read. Reads
  /// through the installed environment; `cache` (may be null) keeps what was opened and
  /// read for the evaluators that share it. `stopped` (may be null) receives the database
  /// layer's sentence when the read ended because the person stopped a wait for another
  /// program (取消), and is emptied otherwise.
  [[nodiscard]] bool Load(const std::string& designation, formula::FetchCache* cache = nullptr,
                          std::string* stopped = nullptr);

  /// For a report file's context (extension QVN): the text before its first 0x01 with
  /// the format codes removed; otherwise the text unchanged.
  void PlainCellText(std::string& text) const;

  /// Adds the numeric cells of `source` into this context's cells (the report summary).
  /// `shownAsTyped(k)` tells whether cell k of this context's report is shown as typed
  /// (its number format's minimum decimals negative); such cells are skipped. The source
  /// value (its plain text) is scaled by 10 to the power -unitPower and added to this
  /// context's cell when that holds a number; the sum is written with at most `decimals`
  /// decimals, a zero total as the empty text. A cell that holds text stays. When this
  /// context is not in use it becomes a copy of the source; a source that is not in use
  /// adds nothing.
  void AccumulateCellsSkipping(const CFormulaFileContext& source,
                               const std::function<bool(std::size_t)>& shownAsTyped, int unitPower, int decimals);
  /// The same with per-cell number formats of this context's report: pairs whose `first`
  /// is the minimum decimals (negative: shown as typed).
  template <class Formats>
  void AccumulateCells(const CFormulaFileContext& source, const Formats& formats, int unitPower, int decimals) {
    AccumulateCellsSkipping(
        source, [&formats](std::size_t k) { return k < formats.size() && formats[k].first < 0; }, unitPower,
        decimals);
  }

  // ---- reading ----
  [[nodiscard]] bool InUse() const { return inUse_; }
  [[nodiscard]] const std::string& Designation() const { return designation_; }
  [[nodiscard]] int Rows() const { return rows_; }
  [[nodiscard]] int Columns() const { return columns_; }
  /// The stored text of cell (column, row) from 0; empty outside the grid.
  [[nodiscard]] const std::string& CellText(int column, int row) const;
  [[nodiscard]] formula::ReportCells Cells() const { return {rows_, columns_, cells_}; }
  /// The cell array itself (null when there is none), for telling whether it was replaced.
  [[nodiscard]] const std::vector<std::string>* CellArray() const { return cells_.get(); }

  // ---- fields for the modules' fetch functions and their callers ----
  formula::CalendarDate referenceDate;
  std::string parameterText;
  std::string parameterTexts[6];
  std::int32_t parameterNumbers[4] = {0, 0, 0, 0};
  /// Read by the report functions (col(), row()): the cell being calculated.
  std::int32_t positionNumbers[2] = {0, 0};

 private:
  // Writes the default report's cells in place while a calculation runs.
  friend class CCaculateChild;

  bool inUse_ = false;
  std::string designation_;
  std::shared_ptr<const std::vector<std::string>> cells_;
  int rows_ = 0;
  int columns_ = 0;
};

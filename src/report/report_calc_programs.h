#pragma once
// The compiled formulas of a report, kept with the document while it is open (the
// document holds this object; every calculation of the report runs its programs through
// a CReportCalcQuickRun of its own, report_calc_quick_run.h).
//
// Each cell keeps the formula text it was compiled from and runs its program again while
// its text is the same; any other text (an edit, a paste, an undo, rows or columns
// inserted or deleted, a report loaded again) is compiled afresh. Formulas that differ
// only in their cell references share one program: a program names its references by
// their place in the text, and each cell keeps the cells its own references name
// ("get(A7)*2" and "get(C9)*2" run one program, one with A7, the other with C9). So a
// report whose every cell holds a text of its own compiles as many programs as it has
// shapes of formula, not one per cell.
//
// The document's programs also keep what calculations read from other reports: the
// reports read from report files (checked against their files before each calculation
// uses them again) and the numbers read from their cells.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formula/formula_file_context.h"
#include "report/report_calc_compiler.h"

namespace formula {
class FetchCache;
}

namespace qvbb {

/// A cell's number as the report functions read it, read once and kept (sixteen bytes:
/// the arrays of them are read at random, and a smaller one keeps more in the caches).
/// `state` tells what `value` is: a whole number of millionths (get() and sum() both give
/// `value`, which is `state` millionths exactly), or one of the marks below.
struct CalcCellNumber {
  double value = 0;
  std::int64_t state = INT64_MIN;
};
inline constexpr std::int64_t kCalcUnread = INT64_MIN;     // not read yet
inline constexpr std::int64_t kCalcSame = INT64_MIN + 1;   // get() and sum() give `value`
inline constexpr std::int64_t kCalcText = INT64_MIN + 2;   // get() gives a text, sum() adds `value`
inline constexpr std::int64_t kCalcApart = INT64_MIN + 3;  // sum() adds `value`, get() another number
inline constexpr std::int64_t kCalcNumber = INT64_MIN + 4;  // sum() adds `value`, get() a number not read yet
/// States from here on are whole numbers of millionths.
inline constexpr std::int64_t kCalcLeastMillionths = -999'999'999'999'999;

/// The numbers of another report's cells, with the array they are read from (kept alive
/// here, so that an array met again is this very one).
struct CalcOtherNumbers {
  std::shared_ptr<const std::vector<std::string>> array;
  int columns = 0;
  int rows = 0;
  bool plainTexts = true;  // the texts need no PlainCellText
  bool read = false;       // every cell's number read
  std::vector<CalcCellNumber> numbers;
};

class CReportCalcPrograms {
 public:
  CReportCalcPrograms();
  ~CReportCalcPrograms();
  CReportCalcPrograms(const CReportCalcPrograms&) = delete;
  CReportCalcPrograms& operator=(const CReportCalcPrograms&) = delete;

  /// Whether the functions get and sum of formulas reach the report's own functions
  /// through the installed environment (a module earlier in the chain could answer them
  /// otherwise): one probe evaluation each on a private report.
  [[nodiscard]] static bool ReportFunctionsAnswer();

  /// A cell's program as it runs: its steps, the cells its references name, its label.
  /// Valid until the next ProgramOf or FitCells.
  struct View {
    const calc::Step* steps = nullptr;
    std::size_t count = 0;
    const calc::CellRef* refs = nullptr;
    int label = 0;
    bool readsCells = false;
  };
  /// The program of cell `cell` for the text `formula`: the kept one when the cell's text
  /// is the same, else compiled (sharing a program of the same shape). False when the
  /// formula is not one a program holds.
  [[nodiscard]] bool ProgramOf(std::size_t cell, std::string_view formula, View& out);
  /// The report has `cells` cells now, whose formulas take `textBytes` bytes: the
  /// programs of cells beyond let go, and the dead ones compacted away when they outweigh
  /// the live ones.
  void FitCells(std::size_t cells, std::size_t textBytes);

  /// The constants of the programs (Number steps index them), and beside each its whole
  /// number of millionths (kNotMillionths when it is none). Valid as a View.
  [[nodiscard]] const double* Constants() const { return constants_.data(); }
  [[nodiscard]] const std::int64_t* ConstantMillionths() const { return constantMillionths_.data(); }
  static constexpr std::int64_t kNotMillionths = INT64_MIN;
  /// The reports named in gets (GetOther's c).
  [[nodiscard]] const std::vector<std::string>& Designations() const { return designations_; }

  /// The numbers of the report `located` (designation `designation` of the programs'):
  /// those a calculation before read when it holds the same cell array, else fresh ones,
  /// kept for the calculations after.
  [[nodiscard]] std::shared_ptr<CalcOtherNumbers> OtherNumbers(std::size_t designation,
                                                               const CFormulaFileContext& located);
  /// A run's array of cell numbers: the one the run before gave back (its room kept, so
  /// that every F5 does not take fresh pages for it), or a new one.
  [[nodiscard]] std::vector<CalcCellNumber> TakeNumbers() { return std::move(spareNumbers_); }
  void GiveBackNumbers(std::vector<CalcCellNumber> numbers) {
    if (numbers.capacity() > spareNumbers_.capacity()) spareNumbers_ = std::move(numbers);
  }

  /// The reports read from report files by the calculations before, for the next one:
  /// each is checked against its file before it is used again (formula/fetch_cache.h,
  /// CarryOver), reports of year files and opened data files are not carried.
  [[nodiscard]] std::shared_ptr<formula::FetchCache> CarriedReports();

  /// Cells compiled (not found kept) since this object was made.
  [[nodiscard]] std::size_t Compilations() const { return compilations_; }
  /// Programs compiled from a text since this object was made (a cell sharing one of its
  /// shape compiles none).
  [[nodiscard]] std::size_t ProgramsCompiled() const { return programsCompiled_; }

 private:
  enum class Kept : std::uint8_t { None, Program, Refused };
  struct CellProgram {
    std::uint64_t text = 0;  // in texts_
    std::uint64_t refs = 0;  // its references, from refs_[refs]
    std::uint32_t length = 0;
    std::uint32_t program = 0;  // in programs_
    Kept kept = Kept::None;
  };
  struct Program {
    std::uint64_t firstStep = 0;  // in steps_
    std::uint32_t stepCount = 0;
    std::uint32_t refCount = 0;
    std::uint64_t hash = 0;
    std::string key;  // its shape; empty when not found by shape
    std::int8_t label = 0;
    bool readsCells = false;
  };

  void CompileCell(CellProgram& cell, std::string_view formula);
  // Appends a compiled program to programs_; its index.
  std::uint32_t Keep(const calc::Program& program, std::string key, std::uint64_t hash);
  void Compact();
  void CompactPrograms();
  // The slot of the shape `key` in slots_: one holding its program, or a free one.
  [[nodiscard]] std::uint32_t& SlotOf(std::string_view key, std::uint64_t hash);
  void GrowSlots();

  std::vector<CellProgram> cells_;
  std::string texts_;
  std::vector<calc::CellRef> refs_;
  std::size_t deadText_ = 0;  // bytes of texts_ no cell holds
  std::size_t deadRefs_ = 0;  // references no cell holds
  std::vector<Program> programs_;
  std::vector<calc::Step> steps_;
  std::vector<double> constants_;
  std::vector<std::int64_t> constantMillionths_;
  std::vector<std::string> designations_;
  // Programs by shape: an open-addressed table of program numbers + 1 (0: free), at
  // most half full.
  std::vector<std::uint32_t> slots_;
  std::size_t shapes_ = 0;
  std::size_t compilations_ = 0;
  std::size_t programsCompiled_ = 0;
  // Compiling's buffers.
  std::string shapeKey_;
  std::vector<calc::CellRef> shapeRefs_;
  calc::Program compiled_;

  std::vector<std::shared_ptr<CalcOtherNumbers>> others_;  // by designation
  std::vector<CalcCellNumber> spareNumbers_;
  std::shared_ptr<formula::FetchCache> carried_;
};

}  // namespace qvbb

// The report contexts of CCaculateChild: locating a designated report, cell and area
// references, and the report and file functions bb, qvn, bsj, rownum and colnum.

#include "formula/caculate_child.h"

#include <algorithm>
#include "formula/formula_numbers.h"
#include "foundation/code_text.h"
#include "foundation/path_names.h"
#include "foundation/qv_tool.h"
#include "foundation/text_helpers.h"

namespace {

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

enum ReportFunction { kBb, kQvn, kBsj, kRowNum, kColNum };

}  // namespace

const CCaculateChild::ContextSet& CCaculateChild::SharedContexts() const {
  if (!contexts_) contexts_ = std::make_shared<ContextSet>();
  return *contexts_;
}

CCaculateChild::ContextSet& CCaculateChild::Contexts() {
  if (!contexts_) contexts_ = std::make_shared<ContextSet>();
  else if (contexts_.use_count() > 1) contexts_ = std::make_shared<ContextSet>(*contexts_);
  return *contexts_;
}

void CCaculateChild::SetReferenceDate(const formula::CalendarDate& date) {
  for (CFormulaFileContext& context : Contexts().items) context.referenceDate = date;
}

void CCaculateChild::SetDefaultCellText(int column, int row, std::string text) {
  ContextSet& set = Contexts();
  CFormulaFileContext& preset = set.items[kDefault];
  if (column < 0 || row < 0 || column >= preset.columns_ || row >= preset.rows_) return;
  const std::size_t count = static_cast<std::size_t>(preset.rows_) * static_cast<std::size_t>(preset.columns_);
  const std::vector<std::string>* array = preset.cells_.get();
  if (!WritesDefaultCellsInPlace() || array->size() < count) {
    auto own = array ? std::make_shared<std::vector<std::string>>(*array) : std::make_shared<std::vector<std::string>>();
    own->resize(std::max(own->size(), count));
    for (CFormulaFileContext& context : set.items)
      if (array && context.cells_.get() == array) context.cells_ = own;
    preset.cells_ = own;
    ownedDefaultCells_ = preset.cells_;
  }
  // The array was made here as a mutable vector and no one outside these contexts holds
  // it.
  auto& cells = const_cast<std::vector<std::string>&>(*preset.cells_);
  cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(preset.columns_) + static_cast<std::size_t>(column)] =
      std::move(text);
}

std::vector<std::string>* CCaculateChild::DefaultCellsInPlace(int& columns, int& rows) {
  ContextSet& set = Contexts();  // its own, as SetDefaultCellText makes it
  const CFormulaFileContext& preset = set.items[kDefault];
  const std::size_t count = static_cast<std::size_t>(std::max(preset.rows_, 0)) *
                            static_cast<std::size_t>(std::max(preset.columns_, 0));
  if (!WritesDefaultCellsInPlace() || preset.cells_->size() < count) return nullptr;
  columns = preset.columns_;
  rows = preset.rows_;
  // Made here (or handed over) as a mutable vector, held by these contexts alone.
  return &const_cast<std::vector<std::string>&>(*preset.cells_);
}

bool CCaculateChild::WritesDefaultCellsInPlace() const {
  const ContextSet& set = SharedContexts();
  const CFormulaFileContext& preset = set.items[kDefault];
  const std::vector<std::string>* array = preset.cells_.get();
  if (!array) return false;
  long heldHere = 0;
  for (const CFormulaFileContext& context : set.items)
    if (context.cells_.get() == array) ++heldHere;
  // The same control block (a weak pointer keeps it, so it is never another array's),
  // compared without the atomic counting of a lock().
  const bool owned = !ownedDefaultCells_.expired() && !ownedDefaultCells_.owner_before(preset.cells_) &&
                     !preset.cells_.owner_before(ownedDefaultCells_);
  return owned && preset.cells_.use_count() <= heldHere;
}

std::vector<std::string> CCaculateChild::TakeDefaultCells() {
  const CFormulaFileContext& preset = DefaultContext();
  if (!preset.cells_) return {};
  if (!WritesDefaultCellsInPlace()) return *preset.cells_;
  // Made here as a mutable vector, held by these contexts alone: it may be emptied.
  return std::move(const_cast<std::vector<std::string>&>(*preset.cells_));
}

void CCaculateChild::OwnDefaultCells(const std::shared_ptr<std::vector<std::string>>& cells) {
  if (cells && DefaultContext().CellArray() == cells.get()) ownedDefaultCells_ = cells;
}

bool CCaculateChild::FindFileContext(const std::string& designation) { return Locate(designation, nullptr); }

void CCaculateChild::LocateAgain(const std::string& designation, const CFormulaFileContext& located) {
  (void)Locate(designation, &located);
}

bool CCaculateChild::Locate(const std::string& designation, const CFormulaFileContext* located) {
  ContextSet& set = Contexts();
  CFormulaFileContext& current = set.items[kCurrent];
  CFormulaFileContext& preset = set.items[kDefault];
  if (designation == current.Designation()) {
    // The default report may have changed since it was located: look at it again.
    if (designation == preset.Designation()) current.AttachFrom(preset);
  } else if (designation == preset.Designation()) {
    current.AttachFrom(preset);
  } else {
    int held = -1;
    int free = -1;
    for (int i = 0; i < kParallelContexts; ++i) {
      const CFormulaFileContext& parallel = set.items[kParallel + i];
      if (parallel.InUse() && parallel.Designation() == designation) {
        held = i;
        break;
      }
      if (!parallel.InUse() && free < 0) free = i;
    }
    if (held >= 0) {
      current.AttachFrom(set.items[kParallel + held]);
    } else if (located != nullptr) {
      // Read before under this designation: the report as it was read then.
      if (current.InUse()) set.items[kParallel + (free >= 0 ? free : 0)].AttachFrom(current);
      current.AttachFrom(*located);
    } else {
      if (current.InUse()) set.items[kParallel + (free >= 0 ? free : 0)].AttachFrom(current);
      // Only a relative designation is completed, and only against a default report that
      // has one: a complete designation names its own year file (last year's report
      // through #d1), which completing would replace by the default report's.
      std::string completed = designation;
      std::string ownFile, ownName;
      int ownNumber = 0;
      const bool relative = CQvTool().ParseDocumentPath(designation, ownFile, ownNumber, ownName) == 1 && ownFile.empty();
      if (relative && preset.InUse() && !preset.Designation().empty()) {
        CQvTool().MakeDocumentPath(completed, preset.Designation());
        // A report without sub-table levels comes back as "<file>\<number>\".
        if (GetFileExtension(completed).empty())
          while (completed.size() > 1 && completed.back() == '\\') completed.pop_back();
      }
      formula::ReportCells cells;
      std::string message;
      bool stopped = false;
      if (!formula::LoadReport(completed, Cache(), cells, message, &stopped))
        return FailWithDetail(stopped ? fetch_error::kStopped : fetch_error::kNoReport, message);
      current.Attach(completed, cells);
    }
  }
  if (!preset.InUse()) preset.AttachFrom(current);
  return true;
}

bool CCaculateChild::FindFileContextApart(const std::string& designation, CFormulaFileContext& found) {
  (void)SharedContexts();
  // Held here, the set is copied by the first change (Contexts), as a nested evaluator's
  // copies are; then it is given back.
  const std::shared_ptr<ContextSet> kept = contexts_;
  const bool located = FindFileContext(designation);
  if (located) found = CurrentContext();
  contexts_ = kept;
  return located;
}

bool CCaculateChild::ParseCellRef(const std::string& reference, int cell[2]) {
  std::size_t letters = 0;
  while (letters < reference.size() && reference[letters] >= 'A' && reference[letters] <= 'Z') ++letters;
  std::size_t digits = letters;
  while (digits < reference.size() && reference[digits] >= '0' && reference[digits] <= '9') ++digits;
  if (letters == 0 || letters > 2 || digits == letters || digits - letters > 3 || digits != reference.size())
    return Fail(fetch_error::kArea);
  const int row = formula::ReadInt(std::string_view(reference).substr(letters));
  if (row < 1) return Fail(fetch_error::kArea);
  cell[0] = ColumnLettersToIndex(std::string_view(reference).substr(0, letters));
  cell[1] = row - 1;
  return true;
}

bool CCaculateChild::LocateArea(const std::string& area, int first[2], int last[2]) {
  const std::size_t colon = area.find(':');
  if (colon == std::string::npos) {
    if (!ParseCellRef(area, first)) return false;
    last[0] = first[0];
    last[1] = first[1];
    return true;
  }
  return ParseCellRef(area.substr(0, colon), first) && ParseCellRef(area.substr(colon + 1), last);
}

bool CCaculateChild::FnReport(int which, const std::string& arguments, std::string& value, int& type) {
  if (!CheckArgCountRange(arguments, 0, 1)) return false;
  std::string designation;
  const std::string given = GetArgument(arguments, 0);
  if (IsBlank(given)) {
    designation = DefaultContext().Designation();
  } else {
    if (CountTextFields(given, ';', '"') > 1) return Fail(fetch_error::kTwoFiles);
    int givenType = kTypeNumber;
    if (!EvaluateArgument(arguments, 0, designation, givenType)) return false;
  }
  if (!FindFileContext(designation)) return false;
  const CFormulaFileContext& current = CurrentContext();
  const std::string& d = current.Designation();
  const std::string extension = GetFileExtension(d);
  type = kTypeText;
  switch (which) {
    case kBb:
      value = d;
      return true;
    case kQvn:
      if (extension == "QVN") {
        value = d;
      } else if (extension == "BSJ") {
        value = CQvTool().FindReportFile(formula::NativeFilePath(d));
      } else if (extension.empty()) {
        const std::size_t level = d.rfind('\\');
        value = level == std::string::npos ? std::string() : d.substr(0, level);
      } else {
        return Fail(fetch_error::kDefaultFile);
      }
      return true;
    case kBsj:
      if (extension == "QVN") value.clear();
      else if (extension == "BSJ" || extension.empty()) value = d;
      else return Fail(fetch_error::kDefaultFile);
      return true;
    default:
      value = formula::FormatInt(which == kRowNum ? current.Rows() : current.Columns());
      type = kTypeNumber;
      return true;
  }
}

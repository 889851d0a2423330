#pragma once
// What the formula functions reach outside the formula engine: the open year database,
// the signed-in operator, the data-file extension, the modules' formula functions and
// the reports that fetch formulas read. The engine depends on neither the shell nor the
// report spreadsheet; the application installs one environment with its modules (the
// department-budget program in CBudgetApp::CreateModules) and tests install fakes.
// Without an installed environment there is no year database, no module answers and no
// report can be read.

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CCaculate;
class CQvDatabase;

namespace formula {

/// The cells of one report or sub-table as formulas read them: rows × columns texts,
/// row by row (index row × columns + column). The array is shared and never changed
/// once made, so handing it on costs nothing.
struct ReportCells {
  int rows = 0;
  int columns = 0;
  std::shared_ptr<const std::vector<std::string>> cells;
};

/// Reads reports for formulas. Quiet: a missing or damaged report is a false result
/// with a message, never a message box; nothing is raised.
class ReportSource {
 public:
  virtual ~ReportSource() = default;
  /// A report file (extension QVN: whole stored cell texts) or a sub-table file (BSJ:
  /// values). `path` is a native path of an existing regular file.
  [[nodiscard]] virtual bool LoadFile(const std::string& path, ReportCells& out, std::string& message) = 0;
  /// The values of a report's sub-table kept in an open year database (`subNo` the
  /// levels joined by "\", empty for the report's own values). False when the report
  /// or the sub-table is not in the catalogue.
  [[nodiscard]] virtual bool LoadFromDatabase(CQvDatabase& db, int number, const std::string& subNo,
                                              ReportCells& out, std::string& message) = 0;
};

class FormulaEnvironment {
 public:
  virtual ~FormulaEnvironment() = default;
  /// The open year database; null when none is open.
  virtual CQvDatabase* YearDatabase() = 0;
  /// The signed-in operator's name.
  virtual std::string OperatorName() = 0;
  /// The extension of the program's data files without the dot ("bmd").
  virtual std::string DataFileExtension() = 0;
  /// The kinds of year data file formulas may open, as extensions without the dot: the
  /// program's own, and those of the other programs of its family whose year files an
  /// office reads (a summary of its units, a fetch from another year file). Formulas
  /// open only existing regular files with one of them; none: no file at all. By
  /// default the program's own alone.
  virtual std::vector<std::string> YearFileExtensions();
  /// Offers a function the evaluator does not answer itself to the modules in their
  /// registration order: 0 when no module knows the name, 1 when one answered, any other
  /// value when one failed (with the error code it set in the evaluator).
  virtual int CallModuleFunction(CCaculate& evaluator, const std::string& name, const std::string& args,
                                 std::string& value, int& type) = 0;
  /// The reports formulas read; null when there is none.
  virtual ReportSource* Reports() = 0;
  /// (table, column) pairs that formula queries may not read (passwords); compared
  /// without regard to case.
  virtual std::vector<std::pair<std::string, std::string>> HiddenColumns() { return {}; }
};

/// The installed environment (an empty one when none is installed).
FormulaEnvironment& Environment();
/// Installs an environment; nullptr restores the empty one. The caller keeps ownership
/// and keeps the object alive while it is installed.
void InstallEnvironment(FormulaEnvironment* environment);

}  // namespace formula

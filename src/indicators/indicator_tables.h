#pragma once
// The tables of the budget-indicator module in a year data file: the department budget
// table BmYs, the indicator rows YsZb, the indicator-document headers YsZbDir and the
// document texts YsZbFile0 to YsZbFile3, created when missing and brought up to the
// current layout.

#include <functional>
#include <string>

class CQvDatabase;

namespace qvind {

/// The indicator rows' table under the name, with the width of WNZ. Only the table named
/// "YsZb" (any case) gets the indexes YsZB and YsZB0. Engine errors raise.
void CreateYsZbTable(int width, const std::string& name, CQvDatabase& db);
/// The headers' table under the name. A work table (any other name) also gets TXT0 to
/// TXT2; the table "YsZbDir" gets its indexes and the four text tables instead.
void CreateYsZbDirTable(int width, const std::string& name, CQvDatabase& db);
/// YsZbFile0 to YsZbFile3 with their indexes.
void CreateYsZbFileTables(CQvDatabase& db);
/// BmYs with its index.
void CreateBmYsTable(CQvDatabase& db);

/// What opening found to do.
enum class TablesVerdict {
  Current,   ///< created, upgraded or already current
  Refused,   ///< a layout this program cannot upgrade: nothing was changed
};

/// Creates the module's tables in a new file or upgrades an older layout, all in one
/// transaction (a failure leaves the file as it was and raises CQvDbException). A file
/// of the first format (table YsXm), or one that still needs the text tables or the
/// column DK, is refused unchanged: under the variant "YWD" a file with YsXm is left
/// alone for the extra-budgetary conversion. `failBeforeCommit` is for tests: it runs
/// after the last step, before the commit.
[[nodiscard]] TablesVerdict OpenIndicatorTables(CQvDatabase& db, const std::string& extension,
                                                const std::function<void()>& failBeforeCommit = {});

/// The refusal text of an old layout.
[[nodiscard]] std::string TooOldText(const std::string& path);

}  // namespace qvind

#pragma once
// Upward-report exchange: a lower unit copies chosen reports and sub-tables of its year
// file into an exchange database under upward-report numbers (上报表号); the receiving
// unit writes each of them into its own report or sub-table of that number. The
// exchange database is an ordinary year-file schema kept in a ".bbdata" archive; what
// it holds is outside input for the receiving unit.

#include <string>
#include <vector>

#include "report/bb_types.h"
#include "report/report_catalog_entry.h"

class CQvDatabase;

namespace qvbb {

/// One line of the exchange list: in export mode the upward-report number; in load
/// mode the local target ("5" or "5\1\2"). key is the source "%d" or "%d\%s".
struct ExchangeLine {
  std::string upward;
  std::string key;
  std::string name;
  bool operator==(const ExchangeLine&) const = default;
};

/// The code and numbers of the exchange settings in SysCsTab.
inline constexpr int kExchangeCode = 9010;
inline constexpr int kExportPathNumber = 0;
inline constexpr int kLoadPathNumber = 1;
inline constexpr int kUnitNameNumber = 2;
/// The longest reporting unit's name (GBK bytes).
inline constexpr int kUnitNameBytes = 40;

/// "%d" or "%d\%s" of a report or sub-table.
[[nodiscard]] std::string ExchangeKey(int number, const std::string& subNo);
/// Splits a key: a report number of at most 9 digits, and, after the first "\", a
/// sub-table number of at most 15 characters; digits and "\" only, no empty level
/// (levels may start with "0", as month sub-tables "01" do). False for anything else
/// ("", "1\..\2", "01\", a number beyond 9 digits).
[[nodiscard]] bool SplitExchangeKey(const std::string& key, int& number, std::string& subNo);
/// The check of a typed upward-report number or target (trimmed): a key that is also a
/// valid code text (no level after the first starting with "0"), or the message
/// "上报表号中有非法字符！".
[[nodiscard]] Result CheckUpwardNumber(const std::string& text);

// ---- export ---------------------------------------------------------------------------

/// The export line of a report or sub-table of the year file: its catalogue entry's
/// upward-report number, its key, and the report's name (a sub-table's parent report's).
/// False when it or (for a sub-table) its parent report has no catalogue entry. Raises
/// CQvDbException on engine errors.
[[nodiscard]] bool MakeExportLine(CQvDatabase& year, int number, const std::string& subNo, ExchangeLine& line);
/// Adds the line unless its key is listed already; the index of the line with that key.
int AddExportLine(std::vector<ExchangeLine>& lines, const ExchangeLine& line);

/// The receiving unit loads a line only under its upward-report number: the question
/// before an export that has lines without one, listing them by key and name ("" when
/// every line has its number).
[[nodiscard]] std::string MissingUpwardNumbersQuestion(const std::vector<ExchangeLine>& lines);

/// Copies the lines into the exchange database: a changed upward-report number is first
/// stored in the year file's catalogue; a report goes whole (its catalogue row carrying
/// the line's upward number), a sub-table whose report exists as its texts and catalogue
/// row; then SysCsTab 9010/2 holds the unit's name. One transaction on each database;
/// the count of lines copied in `copied`.
[[nodiscard]] Result ExportRows(CQvDatabase& year, CQvDatabase& exchange, const std::vector<ExchangeLine>& lines,
                                const std::string& unitName, int& copied);

// ---- load ------------------------------------------------------------------------------

/// The lines of an exchange database's catalogue (target = its upward-report number,
/// key, name) and the reporting unit's name (cut to 40 GBK bytes). Rows whose key is
/// not valid are left out. Raises CQvDbException on engine errors.
[[nodiscard]] std::vector<ExchangeLine> FillLoadList(CQvDatabase& exchange, std::string& unitName);

/// Whether a load line can be written: both keys valid, target and source both reports
/// or both sub-tables, and a sub-table target's report present in the year file.
[[nodiscard]] bool CheckLoadLine(CQvDatabase& year, const ExchangeLine& line);
/// The same within a load of all the lines: a sub-table target's report may also be the
/// target of a report line among them (it is written first).
[[nodiscard]] bool CheckLoadLine(CQvDatabase& year, const ExchangeLine& line, const std::vector<ExchangeLine>& lines);

/// A local catalogue entry to write and where its contents come from (no source: only
/// the catalogue row, for a level above a loaded sub-table).
struct LoadPair {
  bool hasSource = false;
  CReportCatalogEntry source;
  CReportCatalogEntry local;
};

/// The pairs the lines would write: one per line passing the check within the lines
/// (first of equal targets), the reports first, then the sub-tables; a report target
/// named by the line, a sub-table target keeping its existing name or named after the
/// reporting unit; each missing level above a sub-table target (in neither the year file
/// nor the pairs) comes first as an entry named "?". A target takes the line's 上报表号
/// (its target text) unless it exists with one of its own. Names are cut to their
/// columns.
[[nodiscard]] std::vector<LoadPair> BuildLoadLists(CQvDatabase& year, const std::vector<ExchangeLine>& lines,
                                                   const std::string& unitName);

/// Writes the pairs into the year file in one transaction: catalogue rows, sub-table
/// texts laid over the local report's grid (cells outside it dropped), reports written
/// whole over the local report of the target number. Any failure leaves the year file
/// unchanged and names the line.
[[nodiscard]] Result LoadRows(CQvDatabase& year, CQvDatabase& exchange, const std::vector<LoadPair>& pairs);

}  // namespace qvbb

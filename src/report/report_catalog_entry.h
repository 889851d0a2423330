#pragma once
// One entry of the report catalogue (bbInfo7): a report (empty sub-table number) or one
// of its sub-tables, whose number is its path of level numbers joined by backslashes
// ("3", "3\1", "3\1\12", at most 15 characters). The operations that read, renumber,
// rename, delete and copy reports and sub-tables work on the report tables of a year
// file (bb_tables.h); each one that writes is one transaction on the database it writes,
// so a refusal or an engine error leaves every table as it was.

#include <string>
#include <vector>

#include "foundation/db/sql_value.h"
#include "report/bb_types.h"

class CQvDatabase;

class CReportCatalogEntry {
 public:
  /// The longest sub-table number the catalogue holds.
  static constexpr std::size_t kMaxSubNoLength = 15;

  int nNo = 0;          ///< report number
  std::string sSubNo;   ///< sub-table number; empty for the report itself
  std::string sNa;      ///< name (at most 60 GBK bytes)
  std::string srptNo;   ///< upward-report number (at most 20 GBK bytes)

  CReportCatalogEntry() = default;
  CReportCatalogEntry(int number, std::string subNo, std::string name, std::string upward)
      : nNo(number), sSubNo(std::move(subNo)), sNa(std::move(name)), srptNo(std::move(upward)) {}
  virtual ~CReportCatalogEntry() = default;
  CReportCatalogEntry(const CReportCatalogEntry&) = default;
  CReportCatalogEntry& operator=(const CReportCatalogEntry&) = default;

  void Clear() { *this = CReportCatalogEntry(); }
  void Assign(const CReportCatalogEntry& other) { *this = other; }
  /// All four fields equal (texts byte for byte).
  [[nodiscard]] bool IsEqual(const CReportCatalogEntry& other) const;
  bool operator==(const CReportCatalogEntry& other) const { return IsEqual(other); }

  /// Appends the bbInfo7 rows selected by `whereClause` (a Jet "Where … Order by …" text
  /// whose values are the bound `params`), texts right-trimmed, in row order. Returns the
  /// list's new size. Raises CQvDbException on engine errors.
  static int Query(const std::string& whereClause, const qvdb::SqlParams& params,
                   std::vector<CReportCatalogEntry>& list, CQvDatabase& db);
  /// Reads the entry (number, sub-table number); false and this entry unchanged when it
  /// has no row. Raises CQvDbException on engine errors.
  [[nodiscard]] bool Load(int number, const std::string& subNo, CQvDatabase& db);
  /// The index of the first list element with that number and sub-table number, copied
  /// into this entry; -1 (entry unchanged) when none.
  int FindIn(const std::vector<CReportCatalogEntry>& list, int number, const std::string& subNo);
  /// "5\2\1" gives 5 and "2\1"; "5" gives 5 and ""; "" gives -1 and "".
  static void SplitKey(const std::string& text, int& number, std::string& subNo);
  /// Whether bbInfo6 holds texts of any sub-table of the report.
  [[nodiscard]] static bool HasSubTableTexts(int number, CQvDatabase& db);

  /// This entry holds the new values of `old`. A report takes its new number, name and
  /// upward number (the number in bbInfo … bbInfo7 and its QVVAR rows); a sub-table its
  /// new number, name and upward number, its whole subtree (bbInfo6 and bbInfo7) moving
  /// along. Refuses with "该报表已存在！", "该子表已存在！", "修改成目标表号后表号超长！"
  /// or "子表号不正确！" (a sub-table moved into its own subtree, to another report, a
  /// report turned into a sub-table) before anything is written. One transaction.
  [[nodiscard]] qvbb::Result ApplyChange(const CReportCatalogEntry& old, CQvDatabase& db) const;

  /// Deletes a sub-table with everything below it (texts and entries; "3" never touches
  /// "31"), or a whole report (bbInfo … bbInfo7 and its QVVAR rows). One transaction.
  [[nodiscard]] static qvbb::Result Delete(int number, const std::string& subNo, CQvDatabase& db);

  /// Copies the whole report `sourceNo` (content, variables, every sub-table's entry and
  /// texts) from `source` into `target`. It keeps its number when the target has no
  /// report of that number, else it takes one above the highest and its name gets the
  /// one prefix "复件_". newNo gets the number, newSubNo "". Fails with "源报表已不存在！"
  /// when the source has no such report; one transaction on the target. `source` may be
  /// `target`.
  [[nodiscard]] static qvbb::Result CopyReport(int sourceNo, const std::string& sourceSubNo, int& newNo,
                                               std::string& newSubNo, CQvDatabase& target, CQvDatabase& source);

  /// Copies the entries below the source item (not the item itself, no cell texts) below
  /// the target item: numbers re-rooted, a result over 15 characters skipped, an entry
  /// the target holds taking only name and upward number. One transaction on the target.
  [[nodiscard]] static qvbb::Result CopyStructure(int sourceNo, const std::string& sourceSubNo, int targetNo,
                                                  const std::string& targetSubNo, CQvDatabase& target,
                                                  CQvDatabase& source);

  /// The number `subNo` of a sub-table gets when the structure below `sourceSubNo` is
  /// copied below `targetSubNo` (either empty for a report); "" when it would be longer
  /// than 15 characters.
  [[nodiscard]] static std::string RerootedSubNo(const std::string& subNo, const std::string& sourceSubNo,
                                                 const std::string& targetSubNo);
};

/*
 * Reads a report from a file or from the database into a temporary CQvbbData and hands its cell
 * texts to the formula code. Each load ends in Take, which checks the size and moves the texts
 * out, so `out` is written only when everything before it succeeded. Failures come back as false
 * with a message, and database exceptions from the sub-table check are turned into the same form.
 */
#include "report/formula_report_source.h"

#include <algorithm>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/sql_value.h"
#include "foundation/text_helpers.h"
#include "report/bb_data.h"

namespace {

bool Take(CQvbbData& report, formula::ReportCells& out, std::string& message) {
  // Negative sizes count as zero. A report of 3 rows and 4 columns must bring exactly 12 texts,
  // since a reader that works by row and column would otherwise miss the cell.
  const std::size_t count = static_cast<std::size_t>(std::max(report.nRowNum, 0)) *
                            static_cast<std::size_t>(std::max(report.nColNum, 0));
  if (report.aCell.size() != count) {
    message = "报表的单元格数与行数、栏数不符。";
    return false;
  }
  out.rows = report.nRowNum;
  out.columns = report.nColNum;
  // The texts are moved, not copied, which leaves the report without them; both callers pass a
  // local report that ends with the call. Copies of `out` share the one constant vector.
  out.cells = std::make_shared<const std::vector<std::string>>(std::move(report.aCell));
  return true;
}

}  // namespace

bool CReportFormulaSource::LoadFile(const std::string& path, formula::ReportCells& out, std::string& message) {
  CQvbbData report;
  if (qvbb::Result r = report.ReadFile(path, false); !r) {
    message = r.message;
    return false;
  }
  return Take(report, out, message);
}

bool CReportFormulaSource::LoadFromDatabase(CQvDatabase& db, int number, const std::string& subNo,
                                            formula::ReportCells& out, std::string& message) {
  // This entry has no way to report a stopped wait, so the flag is dropped and the caller sees a
  // plain failure.
  bool stopped = false;
  return LoadFromDatabaseOrStop(db, number, subNo, out, message, stopped);
}

bool CReportFormulaSource::LoadFromDatabaseOrStop(CQvDatabase& db, int number, const std::string& subNo,
                                                  formula::ReportCells& out, std::string& message, bool& stopped) {
  stopped = false;
  CQvbbData report;
  if (qvbb::Result r = report.LoadFromDatabase(number, subNo, true, db); !r) {
    message = r.message;
    stopped = r.stopped;
    return false;
  }
  // The report can load without an error although the sub-table is not listed, so its row is
  // counted separately. An empty subNo means the report itself and needs no such row.
  if (!subNo.empty()) {
    try {
      // The lookup uses backslashes: "1/2" is searched for, and named in the message, as "1\2".
      const std::string key = ReplaceText(subNo, "/", "\\");
      if (SqlLong(&db, "Select Count(*) From bbInfo7 Where nNo=? And sSubNo=?", {number, key}) == 0) {
        message = "第" + std::to_string(number) + "号报表没有子表“" + key + "”。";
        return false;
      }
    } catch (const CQvDbException& e) {
      message = qvdb::FailureText("数据库出错，报表没有读入：", e);
      stopped = e.IsCancelled();
      return false;
    }
  }
  return Take(report, out, message);
}

// CCkType operations 16 to 21: the export and load of sub-account data files.

#include <cmath>

#include "doubleentry/ck_km.h"
#include "doubleentry/ck_type.h"
#include "doubleentry/foreign_file.h"
#include "doubleentry/postings.h"
#include "doubleentry/unit_ledger.h"
#include "doubleentry/unit_rows.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "shell/period_calendar.h"

bool CCkType::CheckBeforeExport(const std::string& month, CQvDatabase& db) {
  // Months are two-digit text, so the text comparison follows the calendar: "03" takes in "01" to
  // "03". JC='0' keeps rows loaded from units out of the count, so an unreviewed loaded row does
  // not stop an export.
  if (SqlLong(&db, "Select Count(*) From PM Where TT<=? And Mk<>'4' And JC='0'", {month}) >= 1) {
    ShowMessage("本月以前还有未复核的会计凭证，不能报出数据！", MessageIcon::Error);
    return false;
  }
  return true;
}

bool CCkType::CheckExportData(const std::array<bool, 2>& contents, const std::string& month, CQvDatabase& db) {
  std::string sql = "Select Count(*) From PM Where Mk='4' And TT<=?";
  qvdb::SqlParams params{month};
  // Only an unequal pair narrows the count: {true, false} asks for JC "0" and {false, true} for JC
  // "1". With both flags set, or neither, rows of either kind count.
  if (contents[0] != contents[1]) {
    sql += " And JC=?";
    params.emplace_back(contents[1] ? "1" : "0");
  }
  if (SqlLong(&db, sql, params) < 1) {
    ShowMessage("无此月以前的多维子目账数据！", MessageIcon::Error);
    return false;
  }
  return true;
}

void CCkType::ExportRows(int jcKind, const std::string& month, CQvDatabase& source, CQvDatabase& exchange) {
  CPostingRecordArray rows;
  (void)qvde::SelectSummaryPostings(jcKind, month, rows, source, &source);
  // Every row leaves marked Mk 4, because CheckExportData counts only such rows when the load runs
  // it on the exchange file. Slot 4 is emptied here and takes the loading unit's code in
  // ImportRows.
  for (CPostingRecord& row : rows) {
    row.NU = 0;
    row.T.clear();
    row.Mry.clear();
    row.KNOn[4].clear();
    row.Opno.clear();
    row.LY = "0";
    row.Mk = 4;
  }
  (void)qvde::InsertPostings(1, rows, exchange);
}

bool CCkType::CheckImportCodes(CQvDatabase& exchange, CQvDatabase& yearDb) {
  bool ok = true;
  // A failed check clears ok but does not end the run, so each field with undefined codes gets its
  // own message before the load is refused.
  auto check = [&](const std::string& field, const std::string& localTable, bool items, const char* caption) {
    std::vector<std::string> incoming, local;
    (void)qvde::SelectDistinctValues("PM", field, incoming, exchange);
    (void)qvde::SelectDistinctValues(localTable, "KNO", local, yearDb);
    std::string list;
    if (qvde::CollectUndefinedCodes(incoming, local, list, items)) return;
    ShowMessage("待载入数据中下列代码为：\n" + list + "\n的" + caption + "在本账套中未被定义或非最低级！",
                MessageIcon::Error);
    ok = false;
  };
  check("KNO", "Subt", false, "会计科目");
  // Slot 4 is left out because ImportRows overwrites it with the unit's code.
  for (int n = 0; n < 4; ++n) {
    std::vector<std::string> used;
    // A dimension for which Subt yields no values is not checked.
    if (qvde::SelectDistinctValues("Subt", "K" + std::to_string(n), used, yearDb) == 0) continue;
    check("KNO" + std::to_string(n), "PRG", true, "多维子目");
  }
  return ok;
}

bool CCkType::CountUnitRows(const std::string& unitCode, const std::string& month, CQvDatabase& db) {
  return qvde::CountLoadedUnitRows(db, month, unitCode) > 0;
}

void CCkType::ImportRows(const std::string& month, const CCkKm& unit, CQvDatabase& exchange, CQvDatabase& yearDb) {
  qvde::SqlClause where;
  const std::string filter = GetPostingFilter(&yearDb, month);
  // The filter begins with "And", which cannot open a condition, so it is cut off and "Where" put
  // in its place. An empty filter leaves the clause empty.
  if (!filter.empty()) {
    const std::size_t and_ = filter.find("And");
    where.text = "Where " + (and_ == std::string::npos ? filter : filter.substr(and_ + 3));
  }
  CPostingRecordArray rows;
  try {
    (void)qvde::SelectPostings(where, "KNO", rows, exchange);
  } catch (const CQvDbException& e) {
    if (e.IsCancelled()) throw;  // the person stopped a wait: no fault of the file
    throw CQvDbException("不是有效的数据文件！");
  }
  // The rows are changed in memory only, and the insert follows the loop, so one unsound row stops
  // the load before this method has written anything.
  for (CPostingRecord& row : rows) {
    if (!qvde::IsSoundForeignRow(row)) throw CQvDbException("不是有效的数据文件！");
    row.KNOn[4] = unit.KNO;
    row.Mk = 4;
    row.Mry = unit.NA + row.TT + "月报表数据";
    // A row with a voucher number in Cer gets the month's last day, and an empty Cer marks an
    // opening row, dated the first day.
    row.T = CPeriodCalendar::GetBoundaryText(yearDb, std::atoi(row.TT.c_str()), !row.Cer.empty());
  }
  (void)qvde::InsertPostings(1, rows, yearDb);
}

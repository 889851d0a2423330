// The treasury part of the summary-data exchange file: its kind, and the reviewed
// indicator totals of YsZb beside the double-entry postings.

#include <sqlite3.h>

#include <cctype>
#include <cmath>

#include "accounting/voucher_rules.h"
#include "docframe/command_list.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/item_table_state.h"
#include "doubleentry/sub_account_levels.h"
#include "doubleentry/unit_ledger.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_query.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "indicators/indicator_record.h"
#include "indicators/indicator_tables.h"
#include "shell/period_calendar.h"
#include "shell/qv_app.h"
#include "treasury/income_file.h"
#include "treasury/income_hooks.h"
#include "treasury/indicator_totals.h"
#include "treasury/zys_data_type.h"

namespace {

// ImportRows throws this text both when a row breaks the checks below and when reading the rows
// raises a database error other than a cancelled wait.
constexpr const char* kInvalidFile = "不是有效的数据文件！";
/// More indicator totals than a unit's year can hold: such a file is refused.
constexpr long kMaxExchangeIndicatorRows = 200000;

// The length limits are inclusive. With minLength 0 an empty text passes, which is how a row
// without DH gets through the check of the indicator rows.
bool Digits(const std::string& text, std::size_t minLength, std::size_t maxLength) {
  if (text.size() < minLength || text.size() > maxLength) return false;
  // The unsigned type matters: isdigit is undefined for the negative values a plain char can give
  // for bytes above 127.
  for (unsigned char c : text)
    if (!std::isdigit(c)) return false;
  return true;
}

/// A text column (NULL counts as empty), right-trimmed; false for any other type.
bool ReadText(sqlite3_stmt* s, int column, std::string& out) {
  // The type is asked before the text, because SQLite leaves the reported type undefined once a
  // value has been converted. A stored integer 5 is therefore refused, not read as "5".
  const int type = sqlite3_column_type(s, column);
  if (type == SQLITE_NULL) {
    out.clear();
    return true;
  }
  if (type != SQLITE_TEXT) return false;
  const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  out = text == nullptr ? std::string() : std::string(text);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return true;
}

/// Whether every YsZb row of a received exchange file is sound. Engine errors count as
/// not sound.
bool IsSoundIndicatorFile(CQvDatabase& exchange) {
  try {
    // Counting first refuses an oversized file before the loop below starts and before ImportRows
    // collects its rows in memory.
    if (SqlLong(&exchange, "Select Count(*) From YsZb") > kMaxExchangeIndicatorRows) return false;
    CQvQuery q;
    q.Open(&exchange, "Select TT,LB,OP,DH,KNO0,KNO1,KNO2,KNO3,MY From YsZb");
    sqlite3_stmt* s = q.Statement();
    while (q.Step()) {
      std::string tt, lb, op, dh;
      if (!ReadText(s, 0, tt) || !ReadText(s, 1, lb) || !ReadText(s, 2, op) || !ReadText(s, 3, dh)) return false;
      // TT has to give a month number other than 0. LB is exactly two digits and OP exactly one,
      // so "01" and "1" pass in that order but not swapped. DH may be empty or have up to five
      // digits.
      if (qvacc::MonthNumber(tt) == 0 || !Digits(lb, 2, 2) || !Digits(op, 1, 1) || !Digits(dh, 0, 5)) return false;
      for (int column = 4; column <= 7; ++column) {
        std::string code;
        if (!ReadText(s, column, code)) return false;
        // KNO0 (column 4) is required. KNO1 to KNO3 may be empty, but a filled one has to be an
        // item code.
        if (column == 4 ? !qvde::IsItemCode(code) : !(code.empty() || qvde::IsItemCode(code))) return false;
      }
      const int amountType = sqlite3_column_type(s, 8);
      // NULL and text amounts are stopped here, since sqlite3_column_double would turn them into 0
      // or a leading number without any error.
      if (amountType != SQLITE_FLOAT && amountType != SQLITE_INTEGER) return false;
      const double amount = sqlite3_column_double(s, 8);
      // A NaN compares false with every limit, so the bound alone would let it through; hence the
      // separate finite test. An amount of exactly 1e15 still passes.
      if (!std::isfinite(amount) || std::fabs(amount) > 1e15) return false;
    }
    return true;
  } catch (const CQvDbException&) {
    return false;
  }
}

}  // namespace

void CZysDataType::GetExportFileKind(std::string& description, std::string& extension) {
  if (ExtraBudgetary()) {
    description = "预算外报表数据";
    extension = "ybb";
  } else {
    description = "指标与总会计报表数据";
    extension = "zbb";
  }
}

std::string CZysDataType::GetExchangeCaption(bool load) { return load ? "载入报表数据" : "报出报表数据"; }

bool CZysDataType::CheckBeforeExport(const std::string& month, CQvDatabase& db) {
  if (!CCkType::CheckBeforeExport(month, db)) return false;
  if (ExtraBudgetary() || !TableExists(&db, "YsZb")) return true;
  // A single row with JC '0', a TT up to the month and an MK other than '4' refuses the export.
  // The month is passed as text, and text order follows the calendar only with leading zeros: "09"
  // sorts before "12", "9" after it.
  if (SqlLong(&db, "Select Count(*) From YsZb Where JC='0' And TT<=? And MK<>'4'", {month}) > 0) {
    ShowMessage("本月以前还有未复核的指标文书，不能报出数据！", MessageIcon::Error);
    return false;
  }
  return true;
}

bool CZysDataType::CheckExportData(const std::array<bool, 2>& contents, const std::string& month, CQvDatabase& db) {
  if (!CCkType::CheckExportData(contents, month, db)) return false;
  if (ExtraBudgetary()) return true;
  long count = 0;
  if (TableExists(&db, "YsZb")) {
    std::string sql = "Select Count(*) From YsZb Where MK='4' And TT<=?";
    qvdb::SqlParams params{month};
    // The flags stand for JC '0' and JC '1'. The filter is added only when they differ: {false,
    // true} counts the JC '1' rows alone, while equal flags count rows of either value.
    if (contents[0] != contents[1]) {
      sql += " And JC=?";
      params.emplace_back(contents[1] ? "1" : "0");
    }
    count = SqlLong(&db, sql, params);
  }
  // The count stays 0 when the database has no YsZb, so a missing table and an empty selection are
  // refused with the same message.
  if (count < 1) {
    ShowMessage("无此月以前的指标数据！", MessageIcon::Error);
    return false;
  }
  return true;
}

void CZysDataType::AddExportTables(CQvDatabase& db) {
  CCkType::AddExportTables(db);
  if (!ExtraBudgetary()) qvind::CreateYsZbTable(12, "YsZb", db);
}

// Writes the base class's rows first, then the indicator totals up to the month. Totals that are
// not sound raise an exception after the base part has run, so the caller can be left with a
// partly filled exchange file.
void CZysDataType::ExportRows(int jcKind, const std::string& month, CQvDatabase& source, CQvDatabase& exchange) {
  CCkType::ExportRows(jcKind, month, source, exchange);
  if (ExtraBudgetary()) return;
  std::vector<CIndicatorRecord> totals;
  if (qvtreasury::QuerySummedIndicators(jcKind, month, totals, source) != qvtreasury::TotalsVerdict::Sound)
    throw CQvDbException("本账套的指标数据不合要求，不能报出数据！");
  qvind::InsertIndicatorRows(4, 1, totals, exchange);
}

// Beyond the base check, the distinct KNO0 values of the file's YsZb are compared with the KNO
// codes of PRG in the year database, and the codes that fail are listed in one message. A file
// without YsZb has nothing more to check and passes.
bool CZysDataType::CheckImportCodes(CQvDatabase& exchange, CQvDatabase& yearDb) {
  if (!CCkType::CheckImportCodes(exchange, yearDb)) return false;
  if (ExtraBudgetary() || !TableExists(&exchange, "YsZb")) return true;
  std::vector<std::string> incoming, local;
  (void)qvde::SelectDistinctValues("YsZb", "KNO0", incoming, exchange);
  (void)qvde::SelectDistinctValues("PRG", "KNO", local, yearDb);
  std::string list;
  if (qvde::CollectUndefinedCodes(incoming, local, list, true)) return true;
  ShowMessage("待载入数据中下列代码为：\n" + list + "\n的预算科目在本账套中未被定义或非最低级！", MessageIcon::Error);
  return false;
}

// The base class's answer is enough when it is true; the indicator rows are asked only when it
// finds nothing. A unit that sent indicator totals but no postings thus still counts as having
// data.
bool CZysDataType::CountUnitRows(const std::string& unitCode, const std::string& month, CQvDatabase& db) {
  if (CCkType::CountUnitRows(unitCode, month, db)) return true;
  if (ExtraBudgetary() || !TableExists(&db, "YsZb")) return false;
  // unitCode comes without the group digit, while KNO4 holds it: "201" is looked up as "9201".
  // Both the code and the month must match exactly, so rows of units below this one are not
  // counted.
  return SqlLong(&db, "Select Count(*) From YsZb Where KNO4=? And JC='1' And TT=?", {"9" + unitCode, month}) > 0;
}

void CZysDataType::ImportRows(const std::string& month, const CCkKm& unit, CQvDatabase& exchange,
                              CQvDatabase& yearDb) {
  // Both databases need a YsZb. If either lacks it, only the base import runs and the indicator
  // checks are skipped.
  const bool indicators = !ExtraBudgetary() && TableExists(&exchange, "YsZb") && TableExists(&yearDb, "YsZb");
  std::vector<CIndicatorRecord> rows;
  if (indicators) {
    // Everything of the file is read and checked before the first write.
    if (!IsSoundIndicatorFile(exchange)) throw CQvDbException(kInvalidFile);
    try {
      CIndicatorRecord reader;
      (void)reader.QueryRows("", "", rows, exchange);
    } catch (const CQvDbException& e) {
      if (e.IsCancelled()) throw;  // the person stopped a wait: no fault of the file
      throw CQvDbException(kInvalidFile);
    }
  }
  // This is the first write. An unsound YsZb has already raised an exception above, before the
  // base part could change the year database.
  CCkType::ImportRows(month, unit, exchange, yearDb);
  if (!indicators) return;
  for (CIndicatorRecord& row : rows) {
    // The unit chosen for the import replaces whatever KNO4 the file carries, so all imported rows
    // belong to that unit.
    row.KNO4 = unit.KNO;
    row.Mry = unit.NA + row.TT + "月报表数据";
    // The boundary text comes from the receiving year database for the row's own month. Whether DH
    // is filled selects which boundary is asked for.
    row.T = CPeriodCalendar::GetBoundaryText(yearDb, qvacc::MonthNumber(row.TT), !row.DH.empty());
  }
  qvind::InsertIndicatorRows(4, 1, rows, yearDb);
}

// ---- the lower units' income files from the unit table (command 44415) ---------------------

void CZysDataType::AddItemMenuCommands(qvde::ItemTableState& dialog, docframe::CommandList& menu) {
  CCkType::AddItemMenuCommands(dialog, menu);
  if (ExtraBudgetary() || !dialog.unitData || dialog.monthText.empty() || dialog.selection.empty()) return;
  if (!HasModuleRight(kModuleId, "41")) return;
  // The lower units: the node "2" (item 92) at the top, or rows under it.
  if (dialog.currentCode.empty()) {
    // At the top level the command needs "2" as the sole selection: {"1", "2"} gets no menu entry.
    // Below the top, a current code such as "201" is enough, whatever rows are selected.
    if (dialog.selection.size() != 1 || dialog.selection.front() != "2") return;
  } else if (dialog.currentCode[0] != '2') {
    return;
  }
  menu.InsertBefore(43816, docframe::CommandItem{kLowerIncomeFilesCommand, "卸出下级单位收入数据 ..."});
}

bool CZysDataType::OnItemCommand(qvde::ItemTableState& dialog, int command) {
  if (ExtraBudgetary() || command != kLowerIncomeFilesCommand || dialog.db == nullptr)
    return CCkType::OnItemCommand(dialog, command);
  CQvDatabase& db = *dialog.db;
  std::string folder;
  if (!qvtreasury::ChooseIncomeFolder(qvtreasury::ProposedIncomeFolder(db), folder)) return true;
  try {
    // The files are written to the path StoreIncomeFolder returns, not to the one the person
    // chose. An error in storing or in writing ends in the message below and does not reach the
    // dialog.
    folder = qvtreasury::StoreIncomeFolder(folder, db);
    (void)qvtreasury::WriteLowerUnitIncomeFiles(dialog.monthText, folder, dialog.selection, db);
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("", e);
  }
  return false;
}

/*
 * Moves reports and sub-tables between a year database and an exchange database as lists of lines.
 * To export, MakeExportLine and AddExportLine build the list and ExportRows copies it. To load,
 * FillLoadList reads the exchange catalogue into lines, BuildLoadLists turns the lines that pass
 * the check into ordered pairs, and LoadRows writes those pairs in the order given. Both
 * directions name a report or sub-table by the text key that ExchangeKey joins and
 * SplitExchangeKey takes apart, and matches on a load target use the split number and sub-number.
 */
#include "report/report_exchange.h"

#include <algorithm>
#include <set>

#include "foundation/code_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/sys_param.h"
#include "foundation/gbk.h"
#include "foundation/text_helpers.h"
#include "report/bb_data.h"
#include "report/result_message.h"

namespace qvbb {

namespace {

// These limits count GBK bytes, not characters, and are applied through gbk::Cut before a value is
// stored.
constexpr std::size_t kNameBytes = 60;
constexpr std::size_t kUpwardBytes = 20;
constexpr std::size_t kValueBytes = 250;

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Text of nothing but blanks ends here as "", since substr would throw if given npos as its
  // start.
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

Result EngineFailure(const CQvDbException& e) { return DatabaseFailure("数据库出错，操作没有完成：", e); }

// Looks in bbInfo, not in the catalogue bbInfo7, so a catalogue row alone does not make a report
// exist.
bool ReportExists(CQvDatabase& db, int number) {
  return SqlLong(&db, "Select Count(*) From bbInfo Where nNo=?", {number}) > 0;
}

// Replaces the row by deleting and inserting, which works whether or not one was there. It opens
// no transaction itself and relies on the one LoadRows holds around both statements.
void WriteCatalog(CQvDatabase& db, const CReportCatalogEntry& e) {
  db.Execute("Delete From bbInfo7 Where nNo=? And sSubNo=?", {e.nNo, e.sSubNo});
  db.Execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,?,?,?)",
             {e.nNo, e.sSubNo, gbk::Cut(e.sNa, kNameBytes), gbk::Cut(e.srptNo, kUpwardBytes)});
}

}  // namespace

std::string ExchangeKey(int number, const std::string& subNo) {
  std::string key = std::to_string(number);
  if (!subNo.empty()) key += "\\" + subNo;
  return key;
}

// Writes number and subNo only on success, so a caller's values survive a false. "5\01\03" gives 5
// and "01\03"; "5" gives 5 and "". "05" also gives 5, so two different texts can name one report.
bool SplitExchangeKey(const std::string& key, int& number, std::string& subNo) {
  // Digits and single "\" between levels only; levels may start with "0" ("5\01\03").
  if (key.empty() || key.front() == '\\' || key.back() == '\\' || key.find("\\\\") != std::string::npos) return false;
  if (key.find_first_not_of("0123456789\\") != std::string::npos) return false;
  const auto slash = key.find('\\');
  const std::string first = key.substr(0, slash);
  // Nine digits reach at most 999999999, which fits a 32-bit int, so the stoi below cannot
  // overflow; the digit check above has already ruled out text it could not parse.
  if (first.empty() || first.size() > 9) return false;
  std::string sub = slash == std::string::npos ? std::string() : key.substr(slash + 1);
  if (sub.size() > CReportCatalogEntry::kMaxSubNoLength) return false;
  number = std::stoi(first);
  subNo = std::move(sub);
  return true;
}

Result CheckUpwardNumber(const std::string& text) {
  int number = 0;
  std::string sub;
  const std::string key = Trim(text);
  if (!IsValidCodeText(key, -1, '\\') || !SplitExchangeKey(key, number, sub)) return Result::Fail("上报表号中有非法字符！");
  return Result::Ok();
}

// Fills line only after the needed entries have loaded, so a false leaves it untouched.
bool MakeExportLine(CQvDatabase& year, int number, const std::string& subNo, ExchangeLine& line) {
  CReportCatalogEntry own, parent;
  if (!own.Load(number, subNo, year)) return false;
  if (!subNo.empty() && !parent.Load(number, "", year)) return false;
  line.upward = own.srptNo;
  line.key = ExchangeKey(number, subNo);
  line.name = subNo.empty() ? own.sNa : parent.sNa;
  return true;
}

// A line already listed is kept as it stands, so adding the same report again does not overwrite
// an upward number edited in the list.
int AddExportLine(std::vector<ExchangeLine>& lines, const ExchangeLine& line) {
  const auto found = std::find_if(lines.begin(), lines.end(), [&](const ExchangeLine& l) { return l.key == line.key; });
  if (found != lines.end()) return static_cast<int>(found - lines.begin());
  lines.push_back(line);
  return static_cast<int>(lines.size()) - 1;
}

std::string MissingUpwardNumbersQuestion(const std::vector<ExchangeLine>& lines) {
  std::string listed;
  for (const ExchangeLine& line : lines)
    if (Trim(line.upward).empty()) listed += "\t" + line.key + "  " + line.name + "\n";
  if (listed.empty()) return {};
  return "以下报表没有上报表号，接收单位载入时会被拒绝（“没有可载入的报表！”）：\n" + listed +
         "\n上报表号可在列表中用“编辑上报表号”（Ctrl+M）填写。\n不填上报表号，继续吗？";
}

// The year file's transaction is committed before the one on the exchange database begins, so
// edited upward numbers stay stored even when the copying then fails. The count in copied is final
// only when the result is Ok.
Result ExportRows(CQvDatabase& year, CQvDatabase& exchange, const std::vector<ExchangeLine>& lines,
                  const std::string& unitName, int& copied) {
  copied = 0;
  try {
    // Edited upward-report numbers stay in the year file too.
    {
      ScopedTransaction tx(year);
      for (const ExchangeLine& line : lines) {
        int number = 0;
        std::string sub;
        if (!SplitExchangeKey(line.key, number, sub)) continue;
        CReportCatalogEntry entry;
        // Trimmed and cut before the comparison, so what is compared is exactly what would be
        // stored, and a row is updated only when its number really changes.
        const std::string upward = gbk::Cut(Trim(line.upward), kUpwardBytes);
        if (entry.Load(number, sub, year) && entry.srptNo != upward)
          year.Execute("Update bbInfo7 Set srptNo=? Where nNo=? And sSubNo=?", {upward, number, sub});
      }
      tx.Commit();
    }
    ScopedTransaction tx(exchange);
    for (const ExchangeLine& line : lines) {
      int number = 0;
      std::string sub;
      if (!SplitExchangeKey(line.key, number, sub)) continue;
      const std::string upward = gbk::Cut(Trim(line.upward), kUpwardBytes);
      CQvbbData data;
      // A line that cannot be read does not pass; a wait the person stopped ends the export.
      if (sub.empty()) {
        if (Result r = data.LoadFromDatabase(number, "", false, year); !r) {
          if (r.stopped) return r;
          continue;
        }
        data.srptNo = upward;
        if (Result r = data.SaveToDatabase(number, "", false, exchange); !r) return r;
      } else {
        // A sub-table is read together with its report, so one whose report has no row in bbInfo
        // is passed over and not counted.
        if (!ReportExists(year, number)) continue;
        if (Result r = data.LoadFromDatabase(number, sub, true, year); !r) {
          if (r.stopped) return r;
          continue;
        }
        data.srptNo = upward;
        data.WriteSubTableRows(number, sub, true, exchange);
      }
      ++copied;
    }
    CSysParam params;
    // Deleting first keeps a single unit-name row, in the same transaction as the copied lines.
    params.Delete(kExchangeCode, kUnitNameNumber, &exchange);
    CSysParam row;
    row.Set(kExchangeCode, kUnitNameNumber, "上报表单位名称", gbk::Cut(unitName, kUnitNameBytes));
    params.Insert(row, &exchange);
    tx.Commit();
    return Result::Ok();
  } catch (const CQvDbException& e) {
    return EngineFailure(e);
  }
}

std::vector<ExchangeLine> FillLoadList(CQvDatabase& exchange, std::string& unitName) {
  std::vector<CReportCatalogEntry> entries;
  CReportCatalogEntry::Query("Order By nNo,sSubNo", {}, entries, exchange);
  std::vector<ExchangeLine> lines;
  for (const CReportCatalogEntry& e : entries) {
    int number = 0;
    std::string sub;
    const std::string key = ExchangeKey(e.nNo, e.sSubNo);
    // Joining the key and splitting it again applies the key rules to catalogue rows, so every
    // listed key can be split later.
    if (e.nNo < 0 || !SplitExchangeKey(key, number, sub)) continue;
    lines.push_back({gbk::Cut(e.srptNo, kUpwardBytes), key, gbk::Cut(e.sNa, kNameBytes)});
  }
  CSysParam row;
  // Cleared first so that a database without the setting returns "" rather than the caller's
  // earlier name.
  unitName.clear();
  if (CSysParam().Load(kExchangeCode, kUnitNameNumber, &row, &exchange) > 0)
    unitName = gbk::Cut(Trim(row.m_strCsVal), kUnitNameBytes);
  return lines;
}

namespace {

// Both keys of a load line split, and target and source are of one kind.
bool SplitLoadLine(const ExchangeLine& line, int& target, std::string& targetSub, int& source, std::string& sourceSub) {
  if (!SplitExchangeKey(Trim(line.upward), target, targetSub) || !SplitExchangeKey(line.key, source, sourceSub))
    return false;
  // Target "5" with source "7" passes, as does "5\1" with "7\2"; "5" with "7\2" does not.
  return targetSub.empty() == sourceSub.empty();
}

// The report numbers the lines load a whole report into.
std::set<int> ReportTargets(const std::vector<ExchangeLine>& lines) {
  std::set<int> reports;
  for (const ExchangeLine& line : lines) {
    int target = 0, source = 0;
    std::string targetSub, sourceSub;
    if (SplitLoadLine(line, target, targetSub, source, sourceSub) && targetSub.empty()) reports.insert(target);
  }
  return reports;
}

// A report target needs nothing in the year file because it is written whole. A sub-table target
// needs its report, and the year file is queried only when the load does not bring that report.
bool PassesLoadCheck(CQvDatabase& year, const ExchangeLine& line, const std::set<int>& loadedReports) {
  int target = 0, source = 0;
  std::string targetSub, sourceSub;
  if (!SplitLoadLine(line, target, targetSub, source, sourceSub)) return false;
  return targetSub.empty() || loadedReports.count(target) != 0 || ReportExists(year, target);
}

}  // namespace

bool CheckLoadLine(CQvDatabase& year, const ExchangeLine& line) { return PassesLoadCheck(year, line, {}); }

// Collects the report targets afresh on each call; BuildLoadLists collects them once for all its
// lines.
bool CheckLoadLine(CQvDatabase& year, const ExchangeLine& line, const std::vector<ExchangeLine>& lines) {
  return PassesLoadCheck(year, line, ReportTargets(lines));
}

std::vector<LoadPair> BuildLoadLists(CQvDatabase& year, const std::vector<ExchangeLine>& lines,
                                     const std::string& unitName) {
  // A sub-table whose report comes with it in the same load is written after that report,
  // in the same load.
  const std::set<int> loadedReports = ReportTargets(lines);
  std::vector<LoadPair> reports, subTables;
  std::set<std::pair<int, std::string>> targets;
  for (const ExchangeLine& line : lines) {
    if (!PassesLoadCheck(year, line, loadedReports)) continue;
    int target = 0, source = 0;
    std::string targetSub, sourceSub;
    (void)SplitLoadLine(line, target, targetSub, source, sourceSub);
    // Compared after splitting, so "05" and "5" count as the same target and the first line wins.
    if (targets.count({target, targetSub}) != 0) continue;
    std::vector<LoadPair>& pairs = targetSub.empty() ? reports : subTables;
    // The levels above a sub-table target.
    for (std::size_t at = targetSub.find('\\'); at != std::string::npos; at = targetSub.find('\\', at + 1)) {
      // For the target "1\2\3" the levels are "1" and then "1\2", so an upper level is listed
      // before the one below it.
      const std::string level = targetSub.substr(0, at);
      CReportCatalogEntry existing;
      if (targets.count({target, level}) != 0 || existing.Load(target, level, year)) continue;
      targets.insert({target, level});
      pairs.push_back({false, {}, CReportCatalogEntry(target, level, "?", "")});
    }
    targets.insert({target, targetSub});
    LoadPair pair;
    pair.hasSource = true;
    // LoadRows uses only the number and sub-number of the source; the name and upward number are
    // carried along from the line.
    pair.source = CReportCatalogEntry(source, sourceSub, line.name, line.upward);
    CReportCatalogEntry existing;
    const bool exists = existing.Load(target, targetSub, year);
    std::string name = targetSub.empty() ? line.name : exists ? existing.sNa : unitName;
    // The 上报表号 the line shows arrives with it, unless the local one has its own.
    const std::string upward = exists && !existing.srptNo.empty() ? existing.srptNo : Trim(line.upward);
    pair.local = CReportCatalogEntry(target, targetSub, gbk::Cut(name, kNameBytes), gbk::Cut(upward, kUpwardBytes));
    pairs.push_back(std::move(pair));
  }
  // Reports must stay in front: LoadRows reads a sub-table's report from the year file, and that
  // report may be one written earlier in the same load.
  reports.insert(reports.end(), std::make_move_iterator(subTables.begin()), std::make_move_iterator(subTables.end()));
  return reports;
}

Result LoadRows(CQvDatabase& year, CQvDatabase& exchange, const std::vector<LoadPair>& pairs) {
  try {
    ScopedTransaction tx(year);
    for (const LoadPair& pair : pairs) {
      const CReportCatalogEntry& local = pair.local;
      const std::string label = "“" + ExchangeKey(local.nNo, local.sSubNo) + "”";
      if (!pair.hasSource) {
        WriteCatalog(year, local);
        continue;
      }
      if (local.sSubNo.empty()) {
        CQvbbData report;
        // Read in full from the exchange database before the local report is touched.
        if (Result r = report.LoadFromDatabase(pair.source.nNo, "", false, exchange); !r) {
          tx.Rollback();
          return Within("报表" + label + "没有载入：", r);
        }
        // The name and upward number chosen in BuildLoadLists replace those that came with the
        // report; the shown name follows the local name too.
        report.sNa = local.sNa;
        report.sShowName = local.sNa;
        report.srptNo = local.srptNo;
        if (Result r = report.SaveToDatabase(local.nNo, "", false, year); !r) {
          tx.Rollback();
          return Within("报表" + label + "没有载入：", r);
        }
        continue;
      }
      // Loaded from the year file, not the exchange database, because the local report's column
      // and row counts decide which cells are accepted.
      CQvbbData grid;
      if (Result r = grid.LoadFromDatabase(local.nNo, "", true, year); !r) {
        tx.Rollback();
        return Within("子表" + label + "没有载入：", r);
      }
      // Old texts go first, so a cell the source leaves empty does not keep its former text.
      year.Execute("Delete From bbInfo6 Where nNo=? And sSubNo=?", {local.nNo, local.sSubNo});
      QV_Dbset rs(2, 0, 1, &exchange);
      rs.m_lNames = {"nx", "ny"};
      rs.m_strNames = {"Expr1000"};
      rs.Open("Select rtrim(sValue),nx,ny From bbInfo6 Where nNo=? And sSubNo=? Order By ny,nx",
              {pair.source.nNo, pair.source.sSubNo});
      std::set<std::pair<long, long>> placed;
      for (; !rs.IsEOF(); rs.MoveNext()) {
        const long x = rs.m_lValues[0], y = rs.m_lValues[1];
        // Cells count from 1. On a grid of 4 columns and 6 rows, x=4, y=6 is kept, while x=5 or
        // y=0 is dropped.
        if (x < 1 || y < 1 || x > grid.nColNum || y > grid.nRowNum || rs.m_strValues[0].empty()) continue;
        // Tested after the empty texts are skipped, so an empty row does not claim a cell: "" and
        // then "A" at one position stores "A".
        if (!placed.insert({x, y}).second) continue;  // one text per cell
        year.Execute("Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(?,?,?,?,?)",
                     {local.nNo, local.sSubNo, x, y, gbk::Cut(rs.m_strValues[0], kValueBytes)});
      }
      WriteCatalog(year, local);
    }
    tx.Commit();
    return Result::Ok();
  } catch (const CQvDbException& e) {
    // The transaction object was declared inside the try block, so it has already been destroyed
    // when this runs.
    return EngineFailure(e);
  }
}

}  // namespace qvbb

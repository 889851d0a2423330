/*
 * Links a summarising year file with the ledger files of its units: it finds and opens a unit's
 * file, backs it up, restores it or loads its totals. ImportUnitLedger opens the unit, lets
 * CheckUnitAccountStructures fill the group digits that CheckUnitItems then reads, fetches and
 * tests the totals, and only afterwards replaces the unit's rows in one transaction.
 * ImportUnitsUnder repeats this for a whole branch of units. Backup and restore find each other
 * through a shared file name scheme, so UnitBackupFile and FindLatestUnitBackup must change
 * together.
 */
#include "doubleentry/unit_ledger.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <strings.h>

#include "accounting/zw_subt.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/ck_type.h"
#include "doubleentry/foreign_file.h"
#include "doubleentry/postings.h"
#include "doubleentry/prg_references.h"
#include "doubleentry/sub_account_levels.h"
#include "foundation/code_text.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/sys_param.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "shell/period_calendar.h"
#include "shell/qv_mdb_bak.h"

namespace fs = std::filesystem;

namespace qvde {
namespace {

// A stored path may use "\", which std::filesystem treats as an ordinary character on POSIX
// systems, so it is turned into a separator first.
std::string Slashes(std::string text) {
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

bool SameNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The year and extension of a year file's name ("2026.bmd").
void YearAndExtension(const std::string& yearFile, int& year, std::string& extension) {
  // Without a dot the whole name is read as the year and the extension stays empty; atoi gives 0
  // for a name that does not begin with a number.
  const std::string name = fs::path(yearFile).filename().string();
  const std::size_t dot = name.rfind('.');
  year = std::atoi(name.substr(0, dot).c_str());
  extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool Fail(bool show, const std::string& message) {
  if (show) ShowMessage(message, MessageIcon::Error);
  return false;
}

bool BeginsWith(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string UnitLedgerFile(const CCkKm& unit, const std::string& yearFile) {
  std::string folder = Slashes(unit.Path);
  while (!folder.empty() && folder.back() == ' ') folder.pop_back();
  if (folder.empty()) return {};
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  fs::path dir(folder);
  if (dir.is_relative()) dir = fs::path(yearFile).parent_path() / dir;
  const std::string name = fs::path(yearFile).filename().string();
  std::error_code ec;
  // The folder is scanned only if the exact name is absent. When the scan finds nothing either,
  // the exact path is still returned, so that OpenUnitLedgerSet can name the file it misses.
  if (!fs::exists(dir / name, ec) && fs::is_directory(dir, ec)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec))
      if (SameNoCase(entry.path().filename().string(), name)) return entry.path().string();
  }
  return (dir / name).string();
}

bool OpenUnitLedgerSet(bool show, const CCkKm& unit, const std::string& yearFile, CQvDatabase& unitDb) {
  const std::string file = UnitLedgerFile(unit, yearFile);
  if (file.empty()) return Fail(show, unit.NA + "未定义有效账套路径！");
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return Fail(show, "文件“" + file + "”不存在！");
  if (std::string why; !OpenForeignFile(unitDb, file, &why))
    return Fail(show, "打开数据文件“" + file + "”失败：" + why + "！");
  return true;
}

std::string UnitEntityName(CQvDatabase& unitDb) {
  if (!TableExists(&unitDb, "SysTab")) return {};
  return SqlString(&unitDb, "Select iif(count(*)>0,max(NA),'') From SysTab");
}

bool IsSafeEntityName(const std::string& name) {
  if (name.find("..") != std::string::npos) return false;
  // unsigned char matters: where char is signed, the bytes above 0x7f in Chinese names would be
  // negative and be rejected by the 0x20 test.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '\\' || c == '/' || c == '*' || c == '?' || c == '[' || c == ':') return false;
  return true;
}

std::string UnitBackupFile(const std::string& folder, CQvDatabase& unitDb, const std::string& yearFile) {
  const std::string entity = UnitEntityName(unitDb);
  if (!IsSafeEntityName(entity)) return {};
  int year = 0;
  std::string extension;
  YearAndExtension(yearFile, year, extension);
  const std::time_t now = Services().Now();
  std::tm local{};
  localtime_r(&now, &local);
  char date[16];
  std::strftime(date, sizeof date, "%Y%m%d", &local);
  // The date follows the entity name without a separator, so FindLatestUnitBackup has to cut it
  // out by length.
  return (fs::path(Slashes(folder)) / (entity + date + "_" + std::to_string(year) + "_" + extension + ".bak")).string();
}

std::string FindLatestUnitBackup(const std::string& folder, CQvDatabase& unitDb, const std::string& yearFile) {
  const std::string entity = UnitEntityName(unitDb);
  if (!IsSafeEntityName(entity)) return {};
  int year = 0;
  std::string extension;
  YearAndExtension(yearFile, year, extension);
  const std::string tail = "_" + std::to_string(year) + "_" + extension + ".bak";
  std::vector<fs::path> files;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(Slashes(folder)), ec))
    if (entry.is_regular_file(ec)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::string best, bestDate;
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    // The pattern match is backed by comparisons of length, beginning and end, so that substr
    // below takes exactly the eight date characters. With an entity of 4 bytes and the tail
    // _2026_bmd.bak the name must have 4 + 8 + 13 = 25 bytes.
    if (!MatchPattern(name, entity + "????????" + tail) || name.size() != entity.size() + 8 + tail.size() ||
        !BeginsWith(name, entity) || name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
      continue;
    const std::string date = name.substr(entity.size(), 8);
    if (!std::all_of(date.begin(), date.end(), [](unsigned char c) { return std::isdigit(c); })) continue;
    // Eight digits with the year first sort as text in date order, and the empty bestDate lets the
    // first candidate in.
    if (date >= bestDate) {
      bestDate = date;
      best = file.string();
    }
  }
  return best;
}

bool BackupUnitLedgerSet(const std::string& folder, CQvDatabase& unitDb, const std::string& yearFile) {
  const std::string path = UnitBackupFile(folder, unitDb, yearFile);
  if (path.empty()) return false;
  CQvMDBBak backup(&unitDb);
  return backup.BackupToFile(path);
}

bool RestoreUnitLedgerSet(const std::string& folder, CQvDatabase& unitDb, const std::string& yearFile) {
  // The search comes first, so a unit without a backup is never reopened for writing.
  const std::string path = FindLatestUnitBackup(folder, unitDb, yearFile);
  if (path.empty()) return false;
  // The unit's set was opened to be read; the restore rewrites it in place.
  if (!ReopenForeignFileToWrite(unitDb)) return false;
  CQvMDBBak backup(&unitDb);
  return backup.RestoreFromFile(path, RestoreMode::Full);
}

// Compares only the dimensions the summarising account uses: if its K values are 1, empty, 3,
// empty, a unit account with 1, 2, 3, empty is accepted, and 1 and 3 go into groups. The fifth
// dimension is left out because ImportUnitLedger fills KNO4 with the unit's code.
bool CheckUnitAccountStructures(const std::string& unitName, std::string& groups, CQvDatabase& summaryDb,
                                CQvDatabase& unitDb) {
  groups.clear();
  std::vector<CZwSubt> summary, unit;
  CZwSubt(CZwSubt::kAccounts).ListMultiDimAccounts(&summaryDb, summary);
  CZwSubt(CZwSubt::kAccounts).ListMultiDimAccounts(&unitDb, unit);
  std::vector<CSysParam> mapping;
  if (TableExists(&unitDb, "SysCsTab")) CSysParam(&unitDb).LoadCode(9138, mapping);
  std::string undefined, incompatible;
  for (CZwSubt& account : unit) {
    std::string code = account.KNO();
    // Parameter rows of code 9138 translate a unit's account code into the summarising file's
    // code; the first matching row with number 0 and a non-empty value wins.
    for (const CSysParam& row : mapping)
      if (row.m_nCsN == 0 && row.m_strCsNa == code && !row.m_strCsVal.empty()) {
        code = row.m_strCsVal;
        break;
      }
    const auto found = std::find_if(summary.begin(), summary.end(), [&](CZwSubt& s) { return s.KNO() == code; });
    if (found == summary.end()) {
      undefined += "  (" + code + ")" + account.NA() + "\n";
      continue;
    }
    for (int j = 0; j < 4; ++j) {
      const std::string& mark = found->K(j);
      if (mark.empty()) continue;
      if (account.K(j) != mark) {
        incompatible += "  (" + code + ")" + account.NA() + "\n";
        break;
      }
      if (groups.find(mark) == std::string::npos) groups += mark;
    }
  }
  if (undefined.empty() && incompatible.empty()) return true;
  std::string message = "  " + unitName + "\n";
  if (!undefined.empty()) message += "在汇总账中未被定义多维子目核算的会计科目：\n" + undefined;
  // One incompatible account refuses the unit, and the message then carries both lists; the
  // question is asked only when accounts are merely undefined.
  if (!incompatible.empty()) {
    message += "与汇总账中多维子目结构不相容的会计科目：\n" + incompatible;
    ShowMessage(message, MessageIcon::Error);
    return false;
  }
  return AskYesNo(message + "\n\t继续吗？");
}

bool CheckUnitItems(const std::string& unitName, const std::string& groups, CQvDatabase& summaryDb,
                    CQvDatabase& unitDb) {
  // Without groups there are no shared dimensions whose items could disagree.
  if (groups.empty()) return true;
  auto read = [&](CQvDatabase& db) {
    std::vector<CCkKm> all;
    for (char g : groups) {
      if (!std::isdigit(static_cast<unsigned char>(g))) continue;
      CCkKm reader;
      reader.SelectList(db, all, 1, SqlClause{"Where KNO Like ?", {std::string(1, g) + "*"}}, "Order By KNO");
    }
    return all;
  };
  const std::vector<CCkKm> summary = read(summaryDb), unit = read(unitDb);
  std::set<std::string> summaryCodes;
  for (const CCkKm& item : summary) summaryCodes.insert(item.KNO);
  // In the sorted set the codes that extend a given one follow it directly, so looking at the next
  // entry is enough: after 31 comes 3101, and only then 32.
  auto hasChild = [](const std::set<std::string>& codes, const std::string& code) {
    const auto next = codes.upper_bound(code);
    return next != codes.end() && BeginsWith(*next, code);
  };
  std::set<std::string> unitCodes;
  for (const CCkKm& item : unit) unitCodes.insert(item.KNO);
  std::string lines;
  for (const CCkKm& item : unit) {
    const bool missing = summaryCodes.count(item.KNO) == 0;
    // A lowest-level item of the unit must not be a parent in the summarising file: if the unit
    // has 301 alone and the summarising file has 301 and 30101, then 301 is listed.
    if (missing || (!hasChild(unitCodes, item.KNO) && hasChild(summaryCodes, item.KNO)))
      lines += "  " + unitName + "(" + item.KNO.substr(1) + ")" + item.NA + "\n";
  }
  if (lines.empty()) return true;
  ShowMessage("  " + unitName + "\n下列多维子目在汇总账中未被定义或非末级：\n" + lines, MessageIcon::Error);
  return false;
}

bool ImportUnitLedger(const CCkKm& unit, CQvDatabase& summaryDb) {
  const std::string yearFile = summaryDb.GetName();
  if (!IsLeafUnitItem(unit.KNO, summaryDb)) {
    ShowMessage("未录入有效的单位码！", MessageIcon::Error);
    return false;
  }
  CQvDatabase unitDb;
  if (!OpenUnitLedgerSet(true, unit, yearFile, unitDb)) return false;
  CCkType* module = GetDoubleEntryDataType();
  CPostingRecordArray totals;
  try {
    // Without a module the structures are checked; a module may change this setting and supply
    // groups itself, which CheckUnitItems then uses.
    bool checkStructures = true;
    std::string groups;
    if (module != nullptr) module->GetDimensionOrder(checkStructures, groups);
    if (checkStructures && !CheckUnitAccountStructures(unit.NA, groups, summaryDb, unitDb)) return false;
    if (!CheckUnitItems(unit.NA, groups, summaryDb, unitDb)) return false;
    (void)SelectSummaryPostings(-1, "12", totals, unitDb, &summaryDb);
  } catch (const CQvDbException& e) {
    if (!qvdb::TellIfStopped(e)) ShowMessage("不是有效的数据文件！", MessageIcon::Error);
    return false;
  }
  // All rows are tested before the transaction starts, so one unsound row rejects the unit while
  // its earlier rows still stand.
  for (const CPostingRecord& row : totals)
    if (!IsSoundForeignRow(row)) {
      ShowMessage("不是有效的数据文件！", MessageIcon::Error);
      return false;
    }
  try {
    // Declared inside the try block so that an exception ends the transaction before the handler
    // shows its message; no dialog holds it open.
    ScopedTransaction trans(summaryDb);
    const std::string filter = module != nullptr ? module->GetPostingFilter(&summaryDb, "12") : std::string();
    // KNO4 limits the deletion to this unit and JC='1' to loaded rows, so the summarising file's
    // own postings stay.
    summaryDb.Execute("Delete From PM Where KNO4=? " + filter + " And JC='1'", {unit.KNO});
    for (const CPostingRecord& row : totals) {
      const int month = std::atoi(row.TT.c_str());
      const std::string date = CPeriodCalendar::GetBoundaryText(summaryDb, month, !row.Cer.empty());
      // KNO4 gets the unit's code, which the deletion above relies on at the next load. Amounts
      // are rounded to two decimals: 12.344 is stored as 12.34.
      summaryDb.Execute(
          "Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,KNO2,KNO3,KNO4,OPNO,JC,F,NU,MY,Mk,LY,bz) "
          "Values(?,?,?,1,'',?,?,?,?,?,?,'','1',?,0,?,'4','0',?)",
          {date, row.TT, row.Cer, row.KNO, row.KNOn[0], row.KNOn[1], row.KNOn[2], row.KNOn[3], unit.KNO, row.F,
           std::round(row.MY * 100) / 100, row.bz});
    }
    // Runs before the commit, so an exception here takes the new rows back too.
    if (module != nullptr) module->ImportUnitExtras(unit.KNO, unitDb, summaryDb);
    trans.Commit();
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("", e);
    return false;
  }
  return true;
}

int ImportUnitsUnder(const std::string& code, CQvDatabase& summaryDb, std::vector<std::string>* failed) {
  // An empty code selects the whole of group 9; anything else must be an item code before it
  // enters the Like pattern.
  if (!code.empty() && !IsItemCode(code)) return 0;
  std::vector<CCkKm> units;
  CCkKm reader;
  reader.SelectList(summaryDb, units, 1, SqlClause{"Where KNO Like ?", {"9" + code + "*"}}, "Order By KNO");
  int loaded = 0;
  for (const CCkKm& unit : units) {
    // Parent units are passed over without being counted or reported, since ImportUnitLedger would
    // refuse them with a message. Each unit has its own transaction, so those already loaded stay
    // when a later one fails.
    if (!IsLeafUnitItem(unit.KNO, summaryDb)) continue;
    if (ImportUnitLedger(unit, summaryDb))
      ++loaded;
    else if (failed != nullptr)
      failed->push_back(unit.NA);
  }
  return loaded;
}

void MarkLoadedUnits(CQvDatabase& db, const std::string& month, const std::vector<CCkKm>& units,
                     std::vector<bool>& flags) {
  flags.assign(units.size(), false);
  std::string filter;
  if (CCkType* module = GetDoubleEntryDataType()) filter = module->GetPostingFilter(&db, month);
  QV_Dbset rs(0, 0, 1, &db);
  rs.m_strNames = {"KNO4"};
  rs.Open("Select Distinct KNO4 From PM Where JC='1' And TT=? " + filter, {month});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const std::string value = rs.m_strValues[0];
    // A stored code flags only the first unit in list order whose code it begins with: with 901
    // listed before 90101, the value 90101 flags 901.
    for (std::size_t i = 0; i < units.size(); ++i)
      if (!units[i].KNO.empty() && BeginsWith(value, units[i].KNO)) {
        flags[i] = true;
        break;
      }
  }
}

int SelectDistinctValues(const std::string& table, const std::string& field, std::vector<std::string>& values,
                         CQvDatabase& db) {
  values.clear();
  // Table and field names cannot be bound as parameters; they are joined into the SQL text and so
  // must be plain names.
  if (!IsPlainName(table) || !IsPlainName(field)) return 0;
  QV_Dbset rs(0, 0, 1, &db);
  rs.m_strNames = {"Expr1000"};
  rs.Open("Select distinct Rtrim(" + field + ") From " + table + " Where " + field + "<>''");
  for (; !rs.IsEOF(); rs.MoveNext()) values.push_back(rs.m_strValues[0]);
  return static_cast<int>(values.size());
}

bool CollectUndefinedCodes(const std::vector<std::string>& incoming, const std::vector<std::string>& local,
                           std::string& text, bool items) {
  text.clear();
  int reported = 0;
  for (const std::string& c : incoming) {
    if (items && c.size() <= 1) continue;
    // Items are extended by any longer code with the same beginning, accounts only past a "-":
    // 1001-01 makes 1001 a parent, 10011 does not. An incoming code passes if it exists locally
    // and nothing extends it.
    bool equal = false, extended = false;
    for (const std::string& l : local) {
      if (l == c) equal = true;
      else if (items ? BeginsWith(l, c) : BeginsWith(l, c + "-")) extended = true;
    }
    if (equal && !extended) continue;
    text += items ? c.substr(0, 1) + "-" + c.substr(1) : c;
    text += (++reported % 4 == 0) ? "\n" : "\t";
  }
  return reported == 0;
}

}  // namespace qvde

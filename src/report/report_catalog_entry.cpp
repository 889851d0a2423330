/*
 * Reads, renumbers, deletes and copies reports and their sub-tables across bbInfo to bbInfo7 and
 * QVVAR. Query is the one reader of whole entries; Load, the length check and both copies go
 * through it. The writing methods put their statements inside a ScopedTransaction that ends in
 * Commit, and they turn a CQvDbException into a failed Result, so the helpers in the unnamed
 * namespace simply let it pass. A subtree is addressed by its top number plus a Like pattern
 * containing the backslash, which keeps "31" out of the subtree of "3".
 */
#include "report/report_catalog_entry.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/gbk.h"
#include "foundation/jetsql/jet_translate.h"
#include "report/bb_data.h"
#include "report/result_message.h"

namespace {

constexpr int kReportModule = CQvbbData::kVariableModule;
const char* const kCopyPrefix = "复件_";
constexpr std::size_t kNameBytes = 60;

qvbb::Result EngineFailure(const CQvDbException& e) { return qvbb::DatabaseFailure("数据库出错，操作没有完成：", e); }

// The Like pattern of everything below a sub-table: its number, a backslash, anything.
std::string BelowPattern(const std::string& subNo) { return jetsql::LikeLiteral(subNo + "\\") + "*"; }

// A database may lack QVVAR, so both statements on it ask here first; naming a missing table would
// raise an engine error and fail the whole operation.
bool HasVariableTable(CQvDatabase& db) { return TableExists(&db, "QVVAR"); }

// The longest sub-table number of the subtree (the sub-table and everything below it).
std::size_t LongestInSubtree(int number, const std::string& subNo, CQvDatabase& db) {
  std::vector<CReportCatalogEntry> below;
  CReportCatalogEntry::Query("Where nNo=? And (sSubNo=? Or sSubNo Like ?)", {number, subNo, BelowPattern(subNo)},
                             below, db);
  // Starting from the sub-table's own length keeps the result at least that long even when no row
  // is found, so the caller can subtract the old length without wrapping below zero.
  std::size_t longest = subNo.size();
  for (const CReportCatalogEntry& e : below) longest = std::max(longest, e.sSubNo.size());
  return longest;
}

// The backslash takes part in the comparison: for root "3", the number "3\1" matches and "31" does
// not. A number shorter than the compared length just compares unequal.
bool IsInSubtree(const std::string& subNo, const std::string& root) {
  return subNo == root || subNo.compare(0, root.size() + 1, root + "\\") == 0;
}

qvbb::Result ApplyReportChange(const CReportCatalogEntry& now, const CReportCatalogEntry& old, CQvDatabase& db) {
  // ApplyChange comes here when the new sub-table number is empty, so a non-empty old one would
  // turn a sub-table into a report.
  if (!old.sSubNo.empty()) return qvbb::Result::Fail("子表号不正确！");
  if (SqlLong(&db, "Select Count(*) From bbInfo Where nNo=?", {old.nNo}) == 0)
    return qvbb::Result::Fail("源报表已不存在！");
  const bool renumbered = now.nNo != old.nNo;
  // A row in either table blocks the new number, because the updates below would otherwise mix two
  // reports under it.
  if (renumbered && (SqlLong(&db, "Select Count(*) From bbInfo Where nNo=?", {now.nNo}) > 0 ||
                     SqlLong(&db, "Select Count(*) From bbInfo7 Where nNo=?", {now.nNo}) > 0))
    return qvbb::Result::Fail("该报表已存在！");
  ScopedTransaction tx(db);
  // Both name updates find their rows by old.nNo, so they have to run before the loop below
  // changes that number.
  db.Execute("Update bbInfo Set sNa=? Where nNo=?", {now.sNa, old.nNo});
  db.Execute("Update bbInfo7 Set sNa=?,srptNo=? Where nNo=? And sSubNo=''", {now.sNa, now.srptNo, old.nNo});
  if (renumbered) {
    for (const char* table : {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6", "bbInfo7"})
      db.Execute(std::string("Update ") + table + " Set nNo=? Where nNo=?", {now.nNo, old.nNo});
    if (HasVariableTable(db))
      db.Execute("Update QVVAR Set nNo=? Where nSoft=? And nNo=?", {now.nNo, kReportModule, old.nNo});
  }
  tx.Commit();
  return qvbb::Result::Ok();
}

qvbb::Result ApplySubTableChange(const CReportCatalogEntry& now, const CReportCatalogEntry& old, CQvDatabase& db) {
  // A sub-table never moves to another report, a report never becomes a sub-table, and
  // a sub-table cannot go below itself (its subtree would lose its parent).
  if (now.nNo != old.nNo || old.sSubNo.empty() || now.sSubNo.size() > CReportCatalogEntry::kMaxSubNoLength ||
      (now.sSubNo != old.sSubNo && IsInSubtree(now.sSubNo, old.sSubNo)))
    return qvbb::Result::Fail("子表号不正确！");
  const bool renumbered = now.sSubNo != old.sSubNo;
  if (renumbered && SqlLong(&db, "Select Count(*) From bbInfo7 Where nNo=? And sSubNo=?", {now.nNo, now.sSubNo}) > 0)
    return qvbb::Result::Fail("该子表已存在！");
  // The deepest number grows or shrinks by the same amount as the moved one. Moving "3" with a
  // deepest "3\1\12" (6 characters) to "12\4" gives 4 + 6 - 1 = 9, which fits; a sum over 15 is
  // refused before anything is written.
  if (renumbered && now.sSubNo.size() + LongestInSubtree(old.nNo, old.sSubNo, db) - old.sSubNo.size() >
                        CReportCatalogEntry::kMaxSubNoLength)
    return qvbb::Result::Fail("修改成目标表号后表号超长！");
  ScopedTransaction tx(db);
  // The sub-table's own row is changed here by its exact number. The later bbInfo7 statement
  // therefore needs only the rows below it, while the one on bbInfo6 must also match the number
  // itself.
  db.Execute("Update bbInfo7 Set sSubNo=?,sNa=?,srptNo=? Where nNo=? And sSubNo=?",
             {now.sSubNo, now.sNa, now.srptNo, old.nNo, old.sSubNo});
  if (renumbered) {
    // Mid counts from 1, so this is the position just after the old number. Moving "3" to "7"
    // gives from = 2, and "3\1" becomes "7" & "\1" = "7\1"; for the number "3" itself Mid yields
    // an empty text and leaves "7".
    const long from = static_cast<long>(old.sSubNo.size()) + 1;
    const std::string below = BelowPattern(old.sSubNo);
    db.Execute("Update bbInfo6 Set sSubNo=?&Mid(sSubNo,?,15) Where nNo=? And (sSubNo=? Or sSubNo Like ?)",
               {now.sSubNo, from, old.nNo, old.sSubNo, below});
    db.Execute("Update bbInfo7 Set sSubNo=?&Mid(sSubNo,?,15) Where nNo=? And sSubNo Like ?",
               {now.sSubNo, from, old.nNo, below});
  }
  tx.Commit();
  return qvbb::Result::Ok();
}

// The report's name with the copy prefix once, cut to the column.
std::string CopyName(const std::string& name) {
  const std::string prefix(kCopyPrefix);
  const std::string named = name.compare(0, prefix.size(), prefix) == 0 ? name : prefix + name;
  // The cut comes after the prefix is added, since the prefix can push a long name past the limit.
  return gbk::Cut(named, kNameBytes);
}

}  // namespace

bool CReportCatalogEntry::IsEqual(const CReportCatalogEntry& other) const {
  return nNo == other.nNo && sSubNo == other.sSubNo && sNa == other.sNa && srptNo == other.srptNo;
}

int CReportCatalogEntry::Query(const std::string& whereClause, const qvdb::SqlParams& params,
                               std::vector<CReportCatalogEntry>& list, CQvDatabase& db) {
  QV_Dbset rs(1, 0, 3, &db);
  rs.m_lNames = {"nNo"};
  // The rtrim columns have no alias, so they are fetched under the names Jet generates from their
  // place in the Select; reordering the columns means changing these names too.
  rs.m_strNames = {"Expr1001", "Expr1002", "Expr1003"};
  // The clause is pasted into the SQL as it stands, so callers pass fixed text and bind every
  // value through params.
  rs.Open("Select nNo,rtrim(sSubNo),rtrim(sNa),rtrim(srptNo) From bbInfo7 " + whereClause, params);
  for (; !rs.IsEOF(); rs.MoveNext())
    list.emplace_back(static_cast<int>(rs.m_lValues[0]), rs.m_strValues[0], rs.m_strValues[1], rs.m_strValues[2]);
  return static_cast<int>(list.size());
}

bool CReportCatalogEntry::Load(int number, const std::string& subNo, CQvDatabase& db) {
  // Query returns the size of the list rather than the rows it added, so only a fresh vector makes
  // 0 mean "no such row".
  std::vector<CReportCatalogEntry> found;
  if (Query("Where nNo=? And sSubNo=?", {number, subNo}, found, db) == 0) return false;
  *this = found.front();
  return true;
}

int CReportCatalogEntry::FindIn(const std::vector<CReportCatalogEntry>& list, int number, const std::string& subNo) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].nNo == number && list[i].sSubNo == subNo) {
      *this = list[i];
      return static_cast<int>(i);
    }
  return -1;
}

void CReportCatalogEntry::SplitKey(const std::string& text, int& number, std::string& subNo) {
  subNo.clear();
  if (text.empty()) {
    number = -1;
    return;
  }
  const std::size_t slash = text.find('\\');
  // Without a backslash, slash is npos and substr takes the whole text, so a plain report number
  // needs no branch of its own. Text without leading digits gives 0, distinct from the -1 for an
  // empty key.
  number = std::atoi(text.substr(0, slash).c_str());
  if (slash != std::string::npos) subNo = text.substr(slash + 1);
}

bool CReportCatalogEntry::HasSubTableTexts(int number, CQvDatabase& db) {
  return SqlLong(&db, "Select Count(*) From bbInfo6 Where nNo=?", {number}) > 0;
}

// The new sub-table number picks the path: empty means a report change, otherwise a sub-table
// change. An unchanged entry returns Ok without touching the database, so its row's existence is
// not checked.
qvbb::Result CReportCatalogEntry::ApplyChange(const CReportCatalogEntry& old, CQvDatabase& db) const {
  if (IsEqual(old)) return qvbb::Result::Ok();
  try {
    return sSubNo.empty() ? ApplyReportChange(*this, old, db) : ApplySubTableChange(*this, old, db);
  } catch (const CQvDbException& e) {
    return EngineFailure(e);
  }
}

qvbb::Result CReportCatalogEntry::Delete(int number, const std::string& subNo, CQvDatabase& db) {
  try {
    ScopedTransaction tx(db);
    if (!subNo.empty()) {
      const std::string below = BelowPattern(subNo);
      // The pattern covers only what lies below, so the number itself is matched separately. Row
      // counts are not looked at: deleting an item that has no rows still ends in Ok.
      db.Execute("Delete From bbInfo6 Where nNo=? And (sSubNo=? Or sSubNo Like ?)", {number, subNo, below});
      db.Execute("Delete From bbInfo7 Where nNo=? And (sSubNo=? Or sSubNo Like ?)", {number, subNo, below});
    } else {
      for (const char* table : {"bbInfo", "bbInfo1", "bbInfo2", "bbInfo3", "bbInfo4", "bbInfo5", "bbInfo6", "bbInfo7"})
        db.Execute(std::string("Delete From ") + table + " Where nNo=?", {number});
      if (HasVariableTable(db)) db.Execute("Delete From QVVAR Where nSoft=? And nNo=?", {kReportModule, number});
    }
    tx.Commit();
    return qvbb::Result::Ok();
  } catch (const CQvDbException& e) {
    return EngineFailure(e);
  }
}

qvbb::Result CReportCatalogEntry::CopyReport(int sourceNo, const std::string& sourceSubNo, int& newNo,
                                             std::string& newSubNo, CQvDatabase& target, CQvDatabase& source) {
  (void)sourceSubNo;  // the whole report is copied, whatever was selected in it
  newSubNo.clear();
  try {
    if (SqlLong(&source, "Select Count(*) From bbInfo Where nNo=?", {sourceNo}) == 0)
      return qvbb::Result::Fail("源报表已不存在！");
    CQvbbData report;
    if (qvbb::Result loaded = report.LoadFromDatabase(sourceNo, "", false, source); !loaded) return loaded;
    std::vector<CReportCatalogEntry> subTables;
    Query("Where nNo=? And sSubNo<>'' Order by sSubNo", {sourceNo}, subTables, source);

    int number = sourceNo;
    if (SqlLong(&target, "Select Count(*) From bbInfo Where nNo=?", {sourceNo}) > 0 ||
        SqlLong(&target, "Select Count(*) From bbInfo7 Where nNo=?", {sourceNo}) > 0) {
      // Max over an empty table is Null, hence the iif that gives 0. With 12 as the highest number
      // in bbInfo and 15 in bbInfo7, the copy gets 16, which is free in both.
      number = static_cast<int>(std::max(SqlLong(&target, "Select iif(Count(*)>0,max(nNo),0) From bbInfo"),
                                         SqlLong(&target, "Select iif(Count(*)>0,max(nNo),0) From bbInfo7")) +
                                1);
      report.sNa = CopyName(report.sNa);
      report.sShowName = report.sNa;
    }
    ScopedTransaction tx(target);
    if (qvbb::Result saved = report.SaveToDatabase(number, "", false, target); !saved) return saved;
    for (const CReportCatalogEntry& sub : subTables) {
      // Each sub-table starts from its own copy of the report, so rows read for one do not carry
      // over into the next. Reading uses the source number and writing the target number, which
      // may differ.
      CQvbbData values = report;
      values.ReadSubTableRows(sourceNo, sub.sSubNo, true, source);
      values.WriteSubTableRows(number, sub.sSubNo, true, target);
    }
    tx.Commit();
    // Set only after Commit, so on failure the caller's newNo keeps its value; newSubNo is cleared
    // in either case.
    newNo = number;
    return qvbb::Result::Ok();
  } catch (const CQvDbException& e) {
    return EngineFailure(e);
  }
}

// Expects subNo to begin with sourceSubNo and replaces that part. From "3" to "7\2", "3\1" loses 1
// character and becomes "7\2\1"; from "3" to a report it loses 2 and becomes "1"; from a report to
// "7" nothing is cut and a backslash is added, giving "7\3\1".
std::string CReportCatalogEntry::RerootedSubNo(const std::string& subNo, const std::string& sourceSubNo,
                                               const std::string& targetSubNo) {
  std::size_t cut = sourceSubNo.size();
  if (targetSubNo.empty() && !sourceSubNo.empty()) ++cut;  // the source's levels and their backslash go
  if (cut > subNo.size()) return std::string();
  std::string result = targetSubNo;
  if (!targetSubNo.empty() && sourceSubNo.empty()) result += '\\';
  result += subNo.substr(cut);
  return result.size() > kMaxSubNoLength ? std::string() : result;
}

qvbb::Result CReportCatalogEntry::CopyStructure(int sourceNo, const std::string& sourceSubNo, int targetNo,
                                                const std::string& targetSubNo, CQvDatabase& target,
                                                CQvDatabase& source) {
  try {
    std::vector<CReportCatalogEntry> below;
    if (sourceSubNo.empty())
      Query("Where nNo=? And sSubNo<>'' Order by sSubNo", {sourceNo}, below, source);
    else
      Query("Where nNo=? And sSubNo Like ? Order by sSubNo", {sourceNo, BelowPattern(sourceSubNo)}, below, source);
    // The list is complete before the first write. When source and target are the same database,
    // copying "3" below "3\1" therefore does not pick up the rows it is inserting.
    ScopedTransaction tx(target);
    for (const CReportCatalogEntry& entry : below) {
      const std::string subNo = RerootedSubNo(entry.sSubNo, sourceSubNo, targetSubNo);
      // An empty number would address the report's own row. Entries below a skipped one have
      // longer numbers still, so they are skipped as well.
      if (subNo.empty()) continue;
      CReportCatalogEntry existing;
      if (existing.Load(targetNo, subNo, target))
        target.Execute("Update bbInfo7 Set sNa=?,srptNo=? Where nNo=? And sSubNo=?",
                       {entry.sNa, entry.srptNo, targetNo, subNo});
      else
        target.Execute("Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(?,?,?,?)",
                       {targetNo, subNo, entry.sNa, entry.srptNo});
    }
    tx.Commit();
    return qvbb::Result::Ok();
  } catch (const CQvDbException& e) {
    return EngineFailure(e);
  }
}

/*
 * Holds the rules behind the catalogue's commands: generating month or quarter sub-tables,
 * proposing numbers, checking the sub-table form and pasting a copied item. Generating writes its
 * rows here in a transaction, while pasting parses the clipboard lines, finds the source database
 * and leaves the copying to CReportCatalogEntry. Form checks and clipboard parsing write nothing;
 * they report a refusal through an optional. Functions that return no Result let engine errors
 * from their queries reach the caller.
 */
#include "report/report_catalog_ops.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/code_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/lists/paste_source.h"
#include "report/report_catalog_entry.h"
#include "report/result_message.h"

namespace qvbb {

namespace {

bool AllDigits(const std::string& text) {
  // The explicit range works on plain char values, including negative ones from multi-byte text,
  // for which isdigit would be undefined.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The direct children of (number, subNo), in row order.
std::vector<CReportCatalogEntry> DirectChildren(CQvDatabase& db, int number, const std::string& subNo) {
  std::vector<CReportCatalogEntry> rows;
  if (subNo.empty())
    CReportCatalogEntry::Query("Where nNo=? And sSubNo<>''", {number}, rows, db);
  else
    CReportCatalogEntry::Query("Where nNo=? And sSubNo Like ?", {number, jetsql::LikeLiteral(subNo + "\\") + "*"},
                               rows, db);
  // Length of the parent number and its backslash. For parent "3" it is 2: "3\1" has no backslash
  // from there on and stays, "3\1\12" has one and is erased as a grandchild.
  const std::size_t skip = subNo.empty() ? 0 : subNo.size() + 1;
  std::erase_if(rows, [skip](const CReportCatalogEntry& e) {
    return e.sSubNo.size() <= skip || e.sSubNo.find('\\', skip) != std::string::npos;
  });
  return rows;
}

std::string LevelOf(const std::string& subNo) {
  const std::size_t slash = subNo.rfind('\\');
  return slash == std::string::npos ? subNo : subNo.substr(slash + 1);
}

}  // namespace

int CountSubTables(CQvDatabase& db, int number, const std::string& subNo) {
  return static_cast<int>(DirectChildren(db, number, subNo).size());
}

Result GenerateSubTables(CQvDatabase& db, int number, const std::string& subNo, SubTableSeries series) {
  try {
    // Counts rows at every depth, unlike CountSubTables, so even a grandchild whose parent has no
    // row blocks the generation.
    const long children =
        subNo.empty() ? SqlLong(&db, "Select Count(*) From bbinfo7 Where nNo=? And sSubNo<>''", {number})
                      : SqlLong(&db, "Select Count(*) From bbinfo7 Where nNo=? And sSubNo Like ?",
                                {number, jetsql::LikeLiteral(subNo + "\\") + "*"});
    if (children > 0) return Result::Fail("该表已有子表！");
    const bool month = series == SubTableSeries::Month;
    // The new numbers take the parent's, a backslash and up to two digits.
    const std::size_t longest = month ? 12 : 13;
    // Both limits end at 15 characters: 12 + backslash + "12" for months, 13 + backslash + one
    // digit for quarters.
    if (subNo.size() > longest) return Result::Fail("该表子表的长度不够！");
    const int count = month ? 12 : 4;
    const std::string name = month ? "月" : "季";
    const std::string prefix = subNo.empty() ? std::string() : subNo + "\\";
    // One transaction for the series, so a failing insert does not leave half a year of sub-tables
    // behind.
    ScopedTransaction tx(db);
    for (int i = 1; i <= count; ++i)
      db.Execute("Insert Into bbinfo7(nNo,sSubNo,sNa,srptNo) Values(?,?,?,'')",
                 {number, prefix + std::to_string(i), name});
    tx.Commit();
    return Result::Ok();
  } catch (const CQvDbException& e) {
    return DatabaseFailure("数据库出错，操作没有完成：", e);
  }
}

int NextReportNumber(CQvDatabase& db) {
  // An empty table gives 1 through the iif, since max alone would be Null there.
  return static_cast<int>(SqlLong(&db, "Select 1+iif(Count(*)>0,max(nNo),0) From bbInfo7"));
}

// The number is one above the largest child by value, so gaps are not filled: children 1, 2 and 10
// lead to 11, and no children to 1. The length is not checked here; the result can exceed what
// IsValidSubTableNumber accepts.
SubTableProposal ProposeSubTable(CQvDatabase& db, int number, const std::string& subNo, bool siblingName) {
  const std::vector<CReportCatalogEntry> siblings = DirectChildren(db, number, subNo);
  long largest = 0;
  std::string name = "月";
  bool first = true;
  for (const CReportCatalogEntry& e : siblings) {
    largest = std::max(largest, std::atol(LevelOf(e.sSubNo).c_str()));
    // The first child's name replaces the default outright, so the default never competes; after
    // that the greatest name by gbk::Compare wins.
    if (siblingName && (first || gbk::Compare(e.sNa, name) > 0)) name = e.sNa;
    first = false;
  }
  const std::string level = std::to_string(largest + 1);
  return {subNo.empty() ? level : subNo + "\\" + level, name};
}

bool IsValidSubTableNumber(const std::string& subNo) {
  // The empty test must come first, because front() below is undefined on an empty string.
  if (subNo.empty() || subNo.size() > CReportCatalogEntry::kMaxSubNoLength) return false;
  if (!IsValidCodeText(subNo, -1, '\\')) return false;
  // No level begins with 0 (the first one neither).
  return subNo.front() != '0';
}

// Returns the first refusal together with the field it concerns, parent fields before sub-table
// fields. NewReportAndSubTable runs both groups.
std::optional<SubTableRefusal> CheckSubTableForm(SubTableDlgMode mode, const SubTableForm& form, CQvDatabase& db) {
  const bool checksParent = mode == SubTableDlgMode::SaveReport || mode == SubTableDlgMode::NewReportAndSubTable ||
                            mode == SubTableDlgMode::ModifyReport;
  const bool checksSubTable = mode == SubTableDlgMode::NewReportAndSubTable || mode == SubTableDlgMode::NewSubTable ||
                              mode == SubTableDlgMode::ModifySubTable;
  if (checksParent) {
    if (form.parentNumber.empty()) return SubTableRefusal{"母表号不能为空！", SubTableField::ParentNumber};
    if (std::atoi(form.parentNumber.c_str()) <= 0)
      return SubTableRefusal{"母表号应为大于 0 的数！", SubTableField::ParentNumber};
    if (form.parentName.empty()) return SubTableRefusal{"母表名不能为空！", SubTableField::ParentName};
  }
  if (checksSubTable) {
    if (form.subNo.empty()) return SubTableRefusal{"子表号不能为空！", SubTableField::SubNo};
    if (!IsValidSubTableNumber(form.subNo)) return SubTableRefusal{"子表号不正确！", SubTableField::SubNo};
    // "3\1\12" needs a row for "3\1". A first-level number has no backslash and skips the lookup.
    const std::size_t slash = form.subNo.rfind('\\');
    if (slash != std::string::npos &&
        SqlLong(&db, "Select Count(*) From bbInfo7 Where nNo=? And sSubNo=?",
                {std::atoi(form.parentNumber.c_str()), form.subNo.substr(0, slash)}) == 0)
      return SubTableRefusal{"该子表无父级！", SubTableField::SubNo};
  }
  return std::nullopt;
}

std::optional<CatalogClipboardItem> ParseCatalogClipboard(const std::vector<std::string>& lines, bool cut,
                                                          CatalogPaste kind) {
  if (cut || lines.empty()) return std::nullopt;
  if (kind == CatalogPaste::WholeReport && lines.size() != 1) return std::nullopt;
  // More levels than a 15-character number can hold are refused before joining them.
  if (lines.size() > 1 + (CReportCatalogEntry::kMaxSubNoLength + 1) / 2) return std::nullopt;
  // Nine digits at most keep the value within int, so atoi cannot overflow. The line limit above
  // works out as 1 + 16 / 2 = 9: the report number and eight one-digit levels, which with seven
  // backslashes fill 15 characters.
  if (!AllDigits(lines.front()) || lines.front().size() > 9) return std::nullopt;
  CatalogClipboardItem item;
  item.number = std::atoi(lines.front().c_str());
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (!AllDigits(lines[i])) return std::nullopt;
    if (i > 1) item.subNo += '\\';
    item.subNo += lines[i];
  }
  // Checked again after joining, because levels that are fine one by one can still be too long
  // together or begin with 0.
  if (!item.subNo.empty() && !IsValidSubTableNumber(item.subNo)) return std::nullopt;
  return item;
}

CatalogPasteResult PasteCatalogItem(CatalogPaste kind, const std::vector<std::string>& lines, bool cut,
                                    const std::string& sourceName, CQvDatabase& yearDb, int targetNo,
                                    const std::string& targetSubNo) {
  CatalogPasteResult out;
  const std::optional<CatalogClipboardItem> item = ParseCatalogClipboard(lines, cut, kind);
  // A structure needs an item to go below, so a negative target number is refused; a whole report
  // ignores the target.
  if (!item || (kind == CatalogPaste::Structure && targetNo < 0)) {
    out.result = Result::Fail(kNoPasteableReport);
    return out;
  }
  CQvDatabase* source = &yearDb;
  // The same name means source and target are one database, and the open connection serves as
  // both.
  const bool otherFile = sourceName != yearDb.GetName();
  if (otherFile) {
    source = qvlist::GetPasteSourceOpener().OpenForPaste(sourceName);
    if (source == nullptr) {
      out.result = Result::Fail("打开源数据库：" + sourceName + " 失败！");
      return out;
    }
  }
  if (kind == CatalogPaste::Structure) {
    out.result = CReportCatalogEntry::CopyStructure(item->number, item->subNo, targetNo, targetSubNo, yearDb, *source);
    // The target is reported back whether or not the copy succeeded, whereas CopyReport fills in
    // the number itself.
    out.number = targetNo;
    out.subNo = targetSubNo;
  } else {
    out.result = CReportCatalogEntry::CopyReport(item->number, item->subNo, out.number, out.subNo, yearDb, *source);
  }
  // Only a database opened here is closed, never yearDb. Both copy calls turn engine errors into a
  // Result, so those still arrive at this line.
  if (otherFile) qvlist::GetPasteSourceOpener().Close(source);
  return out;
}

}  // namespace qvbb

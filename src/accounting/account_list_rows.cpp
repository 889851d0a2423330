/*
 * Loads accounts in code order and formats them as list lines in a single pass. The pass relies on
 * each parent coming before its sub-accounts, because a line's direction depends on the mark its
 * parent left.
 */
#include "accounting/account_list_rows.h"

#include <map>

#include "foundation/db/qv_dbset.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/text_helpers.h"

namespace qvacc {

void NormaliseNullColumns(CZwSubt& account) {
  // The NULL marker must not reach the list, where CLAS is printed as a number.
  for (std::int32_t* value : {&account.CLAS(), &account.DLF(), &account.DLW()})
    if (*value == QV_Dbset::kNullLong) *value = 0;
}

std::vector<AccountListLine> BuildAccountList(const std::vector<CZwSubt>& accounts, const std::string& parentCode,
                                              bool parentMulti) {
  // The multi-column mark of each level: whether the account last listed at that level
  // keeps a multi-column ledger.
  std::map<int, bool> marks;
  // The parent itself is not among the listed accounts, so its mark is entered beforehand for its
  // direct sub-accounts.
  marks[CQvData::CodeLevel(parentCode)] = parentMulti;
  std::vector<AccountListLine> lines;
  for (const CZwSubt& a : accounts) {
    const std::string code = TrimTrailingChars(a.KNO(), " ");
    const int level = CQvData::CodeLevel(code);
    AccountListLine line;
    line.code = code;
    // "1001-01-02" has a parent of level 2 and is indented by four blanks.
    line.name = std::string(static_cast<std::size_t>(2 * CQvData::CodeLevel(CQvData::ParentCode(code))), ' ') + a.NA();
    line.level = std::to_string(a.CLAS());
    const bool multi = a.DL() == "1";
    marks[level] = multi;
    line.multi = multi ? "多栏" : "";
    const auto above = marks.find(level - 1);
    // Every DLF value except -1 shows as debit.
    if (above != marks.end() && above->second) line.direction = a.DLF() == -1 ? "贷" : "借";
    if (a.FZ() == "1") line.auxiliary = "数量核算";
    if (a.FZ() == "2") line.auxiliary = "外币核算";
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<CZwSubt> LoadAccountsBelow(int chartFlag, const std::string& parentCode, CQvDatabase& db) {
  CZwSubt probe(chartFlag);
  std::vector<CQvData> rows;
  // The hyphen in the pattern keeps out the parent itself and codes that merely begin alike, such
  // as "10010" for "1001".
  LoadResult read = parentCode.empty()
                        ? probe.TryQuery(&db, rows, 0, "Where 1=1", "Order By KNO")
                        : probe.TryQuery(&db, rows, 0, "Where KNO Like ?", "Order By KNO",
                                         {jetsql::LikeLiteral(parentCode) + "-*"});
  if (read.Failed()) throw read.Error();
  std::vector<CZwSubt> accounts;
  for (const CQvData& r : rows) {
    CZwSubt a(chartFlag);
    a.CopyValues(r);
    a.KNO() = TrimTrailingChars(a.KNO(), " ");
    NormaliseNullColumns(a);
    accounts.push_back(std::move(a));
  }
  return accounts;
}

}  // namespace qvacc

/*
 * Ties budget groups to accounts of the chart through link rows in SysCsTab, and switches those
 * accounts to or from multi-dimensional structure. Reading goes through BuildGroupList, which lays
 * the stored links over built-in defaults; FindGroup, LoadGroup and the checks and combo fillers
 * that follow search its result. The writing methods change the account first and the link row
 * afterwards, inside one ScopedTransaction, so each early return leaves before the commit. Callers
 * fill `group` and `structure`, by a load or by hand, before saving or linking.
 */
#include "indicators/budget_account_item.h"

#include "doubleentry/ck_km.h"
#include "doubleentry/level_lookup.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "shell/qv_app.h"

namespace {

constexpr int kLinkCode = 9136;

// One fixed group's default structure: name, OP, DLF, K0, K1, K4.
struct GroupRow {
  const char* name;
  const char* op;
  int dlf;
  const char* k0;
  const char* k1;
  const char* k4;
};

// The position of a row is its group number, and stored links refer to that number in CsN. A row
// inserted in the middle would shift existing links to other groups and upset the tests on fixed
// numbers such as 2, 3 and 6.
constexpr GroupRow kStandard[] = {
    {"一般预算收入", "a", -1, "0", "", ""},  {"基金预算收入", "a", -1, "1", "", ""},
    {"一般预算支出", "a", 1, "3", "8", "9"},  {"基金预算支出", "a", 1, "4", "8", "9"},
    {"预算结余", "0", -1, "", "", ""},        {"基金预算结余", "0", -1, "", "", ""},
    {"预算与下级往来", "a", 1, "", "", "9"},  {"基金与下级往来", "a", 1, "", "", "9"},
    {"国库预算存款", "0", 1, "", "", ""},     {"国库基金存款", "0", 1, "", "", ""},
    {"预算与上级往来", "0", -1, "", "", ""},  {"基金与上级往来", "0", -1, "", "", ""},
    {"预算未支付额度", "a", -1, "", "", "9"}, {"基金未支付额度", "a", -1, "", "", "9"},
};

// Numbered by position as well, from 0 to 6, so the same group number can mean a different role
// than in the standard list.
constexpr GroupRow kExtraBudgetary[] = {
    {"单位预外算收入", "a", -1, "0", "8", "9"}, {"统筹收入", "a", -1, "0", "8", "9"},
    {"单位预外算支出", "a", 1, "3", "8", "9"},  {"政府调剂支出", "a", 1, "3", "8", "9"},
    {"单位预算外结余", "a", -1, "", "8", "9"},  {"统筹结余", "0", -1, "", "", ""},
    {"未支付额度", "a", -1, "", "8", "9"},
};

// Without a running application the answer is false and the standard list applies.
bool IsExtraBudgetary() { return HasApp() && EqualsNoCase(GetApp().GetDataFileExtension(), "YWD"); }

// Loads the account's row of Subt into the record; false when there is none.
bool LoadAccount(const std::string& code, CZwSubt& record, CQvDatabase& db) {
  if (code.empty()) return false;
  // Loads into a local record, so the caller's record keeps its contents when the account does not
  // exist; BuildGroupList depends on this to keep a group's default structure. A failed load is
  // thrown and not reported as absence.
  CZwSubt account(CZwSubt::kAccounts);
  account.KNO() = code;
  const LoadResult r = account.TryLoad(&db, 0, false);
  if (r.Failed()) throw r.Error();
  if (!r.Found()) return false;
  record = account;
  return true;
}

// Compares OP and the five K fields without regard to case. A difference in DLF or in the name
// does not count as another structure.
bool SameStructure(const CZwSubt& a, const CZwSubt& b) {
  if (!EqualsNoCase(a.OP(), b.OP())) return false;
  for (int i = 0; i < 5; ++i)
    if (!EqualsNoCase(a.K(i), b.K(i))) return false;
  return true;
}

void WriteLink(int group, const std::string& name, const std::string& account, CQvDatabase& db) {
  db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)", {kLinkCode, group, name, account});
}

}  // namespace

void CBudgetAccountItem::Clear() {
  group = 0;
  structure.Clear();
  structure.SetTableFlag(CZwSubt::kAccounts);
}

bool CBudgetAccountItem::LoadDefault(int wanted) {
  const bool ywd = IsExtraBudgetary();
  const GroupRow* rows = ywd ? kExtraBudgetary : kStandard;
  const int count = ywd ? static_cast<int>(std::size(kExtraBudgetary)) : static_cast<int>(std::size(kStandard));
  // Tested before Clear, so a refused number leaves the object as it was.
  if (wanted < 0 || wanted >= count) return false;
  Clear();
  group = wanted;
  structure.NA() = rows[wanted].name;
  structure.OP() = rows[wanted].op;
  structure.DLF() = rows[wanted].dlf;
  structure.K(0) = rows[wanted].k0;
  structure.K(1) = rows[wanted].k1;
  structure.K(4) = rows[wanted].k4;
  return true;
}

int CBudgetAccountItem::BuildGroupList(std::vector<CBudgetAccountItem>& list, CQvDatabase& db) {
  list.clear();
  // The list's size is the next group number, so position and group number agree for the fixed
  // entries. With 14 rows the loop ends when LoadDefault refuses 14.
  for (CBudgetAccountItem item; item.LoadDefault(static_cast<int>(list.size()));) list.push_back(item);
  const int count = static_cast<int>(list.size());
  std::vector<CSysParam> links;
  // The order matters: special structures are appended by ascending number, and when a fixed group
  // has several rows, the account that sorts last is the one it keeps.
  CSysParam().Query(FormatString("Where Cs=%d", kLinkCode), "Order By CsN,CsVal", links, &db);
  CBudgetAccountItem special = list.back();
  for (const CSysParam& link : links) {
    if (link.m_nCsN < 0) continue;
    if (link.m_nCsN < kSpecialGroup) {
      if (link.m_nCsN >= count) continue;  // names no group of this list
      CBudgetAccountItem& entry = list[static_cast<std::size_t>(link.m_nCsN)];
      entry.structure.KNO() = link.m_strCsVal;
      if (link.m_nCsN < 6) LoadAccount(link.m_strCsVal, entry.structure, db);
      continue;
    }
    special.group = link.m_nCsN;
    special.structure.KNO() = link.m_strCsVal;
    LoadAccount(link.m_strCsVal, special.structure, db);
    // The name from the link row is put in after the load, which would otherwise leave the
    // account's own name there.
    special.structure.NA() = link.m_strCsNa;
    list.push_back(special);
  }
  return static_cast<int>(list.size());
}

std::string CBudgetAccountItem::GroupName(int group) {
  const bool ywd = IsExtraBudgetary();
  const GroupRow* rows = ywd ? kExtraBudgetary : kStandard;
  const int count = ywd ? static_cast<int>(std::size(kExtraBudgetary)) : static_cast<int>(std::size(kStandard));
  return group >= 0 && group < count ? rows[group].name : std::string();
}

bool CBudgetAccountItem::FindGroup(const std::string& account, CQvDatabase& db) {
  std::vector<CBudgetAccountItem> list;
  BuildGroupList(list, db);
  // Fixed groups stand first in the list, so an account linked to both a fixed group and a special
  // structure is reported under the fixed one.
  for (const CBudgetAccountItem& item : list)
    if (item.structure.KNO() == account) {
      *this = item;
      return true;
    }
  return false;
}

bool CBudgetAccountItem::LoadGroup(int wanted, const std::string& account, CQvDatabase& db) {
  std::vector<CBudgetAccountItem> list;
  BuildGroupList(list, db);
  // From 100 upwards the exact number is not compared; the account alone decides which special
  // structure is taken.
  if (wanted >= kSpecialGroup) {
    for (const CBudgetAccountItem& item : list)
      if (item.group >= kSpecialGroup && item.structure.KNO() == account) {
        *this = item;
        return true;
      }
    return false;
  }
  // Comparing the entry's own group guards against the special structures that follow the fixed
  // ones: with 14 fixed groups, index 14 may exist but hold group 100.
  if (wanted < 0 || wanted >= static_cast<int>(list.size()) || list[static_cast<std::size_t>(wanted)].group != wanted)
    return false;
  *this = list[static_cast<std::size_t>(wanted)];
  // An unlinked fixed group is still copied in with its defaults; the false result tells only that
  // it has no account.
  return !structure.KNO().empty();
}

bool CBudgetAccountItem::IsStructureStored(CQvDatabase& db) {
  if (group >= kSpecialGroup) return false;
  if (EqualsNoCase(structure.OP(), "0")) return true;
  CZwSubt stored(CZwSubt::kAccounts);
  return LoadAccount(structure.KNO(), stored, db) && SameStructure(stored, structure);
}

bool CBudgetAccountItem::SaveStructure(CQvDatabase& db) {
  ScopedTransaction trans(db);
  if (EqualsNoCase(structure.OP(), "a") && !IsStructureStored(db)) {
    // EnableMultiDim gets a copy, so whatever it does to its record does not reach the structure
    // written to the link below.
    CZwSubt account = structure;
    if (!account.EnableMultiDim(&db)) return false;
  }
  // A fixed group gives up all its earlier links here, while a special group keeps its rows and
  // gains another.
  if (group < kSpecialGroup) db.Execute("Delete From SysCsTab Where Cs=? And CsN=?", {kLinkCode, group});
  WriteLink(group, structure.NA(), structure.KNO(), db);
  trans.Commit();
  return true;
}

bool CBudgetAccountItem::LinkAccount(CQvDatabase& db) {
  const std::string& code = structure.KNO();
  if (code.empty()) return false;
  ScopedTransaction trans(db);
  CZwSubt stored(CZwSubt::kAccounts);
  if (!LoadAccount(code, stored, db)) return false;
  const bool storedMulti = EqualsNoCase(stored.OP(), "a");
  if (EqualsNoCase(structure.OP(), "a")) {
    // Starts from the stored account and takes over only DLF and the K fields, so its other fields
    // keep their stored values.
    CZwSubt account = stored;
    account.DLF() = structure.DLF();
    for (int i = 0; i < 5; ++i) account.K(i) = structure.K(i);
    // An account that is already multi-dimensional is changed from its old structure to the new
    // one, so both records are passed; otherwise it has to be switched on first.
    if (storedMulti) {
      account.SaveMultiDimStructure(stored, &db);
    } else if (!account.EnableMultiDim(&db)) {
      return false;
    }
  } else if (storedMulti && !stored.DisableMultiDim(&db)) {
    return false;
  }
  // Removes just this group's row for this account, so links of the group to other accounts
  // survive, unlike in SaveStructure.
  db.Execute("Delete From SysCsTab Where Cs=? And CsN=? And CsVal=?", {kLinkCode, group, code});
  WriteLink(group, structure.NA(), code, db);
  trans.Commit();
  return true;
}

bool CBudgetAccountItem::RemoveAccountLink(const std::string& account, CQvDatabase& db) {
  ScopedTransaction trans(db);
  CZwSubt multi(CZwSubt::kAccounts);
  if (multi.LoadMultiDimAccount(account, &db) &&
      SqlLong(&db, "Select Count(*) From SysCsTab Where Cs=? And CsVal=?", {kLinkCode, account}) <= 1) {
    multi.KNO() = account;
    if (!multi.DisableMultiDim(&db)) return false;
  }
  db.Execute("Delete From SysCsTab Where Cs=? And CsN=? And CsVal=?", {kLinkCode, group, account});
  trans.Commit();
  return true;
}

bool CBudgetAccountItem::IsAuxiliaryGroup() const { return group == 6 || group == 7 || group > 9; }

namespace qvind {

bool CheckExpenditureStructure(CQvDatabase& db) {
  std::vector<CBudgetAccountItem> list;
  CBudgetAccountItem::BuildGroupList(list, db);
  // Positions 2 and 3 are groups 2 and 3, because BuildGroupList puts the fixed groups first and
  // in order.
  if (list.size() > 3 && !list[2].structure.KNO().empty() && !list[3].structure.KNO().empty()) return true;
  ShowMessage("未定义支出科目的子目结构！", MessageIcon::Error);
  return false;
}

bool ExpenditureStructureHasK2(CQvDatabase& db) {
  std::vector<CBudgetAccountItem> list;
  CBudgetAccountItem::BuildGroupList(list, db);
  return list.size() > 3 && (!list[2].structure.K(2).empty() || !list[3].structure.K(2).empty());
}

std::string GetIncomeBearerUnit(CQvDatabase& db) {
  CBudgetAccountItem item;
  // Group 1 is consulted when group 0 has no link or no K4; one of the two is enough.
  const bool bears = (item.LoadGroup(0, {}, db) && !item.structure.K(4).empty()) ||
                     (item.LoadGroup(1, {}, db) && !item.structure.K(4).empty());
  if (!bears) return {};
  return SqlString(&db, "Select rtrim(CsVal) From SysCsTab Where Cs=9140 And CsN=1");
}

int FillBudgetGroupCombo(std::vector<std::string>& items, CQvDatabase& db) {
  items.clear();
  std::vector<CBudgetAccountItem> list;
  CBudgetAccountItem::BuildGroupList(list, db);
  for (const CBudgetAccountItem& item : list) {
    if (item.group < 2 || item.group == 4 || item.group == 5) continue;
    if (item.structure.KNO().empty() || !EqualsNoCase(item.structure.OP(), "a")) continue;
    items.push_back(item.structure.KNO() + " " + item.structure.NA());
  }
  // This counts the whole list, including the entries skipped above, so it can be larger than
  // items.size().
  return static_cast<int>(list.size());
}

int FillDepartmentCombo(std::vector<std::string>& items, CQvDatabase& db) {
  items.clear();
  CCkKm group("8", {});
  std::vector<CCkKm> departments;
  group.SelectList(db, departments, 2);
  // One more than the code length, which leaves a blank before the name: with a length of 3, code
  // "8012" becomes "012 " followed by the name.
  const int width = qvde::GetSubAccountCodeLength(8, 0) + 1;
  for (const CCkKm& d : departments)
    items.push_back(FormatString("%-*s%s", width, d.KNO.substr(1).c_str(), d.NA.c_str()));
  return static_cast<int>(departments.size());
}

}  // namespace qvind

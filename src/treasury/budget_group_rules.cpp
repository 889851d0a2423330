/*
 * Lists, loads, checks and saves the links between budget-account groups and accounting accounts,
 * with two fixed settings rows beside them in SysCsTab. BuildGroupRows supplies the rows that
 * DeleteGroupRow takes back by kind; LoadGroupEdit or NewSpecialStructure makes the GroupEdit that
 * SaveGroupEdit checks and stores. The book-record mark taken at loading is compared again at
 * saving, so the same edit has to travel from one to the other. Writers commit last, and a refusal
 * returns before the commit.
 */
#include "treasury/budget_group_rules.h"

#include "doubleentry/ck_km.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/sys_param.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "treasury/budget_dimensions.h"

namespace qvtreasury {
namespace {

constexpr int kFixedCode = 9140;
constexpr int kLinkCode = 9136;
constexpr const char* kBearerName = "本级收入承载单位";
constexpr const char* kFiscalIncomeName = "地方财政收入科目";

// Returns false so that a failed check can show its message and leave its caller in one return
// statement.
bool Refuse(const char* message) {
  ShowMessage(message, MessageIcon::Error);
  return false;
}

// The group (its role, or a special structure's name) that already holds the account
// other than the one being saved; "" when none. One account serves one group: its
// structure is the group's.
std::string OtherHolder(const std::string& account, int group, bool isNew, CQvDatabase& db) {
  QV_Dbset rs(1, 0, 1, &db);
  rs.m_lNames = {"CsN"};
  rs.m_strNames = {"CsNa"};
  rs.Open("Select CsN,CsNa From SysCsTab Where Cs=? And rtrim(CsVal)=? Order By CsN", {kLinkCode, account});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const int n = rs.m_lValues[0];
    // The group's own row is no conflict, and a row whose number has no group name is passed over.
    if (n < CBudgetAccountItem::kSpecialGroup) {
      const std::string name = CBudgetAccountItem::GroupName(n);
      if (n != group && !name.empty()) return name;
    } else if (isNew || group < CBudgetAccountItem::kSpecialGroup) {
      // Reached for a new structure or a fixed group. An existing special structure skips special
      // rows, because one of them may be its own link.
      const std::string name = TrimChars(rs.m_strValues[0], " ");
      return name.empty() ? std::string("往来科目") : name;
    }
  }
  return {};
}

// Deleting first leaves one row per CsN whether or not one existed. Both statements rely on the
// caller's transaction, or a failed insert would lose the old value.
void ReplaceFixedRow(int csN, const char* name, const std::string& value, CQvDatabase& db) {
  db.Execute("Delete From SysCsTab Where Cs=? And CsN=?", {kFixedCode, csN}, dbFailOnError);
  db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)", {kFixedCode, csN, std::string(name), value},
             dbFailOnError);
}

}  // namespace

std::vector<BudgetGroupRow> BuildGroupRows(GroupListMode mode, bool extraBudgetary, CQvDatabase& db) {
  std::vector<BudgetGroupRow> rows;
  if (mode == GroupListMode::Manage && !extraBudgetary) {
    CSysParam reader(&db);
    const std::string bearer = reader.GetValue(kFixedCode, 1);
    // The stored unit code carries its leading 9 and the list drops it, so "9101" is listed as
    // "101". The empty test matters because substr(1) on an empty string throws.
    rows.push_back({BudgetGroupRow::Kind::Bearer, bearer.empty() ? bearer : bearer.substr(1), kBearerName, -1});
    rows.push_back({BudgetGroupRow::Kind::FiscalIncome, reader.GetValue(kFixedCode, 2), kFiscalIncomeName, -1});
  }
  std::vector<CBudgetAccountItem> groups;
  CBudgetAccountItem::BuildGroupList(groups, db);
  // A fixed group is named by its role, not by the account linked to it; a special
  // structure by the name it was given.
  for (const CBudgetAccountItem& item : groups)
    rows.push_back({BudgetGroupRow::Kind::Group, item.structure.KNO(),
                    item.group < CBudgetAccountItem::kSpecialGroup ? CBudgetAccountItem::GroupName(item.group)
                                                                   : item.structure.NA(),
                    item.group});
  return rows;
}

bool DeleteGroupRow(const BudgetGroupRow& row, CQvDatabase& db) {
  ScopedTransaction trans(db);
  switch (row.kind) {
    case BudgetGroupRow::Kind::Bearer: {
      // With no bearer unit set there is nothing to delete, which counts as success.
      if (row.code.empty()) return true;
      CCkKm unit;
      // Puts back the 9 that BuildGroupRows took off.
      unit.KNO = "9" + row.code;
      // SysCsTab is exempt because the setting about to be deleted names the unit there itself.
      if (unit.IsReferencedElsewhere(db, {"SysCsTab"})) return Refuse("该单位已在使用！");
      db.Execute("Delete From SysCsTab Where Cs=? And CsN=1", {kFixedCode}, dbFailOnError);
      break;
    }
    case BudgetGroupRow::Kind::FiscalIncome:
      db.Execute("Delete From SysCsTab Where Cs=? And CsN=2", {kFixedCode}, dbFailOnError);
      break;
    case BudgetGroupRow::Kind::Group: {
      CBudgetAccountItem item;
      // Special structures all go in under the base number, which leaves row.code to tell them
      // apart.
      item.group = row.group >= CBudgetAccountItem::kSpecialGroup ? CBudgetAccountItem::kSpecialGroup : row.group;
      if (!item.RemoveAccountLink(row.code, db)) return false;
      break;
    }
  }
  trans.Commit();
  return true;
}

bool CanPickAccount(const std::string& code, CQvDatabase& db) {
  CZwSubt account(CZwSubt::kAccounts);
  // The account must load first; K(4) means nothing after a failed load. "9" there is the unit
  // digit.
  return account.LoadMultiDimAccount(code, &db) && account.K(4) == "9";
}

bool SaveBearerUnit(const std::string& typedCode, CQvDatabase& db) {
  ScopedTransaction trans(db);
  // Digits 0 and 1 are the income groups of the usual form. Once such a row exists with JC '0',
  // the unit is fixed, whatever code was typed.
  if (SqlLong(&db, "Select Count(*) From PM Where JC='0' And (Left(KNO0,1)='0' Or Left(KNO0,1)='1')") > 0)
    return Refuse("已有收入凭证或账簿数据！");
  // The code is typed without its unit digit: "101" becomes "9101" and passes the next test, "201"
  // becomes "9201" and is refused. Empty input means item 91 itself, which must still pass the
  // lowest-level test below.
  const std::string code = typedCode.empty() ? "91" : "9" + typedCode;
  if (code.compare(0, 2, "91") != 0) return Refuse("该单位不是本级单位！");
  if (SqlLong(&db, "Select Count(*) From PRG Where KNO=?", {code}) == 0) return Refuse("该单位不存在！");
  if (!qvde::IsLeafUnitItem(code, db)) return Refuse("该单位不是末级单位！");
  CCkKm unit;
  unit.KNO = code;
  if (unit.IsReferencedElsewhere(db, {"SysCsTab"})) return Refuse("该单位已在使用！");
  ReplaceFixedRow(1, kBearerName, code, db);
  trans.Commit();
  return true;
}

void SaveFiscalIncomeAccount(const std::string& account, CQvDatabase& db) {
  ScopedTransaction trans(db);
  ReplaceFixedRow(2, kFiscalIncomeName, account, db);
  trans.Commit();
}

bool HasBookRecords(const std::string& account, CQvDatabase& db) {
  if (account.empty()) return false;
  CZwSubt record(CZwSubt::kAccounts);
  record.KNO() = account;
  // The account's own record in Subt and its group links in SysCsTab are no book records, so both
  // tables are exempt.
  return record.CountReferences(&db, {"SysCsTab", "Subt"});
}

GroupEdit NewSpecialStructure() {
  GroupEdit edit;
  edit.isNew = true;
  edit.item.group = CBudgetAccountItem::kSpecialGroup;
  edit.item.structure.OP() = "a";
  edit.item.structure.K(4) = "9";
  // Has to agree with edit.debit below, from which SaveGroupEdit writes the direction again.
  edit.item.structure.DLF() = 1;
  edit.debit = true;
  return edit;
}

GroupEdit LoadGroupEdit(int group, const std::string& account, bool extraBudgetary, CQvDatabase& db) {
  GroupEdit edit;
  const bool fixed = group >= 0 && group < CBudgetAccountItem::kSpecialGroup;
  if (edit.item.LoadGroup(group, account, db)) {
    edit.hadBookRecords = HasBookRecords(account, db);
    // A fixed group whose structure no check box can change keeps the group's own
    // structure; an account linked otherwise gets it back while it has no book records.
    CBudgetAccountItem own;
    // LoadDefault stands last, so it runs only when the other conditions hold.
    if (fixed && !ShowsCheckBox(group, extraBudgetary) && !edit.hadBookRecords && own.LoadDefault(group)) {
      // Code and name are carried over before the swap, or the linked account's would be lost with
      // the old structure.
      own.structure.KNO() = edit.item.structure.KNO();
      own.structure.NA() = edit.item.structure.NA();
      edit.item = own;
    }
  } else if (fixed && edit.item.LoadDefault(group)) {
    // A fixed group not linked yet is linked as new, with the group's own structure.
    edit.isNew = true;
    edit.item.structure.KNO() = account;
  } else {
    edit = NewSpecialStructure();
    // Replaces the base number set by NewSpecialStructure with the one asked for.
    edit.item.group = group;
    edit.item.structure.KNO() = account;
    return edit;
  }
  // A direction of 0 counts as debit, and SaveGroupEdit then stores it as 1.
  edit.debit = edit.item.structure.DLF() >= 0;
  edit.ticked = IsTicked(edit);
  return edit;
}

// Also decides which fixed groups LoadGroupEdit may reset to their default structure: those
// without a box.
bool ShowsCheckBox(int group, bool extraBudgetary) {
  return extraBudgetary ? group == 5 : (group >= 0 && group <= 5);
}

std::string CheckBoxCaption(int group) { return group == 2 || group == 3 ? "按支出类别核算" : "按单位核算"; }

// Reads the tick back from the structure, so it must mirror what SaveGroupEdit writes: digit 7 in
// K(2) for groups 2 and 3, anything in K(4) for 0, 1, 4 and 5.
bool IsTicked(const GroupEdit& edit) {
  const int group = edit.item.group;
  if (group == 2 || group == 3)
    return edit.item.structure.K(2) ==
           std::string(1, DimensionPrefixDigit(ClassificationKind::ExpenditureCategory).AsChar());
  return group >= 0 && group <= 5 && !edit.item.structure.K(4).empty();
}

bool SaveGroupEdit(GroupEdit& edit, bool extraBudgetary, CQvDatabase& db) {
  CZwSubt& account = edit.item.structure;
  // The caller's edit is changed in place from here on, even when a later check refuses.
  account.KNO() = TrimChars(account.KNO(), " ");
  if (account.KNO().empty()) return Refuse("应指定一个存在的会计科目！");
  account.DLF() = edit.debit ? 1 : -1;
  ScopedTransaction trans(db);
  if (SqlLong(&db, "Select Count(*) From Subt Where KNO=?", {account.KNO()}) == 0)
    return Refuse("应指定一个存在的会计科目！");
  // If the account gained or lost book records since LoadGroupEdit, the choices offered then no
  // longer hold. A new link has no earlier state to compare.
  if (!edit.isNew && HasBookRecords(account.KNO(), db) != edit.hadBookRecords)
    return Refuse("账簿记录出现了变化，不能修改！");
  const int group = edit.item.group;
  const std::string holder = OtherHolder(account.KNO(), group, edit.isNew, db);
  if (!holder.empty())
    return Refuse(FormatString("会计科目“%s”已用于“%s”，不能重复设置！", account.KNO().c_str(), holder.c_str()).c_str());
  // The check box changes the group's own structure (new links start from it); a group
  // without the box keeps it as it stands.
  const char expenditure = DimensionPrefixDigit(ClassificationKind::ExpenditureCategory).AsChar();
  const char department = DimensionPrefixDigit(ClassificationKind::Department).AsChar();
  const bool box = ShowsCheckBox(group, extraBudgetary);
  if (box && (group == 4 || group == 5)) {
    // Three fields move together: ticked gives "a", "9" in K(4) and, in the extra-budgetary form,
    // "8" in K(1); unticked gives "0" and empties both.
    account.OP() = edit.ticked ? "a" : "0";
    account.K(4) = edit.ticked ? "9" : "";
    account.K(1) = edit.ticked && extraBudgetary ? std::string(1, department) : std::string();
  } else if (box && (group == 0 || group == 1)) {
    account.K(4) = edit.ticked ? "9" : "";
  } else if (box && (group == 2 || group == 3)) {
    account.K(2) = edit.ticked ? std::string(1, expenditure) : std::string();
  } else if (group >= CBudgetAccountItem::kSpecialGroup) {
    // A special structure has no box: it is always kept by unit, and by department too in the
    // extra-budgetary form.
    account.K(1) = extraBudgetary ? std::string(1, department) : std::string();
    account.K(4) = "9";
  }
  // A fixed group's link carries the group's name.
  if (group < CBudgetAccountItem::kSpecialGroup) account.NA() = CBudgetAccountItem::GroupName(group);
  // A false result from either call leaves before the commit.
  const bool saved = edit.isNew ? edit.item.SaveStructure(db) : edit.item.LinkAccount(db);
  if (!saved) return false;
  trans.Commit();
  return true;
}

}  // namespace qvtreasury

/*
 * Reads, checks and rewrites rows of PRG, and keeps the codes stored in PM and in the module
 * tables in step with them. GetWhereClause turns the item's code and a mode into the condition
 * that selecting, deleting and renaming share. InsertChecked, Modify and DeleteChecked are the
 * guarded entries: they test first, then run the plain steps inside a transaction. Selecting loads
 * rows into the object itself, so methods that must keep their own values or their argument's
 * query through a copy.
 */
#include "doubleentry/ck_km.h"

#include <strings.h>

#include "doubleentry/level_lookup.h"
#include "foundation/data_type_check.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"

using qvde::SqlClause;

namespace {

std::string RTrim(const std::string& text) { return TrimTrailingChars(text, " "); }

// A code that is to become part of a Like pattern or a rename must be an item code.
void RequireItemCode(const std::string& code) {
  if (!qvde::IsItemCode(code)) throw CQvDbException("子目代码“" + code + "”不合适！");
}

// Matches no row. An empty clause would mean the opposite, every row of PRG, so a code that fits
// nothing must yield this one.
const SqlClause kNothing{"Where 1<>1", {}};

}  // namespace

std::unique_ptr<CCkKm> CCkKm::CreateObject() const { return std::make_unique<CCkKm>(); }

void CCkKm::Clear() {
  KNO.clear();
  NA.clear();
  UN.clear();
  Path.clear();
}

std::string CCkKm::GetParentCode(const std::string& code) { return qvde::CurrentLevels().ParentCode(code); }

// The code's length alone decides its level: it must equal the full length of one level in its
// group. The parameters follow the order of the question marks, which RenameSubtree relies on when
// it puts its own values in front.
SqlClause CCkKm::GetWhereClause(int mode) const {
  if (mode == 0) return {"Where KNO=?", {KNO}};
  if (KNO.empty()) return mode == 1 ? SqlClause{} : kNothing;
  if (!qvde::IsItemCode(KNO)) return kNothing;
  const qvde::SubAccountLevels& levels = qvde::CurrentLevels();
  const int length = static_cast<int>(KNO.size());
  const int group = qvde::GroupOf(KNO);
  if (mode == 1) {
    if (length == 1) return {"Where KNO LIKE ?", {KNO + "*"}};
    for (int n = 0; n < qvde::kLevelCount; ++n)
      if (length == levels.FullLength(group, n)) return {"Where KNO LIKE ?", {KNO + "*"}};
    return kNothing;
  }
  // Children are told from deeper descendants by length. If a group's full lengths are 3 and 5,
  // "101" looks for codes of length 5 beginning with "101". A code of the last level finds no next
  // length, stays at -1 and gets the clause that matches nothing.
  int childLength = -1;
  if (length == 1) {
    childLength = levels.FullLength(group, 0);
  } else {
    for (int n = 0; n < qvde::kLevelCount - 1; ++n)
      if (length == levels.FullLength(group, n)) {
        childLength = levels.FullLength(group, n + 1);
        break;
      }
  }
  if (childLength < 0) return kNothing;
  return {"Where KNO LIKE ? And KNO<>? And Len(Rtrim(KNO))=?", {KNO + "*", KNO, childLength}};
}

// An item code is searched as a prefix, so uses of its descendants count too. Any other text is
// compared for equality, so that no wildcard in it can widen the search. PM's five columns form
// one query, with the value bound once per column; leaving out "PM" therefore drops all five.
void CCkKm::ListReferences(std::vector<ItemUseQuery>& queries) const {
  const bool pattern = qvde::IsItemCode(KNO);
  const std::string op = pattern ? " Like ?" : "=?";
  const qvdb::SqlValue value = pattern ? KNO + "*" : KNO;
  ItemUseQuery pm{"PM", "PM Where ", {}};
  for (int n = 0; n < 5; ++n) {
    pm.tail += (n ? " Or KNO" : "KNO") + std::to_string(n) + op;
    pm.params.push_back(value);
  }
  queries.push_back(pm);
  for (const qvde::PrgReference& ref : qvde::ListPrgReferences())
    queries.push_back({ref.table, ref.table + " where " + ref.field + op + qvde::ConditionSuffix(ref.condition), {value}});
}

bool CCkKm::IsReferenced(CQvDatabase& db) const { return IsReferencedElsewhere(db, {}); }

bool CCkKm::IsReferencedElsewhere(CQvDatabase& db, const std::vector<std::string>& tables) const {
  std::vector<ItemUseQuery> queries;
  ListReferences(queries);
  for (const ItemUseQuery& q : queries) {
    bool skip = false;
    for (const std::string& t : tables) skip = skip || strcasecmp(t.c_str(), q.table.c_str()) == 0;
    if (!skip && SqlLong(&db, "Select Count(*) From " + q.tail, q.params) > 0) return true;
  }
  return false;
}

// Replaces the front of each stored code and keeps the rest. With old "101" and new "1025", start
// is 4, so a use "10107" keeps "07" and becomes "102507". The fields walked here must match those
// of ListReferences: a use listed there but not here would be counted yet left on the old code.
void CCkKm::ChangeCode(CQvDatabase& db, const CCkKm& oldItem) const {
  RequireItemCode(KNO);
  RequireItemCode(oldItem.KNO);
  const long start = static_cast<long>(oldItem.KNO.size()) + 1;
  const std::string pattern = oldItem.KNO + "*";
  ScopedTransaction trans(db);
  for (int n = 0; n < 5; ++n) {
    const std::string f = "KNO" + std::to_string(n);
    db.Execute("Update PM Set " + f + "=?+Mid(" + f + ",?) Where " + f + " Like ?", {KNO, start, pattern});
  }
  for (const qvde::PrgReference& ref : qvde::ListPrgReferences()) {
    const std::string& f = ref.field;
    db.Execute("Update " + ref.table + " Set " + f + "=?+Mid(" + f + ",?) Where " + f + " Like ?" +
                   qvde::ConditionSuffix(ref.condition),
               {KNO, start, pattern});
  }
  trans.Commit();
}

// The order of the rules is fixed: Validate pairs them with the fields by index, and Modify takes
// rule 0 as the limit for the code's length.
void CCkKm::GetFieldInfo(std::vector<CQvFieldRule>& rules) const {
  const int group = qvde::GroupOf(KNO);
  int width = qvde::kMaxCodeLength;
  if (!KNO.empty() && group >= 0) width = std::min(qvde::kMaxCodeLength, qvde::CurrentLevels().GroupCodeLength(group));
  rules.assign(4, CQvFieldRule());
  rules[0].m_strField = "KNO";
  rules[0].Set("科目代码", "STRING DIGIT", width, 0, 0);
  rules[1].m_strField = "NA";
  rules[1].Set("科目名称", "MDBSTRING", 40, 0, 0);
  rules[2].m_strField = "UN";
  rules[2].Set("数量单位", "MDBSTRING", 10, 0, 1);
  rules[3].m_strField = "Path";
  rules[3].Set("账套路径", "MDBSTRING", 255, 0, 1);
}

bool CCkKm::CheckFieldRule(const CQvFieldRule&) const { return true; }

// Stops at the first value that fails. The checks see a trimmed copy, so a required field of
// spaces counts as empty, while the item's own fields stay as they were.
bool CCkKm::Validate(bool show) const {
  std::vector<CQvFieldRule> rules;
  GetFieldInfo(rules);
  const std::string* values[4] = {&KNO, &NA, &UN, &Path};
  for (std::size_t i = 0; i < rules.size() && i < 4; ++i) {
    CQvFieldRule rule = rules[i];
    rule.m_strValue = RTrim(*values[i]);
    if (rule.m_strValue.empty() && rule.m_bMayBeEmpty == 0) {
      if (show) ShowMessage("“" + rule.m_strLabel + "”不能为空！", MessageIcon::None);
      return false;
    }
    // A width counts GBK bytes; the rule's check also refuses characters GBK lacks.
    if (!CheckDataType(rule.m_strValue, "", 0, rule.m_strType, rule.m_nLimit1, rule.m_nLimit2) ||
        !CheckFieldRule(rule)) {
      if (show) ShowMessage(rule.m_strLabel + " ：“" + rule.m_strValue + "”不合适！", MessageIcon::None);
      return false;
    }
  }
  return true;
}

int CCkKm::Select(CQvDatabase& db, int mode) {
  std::vector<CCkKm> items;
  const int count = SelectList(db, items, mode);
  if (count > 0) {
    // After SelectList this object holds the last row read, so the first one is copied back. With
    // no row found the fields keep their former values.
    const CCkKm first = items.front();
    KNO = first.KNO;
    NA = first.NA;
    UN = first.UN;
    Path = first.Path;
  }
  return count;
}

int CCkKm::SelectList(CQvDatabase& db, std::vector<CCkKm>& items, int mode, const SqlClause& where,
                      const std::string& order) {
  // The clause is built before the loop, which overwrites the code it is made from.
  const SqlClause clause = where.text.empty() ? GetWhereClause(mode) : where;
  QV_Dbset rs(0, 0, 4, &db);
  rs.m_strNames = {"KNO", "NA", "UN", "Path"};
  rs.Open("Select " + GetFieldList() + " From PRG " + clause.text + " " + (order.empty() ? GetOrderClause() : order),
          clause.params);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    KNO = rs.m_strValues[0];
    NA = rs.m_strValues[1];
    UN = rs.m_strValues[2];
    Path = rs.m_strValues[3];
    items.push_back(*this);
  }
  return static_cast<int>(items.size());
}

int CCkKm::Insert(ExecOptions options, CQvDatabase& db) {
  db.Execute("Insert Into PRG(" + GetFieldList() + ") Values(?,?,?,?)", {KNO, NA, UN, Path}, options);
  // The probe reads the row count back without changing this item's fields.
  CCkKm probe(*this);
  return probe.Select(db, 0);
}

// With an empty code, mode 1 gives an empty clause and the statement covers all of PRG.
void CCkKm::DeleteRows(ExecOptions options, int mode, CQvDatabase& db) const {
  const SqlClause where = GetWhereClause(mode);
  db.Execute("Delete From PRG " + where.text, where.params, options);
}

void CCkKm::RenameSubtree(CQvDatabase& db, const CCkKm& oldItem, int mode) const {
  RequireItemCode(KNO);
  RequireItemCode(oldItem.KNO);
  const SqlClause where = oldItem.GetWhereClause(mode);
  // The new code and the cut position come first because their placeholders stand in the Set part,
  // ahead of the clause's own. Mid counts from 1, hence the old length plus one.
  qvdb::SqlParams params{KNO, static_cast<long>(oldItem.KNO.size()) + 1};
  params.insert(params.end(), where.params.begin(), where.params.end());
  db.Execute("Update PRG Set KNO=?+Mid(KNO,?) " + where.text, params);
}

bool CCkKm::InsertChecked(CQvDatabase& db, bool show) {
  if (!Validate(show)) return false;
  ScopedTransaction trans(db);
  const int count = Insert(dbDenyWrite, db);
  if (count != 1) {
    trans.Rollback();
    if (show) ShowMessage(count == 0 ? "插入失败，可能是某些字段不合要求！" : "产生重码，不能插入！", MessageIcon::None);
    return false;
  }
  // A first child takes over every use of its parent: postings booked on the parent
  // while it had no children now belong to the child. A group digit is no item.
  const std::string parentCode = GetParentCode(KNO);
  if (parentCode.size() > 1) {
    CCkKm parent;
    parent.KNO = parentCode;
    const SqlClause children = parent.GetWhereClause(2);
    // The new row is already in the table, so a count of 1 means it is the parent's first child.
    // With more children the parent's uses stay where they are.
    if (SqlLong(&db, "Select Count(*) From PRG " + children.text, children.params) == 1 && parent.Select(db, 0) > 0)
      ChangeCode(db, parent);
  }
  trans.Commit();
  return true;
}

// The row is replaced by deleting and inserting it, also when only its name, unit or path changes.
// A rename carries the subtree and all uses along.
bool CCkKm::Modify(CQvDatabase& db, const CCkKm& oldItem, bool show) {
  if (!Validate(show)) return false;
  CCkKm old(oldItem);
  if (old.Select(db, 0) == 0) {
    if (show) ShowMessage("源对象“" + oldItem.KNO + "”已不存在，不能修改！", MessageIcon::None);
    return false;
  }
  const bool renamed = !IsSameCode(oldItem);
  if (renamed) {
    std::vector<CQvFieldRule> rules;
    GetFieldInfo(rules);
    // The longest code of the subtree grows or shrinks with the item's own. Renaming a 3-character
    // code to 5 characters makes a longest code of 7 into 9, which must stay within the width for
    // the new code's group.
    const int longest = oldItem.GetMaxCodeLength(db);
    if (!qvde::IsItemCode(oldItem.KNO) ||
        longest + static_cast<int>(KNO.size()) - static_cast<int>(oldItem.KNO.size()) > rules[0].m_nLimit1) {
      if (show) ShowMessage("源对象“" + oldItem.KNO + "”修改成“" + KNO + "”后代码超长，不能修改！", MessageIcon::None);
      return false;
    }
  }
  ScopedTransaction trans(db);
  // The old row goes first, so a row the probe then finds under the new code belongs to another
  // item, even when the code is unchanged. It also leaves just the descendants for RenameSubtree.
  oldItem.DeleteRows(dbDenyWrite, 0, db);
  CCkKm probe(*this);
  if (probe.Select(db, 0) > 0) {
    trans.Rollback();
    if (show) ShowMessage("目标代码“" + KNO + "”产生重码，不能修改！", MessageIcon::None);
    return false;
  }
  // The subtree is renamed before the new row exists, so a new code that begins with
  // the old one is not renamed a second time.
  if (renamed) RenameSubtree(db, oldItem, 1);
  const int count = Insert(dbDenyWrite, db);
  if (count != 1) {
    trans.Rollback();
    if (show)
      ShowMessage(count == 0 ? "修改失败，可能是某些字段不合要求！" : "目标代码“" + KNO + "”产生重码，不能修改！",
                  MessageIcon::None);
    return false;
  }
  if (renamed) ChangeCode(db, oldItem);
  trans.Commit();
  return true;
}

// The message is filled in for any used item, including one that can be merged. Merging needs an
// item without children or siblings whose parent is more than a group digit.
ItemDeleteCheck CCkKm::CheckDelete(CQvDatabase& db, std::string& message) const {
  if (!IsReferenced(db)) return ItemDeleteCheck::Free;
  message = "“" + KNO + "”已被引用，不能删除！";
  CCkKm probe(*this);
  if (probe.Select(db, 2) > 0) return ItemDeleteCheck::Refused;
  const std::string parentCode = GetParentCode(KNO);
  if (parentCode.size() <= 1) return ItemDeleteCheck::Refused;
  CCkKm parent;
  parent.KNO = parentCode;
  if (parent.Select(db, 2) >= 2) return ItemDeleteCheck::Refused;
  return ItemDeleteCheck::MergeIntoParent;
}

// Free covers the descendants as well, since the use queries search by prefix; this is what allows
// the whole subtree to be deleted.
bool CCkKm::DeleteChecked(CQvDatabase& db, bool show) {
  std::string message;
  switch (CheckDelete(db, message)) {
    case ItemDeleteCheck::Refused:
      if (show) ShowMessage(message, MessageIcon::None);
      return false;
    case ItemDeleteCheck::Free: {
      // The row itself goes also when its code fits no level (its subtree clause then
      // matches nothing).
      ScopedTransaction trans(db);
      DeleteRows(dbDenyWrite, 0, db);
      DeleteRows(dbDenyWrite, 1, db);
      trans.Commit();
      return true;
    }
    case ItemDeleteCheck::MergeIntoParent:
      break;
  }
  return MergeIntoParent(db, show);
}

bool CCkKm::MergeIntoParent(CQvDatabase& db, bool show) {
  ScopedTransaction trans(db);
  CCkKm child(*this);
  CCkKm parent;
  parent.KNO = GetParentCode(KNO);
  if (child.Select(db, 0) == 0 || parent.Select(db, 0) == 0) {
    trans.Rollback();
    return false;
  }
  // The parent's row must be gone before Modify runs, or its code would be reported as a
  // duplicate.
  parent.DeleteRows(dbDenyWrite, 0, db);
  // The merged row keeps the parent's code and name but takes the child's unit and path. Modify
  // then treats it as a rename of the child, which moves the child's uses back to the parent's
  // code.
  CCkKm merged(parent.KNO, parent.NA, child.UN, child.Path);
  if (!merged.Modify(db, child, show)) {
    // Undoes the parent's deletion too, which lies outside Modify's own transaction.
    trans.Rollback();
    return false;
  }
  trans.Commit();
  return true;
}

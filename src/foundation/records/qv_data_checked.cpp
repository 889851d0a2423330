// The record operations with checks: validation, insert, modify, delete or merge,
// paste and batch change, each reporting its refusals with a fixed message.
#include "foundation/data_type_check.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/records/qv_data.h"
#include "foundation/text_helpers.h"

namespace {

void Tell(bool show, const std::string& text) {
  if (show) ShowMessage(text);
}

// Runs an operation with checks: an engine error has already rolled back what the
// operation began (its transactions end while the error passes) and is told here.
template <class F>
bool ReportingEngineErrors(F&& operation) {
  try {
    return operation();
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("数据库出错，操作没有完成：\n", e);
    return false;
  }
}

std::string Quoted(const std::string& s) { return "“" + s + "”"; }

// True when code lies in the subtree below parent (ASCII letters without regard to
// case, as the engine's Like compares them).
bool IsBelow(const std::string& code, const std::string& parent, const std::string& separator) {
  // "1-2" is below "1" because it starts with "1-"; "10-2" is not. A code equal to the parent or
  // to the bare prefix fails the length test.
  const std::string prefix = parent + separator;
  if (parent.empty() || separator.empty() || code.size() <= prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(code[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

}  // namespace

// A record without references may go with its subtree. A referenced one can go only as the sole
// child of its parent, whose place it then takes: while both "1-1" and "1-2" exist, a referenced
// "1-1" is refused.
int CQvData::CheckDelete(CQvDatabase* db, std::string& message) {
  if (!IsReferenced(db)) return 1;
  CQvTableDesc d = Describe();
  if (d.info.nCodeField < 0) {
    message = "该对象已被引用，不能删除！";
    return 0;
  }
  const std::string code = m_arText[d.info.nCodeField];
  message = Quoted(code) + "已被引用，不能删除！";
  const std::string parent = ParentCode(code);
  auto probe = NewWithValues(*this);
  // Mode 2 on the parent's code counts the parent's direct children, this record included. So 1
  // means it has no siblings and 0 that it is gone itself. The probe takes the loaded row, which
  // leaves this record's values alone.
  probe->m_arText[d.info.nCodeField] = parent;
  int siblings = probe->LoadOrThrow(db, 2, false);
  if (siblings == 0) {
    message = Quoted(code) + "已不存在！";
    return 0;
  }
  if (siblings == 1) {
    if (!parent.empty()) return 2;
    // At the top level there is no parent to merge into: a referenced top-level code
    // cannot be removed this way, whatever its descendants.
    return 0;
  }
  return 0;
}

bool CQvData::IsReferenced(CQvDatabase* db) { return CountReferences(db, {}); }

bool CQvData::CountReferences(CQvDatabase* db, const std::vector<std::string>& skippedTables) {
  std::vector<std::string> queries;
  GetReferenceQueries(queries);
  for (const auto& q : queries) {
    std::string table = CutAtBlank(q);
    bool skip = false;
    for (const auto& s : skippedTables) skip = skip || EqualsNoCase(s, table);
    if (skip) continue;
    // The first table with a matching row settles the answer, and the remaining queries are not
    // run.
    if (SqlLong(db, "Select Count(*) From " + q) > 0) return true;
  }
  return false;
}

bool CQvData::Validate(bool show) {
  CQvTableDesc d = Describe();
  // One rule per field in field order, with the column name filled in so that GetFieldRules can
  // tell which rule belongs to which column.
  std::vector<CQvFieldRule> rules(d.Count());
  for (int i = 0; i < d.Count(); ++i) rules[i].m_strField = d.names[i];
  GetFieldRules(rules);
  // GetFieldRules may change the length of the vector, and the loop below indexes one rule per
  // field.
  rules.resize(d.Count());
  const int nl = d.info.nLongs, nd = d.info.nDoubles;
  for (int i = 0; i < d.Count(); ++i) {
    CQvFieldRule& rule = rules[i];
    std::string value;
    if (i < nl) {
      value = RemoveChars(FormatIntAsNumber(m_arLong[i], 0, 0, 6, false), ",");
    } else if (i < nl + nd) {
      value = RemoveChars(FormatNumber(m_arDouble[i - nl], rule.m_nLimit1, rule.m_nLimit2, 0, false), ",");
    } else {
      // Trailing blanks do not count, so a text of blanks is treated as empty. The record's own
      // text is not trimmed.
      value = TrimTrailingChars(m_arText[i - nl - nd], " ");
      if (value.empty() && !rule.m_bMayBeEmpty) {
        Tell(show, Quoted(rule.m_strLabel) + "不能为空！");
        return false;
      }
    }
    // Set first because CheckFieldRule receives nothing but the rule. It runs once the data type
    // check has passed.
    rule.m_strValue = value;
    if (!CheckDataType(value, "", 0, rule.m_strType, rule.m_nLimit1, rule.m_nLimit2) || !CheckFieldRule(rule)) {
      Tell(show, rule.m_strLabel + " ：" + Quoted(value) + "不合适！");
      return false;
    }
  }
  return true;
}

bool CQvData::InsertChecked(CQvDatabase* db, bool show) {
  return ReportingEngineErrors([&] { return InsertCheckedOrThrow(db, show); });
}

bool CQvData::InsertCheckedOrThrow(CQvDatabase* db, bool show) {
  if (!Validate(show)) return false;
  CQvTableDesc d = Describe();
  ScopedTransaction tx(db);
  // The key is not looked up beforehand. If the table accepts a second row with the same key, the
  // count comes back as 2 and the insert is taken back.
  int n = Insert(dbDenyWrite, db);
  if (n != 1) {
    tx.Rollback();
    Tell(show, n == 0 ? "插入失败，可能是某些字段不合要求！" : "产生重码，不能插入！");
    return false;
  }
  if (d.info.nCodeField >= 0) {
    std::string parent = ParentCode(m_arText[d.info.nCodeField]);
    if (!parent.empty()) {
      auto probe = NewWithValues(*this);
      probe->m_arText[d.info.nCodeField] = parent;
      // A single child is the record just inserted, so the parent had none before. "1-1" as the
      // first child of "1" takes over its references; a later "1-2" finds 2 children and leaves
      // them alone.
      if (probe->LoadOrThrow(db, 2, false) == 1) {
        auto parentRec = NewWithValues(*this);
        parentRec->m_arText[d.info.nCodeField] = parent;
        if (parentRec->LoadOrThrow(db, 0, false) > 0) {
          // Whatever referred to the parent now refers to its first child; done in the
          // same transaction so a failure leaves neither half.
          UpdateReferences(db, *parentRec);
        }
      }
    }
  }
  tx.Commit();
  return true;
}

bool CQvData::Modify(CQvDatabase* db, const CQvData& old, bool show) {
  return ReportingEngineErrors([&] { return ModifyOrThrow(db, old, show); });
}

// Replaces the row instead of updating it: the old row is deleted, the new one inserted, and
// descendants and references follow if the key changed. This record holds the new values, old the
// key of the stored row. The refusals ahead of the transaction have written nothing.
bool CQvData::ModifyOrThrow(CQvDatabase* db, const CQvData& old, bool show) {
  if (!Validate(show)) return false;
  CQvTableDesc d = Describe();
  std::vector<CQvFieldRule> rules(d.Count());
  for (int i = 0; i < d.Count(); ++i) rules[i].m_strField = d.names[i];
  GetFieldRules(rules);
  rules.resize(d.Count());

  const int codeIndex = d.info.nCodeField;
  const std::string oldCode = codeIndex >= 0 ? old.m_arText[codeIndex] : std::string();
  const std::string newCode = codeIndex >= 0 ? m_arText[codeIndex] : std::string();

  auto stored = NewWithValues(old);
  if (stored->LoadOrThrow(db, 0, false) == 0) {
    Tell(show, "源对象" + Quoted(oldCode) + "已不存在，不能修改！");
    return false;
  }
  if (codeIndex >= 0 && IsBelow(newCode, oldCode, d.separator)) {
    // The descendants would follow the record into its own subtree, and the record
    // itself with them.
    Tell(show, "源对象" + Quoted(oldCode) + "不能修改成自己的下级" + Quoted(newCode) + "！");
    return false;
  }
  if (codeIndex >= 0) {
    const CQvFieldRule& codeRule = rules[d.info.nLongs + d.info.nDoubles + codeIndex];
    long longest = stored->GetMaxCodeLength(db);
    // The longest code grows by as much as the record's own. If GetMaxCodeLength gives 7, changing
    // "1-2" to "10-2" makes 7 + 4 - 3 = 8, which a limit of 7 refuses.
    long grown = longest + static_cast<long>(gbk::Length(newCode)) - static_cast<long>(gbk::Length(oldCode));
    if (codeRule.m_nLimit2 < grown) {
      Tell(show, "源对象" + Quoted(oldCode) + "修改成" + Quoted(newCode) + "后代码超长，不能修改！");
      return false;
    }
  }

  ScopedTransaction tx(db);
  auto oldRec = NewWithValues(old);
  // Mode 0 removes the old row alone and leaves its descendants for the Update below. It must
  // happen before the probe, which would otherwise find the record itself when the key is
  // unchanged and report a duplicate.
  oldRec->Delete(dbDenyWrite, 0, db);
  auto probe = NewWithValues(*this);
  if (probe->LoadOrThrow(db, 0, false) > 0) {
    tx.Rollback();
    Tell(show, "目标代码" + Quoted(newCode) + "产生重码，不能修改！");
    return false;
  }
  int n = Insert(dbDenyWrite, db);
  if (n != 1) {
    tx.Rollback();
    Tell(show, n == 0 ? "修改失败，可能是某些字段不合要求！" : "目标代码" + Quoted(newCode) + "产生重码，不能修改！");
    return false;
  }
  if (!SameKey(old)) {
    // Descendants and references follow the new code inside the same transaction, so
    // a failure leaves the tree as it was.
    auto mover = NewWithValues(*this);
    // The old row is gone already, so mode 1 reaches the descendants: with "1-2" changed to "3",
    // "1-2-5" becomes "3-5". A copy does this because Update sets the level in the object it runs
    // on.
    mover->Update(db, old, 1);
    UpdateReferences(db, old);
  }
  tx.Commit();
  return true;
}

bool CQvData::DeleteChecked(CQvDatabase* db, bool show) {
  return ReportingEngineErrors([&] { return DeleteCheckedOrThrow(db, show); });
}

bool CQvData::DeleteCheckedOrThrow(CQvDatabase* db, bool show) {
  std::string message;
  int verdict = CheckDelete(db, message);
  if (verdict == 0) {
    Tell(show, message);
    return false;
  }
  if (verdict == 1) {
    ScopedTransaction tx(db);
    Delete(dbDenyWrite, 1, db);
    tx.Commit();
    return true;
  }
  // Merge into the parent: the record takes the parent's code and name, its
  // descendants move up one level and its references follow.
  CQvTableDesc d = Describe();
  // Reads the full row, since the caller may have filled in no more than the key and the other
  // fields are about to be written under the parent's code.
  if (LoadOrThrow(db, 0, false) == 0) {
    Tell(show, Quoted(m_arText[d.info.nCodeField]) + "已不存在！");
    return false;
  }
  // Keeps the row under its old code: ModifyOrThrow takes it as old, and the record returns to it
  // after a refusal.
  auto copy = NewWithValues(*this);
  const std::string parentCode = ParentCode(m_arText[d.info.nCodeField]);
  auto parent = NewWithValues(*this);
  parent->m_arText[d.info.nCodeField] = parentCode;
  if (parent->LoadOrThrow(db, 0, false) == 0) {
    Tell(show, Quoted(parentCode) + "已不存在！");
    return false;
  }
  ScopedTransaction tx(db);
  // The parent's row must go first, or ModifyOrThrow would find its code taken and refuse. Mode 0
  // leaves the rest of the tree in place.
  parent->Delete(dbDenyWrite, 0, db);
  CopyValues(*copy);
  // Merging "1-1" into "1" stores the record as "1" and turns "1-1-3" into "1-3". Apart from code,
  // name and level, the values stay those of the merged record.
  m_arText[d.info.nCodeField] = parentCode;
  if (d.info.nNameField >= 0) m_arText[d.info.nNameField] = parent->m_arText[d.info.nNameField];
  // show is passed as true, so a refusal of this inner change is told even when the caller asked
  // for silence.
  if (!ModifyOrThrow(db, *copy, true)) {
    tx.Rollback();
    CopyValues(*copy);
    return false;  // the inner change refused: nothing was merged
  }
  tx.Commit();
  return true;
}

bool CQvData::Paste(CQvDatabase* target, CQvDatabase* source, const CQvData& sourceRecord, bool show) {
  return ReportingEngineErrors([&] { return PasteOrThrow(target, source, sourceRecord, show); });
}

bool CQvData::PasteOrThrow(CQvDatabase* target, CQvDatabase* source, const CQvData& sourceRecord, bool show) {
  CQvTableDesc d = Describe();
  // The record and its subtree in one transaction: an engine error part way leaves none
  // of them (a row refused by its checks is told and left out).
  ScopedTransaction tx(target);
  auto src = NewWithValues(sourceRecord);
  const std::string sourceCode = d.info.nCodeField >= 0 ? sourceRecord.m_arText[d.info.nCodeField] : std::string();
  std::vector<CQvData> subtree;
  // The subtree is read completely before the first insert, so pasting within one tree does not
  // pick up rows that were just pasted.
  LoadResult read = src->TryQuery(source, subtree, 1);
  if (read.Failed()) throw read.Error();
  if (read.rows == 0) {
    ShowMessage("源对象" + Quoted(sourceCode) + "已不存在，不能粘贴！");
    return false;
  }
  const CQvData& stored = subtree.front();

  auto existing = NewWithValues(*this);
  if (existing->LoadOrThrow(target, 0, false) == 0) {
    // The target key is free: the record keeps its own key and takes the remaining fields from the
    // source.
    CopyFlaggedFields(stored, d.keyFlags, 0);
  } else if (target->GetName() == source->GetName() && SameKey(stored)) {
    CopyFlaggedFields(stored, d.keyFlags, 0);
    if (d.info.nCodeField >= 0) {
      auto parent = NewWithValues(*this);
      parent->m_arText[d.info.nCodeField] = ParentCode(m_arText[d.info.nCodeField]);
      m_arText[d.info.nCodeField] = parent->GetNextCode(target);
    }
    if (d.info.nNameField >= 0) {
      std::string& name = m_arText[d.info.nNameField];
      const std::string prefix = "复件：";
      // A name that starts with the prefix already is left alone, so a copy of a copy does not get
      // it twice.
      if (name.compare(0, prefix.size(), prefix) != 0) name = prefix + name;
    }
  } else {
    Tell(show, "目标对象" + Quoted(d.info.nCodeField >= 0 ? m_arText[d.info.nCodeField] : std::string()) +
                   "已存在，不能覆盖！");
    return false;
  }
  if (!InsertCheckedOrThrow(target, show)) return false;

  if (d.info.nCodeField >= 0) {
    const std::string newCode = m_arText[d.info.nCodeField];
    for (std::size_t i = 1; i < subtree.size(); ++i) {
      auto child = NewWithValues(*this);
      child->CopyFlaggedFields(subtree[i], d.keyFlags, 0);
      const std::string& code = subtree[i].m_arText[d.info.nCodeField];
      // The source code at the front is exchanged for the new one: with source "1-2" and new code
      // "5", "1-2-3" gives "5" + "-3". The min keeps substr in range when a code is shorter than
      // the source code.
      child->m_arText[d.info.nCodeField] = newCode + code.substr(std::min(code.size(), sourceCode.size()));
      child->InsertCheckedOrThrow(target, show);
    }
  }
  tx.Commit();
  return true;
}

namespace {
// Reads the rows again by key and drops those no longer stored. proto supplies the class, since a
// plain CQvData has no table name of its own. The new list is swapped in at the end, so an error
// part way leaves selection unchanged.
void ReloadSelection(CQvDatabase* db, std::vector<CQvData>& selection, const CQvData& proto) {
  std::vector<CQvData> kept;
  for (const auto& r : selection) {
    auto rec = proto.CreateNew();
    rec->InitFieldCounts();
    rec->CopyValues(r);
    LoadResult read = rec->TryLoad(db, 0, false);
    if (read.Failed()) throw read.Error();
    if (read.Found()) kept.push_back(CQvData(*rec));
  }
  selection.swap(kept);
}
}  // namespace

// Marks with 1 in mask the fields in which the selected rows agree and puts the first row into
// values, so a value is common to the rows just where its mask is 1. An empty selection gives both
// back cleared.
void CQvData::GetCommonValues(CQvDatabase* db, CQvData& mask, CQvData& values, std::vector<CQvData>& selection) {
  // An engine error leaves the selection as it was and the mask and values untouched.
  if (!ReportingEngineErrors([&] {
        ReloadSelection(db, selection, *this);
        return true;
      }))
    return;
  // Copied for the array sizes and then reset, so this record's arrays must have been sized before
  // the call.
  mask.CopyValues(*this);
  mask.Clear();
  values.CopyValues(*this);
  values.Clear();
  if (selection.empty()) return;
  const CQvData& first = selection.front();
  values.CopyValues(first);
  for (std::size_t i = 0; i < mask.m_arLong.size(); ++i) {
    bool same = true;
    for (const auto& r : selection) same = same && r.m_arLong[i] == first.m_arLong[i];
    mask.m_arLong[i] = same ? 1 : 0;
  }
  for (std::size_t i = 0; i < mask.m_arDouble.size(); ++i) {
    bool same = true;
    for (const auto& r : selection) {
      // Compared with the first row within 1e-6: 2.5 and 2.5000005 agree, 2.5 and 2.50001 do not.
      double diff = r.m_arDouble[i] - first.m_arDouble[i];
      same = same && diff <= 1e-6 && diff >= -1e-6;
    }
    mask.m_arDouble[i] = same ? 1.0 : 0.0;
  }
  for (std::size_t i = 0; i < mask.m_arText.size(); ++i) {
    bool same = true;
    for (const auto& r : selection) same = same && r.m_arText[i] == first.m_arText[i];
    mask.m_arText[i] = same ? "1" : "0";
  }
}

void CQvData::ModifySelection(CQvDatabase* db, const CQvData& mask, const CQvData& values,
                              std::vector<CQvData>& selection) {
  // Each record is changed by itself (a refusal is told and the next one follows); an
  // engine error stops the batch and takes back every change of it.
  (void)ReportingEngineErrors([&] {
    ModifySelectionOrThrow(db, mask, values, selection);
    return true;
  });
}

void CQvData::ModifySelectionOrThrow(CQvDatabase* db, const CQvData& mask, const CQvData& values,
                                     std::vector<CQvData>& selection) {
  ScopedTransaction tx(db);
  // Read inside the transaction, so that r is the stored row when ModifyOrThrow receives it as
  // old. Rows deleted in the meantime drop out of the batch.
  ReloadSelection(db, selection, *this);
  for (const auto& r : selection) {
    auto rec = NewWithValues(r);
    // A fresh copy per row, because AdjustBatchMask may change it and the next row must start from
    // the caller's mask.
    CQvData m(mask);
    rec->AdjustBatchMask(db, m, values);
    // Mask 1 takes the new value, otherwise the row keeps its own. values must be as long as these
    // arrays, as the loops test the lengths of rec and m.
    for (std::size_t i = 0; i < rec->m_arLong.size() && i < m.m_arLong.size(); ++i)
      if (m.m_arLong[i] == 1) rec->m_arLong[i] = values.m_arLong[i];
    for (std::size_t i = 0; i < rec->m_arDouble.size() && i < m.m_arDouble.size(); ++i) {
      double diff = m.m_arDouble[i] - 1.0;
      // The mask of a double is itself a double and counts as 1 from about 0.9999 to 1.0001.
      if (diff <= 0.0001 && diff >= -0.0001) rec->m_arDouble[i] = values.m_arDouble[i];
    }
    for (std::size_t i = 0; i < rec->m_arText.size() && i < m.m_arText.size(); ++i)
      if (m.m_arText[i] == "1") rec->m_arText[i] = values.m_arText[i];
    // selection is not refreshed afterwards: it still holds the rows as they were before the
    // change.
    rec->ModifyOrThrow(db, r, true);
  }
  tx.Commit();
}

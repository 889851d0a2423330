// Changing a level's code length and pasting items with their subtrees.

#include <strings.h>

#include "doubleentry/ck_km.h"
#include "doubleentry/level_lookup.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"

namespace {

// One statement of a level change, run on a table and field with its extra condition.
void RunOnAllUses(CQvDatabase& db, const std::string& statement, const qvdb::SqlParams& params) {
  // Replaces the placeholders in a single pass over the statement, so a field name such as KNO3
  // that has just been put in is not scanned again. The number of question marks stays the same,
  // which lets one parameter list serve every table. The suffix lands at the very end and so
  // extends the where clause.
  auto run = [&](const std::string& table, const std::string& field, const std::string& suffix) {
    std::string sql;
    for (std::size_t i = 0; i < statement.size();) {
      if (statement.compare(i, 3, "PRG") == 0) {
        sql += table;
        i += 3;
      } else if (statement.compare(i, 3, "KNO") == 0) {
        sql += field;
        i += 3;
      } else {
        sql += statement[i++];
      }
    }
    db.Execute(sql + suffix, params);
  };
  // Codes are stored as text in all these places. Changing PRG alone would leave postings and
  // other references holding codes that no longer exist there.
  run("PRG", "KNO", "");
  for (int n = 0; n < 5; ++n) run("PM", "KNO" + std::to_string(n), "");
  for (const qvde::PrgReference& ref : qvde::ListPrgReferences())
    run(ref.table, ref.field, qvde::ConditionSuffix(ref.condition));
}

// Zero counts as one digit, and 1204 gives 4.
int DigitCount(long value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

// Rewrites the stored codes but does not change the level table itself. Equal lengths succeed at
// once, before group and level are checked. A prefix narrows the change to that item's subtree,
// which is how PasteOne adapts a moved branch to its new place.
bool CCkKm::ChangeLevelLength(CQvDatabase& db, int group, int level, int oldLength, int newLength,
                              const std::string& prefix) {
  if (oldLength < 0 || newLength < 0) return false;
  if (oldLength == newLength) return true;
  if (group < 0 || group >= qvde::kGroupCount || level < 0 || level >= qvde::kLevelCount) return false;
  if (!prefix.empty() && !qvde::IsItemCode(prefix)) return false;
  const qvde::SubAccountLevels& levels = qvde::CurrentLevels();
  // The level table counts lengths without the group digit, hence the limit of one less than the
  // maximum code length.
  if (levels.CodeLength(group, qvde::kLevelCount - 1) + newLength - oldLength > qvde::kMaxCodeLength - 1) {
    ShowMessage("代码长度超界！", MessageIcon::Error);
    return false;
  }
  const std::string groupPattern = std::to_string(group) + "*";
  // Statements are written for PRG.KNO; RunOnAllUses puts each table and field in.
  // The prefix filter names the field only through the placeholder text.
  const std::string filter = prefix.empty() ? "" : " And KNO Like ?";
  // Number of characters ahead of this level: the group digit plus all higher levels. If the level
  // above ends after two digits, start is 3 and this level begins at position 4.
  const long start = level == 0 ? 1 : 1 + levels.CodeLength(group, level - 1);
  ScopedTransaction trans(db);
  if (newLength < oldLength) {
    // Every code the change touches must keep its number at this level: the largest
    // number used at this level (also by deeper codes) must fit the new length.
    qvdb::SqlParams params{start + 1, static_cast<long>(oldLength), groupPattern,
                           static_cast<long>(levels.FullLength(group, level))};
    if (!prefix.empty()) params.emplace_back(prefix + "*");
    // The maximum is taken as text and then converted. That works because Mid cuts the same number
    // of digits from each code, so text order and number order agree.
    const long largest = SqlLong(&db,
                                 "Select iif(Count(*)>0,val(Max(Mid(KNO,?,?))),-1) From PRG "
                                 "Where KNO Like ? And Len(RTrim(KNO))>=?" + filter,
                                 params);
    // The query gives -1 when no code reaches this level; there is nothing to rewrite, and the
    // change counts as done.
    if (largest < 0) {
      trans.Rollback();
      return true;
    }
    // A largest number of 12 needs two digits, so going from 3 to 1 is refused. Length 0 is
    // refused as well, since codes in use would lose their number at this level.
    if (newLength == 0 || newLength < DigitCount(largest)) {
      trans.Rollback();
      ShowMessage("本级代码长度过小！", MessageIcon::Error);
      return false;
    }
    // Keeps the first start characters and skips the surplus leading digits. With start 3, going
    // from 3 to 2 digits resumes at position 5: "901012" becomes "90112".
    qvdb::SqlParams update{start, start + 1 + oldLength - newLength, groupPattern, start};
    if (!prefix.empty()) update.emplace_back(prefix + "*");
    RunOnAllUses(db, "Update PRG Set KNO=Left(KNO,?)+Mid(KNO,?) Where KNO Like ? And Len(RTrim(KNO))>?" + filter,
                 update);
  } else {
    // Puts zeros in front of this level's digits: with start 3, going from 2 to 3 digits turns
    // "90112" into "901012". Codes no longer than start belong to higher levels and stay as they
    // are. The parameters follow the order of the question marks.
    qvdb::SqlParams update{start, std::string(static_cast<std::size_t>(newLength - oldLength), '0'), start + 1,
                           groupPattern, start};
    if (!prefix.empty()) update.emplace_back(prefix + "*");
    RunOnAllUses(db,
                 "Update PRG Set KNO=Left(KNO,?)+?+Mid(KNO,?) Where KNO Like ? And Len(Rtrim(KNO))>?" + filter,
                 update);
  }
  trans.Commit();
  return true;
}

// PasteOne overwrites the code it is given before the whole branch is done, so it works on a copy
// here. The caller sees the new code, without its group digit, only after the commit.
bool CCkKm::PasteItem(bool move, CQvDatabase& targetDb, CQvDatabase& sourceDb, const std::string& targetParent,
                      std::string& sourceCode) {
  std::string code = sourceCode;
  ScopedTransaction trans(targetDb);
  if (!PasteOne(move, targetDb, sourceDb, targetParent, code)) {
    trans.Rollback();
    return false;
  }
  trans.Commit();
  sourceCode = code;
  return true;
}

bool CCkKm::PasteOne(bool move, CQvDatabase& targetDb, CQvDatabase& sourceDb, const std::string& targetParent,
                     std::string& sourceCode) {
  // Copied by value because sourceCode is overwritten with the new code before the children of c
  // are looked up.
  const std::string c = sourceCode;
  const std::string& p = targetParent;
  if (!qvde::IsItemCode(c) || !qvde::IsItemCode(p)) return false;
  const bool sameFile = &targetDb == &sourceDb || strcasecmp(targetDb.GetName().c_str(), sourceDb.GetName().c_str()) == 0;
  // An item is never pasted into its own subtree, and moves stay within one file.
  if (sameFile && p.starts_with(c)) return false;
  if (move && !sameFile) return false;
  const qvde::SubAccountLevels& levels = qvde::CurrentLevels();

  // Length of the nearest existing ancestor. All matches are prefixes of c, so the greatest in
  // text order is also the longest; without a match only the group digit counts. For 90102 under
  // 901 the result is 3, and the item's own number is "02".
  const long ancestor = SqlLong(&sourceDb,
                                "Select iif(Count(*)>0,Len(Rtrim(Max(KNO))),1) From PRG "
                                "Where KNO<>? And ? Like RTrim(KNO)+'*'",
                                {c, c});
  // Length of the first code below c. A parent sorts before its descendants, so this gives the
  // length used to pick the direct children later; 0 means there are none.
  const long shortest = SqlLong(&sourceDb,
                                "Select iif(Count(*)>0,Len(Rtrim(Min(KNO))),0) From PRG Where KNO<>? And KNO Like ?",
                                {c, c + "*"});
  const int targetLevel = levels.CodeLevel(p) + 1;
  if (targetLevel < 0 || targetLevel >= qvde::kLevelCount) return false;
  const int targetGroup = qvde::GroupOf(p);
  if (ancestor < 1 || static_cast<std::size_t>(ancestor) >= c.size()) return false;
  std::string own = c.substr(static_cast<std::size_t>(ancestor));
  const int width = levels.Length(targetGroup, targetLevel);
  // The number is rewritten for the width of the target level, which may differ from the source's.
  // If the level has no width or the conversion fails, the paste ends.
  if (width <= 0 || !ReformatIntText(own, width, true)) return false;

  std::unique_ptr<CCkKm> source = CreateObject();
  source->KNO = c;
  if (source->Select(sourceDb, 0) == 0) return false;

  std::unique_ptr<CCkKm> target = CreateObject();
  target->KNO = p + own;
  target->NA = source->NA;
  target->UN = source->UN;
  target->Path = source->Path;
  CCkKm holder;
  holder.KNO = target->KNO;
  // A code already taken ends a paste from another file. Within one file the copy takes the
  // parent's next free number instead, and its name is marked as a copy, once only even when a
  // copy is copied again.
  if (holder.Select(targetDb, 0) > 0) {
    if (!sameFile) return false;
    CCkKm parent;
    parent.KNO = p;
    target->KNO = parent.NextChildCode(targetDb);
    // NextChildCode returns the parent's code unchanged when it cannot number a child, and the
    // length test catches that.
    if (target->KNO.size() <= p.size()) return false;
    static const std::string kCopy = "复件：";
    if (!target->NA.starts_with(kCopy)) target->NA = kCopy + target->NA;
  }

  if (move) {
    const int sourceGroup = qvde::GroupOf(c);
    const int sourceLevel = levels.CodeLevel(c);
    if (sourceLevel < 0) return false;
    // Goes from the deepest level upwards because ChangeLevelLength finds each position from the
    // unchanged level table. Altering a higher level first would shift the digits of the lower
    // ones away from those positions. Moving from level 1 to level 0, for instance, gives level 2
    // the width of the target's level 1.
    for (int i = qvde::kLevelCount - 1; i > sourceLevel; --i) {
      const int to = i + (targetLevel - sourceLevel);
      if (to >= qvde::kLevelCount) continue;
      if (!ChangeLevelLength(targetDb, sourceGroup, i, levels.Length(sourceGroup, i), levels.Length(targetGroup, to),
                             c))
        return false;
    }
    if (!target->Modify(targetDb, *source, false)) return false;
    sourceCode = target->KNO.substr(1);
    return true;
  }

  // The parent goes in first, since its final code is the target under which the children are
  // pasted.
  if (!target->InsertChecked(targetDb, false)) return false;
  const std::string newCode = target->KNO;
  sourceCode = newCode.substr(1);
  if (shortest > 0) {
    std::vector<CCkKm> children;
    CCkKm reader;
    reader.SelectList(sourceDb, children, 1,
                      {"Where KNO Like ? And Len(Rtrim(KNO))=?", {c + "*", static_cast<long>(shortest)}});
    // Each child repeats the whole process for its own subtree, always as a copy because moves
    // have returned above. It gets its own string, as PasteOne overwrites the code passed in. One
    // failure ends the whole branch, and PasteItem then rolls back.
    for (const CCkKm& child : children) {
      std::string childCode = child.KNO;
      if (!PasteOne(false, targetDb, sourceDb, newCode, childCode)) return false;
    }
  }
  return true;
}

#pragma once
// One sub-account item (子目) of table PRG: a code of the hierarchical scheme of
// sub_account_levels.h, a name, the unit of quantity and the folder of a unit's own year
// file. Every module that shows or uses items works through this class; it keeps every
// use of a code (PM.KNO0 to KNO4 and every table a module lists for the kind "PRG") in
// step when a code changes.
//
// Conventions: values reach SQL bound; a Like pattern is built only from a code that
// qvde::IsItemCode accepts (a clause for any other code matches nothing). Every
// operation that writes more than one statement is one transaction (a savepoint inside
// the caller's): it changes everything or nothing. Engine errors raise CQvDbException
// (after that rollback); they are never read as "not found". Messages are shown only
// when an operation is asked to show them.

#include <memory>
#include <string>
#include <vector>

#include "doubleentry/prg_references.h"
#include "foundation/db/exec_options.h"
#include "foundation/records/qv_field_rule.h"

class CQvDatabase;

/// What CCkKm::CheckDelete found.
enum class ItemDeleteCheck {
  Refused = 0,          ///< used, and cannot be merged: the message says why
  Free = 1,             ///< nothing uses the item or its subtree: both may be deleted
  MergeIntoParent = 2,  ///< a used, childless only child of a real parent
};

/// One query that counts uses of an item's code: the text after "Select Count(*) From ",
/// its values, and the table it reads.
struct ItemUseQuery {
  std::string table;
  std::string tail;
  qvdb::SqlParams params;
};

class CCkKm {
 public:
  std::string KNO;   ///< code, group digit first
  std::string NA;    ///< name
  std::string UN;    ///< unit of quantity
  std::string Path;  ///< folder of a unit's own year file (or a module's own use)

  CCkKm() = default;
  CCkKm(std::string code, std::string name, std::string unit = {}, std::string path = {})
      : KNO(std::move(code)), NA(std::move(name)), UN(std::move(unit)), Path(std::move(path)) {}
  CCkKm(const CCkKm&) = default;
  CCkKm& operator=(const CCkKm&) = default;
  virtual ~CCkKm() = default;

  /// A new, empty item of this object's own class (a derived item keeps its overrides).
  [[nodiscard]] virtual std::unique_ptr<CCkKm> CreateObject() const;
  /// Empties the four fields.
  virtual void Clear();
  /// Appends the queries that count uses of this code: PM's five dimensions first, then
  /// every "PRG" reference of every module in registration order.
  virtual void ListReferences(std::vector<ItemUseQuery>& queries) const;
  /// Moves every use of the old item's code to this item's code, keeping what follows
  /// the old code: PM.KNO0 to KNO4, then every "PRG" reference. PRG is not touched. One
  /// transaction. Raises CQvDbException when either code is not an item code.
  virtual void ChangeCode(CQvDatabase& db, const CCkKm& oldItem) const;
  /// The four field rules: KNO "STRING DIGIT" as wide as the group's longest code (16
  /// for an empty code), NA "MDBSTRING" 40 required, UN "MDBSTRING" 10, Path
  /// "MDBSTRING" 255 (the column's width).
  virtual void GetFieldInfo(std::vector<CQvFieldRule>& rules) const;
  /// Free when nothing uses the item; otherwise message = "“<code>”已被引用，不能删除！" and
  /// MergeIntoParent for a childless only child of a parent longer than one character,
  /// Refused for everything else.
  [[nodiscard]] virtual ItemDeleteCheck CheckDelete(CQvDatabase& db, std::string& message) const;
  [[nodiscard]] virtual bool IsSameCode(const CCkKm& other) const { return KNO == other.KNO; }
  /// An extra test of one rule during Validate. Base: true.
  [[nodiscard]] virtual bool CheckFieldRule(const CQvFieldRule& rule) const;
  /// Mode 0 this code; mode 1 the code and its subtree (every item for an empty code);
  /// mode 2 the direct children (the first-level items for a group digit). A code that
  /// fits no level (or is no item code) gives "Where 1<>1" in modes 1 and 2.
  [[nodiscard]] virtual qvde::SqlClause GetWhereClause(int mode) const;
  [[nodiscard]] virtual std::string GetOrderClause() const { return "Order By KNO"; }
  /// True as soon as one query of ListReferences counts a row.
  [[nodiscard]] virtual bool IsReferenced(CQvDatabase& db) const;
  /// The same, leaving out the queries on the named tables (case-insensitive).
  [[nodiscard]] virtual bool IsReferencedElsewhere(CQvDatabase& db, const std::vector<std::string>& tables) const;

  [[nodiscard]] static std::string GetFieldList() { return "KNO,NA,UN,Path"; }
  /// The parent's code: empty for one character or less, the group digit for a level-0
  /// code, the code cut to the level above; empty when no level fits.
  [[nodiscard]] static std::string GetParentCode(const std::string& code);

  /// The rows of the mode, in code order; the first is copied into this item. Returns
  /// the row count.
  int Select(CQvDatabase& db, int mode);
  /// Appends the rows (the mode's clause unless `where` has text; GetOrderClause unless
  /// `order` has text) to `items`, each also copied into this item. Returns items' size.
  int SelectList(CQvDatabase& db, std::vector<CCkKm>& items, int mode, const qvde::SqlClause& where = {},
                 const std::string& order = {});
  /// Inserts the row with the options (1: a refused row is skipped), then returns the
  /// number of rows with this code (Select mode 0).
  int Insert(ExecOptions options, CQvDatabase& db);
  /// Validate, then in one transaction the row and, for a first child of a parent, every
  /// use of the parent's code moved to this code. Messages "插入失败，可能是某些字段不合要求！"
  /// and "产生重码，不能插入！" when show.
  [[nodiscard]] bool InsertChecked(CQvDatabase& db, bool show);
  /// This item holds the new values of oldItem: Validate, the old row must exist, the
  /// subtree must fit after the rename; then in one transaction the row replaced, its
  /// subtree renamed and every use of the old code moved.
  [[nodiscard]] bool Modify(CQvDatabase& db, const CCkKm& oldItem, bool show);
  /// Deletes an unused item with its subtree, or merges a used only child into its
  /// parent (one transaction); a refusal shows its message when show.
  [[nodiscard]] bool DeleteChecked(CQvDatabase& db, bool show);
  /// "Delete From PRG" with the mode's clause and the options.
  void DeleteRows(ExecOptions options, int mode, CQvDatabase& db) const;
  /// The items under the old code (the old item's mode clause) take this code in its
  /// place. Raises when either code is not an item code.
  void RenameSubtree(CQvDatabase& db, const CCkKm& oldItem, int mode) const;
  /// KNO, NA, UN, Path in order, each right-trimmed: a required field must not be empty
  /// ("“<caption>”不能为空！"), every value must pass its rule ("<caption> ：“<value>”不合适！").
  [[nodiscard]] bool Validate(bool show) const;

  // ---- restructuring and lookups (ck_km_restructure.cpp, ck_km_lookups.cpp) ----------

  /// Rewrites the codes of one level of a group (those under `prefix` when it is not
  /// empty) from the old to the new length in PRG, PM and every "PRG" reference, as one
  /// transaction. "代码长度超界！" when the group's longest code would pass 16,
  /// "本级代码长度过小！" when a used number no longer fits; false for a negative length.
  /// Does not write the level table (CCkType::ChangeLevelLengthStored does).
  [[nodiscard]] static bool ChangeLevelLength(CQvDatabase& db, int group, int level, int oldLength, int newLength,
                                              const std::string& prefix);
  /// Copies (move false) or moves the source item with its subtree under the target
  /// parent; on success sourceCode becomes the new code without its group digit. Each
  /// pasted item is one transaction with its subtree's moves. No messages.
  [[nodiscard]] bool PasteItem(bool move, CQvDatabase& targetDb, CQvDatabase& sourceDb,
                               const std::string& targetParent, std::string& sourceCode);
  /// This code followed by the next free number of the level below; the own code at the
  /// lowest level or when no level fits; empty for an empty code.
  [[nodiscard]] std::string NextChildCode(CQvDatabase& db) const;
  /// The longest code in this item's subtree (its own length when there is none).
  [[nodiscard]] int GetMaxCodeLength(CQvDatabase& db) const;
  /// Items under this code down to the level, in code order, without the item itself
  /// (unless it is a group digit). Nothing for an empty code.
  int SelectSubtree(CQvDatabase& db, std::vector<CCkKm>& items, int level);
  /// 0 no lowest-level item in the group, 1 exactly one (copied into this item), 2 more.
  int FindGroupLeaf(int group, CQvDatabase& db);
  /// The lowest-level items of the code's subtree, in code order.
  int SelectLeafItems(const std::string& code, std::vector<CCkKm>& items, CQvDatabase& db);
  /// The names of the item and its ancestors joined by "/"; returns the subtree's row
  /// count (0 and an empty text when there is none).
  int GetFullName(CQvDatabase& db, std::string& text, std::vector<std::string>& codes,
                  std::vector<std::string>& names);
  /// Opening amounts and quantities of one account in dimension n, per direct child.
  int SumOpeningBalances(const std::string& account, const std::vector<std::string>& dimensionCodes, int n,
                         CQvDatabase& db, std::vector<CCkKm>& children, std::vector<double>& amounts,
                         std::vector<double>& quantities, bool& quantityFlag);
  /// One bbInfo7 row per item under the code (sub-number path "<parent path>\<number>"),
  /// deeper units under theirs, paths of at most 15 characters; one transaction.
  static void InsertUnitSubReports(CQvDatabase& db, int reportNumber, const std::string& path,
                                   const std::string& code);
  /// The group's accounting method (9011 CsVal) and name; group 9 without a row "单位".
  static void LoadGroupInfo(int group, int& method, std::string& name, CQvDatabase& db);

 private:
  bool MergeIntoParent(CQvDatabase& db, bool show);
  bool PasteOne(bool move, CQvDatabase& targetDb, CQvDatabase& sourceDb, const std::string& targetParent,
                std::string& sourceCode);
};

namespace qvde {

/// True when the code begins with "9" and PRG holds exactly it and nothing under it.
[[nodiscard]] bool IsLeafUnitItem(const std::string& code, CQvDatabase& db);
/// True when the code is an item code, PRG holds exactly it and no other code begins
/// with it: the only codes a posting may carry, in an opening balance as in a voucher's
/// attached table (a group of items is refused).
[[nodiscard]] bool IsLowestLevelItem(const std::string& code, CQvDatabase& db);
/// Replaces the group's 9011 row (name, method) in one transaction.
void SaveSubAccountGroup(int group, int method, const std::string& name, CQvDatabase& db);

}  // namespace qvde

namespace qvde {

/// The entries of the group combo: the ten group captions in group order.
[[nodiscard]] std::vector<std::string> GroupComboEntries(CQvDatabase& db);
/// The entries of the five dimension combos: dimensions 1 to 4 offer groups 0 to 8,
/// dimension 5 only group 9 (the unit dimension).
[[nodiscard]] std::vector<std::vector<std::string>> DimensionComboEntries(CQvDatabase& db);

}  // namespace qvde

#pragma once
// Multi-dimensional account structures without their windows: the list of the dialog
// "设置子目结构" (952), the removal of a structure, and the assign dialog (953) that makes
// an account multi-dimensional or changes its structure, with the account that takes
// its postings in the summary ledger set (SysCsTab 9138).

#include <array>
#include <string>
#include <vector>

#include "accounting/zw_subt.h"

class CQvDatabase;

namespace qvde {

/// One row of the structure list: code, name, structure text, "借"/"贷".
struct StructureRow {
  std::string code;
  std::string name;
  std::string structure;
  std::string direction;
};

/// Every multi-dimensional account in code order.
[[nodiscard]] std::vector<StructureRow> ListStructures(CQvDatabase& db);
/// The structure text: the captions of the used dimensions' groups in dimension order,
/// joined by "、" ("3一般预算支出、8业务部门、9单位"); a free dimension adds nothing.
[[nodiscard]] std::string StructureText(const CZwSubt& account, const std::vector<std::string>& captions);
/// Ends the account's multi-dimensional mode and removes its 9138 row, in one
/// transaction; false (after the refusal's message) while PM holds its lines.
[[nodiscard]] bool DeleteStructure(const std::string& code, CQvDatabase& db);

/// Fields the assign logic names for the focus (dimension fields add the dimension 0-4).
enum class AssignField { None, Account, Position, Group };

class SubAccountAssignLogic {
 public:
  SubAccountAssignLogic(CQvDatabase& db, bool isNew, const std::string& accountCode);

  /// Loads the account (a modification) and sets the fields' starting values.
  void Start();

  // ---- the fields -------------------------------------------------------------------
  std::string accountCode;
  std::string summaryAccount;
  bool credit = false;
  std::array<std::string, 5> positions{"1", "2", "3", "4", "5"};
  /// Combo index per dimension: 0 free, else group + 1 (dimension 5: 1 = group 9).
  std::array<int, 5> groupIndex{};

  [[nodiscard]] bool IsNew() const { return isNew_; }
  [[nodiscard]] CQvDatabase& Database() const { return db_; }
  [[nodiscard]] std::string Caption() const {
    return isNew_ ? "将某一会计科目指定成多维子目核算..." : "修改子目结构...";
  }
  /// The account named by accountCode ("" when none).
  [[nodiscard]] std::string AccountName() const;
  [[nodiscard]] bool HadPostings() const { return hadPostings_; }
  [[nodiscard]] bool PositionEditable(int dimension) const { return dimension < 4 && !isNew_ && hadPostings_; }
  [[nodiscard]] bool GroupEditable() const { return isNew_ || !hadPostings_; }

  /// OK: the checks, then in one immediate transaction the posting recount, the
  /// structure, the 9138 row and the reorder of PM. False keeps the dialog open.
  [[nodiscard]] bool Save();
  [[nodiscard]] AssignField FocusField() const { return focus_; }
  [[nodiscard]] int FocusDimension() const { return focusDimension_; }
  /// After Save: the account as written.
  [[nodiscard]] const CZwSubt& Account() const { return account_; }

 private:
  bool Refuse(const std::string& text, AssignField field, int dimension = 0);

  CQvDatabase& db_;
  bool isNew_;
  CZwSubt account_{CZwSubt::kAccounts};
  CZwSubt asRead_{CZwSubt::kAccounts};
  bool hadPostings_ = false;
  AssignField focus_ = AssignField::None;
  int focusDimension_ = 0;
};

}  // namespace qvde

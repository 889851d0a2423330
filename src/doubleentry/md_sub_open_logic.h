#pragma once
// The dialog "打开" (959) without its window: a multi-dimensional account and the codes
// of its dimensions. Two variants: the opening-balance wizard (the chosen dimension is
// the one whose balances are then typed in the sub-account table) and the open dialog of
// a sub-account ledger (months and ledger options).

#include <array>
#include <string>
#include <vector>

#include "accounting/zw_subt.h"
#include "doubleentry/ck_km.h"

class CQvDatabase;

namespace qvde {

/// Fields the dialog names for the focus: the account, a dimension's code (0-4), the
/// column-mode combo, the start and end months.
enum class OpenField { None, Account, Code, ColumnMode, StartMonth, EndMonth };

class MdSubOpenLogic {
 public:
  MdSubOpenLogic(CQvDatabase& db, bool ledgerMode);
  virtual ~MdSubOpenLogic() = default;

  // ---- the fields ----------------------------------------------------------------
  std::string accountCode;
  std::array<std::string, 5> codeTexts;  ///< codes without the group digit
  int chosenDimension = -1;              ///< the column mode's dimension; -1 none
  bool multiColumn = false;
  int startMonth = -1;  ///< combo index 0-11; -1 none chosen
  int endMonth = -1;

  /// The account edited or picked: loads it as a multi-dimensional account (an empty
  /// record when it is none), empties the dimensions it does not use or that may not be
  /// edited, and fills the labels and the column-mode entries.
  void RefreshAccount();
  /// The column-mode entry chosen (index into ColumnEntries, -1 none).
  void ChooseColumn(int index);
  /// Whether a dimension's code can be edited in this variant.
  [[nodiscard]] virtual bool IsDimensionEditable(int dimension) const { (void)dimension; return true; }

  [[nodiscard]] const CZwSubt& Account() const { return account_; }
  [[nodiscard]] const std::string& AccountName() const { return accountName_; }
  [[nodiscard]] std::string DimensionLabel(int dimension) const;
  [[nodiscard]] bool CodeEnabled(int dimension) const;
  /// The name of dimension i's item ("" when none).
  [[nodiscard]] std::string ItemName(int dimension) const;
  /// "(%d)%s.%s" per used dimension; the one of the chosen dimension is ColumnIndex().
  [[nodiscard]] const std::vector<std::string>& ColumnEntries() const { return columnEntries_; }
  [[nodiscard]] int ColumnIndex() const;
  [[nodiscard]] bool UsesAnyDimension() const;
  /// The full item codes (group digit first) after OK.
  [[nodiscard]] const std::array<std::string, 5>& Items() const { return items_; }

  /// OK: false (after a message; FocusField says where) keeps the dialog open.
  [[nodiscard]] virtual bool Save();
  [[nodiscard]] OpenField FocusField() const { return focus_; }
  [[nodiscard]] int FocusDimension() const { return focusDimension_; }

 protected:
  bool Refuse(const std::string& text, OpenField field, int dimension = 0);
  CQvDatabase& db_;
  bool ledgerMode_;
  CZwSubt account_{CZwSubt::kAccounts};
  std::string accountName_;
  std::array<std::string, 5> items_;
  std::vector<std::string> columnEntries_;
  std::vector<int> columnDimensions_;
  OpenField focus_ = OpenField::None;
  int focusDimension_ = 0;
};

/// The opening-balance wizard (command 43808): the chosen dimension is left empty and
/// every other used dimension names a lowest-level item of a group without quantities.
class OpeningBalanceWizardLogic : public MdSubOpenLogic {
 public:
  explicit OpeningBalanceWizardLogic(CQvDatabase& db) : MdSubOpenLogic(db, false) {}
  [[nodiscard]] bool IsDimensionEditable(int dimension) const override { return dimension != chosenDimension; }
  [[nodiscard]] bool Save() override;
  /// The sub-account table's initial code after OK: the chosen dimension's group digit.
  [[nodiscard]] std::string TableStartCode() const;
};

/// The open dialog of a sub-account ledger: months must be chosen; a column mode only
/// with "多栏账".
class MdSubLedgerOpenLogic : public MdSubOpenLogic {
 public:
  explicit MdSubLedgerOpenLogic(CQvDatabase& db) : MdSubOpenLogic(db, true) {}
  [[nodiscard]] bool Save() override;
  /// "01" .. "12" after OK.
  [[nodiscard]] std::string StartMonthText() const;
  [[nodiscard]] std::string EndMonthText() const;
};

}  // namespace qvde

#pragma once
// The common half of the dialog "打开" (959): the multi-dimensional account with its
// picker and name, one row per dimension (label, code, picker, item name) and the
// column-mode combo, over a qvde::MdSubOpenLogic. The opening-balance wizard and the
// open dialog of the sub-account ledger derive from it, add their own fields and place
// the combo (ColumnsCombo creates it where their tab order wants it).

#include <array>

#include "doubleentry/md_sub_open_logic.h"
#include "ui/qv_dlg.h"

class CValidEdit;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

class CMdSubOpenDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 959;

  [[nodiscard]] CValidEdit* AccountEdit() const { return account_; }
  [[nodiscard]] CValidEdit* CodeEdit(int i) const { return codes_[static_cast<std::size_t>(i)]; }
  [[nodiscard]] QComboBox* ColumnCombo() const { return columns_; }

 protected:
  /// logic: the variant's fields and rules; only kept here (a derived dialog may pass its
  /// own member, built after this base). groupSelectable: whether a dimension's item
  /// picker may choose a group. codeMask: the mask of the dimension codes.
  CMdSubOpenDlg(qvde::MdSubOpenLogic& logic, CQvDatabase& db, bool groupSelectable, const char* codeMask,
                QWidget* parent);

  void OnInitDialog() override;
  /// The grid of the account (row 0) and the dimensions (rows 1-5); a derived dialog adds
  /// its rows below.
  [[nodiscard]] QGridLayout* Grid() const { return grid_; }
  /// Creates the column-mode combo (1087).
  QComboBox* ColumnsCombo();
  /// Takes the account and the dimension codes into the logic.
  void TakeCodes();
  void RefreshAccount();
  /// Shows the account's name, the dimensions and the column-mode entries.
  void ShowDimensions();
  /// After the entries are filled: the chosen entry and what is enabled.
  virtual void ShowColumnChoice() = 0;
  /// The control of a field the logic refused (null: none of this dialog's).
  [[nodiscard]] virtual QWidget* FieldControl(qvde::OpenField field) const;
  /// Puts the focus on the field the logic refused.
  void FocusRefusedField();
  [[nodiscard]] bool Refreshing() const { return refreshing_; }

 private:
  void PickItem(int dimension);
  void PickAccount();

  qvde::MdSubOpenLogic& logic_;
  CQvDatabase& db_;
  bool groupSelectable_;
  const char* codeMask_;
  QGridLayout* grid_;
  CValidEdit* account_;
  QLabel* accountName_;
  std::array<QLabel*, 5> labels_{};
  std::array<CValidEdit*, 5> codes_{};
  std::array<QPushButton*, 5> picks_{};
  std::array<QLabel*, 5> names_{};
  QComboBox* columns_ = nullptr;
  bool refreshing_ = false;
};

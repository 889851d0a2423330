/*
 * Declares the structure list, the dialog that owns it and the dialog that edits one account's
 * structure. List and dialog refer to each other: the list passes commands to its owner, and the
 * owner asks the list what is selected and allowed. The assign dialog knows neither of them and
 * leaves its outcome in the logic object it was given.
 */
#pragma once
// The structure dialog "设置子目结构" (952): every multi-dimensional account with its
// structure; keeps them (mode 0) or picks one (mode 1). CSubAccountAssignDlg (953) makes
// an account multi-dimensional or changes its structure. Thin windows over
// qvde::ListStructures, qvde::DeleteStructure and qvde::SubAccountAssignLogic.

#include <array>
#include <string>
#include <vector>

#include "accounting/zw_subt.h"
#include "doubleentry/sub_account_structure_logic.h"
#include "ui/pos_dlg.h"
#include "ui/qv_dlg.h"
#include "ui/qv_list_ctrl.h"

class CSubAccountStructureDlg;
class CValidEdit;
class QComboBox;
class QLabel;
class QRadioButton;

class CSubAccountStructureList : public CQvListCtrl {
  Q_OBJECT
 public:
  CSubAccountStructureList(CSubAccountStructureDlg& owner, QWidget* parent);
  void CustomizeContextMenu(QMenu* menu) override;
  bool IsCommandAllowed(int commandId) override;
  std::string GetDatabaseName() override;
  void OnNew() override;
  void OnOpen() override;
  void OnModify() override;
  void OnDelete() override;

 private:
  // The dialog that creates this list and, as its Qt parent, deletes it.
  CSubAccountStructureDlg& owner_;
};

class CSubAccountStructureDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 952;
  /// mode 0 keeps the structures, 1 picks an account (read Account() after OK).
  CSubAccountStructureDlg(int mode, const std::string& accountCode, CQvDatabase& db, QWidget* parent = nullptr);

  [[nodiscard]] int Mode() const { return mode_; }
  [[nodiscard]] CQvDatabase& Database() const { return db_; }
  // Fully loaded only after OK in mode 1. In mode 0 or after Cancel it still holds no more than
  // the code given to the constructor.
  [[nodiscard]] const CZwSubt& Account() const { return account_; }
  [[nodiscard]] CSubAccountStructureList* List() const { return list_; }

  void Reload(const std::string& select);
  void NewStructure();
  void ModifyStructure();
  void DeleteSelected();
  [[nodiscard]] bool SaveData() override;

 protected:
  void OnInitDialog() override;

 private:
  int mode_;
  CQvDatabase& db_;
  CZwSubt account_{CZwSubt::kAccounts};
  CSubAccountStructureList* list_;
};

class CSubAccountAssignDlg : public CPosDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 953;
  CSubAccountAssignDlg(qvde::SubAccountAssignLogic& logic, QWidget* parent = nullptr);
  // `dimension` indexes the five rows directly, so it must be 0 to 4; the same holds for
  // GroupCombo.
  [[nodiscard]] CValidEdit* PositionEdit(int dimension) const { return positions_[static_cast<std::size_t>(dimension)]; }
  [[nodiscard]] QComboBox* GroupCombo(int dimension) const { return groups_[static_cast<std::size_t>(dimension)]; }
  [[nodiscard]] CValidEdit* AccountEdit() const { return account_; }

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;
  bool SaveData() override;

 private:
  // Owned by the caller and must outlive the dialog; NewStructure reads the account code from it
  // after OK.
  qvde::SubAccountAssignLogic& logic_;
  CValidEdit* account_;
  QLabel* name_;
  CValidEdit* summary_;
  QRadioButton* debit_;
  QRadioButton* credit_;
  std::array<CValidEdit*, 5> positions_{};
  std::array<QComboBox*, 5> groups_{};
  // Group captions by dimension, read in the constructor and put into the combo boxes by
  // OnInitDialog.
  std::vector<std::vector<std::string>> entries_;
};

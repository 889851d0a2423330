#pragma once
// Dialog 927 "银行账户": the bank and fund accounts in a list with new, modify and delete
// (manage mode, the module command 44407), or a chooser of one account (pick mode). New
// shows the entry dialog again after each saved account, with the previous values and a
// new code; delete asks nothing. The commands need module 1's right "11".

#include <string>

#include "treasury/bank_account_record.h"
#include "ui/qv_dlg.h"
#include "ui/qv_list_ctrl.h"

class CQvDatabase;

class CBankAccountListCtrl : public CQvListCtrl {
  Q_OBJECT
 public:
  static constexpr int kIconId = 644;

  /// mode 0 manage, 1 pick; unit in stored form ("" any); kinds as the filter's jb.
  CBankAccountListCtrl(int mode, const std::string& unit, int kinds, CQvDatabase& db, QWidget* parent = nullptr);

  /// The accounts of the list's unit and kinds, in the filter's order.
  void Refill();
  /// The code of a row ("" out of range).
  [[nodiscard]] std::string RowCode(int row) const;
  void SelectCode(const std::string& code);

  void CustomizeContextMenu(QMenu* menu) override;
  void GetIconIds(std::vector<int>& ids) override { ids = {kIconId}; }
  /// New, modify and delete need the right; cut, copy, paste and select all never.
  bool IsCommandAllowed(int commandId) override;
  void OnNew() override;
  void OnOpen() override;
  void OnModify() override;
  void OnDelete() override;

 private:
  int mode_;
  std::string unit_;
  int kinds_;
  CQvDatabase& db_;
};

class CBankAccountsDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 927;

  CBankAccountsDlg(int mode, const std::string& code, const std::string& unit, int kinds, CQvDatabase& db,
                   QWidget* parent = nullptr);

  [[nodiscard]] CBankAccountListCtrl& List() { return *list_; }
  /// After a pick: the chosen account.
  [[nodiscard]] const CBankAccountRecord& Picked() const { return picked_; }
  /// Manage: modifies the selected account and stays open. Pick: loads the one selected
  /// account and closes.
  bool SaveData() override;

 protected:
  void OnInitDialog() override;

 private:
  int mode_;
  std::string code_;
  CQvDatabase& db_;
  CBankAccountRecord picked_;
  CBankAccountListCtrl* list_;
};

namespace qvtreasury::gui {
/// Installs the filter and entry dialogs for the bank account table.
void InstallBankWindows();
}  // namespace qvtreasury::gui

#pragma once
// The voucher list (dialog 878 "记账凭证"): filter, list and the runs over the chosen
// vouchers. A thin window over qvacc's voucher list logic; the filter and the chosen keys
// live in the calling document's remembered conditions.

#include <vector>

#include "accounting/voucher_list_logic.h"
#include "ui/qv_dlg.h"
#include "ui/qv_list_ctrl.h"

class CQvDoc;
class QCheckBox;
class QComboBox;
class CVoucherListDlg;

class CVoucherListCtrl : public CQvListCtrl {
  Q_OBJECT
 public:
  static constexpr int kCmdRefresh = 43112;
  static constexpr int kCmdReview = 43701;
  static constexpr int kCmdCancelReview = 43702;
  CVoucherListCtrl(CVoucherListDlg& owner, QWidget* parent);
  bool IsCommandAllowed(int commandId) override;
  int GetClipboardFormat() override { return qvacc::kVoucherClipboardFormat; }
  std::string GetDatabaseName() override;
  void CustomizeContextMenu(QMenu* menu) override;
  bool OnCommand(int commandId) override;
  void OnOpen() override;
  void OnDelete() override;
  void Copy() override;
  void Paste() override;

 private:
  CVoucherListDlg& owner_;
};

class CVoucherListDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 878;
  CVoucherListDlg(CQvDoc& document, bool summary, QWidget* parent = nullptr);

  [[nodiscard]] CVoucherListCtrl* List() const { return list_; }
  [[nodiscard]] QComboBox* MonthCombo() const { return month_; }
  [[nodiscard]] QCheckBox* FlagBox(qvacc::ListFlag flag) const { return flags_[static_cast<int>(flag)]; }
  [[nodiscard]] bool IsSummary() const { return summary_; }
  [[nodiscard]] CQvDatabase& Database() const;
  [[nodiscard]] const qvacc::VoucherListFilter& Filter() const { return filter_; }
  /// The keys of the selected rows, in list order.
  [[nodiscard]] std::vector<qvacc::VoucherKey> SelectedKeys() const;
  /// The list again, then the selection of the given keys.
  void RefreshAll(const std::vector<qvacc::VoucherKey>& select = {});
  /// OK: the selected keys into condition 8 and the filter kept; stays open without a
  /// selection.
  bool SaveData() override;
  /// 关闭: the selection and the filter kept, then Cancel.
  void reject() override;

 protected:
  void OnInitDialog() override;

 private:
  void FillCombos();
  void TakeCombos();
  void OnFlagClicked(qvacc::ListFlag flag);
  void StoreConditions();

  CQvDoc& document_;
  bool summary_;
  qvacc::VoucherListFilter filter_;
  std::vector<CVoucherHead> heads_;
  CVoucherListCtrl* list_;
  QComboBox* month_;
  QComboBox* class_;
  QComboBox* maker_;
  QComboBox* reviewer_;
  QCheckBox* flags_[4];
};

namespace qvacc::gui {
/// Installs the voucher windows: the list dialog for the voucher documents, the account
/// chooser of the voucher view and the voucher child frame.
void InstallVoucherWindows();
}  // namespace qvacc::gui

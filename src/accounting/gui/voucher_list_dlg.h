#pragma once
// The voucher list (dialog 878 "记账凭证"): filter, list and the runs over the chosen
// vouchers. A thin window over qvacc's voucher list logic; the filter and the chosen keys
// live in the calling document's remembered conditions.

#include <cstddef>
#include <memory>
#include <vector>

#include "accounting/voucher_list_logic.h"
#include "ui/qv_dlg.h"
#include "ui/qv_list_ctrl.h"

class CProgressDlg;
class CQvDoc;
class QCheckBox;
class QComboBox;
class CVoucherListDlg;

/// The progress box of one run over vouchers: made at the first step of a run of more
/// than `threshold` vouchers, one step per voucher, hidden when the run ends, also when it
/// ends by an error (the object's lifetime is the run's).
class CVoucherRunProgress {
 public:
  explicit CVoucherRunProgress(std::size_t threshold, QWidget* parent = nullptr);
  ~CVoucherRunProgress();
  CVoucherRunProgress(const CVoucherRunProgress&) = delete;
  CVoucherRunProgress& operator=(const CVoucherRunProgress&) = delete;
  /// The step the run calls before each voucher.
  void Step(std::size_t index, std::size_t count);
  [[nodiscard]] qvacc::VoucherRunStep AsStep() {
    return [this](std::size_t index, std::size_t count) { Step(index, count); };
  }
  /// The box, once made (null while the run is too short for one).
  [[nodiscard]] CProgressDlg* Box() const { return box_.get(); }

 private:
  std::size_t threshold_;
  QWidget* parent_;
  std::unique_ptr<CProgressDlg> box_;
};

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
/// chooser of the voucher view, its entry-template chooser and directory dialog and the
/// voucher child frame.
void InstallVoucherWindows();
}  // namespace qvacc::gui

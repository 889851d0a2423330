#pragma once
// Dialogs 924 and 925 "打开指标文书": the stored documents of a kind, filtered by
// category, review state and (925) department, number word and month; one or more are
// chosen to open. Their list reviews, cancels reviews and deletes through its context
// menu. Dialog 925 with the undistributed column chooses the source of an allocation.

#include <string>
#include <vector>

#include "indicators/yszb_hooks.h"
#include "ui/qv_dlg.h"
#include "ui/qv_list_ctrl.h"

class CQvDatabase;
class QCheckBox;
class QComboBox;
class COpenIndicatorDocDlg;

class CIndicatorDocListCtrl : public CQvListCtrl {
  Q_OBJECT
 public:
  /// The images: 655 a document not reviewed, 701 a reviewed one.
  static constexpr int kReviewedIconId = 701;

  CIndicatorDocListCtrl(CQvDatabase& db, COpenIndicatorDocDlg& dialog, QWidget* parent = nullptr);

  /// The columns of the dialog's switches.
  void SetUpColumns();
  /// Reads the documents of the dialog's filter; `select` chosen afterwards.
  void Reload(const std::vector<std::string>& select);
  [[nodiscard]] std::vector<std::string> SelectedNumbers();

  void CustomizeContextMenu(QMenu* menu) override;
  bool IsCommandAllowed(int commandId) override;
  int GetColumnFormat(int column) override;
  void GetIconIds(std::vector<int>& ids) override;
  /// 701, a reviewed document, shows the reviewed mark (a tick), not the red cross the
  /// number shows in the relation check.
  QIcon IconOf(int id) override;
  void OnOpen() override;
  void OnDelete() override;
  bool OnCommand(int commandId) override;
  /// 44413 套打指标文书: the selected documents in one print run (the printer chosen once).
  void OnOverlayPrint();
  void OnReview(bool cancel);

 private:
  CQvDatabase& db_;
  COpenIndicatorDocDlg& dialog_;
  std::vector<std::string> makers_, seconds_, reviewers_;  // per row
  int undistributedColumn_ = -1;
};

class COpenIndicatorDocDlg : public CQvDlg {
  Q_OBJECT
 public:
  COpenIndicatorDocDlg(CQvDatabase& db, const qvind::IndicatorOpenRequest& request, QWidget* parent = nullptr);

  [[nodiscard]] const qvind::IndicatorOpenRequest& Request() const { return request_; }
  [[nodiscard]] CIndicatorDocListCtrl* List() const { return list_; }
  [[nodiscard]] QComboBox* CategoryCombo() const { return category_; }
  [[nodiscard]] QCheckBox* UnreviewedBox() const { return unreviewed_; }
  [[nodiscard]] QCheckBox* ReviewedBox() const { return reviewed_; }
  [[nodiscard]] QComboBox* DepartmentCombo() const { return department_; }
  [[nodiscard]] QComboBox* WordCombo() const { return word_; }
  [[nodiscard]] QComboBox* MonthCombo() const { return month_; }

  bool DataExchange(bool toMembers) override;
  bool SaveData() override;
  /// The filters taken, the list read again (the selection kept).
  void LoadList();

 protected:
  void OnInitDialog() override;

 private:
  void InitFilters();

  CQvDatabase& db_;
  qvind::IndicatorOpenRequest request_;
  CIndicatorDocListCtrl* list_;
  QComboBox* category_;
  QCheckBox* unreviewed_;
  QCheckBox* reviewed_;
  QComboBox* department_ = nullptr;
  QComboBox* word_ = nullptr;
  QComboBox* month_ = nullptr;
};

/// Dialog 925: the same with the department, number-word and month filters.
class COpenIndicatorDocExDlg : public COpenIndicatorDocDlg {
  Q_OBJECT
 public:
  using COpenIndicatorDocDlg::COpenIndicatorDocDlg;
};

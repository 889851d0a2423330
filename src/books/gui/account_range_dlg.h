#pragma once
// Dialog 870 "账簿余额发生额查询": the period, the account and the listing options of the
// table of balances and amounts incurred. Its checks are qvbooks::ValidateAccountRange.

#include <map>

#include "books/zw_fasheng_doc.h"
#include "ui/qv_dlg.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;

class CAccountRangeDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 870;

  /// The request is read for the starting values and written on OK.
  CAccountRangeDlg(CQvDatabase& db, qvbooks::AccountRangeRequest& request, int templateId = kDialogId,
                   QWidget* parent = nullptr);

  /// The controls by their ids (1072-1077 dates, 1080 account, 1029 browse, 1047/1048
  /// levels, 1002/1003 layout, 1052/1054/1057/1060/1061 checks).
  [[nodiscard]] QWidget* Control(int id) const;
  bool SaveData() override;
  /// The layout rule: closing-only disables the start date and the drop-idle check, and
  /// the greyed start date shows the end date (the closing layout's one-day period),
  /// following it as it is typed.
  void OnLayoutChanged();
  /// 余额及发生额表 chosen: a one-day period (as 余额表 leaves it) starts again at the
  /// beginning of its end date's business month.
  void OnMovementsChosen();
  void OnBrowse();

 protected:
  void OnInitDialog() override;

 private:
  QLineEdit* Edit(int id) const;
  /// The start date's three fields take the end date's texts.
  void ShowStartAsEnd();
  CQvDatabase& db_;
  qvbooks::AccountRangeRequest& request_;
  std::map<int, QWidget*> controls_;
};

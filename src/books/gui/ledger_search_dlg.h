#pragma once
// Dialog 871 "模糊账页条件": the summary text, account, amounts, months, direction and
// order of the ledger record search. Its checks are qvbooks::ValidateLedgerSearch.

#include <map>

#include "books/ledger_search.h"
#include "ui/qv_dlg.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class CLedgerSearchDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 871;

  /// The input is read for the starting values and written on OK; chartFlag nonzero
  /// searches the accounts (P0, Subt), else the items (PX, XM).
  CLedgerSearchDlg(CQvDatabase& db, const std::string& year, int chartFlag, qvbooks::LedgerSearchInput& input,
                   QWidget* parent = nullptr);

  /// The controls by their ids (1018 summary, 1019 account, 1192 browse, 1187 and 1105
  /// amounts, 1112 and 1113 months, 1183-1185 direction, 1190/1191 order, 1188 打开).
  [[nodiscard]] QWidget* Control(int id) const;
  bool SaveData() override;
  /// "打开" only with a summary, an account or an amount; the order only with an account.
  void UpdateControls();
  void OnBrowse();

 private:
  QLineEdit* Edit(int id) const;
  [[nodiscard]] qvbooks::LedgerSearchInput Read() const;
  CQvDatabase& db_;
  int chartFlag_;
  qvbooks::LedgerSearchInput& input_;
  std::map<int, QWidget*> controls_;
};

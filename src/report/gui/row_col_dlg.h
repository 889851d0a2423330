#pragma once
// Dialog 825 "行、栏操作": where rows and columns are inserted or deleted and how many.
// The report window fills in the report's counts and current cell; after OK, Request()
// holds 0-based positions. The arrows step only within what the report can take; a typed
// number may pass it, and OK refuses what the report cannot take (qvbb::CheckRowColRequest)
// with a warning captioned "Quvane软件" and stays open.

#include "report/row_col_checks.h"
#include "ui/qv_dlg.h"

class CColumnLetterSpin;
class QLabel;
class CStepLimitedSpin;

class CRowColDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 825;

  CRowColDlg(bool insert, int rows, int columns, qvbb::Point current, QWidget* parent = nullptr);

  [[nodiscard]] qvbb::RowColRequest Request() const { return request_; }
  bool SaveData() override;

  CStepLimitedSpin* StartRow() const { return startRow_; }
  CColumnLetterSpin* StartColumn() const { return startColumn_; }
  CStepLimitedSpin* RowCount() const { return rowCount_; }
  CStepLimitedSpin* ColumnCount() const { return columnCount_; }

 private:
  qvbb::RowColMode mode_;
  int rows_;
  int columns_;
  qvbb::RowColRequest request_;
  CStepLimitedSpin* startRow_;
  CColumnLetterSpin* startColumn_;
  CStepLimitedSpin* rowCount_;
  CStepLimitedSpin* columnCount_;
};

#pragma once
// Dialog 829 "行高列宽设置": the height of a range of rows and the width of a range of
// columns, in millimetres. It works on copies; after OK Request() says what to apply
// (qvbb::CheckSizeForm, whose refusals it shows and stays open). A section whose sizes
// differ opens kept ("行高保持原状" / "栏宽保持原状"); clearing the box fills it from
// the selection.

#include <cstdint>
#include <vector>

#include "report/row_col_checks.h"
#include "ui/qv_dlg.h"

class CColumnLetterSpin;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

class CRowColSizeDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 829;

  CRowColSizeDlg(const std::vector<std::int32_t>& heights, const std::vector<std::int32_t>& widths,
                 const qvbb::SizeQuery& query, QWidget* parent = nullptr);

  [[nodiscard]] const qvbb::SizeRequest& Request() const { return request_; }
  bool SaveData() override;

  QCheckBox* KeepHeights() const { return keepHeights_; }
  QCheckBox* KeepWidths() const { return keepWidths_; }
  QSpinBox* FirstRow() const { return firstRow_; }
  QDoubleSpinBox* Height() const { return height_; }
  QDoubleSpinBox* Width() const { return width_; }
  QLabel* RowTotal() const { return rowTotal_; }
  QLabel* ColumnTotal() const { return columnTotal_; }

 private:
  void ShowForm(const qvbb::SizeForm& form);
  [[nodiscard]] qvbb::SizeForm ReadForm() const;

  int rows_;
  int columns_;
  qvbb::SizeQuery query_;
  qvbb::SizeRequest request_;
  QSpinBox* firstRow_;
  QSpinBox* lastRow_;
  QDoubleSpinBox* height_;
  QCheckBox* keepHeights_;
  CColumnLetterSpin* firstColumn_;
  CColumnLetterSpin* lastColumn_;
  QDoubleSpinBox* width_;
  QCheckBox* keepWidths_;
  QLabel* rowTotal_;
  QLabel* columnTotal_;
};

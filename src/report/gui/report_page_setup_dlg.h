#pragma once
// The page setup of a report (dialog 831, "Quvane软件--页面设置"): paper, margins,
// repeated rows and columns at the four edges, print zoom, row and column page breaks,
// orientation and page order. OK checks the values in a fixed order (qvbb::CheckPageSetup)
// and names the first that does not hold, with the focus on its field.
//
// Lengths are shown in millimetres ("%.2f") or centimetres; the paper is always shown
// upright: a report with turned paper holds it as it lies, so Load exchanges width and
// length and Store exchanges them back. The orientation radios only set the turned bit.

#include <QDialog>
#include <vector>

#include "report/report_pages.h"
#include "ui/qv_dlg.h"

class CQvbbData;
class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QSpinBox;

class CReportPageSetupDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 831;
  explicit CReportPageSetupDlg(QWidget* parent = nullptr);

  /// Shows the report's print settings.
  void Load(const CQvbbData& report);
  /// After OK: writes the settings into the report; false when nothing changed.
  bool Store(CQvbbData& report) const;
  /// The values as the fields hold them (0.1 mm).
  [[nodiscard]] qvbb::PageSetupValues Values() const;
  /// The checks of OK; shows the first failure and focuses its field.
  bool SaveData() override;

  /// The fields, for tests.
  QDoubleSpinBox* Field(int controlId) const;
  QListWidget* RowBreaks() const { return rowBreaks_; }
  QListWidget* ColumnBreaks() const { return columnBreaks_; }
  QComboBox* ScaleCombo() const { return scale_; }
  QRadioButton* LandscapeRadio() const { return landscape_; }
  QRadioButton* PortraitRadio() const { return portrait_; }
  QRadioButton* MillimetresRadio() const { return millimetres_; }
  QRadioButton* CentimetresRadio() const { return centimetresRadio_; }

 private:
  void UpdateTotals();
  [[nodiscard]] double Unit() const;  // 0.1 mm per shown unit
  void SetUnit(bool centimetres);
  [[nodiscard]] QWidget* Control(int controlId) const;

  int rows_ = 0;
  int columns_ = 0;
  std::vector<std::int32_t> widths_;
  std::vector<std::int32_t> heights_;
  bool centimetres_ = false;
  QDoubleSpinBox* paperWidth_ = nullptr;
  QDoubleSpinBox* paperHeight_ = nullptr;
  QDoubleSpinBox* top_ = nullptr;
  QDoubleSpinBox* bottom_ = nullptr;
  QDoubleSpinBox* left_ = nullptr;
  QDoubleSpinBox* right_ = nullptr;
  QSpinBox* fixedTop_ = nullptr;
  QSpinBox* fixedBottom_ = nullptr;
  QSpinBox* fixedLeft_ = nullptr;
  QSpinBox* fixedRight_ = nullptr;
  QComboBox* scale_ = nullptr;
  QListWidget* rowBreaks_ = nullptr;
  QListWidget* columnBreaks_ = nullptr;
  QRadioButton* millimetres_ = nullptr;
  QRadioButton* centimetresRadio_ = nullptr;
  QRadioButton* portrait_ = nullptr;
  QRadioButton* landscape_ = nullptr;
  QRadioButton* rowsFirst_ = nullptr;
  QRadioButton* columnsFirst_ = nullptr;
  QLabel* widthTotal_ = nullptr;
  QLabel* heightTotal_ = nullptr;
};

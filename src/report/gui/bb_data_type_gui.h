#pragma once
// The report module with its windows: the report catalogue in the template box and the
// report windows (CQvbbDocTemplate, registered with the application when the module
// starts).

#include <QPointer>

#include "report/bb_data_type.h"
#include "shell/gui/qv_data_type_windows.h"

class CQvbbTree;
class QCheckBox;
class QFileDialog;

class CBbDataTypeGui : public CBbDataType, public CQvDataTypeWindows {
 public:
  void RegisterTemplates() override;
  /// The report catalogue tree as the module window.
  bool CreateModuleWindow(QWidget* templateBox) override;
  /// Rebuilds the catalogue from the year file.
  void RefreshWindow() override;
  /// File New and File Open while the tab is selected: the catalogue's New and Open,
  /// where the catalogue allows them (never for the administrator, 101).
  void NewDocument() override;
  void OpenDocument() override;
  /// 新建 greys where the catalogue's New is refused.
  [[nodiscard]] bool TakesNewDocument() const override;

  /// The catalogue tree; null before CreateModuleWindow or after its window went.
  CQvbbTree* Tree() const;

  /// "打开报表文件": every chosen report or sub-table file is opened (OpenReport), read-only
  /// when the person ticked "以只读方式打开".
  static void OpenReportFiles(QWidget* parent);
  /// The dialog OpenReportFiles shows (non-native, several files, the three filters,
  /// default suffix BSJ); `readOnly` gets its check box. The caller owns it.
  static QFileDialog* CreateReportFilesDialog(QWidget* parent, QCheckBox*& readOnly);

 private:
  QPointer<CQvbbTree> tree_;
};

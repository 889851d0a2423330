#pragma once
// The sub-account data file dialog (962): a file chooser (the program's own, not the
// platform's) with the header of an exchange file below it. Mode Export writes the
// chosen reporting month's file and closes; mode Load loads the chosen file as the rows
// of the unit typed and stays open for the next unit's file. The flow is
// qvde::DataFileExchange; this window only shows it.

#include <memory>
#include <string>

#include "doubleentry/data_file_exchange.h"
#include "ui/pos_dlg.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;

class CCkDataFileDlg : public CPosDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 962;

  /// The year file and the parameter file (may be null) are not owned. `fileName` is the
  /// name first proposed (export).
  CCkDataFileDlg(qvde::ExchangeMode mode, CQvDatabase& yearDb, CQvDatabase* paramDb, const std::string& fileName = {},
                 QWidget* parent = nullptr);
  ~CCkDataFileDlg() override;

  [[nodiscard]] qvde::DataFileExchange& Flow() { return *flow_; }
  [[nodiscard]] QFileDialog* Chooser() const { return chooser_; }
  [[nodiscard]] QComboBox* PeriodList() const { return period_; }
  [[nodiscard]] QCheckBox* OwnRowsBox() const { return own_; }
  [[nodiscard]] QCheckBox* LoadedRowsBox() const { return loaded_; }
  [[nodiscard]] QLineEdit* UnitCodeEdit() const { return unitCode_; }
  [[nodiscard]] QLineEdit* UnitNameEdit() const { return unitName_; }

  /// The chosen file: the controls' values go to the flow, which exports or loads; the
  /// dialog closes after an export and stays open after a load.
  void SubmitFile(const std::string& path);
  /// Load mode: the header of the file under the cursor is shown.
  void OnFileNameChange(const std::string& path);
  /// The unit's item name beside its code.
  void OnUnitCodeChange();
  /// Export mode: the month into the header and the proposed file name.
  void OnPeriodCloseUp();
  /// Both boxes cleared: the first is checked again.
  void OnContentCheck();

 protected:
  /// The chooser lists the files by name (its widgets exist once it shows); the dialog
  /// comes up wide enough for the folder it is in.
  void OnInitDialog() override;

 private:
  void ShowHeader();
  /// How much wider the dialog must be for the chooser's folder box to show its folder
  /// whole (0 when it does), at most what the screen has beside it.
  [[nodiscard]] int WidthMissingForFolder() const;
  std::unique_ptr<qvde::DataFileExchange> flow_;
  std::string extension_;
  std::string lastHeaderFile_;
  QFileDialog* chooser_;
  QComboBox* period_;
  QLabel* time_;
  QLabel* operator_;
  QCheckBox* own_;
  QCheckBox* loaded_;
  QLineEdit* identCode_;
  QLineEdit* identName_;
  QLabel* unitLabel_;
  QLineEdit* unitCode_;
  QLineEdit* unitName_;
};

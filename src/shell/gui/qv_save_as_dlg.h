#pragma once
// The save dialog of every export. It offers the types the caller writes, proposes the
// remembered folder and type, and when the user picks another type it gives the name
// field that type's extension. ChooseExportFile runs it and checks the choice.

#include <QFileDialog>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "shell/export_file_choice.h"

class QComboBox;
class QLineEdit;

class CQvSaveAsDlg : public QFileDialog {
  Q_OBJECT
 public:
  /// Save mode; asks before replacing an existing file.
  explicit CQvSaveAsDlg(const qvexport::SaveAsProposal& proposal, QWidget* parent = nullptr);

  /// The type shown in the type list.
  qvexport::ExportType Type() const { return type_; }
  QLineEdit* NameEdit() const { return nameEdit_; }
  QComboBox* TypeCombo() const { return typeCombo_; }

  /// The user picked the type list's entry: the default extension follows it and the
  /// name field gets its extension (from the name as it was before the pick).
  void OnTypeChange(const QString& entry);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  qvexport::ExportType type_;
  QLineEdit* nameEdit_ = nullptr;
  QComboBox* typeCombo_ = nullptr;
  QString nameBeforePick_;
};

/// The file of an export: the save dialog with the offered types; nothing when the
/// user cancelled or the choice was refused (after its message).
/// name: the proposed file name without folder and extension.
[[nodiscard]] std::optional<qvexport::ExportFileChoice> ChooseExportFile(
    const std::string& name, const std::vector<qvexport::ExportType>& offered, QWidget* parent = nullptr);

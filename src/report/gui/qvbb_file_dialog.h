#pragma once
// The open dialog of report files: the platform's file dialog with the check box
// "以只读方式打开" below its controls.

#include <QFileDialog>
#include <optional>
#include <string>

class QCheckBox;

class CQvbbFileDialog : public QFileDialog {
  Q_OBJECT
 public:
  /// The read-only choice starts cleared.
  CQvbbFileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
  /// Whether the person asked to open read-only (taken when a file was accepted).
  [[nodiscard]] bool ReadOnlyChoice() const { return readOnly_; }
  [[nodiscard]] QCheckBox* ReadOnlyBox() const { return box_; }

  /// Asks for a report file to open; none when cancelled.
  static std::optional<std::string> AskOpen(QWidget* parent, bool& readOnly);

 public slots:
  void accept() override;

 private:
  QCheckBox* box_ = nullptr;
  bool readOnly_ = false;
};

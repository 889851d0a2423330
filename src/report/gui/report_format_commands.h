#pragma once
// The format commands of a report window: the font toggles and the face, size and zoom
// combos of the format bar, the line presets and the table-line dialog, the alignment
// commands and the cell-layout dialog, the number-format dialog and the two print-mode
// toggles; it keeps the format bar showing the selection's state. The bodies are the
// Qt-free ones of report/format_commands.h; this class runs the dialogs, redraws and
// records the undo steps.

#include <QObject>
#include <functional>
#include <optional>

#include "report/bb_data.h"
#include "report/undo_step.h"

class CQvbbDoc;
class CQvbbPaneGrid;
class CReportFormatBar;
class QWidget;

class CReportFormatCommands : public QObject {
  Q_OBJECT
 public:
  CReportFormatCommands(CQvbbDoc& document, CQvbbPaneGrid& panes, CReportFormatBar& bar, QWidget* dialogParent);

  /// The selection the commands work on (the document's own selection fields unless the
  /// window supplies its pane's, where a cell chosen whole is its whole text).
  std::function<qvbb::Selection()> selection;

  /// Runs a format command; false for a command that is not one of them.
  bool OnCommand(int commandId);
  [[nodiscard]] bool IsFormatCommand(int commandId) const;
  [[nodiscard]] bool IsEnabled(int commandId) const;
  [[nodiscard]] bool IsChecked(int commandId) const;

  /// Fills the face combo (installed families and the stored faces that have stand-ins,
  /// "宋体" chosen), the size combo ("8" to "72", "12" chosen) and the zoom combo.
  void FillToolBarCombos();
  /// Shows the selection's face, size, toggles and alignment on the format bar and
  /// enables and checks its buttons.
  void UpdateToolBarFromSelection();

  /// The combos' choices (also what a typed face or size comes to).
  void OnFaceChosen(const QString& face);
  void OnSizeChosen(const QString& size);
  void OnZoomChosen(int item);

 signals:
  /// The report changed (redrawn already).
  void Changed();

 private:
  [[nodiscard]] bool HasCells() const;
  [[nodiscard]] qvbb::Selection CurrentSelection() const;
  void ApplyBorders(int preset);
  void ApplyAlignment(int code);
  void OnNumberFormat();
  void OnFontDialog();
  // The focus back to the pane the person works in (after a combo of the bar).
  void FocusPane();
  void AfterTextFormat(const qvbb::FormatResult& result);
  // Records the step of an attribute change (none: nothing changed) and redraws.
  void Record(std::optional<CUndoStep> step);

  CQvbbDoc& document_;
  CQvbbPaneGrid& panes_;
  CReportFormatBar& bar_;
  QWidget* dialogParent_;
};

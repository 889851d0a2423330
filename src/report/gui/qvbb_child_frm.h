#pragma once
// The window of an open report inside the main window: the report tool bar, the format
// bar (font face, size and zoom combos beside the font, alignment and frame buttons), the
// panes of the report (one, or two by two after a split) and a status bar of three text
// panes and the caps-lock and num-lock panes (pane 2: the current cell "%s栏,%d行").
//
// Closing the window asks the document's save question; a kept document keeps its window.

#include <QPointer>
#include <QToolBar>
#include <functional>
#include <memory>

#include "report/report_edit_hooks.h"
#include "ui/qv_child_frm.h"

class CQvbbDoc;
class CQvbbPaneGrid;
class CReportFormatCommands;
class QComboBox;
class QLabel;
class QMainWindow;
class QStatusBar;

/// The format bar: 28 items, three of them combos (face 1070, size 1071, zoom 1072).
class CReportFormatBar : public QToolBar {
  Q_OBJECT
 public:
  static constexpr int kBarId = 43306;
  explicit CReportFormatBar(QWidget* parent = nullptr);
  [[nodiscard]] QComboBox* FaceCombo() const { return face_; }
  [[nodiscard]] QComboBox* SizeCombo() const { return size_; }
  [[nodiscard]] QComboBox* ZoomCombo() const { return zoom_; }
  /// The button of a command; null for none.
  [[nodiscard]] QAction* ActionOf(int commandId) const;
  /// The number of items (buttons, separators and combo places).
  [[nodiscard]] int ItemCount() const { return static_cast<int>(actions().size()); }

 private:
  QComboBox* face_ = nullptr;
  QComboBox* size_ = nullptr;
  QComboBox* zoom_ = nullptr;
};

class CQvbbChildFrm : public CQvChildFrm {
  Q_OBJECT
 public:
  explicit CQvbbChildFrm(CQvbbDoc& document, QWidget* parent = nullptr);
  ~CQvbbChildFrm() override;

  [[nodiscard]] CQvbbDoc& Document() const { return document_; }
  [[nodiscard]] CQvbbPaneGrid* Panes() const { return panes_; }
  [[nodiscard]] QToolBar* ReportToolBar() const { return toolBar_; }
  [[nodiscard]] CReportFormatBar* FormatBar() const { return formatBar_; }
  [[nodiscard]] QStatusBar* StatusBar() const { return status_; }
  [[nodiscard]] QLabel* StatusPane(int index) const;

  /// 57603 save, 57607 print, 57609 print preview, 43360 PDF file, 57605 page setup,
  /// 43306 format bar on or off, 43361 split into two by two panes (or back), and the
  /// help commands; false for any other.
  bool OnCommand(int commandId) override;
  /// Shows the title of the document and the current cell.
  void UpdateFrame();
  [[nodiscard]] CReportFormatCommands* FormatCommands() const { return formatCommands_; }

  /// Status bar texts (shown while the report has rows and columns): a pane's text, the
  /// current cell "%s栏,%d行" in pane 2, and in pane 0 the size a row or column is being
  /// dragged to ("%d 行高：%.1lf毫米", "%s 栏宽：%.1lf毫米"; pixels from its top or left
  /// edge to the mouse) or nothing.
  void SetStatusText(int pane, const QString& text);
  void ShowCellPosition();
  void ShowResizeInfo(const qvbb::ResizeInfo& info);
  /// Hands the document to the window: it goes with the window.
  void AdoptDocument(std::unique_ptr<CQvbbDoc> document);
  /// Called once the window has closed (the template forgets the document).
  std::function<void(CQvbbChildFrm*)> onClosed;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildToolBar();
  void BuildStatusBar();
  bool PrintTo(int commandId);

  CQvbbDoc& document_;
  std::unique_ptr<CQvbbDoc> owned_;
  QMainWindow* inner_ = nullptr;
  CQvbbPaneGrid* panes_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  CReportFormatBar* formatBar_ = nullptr;
  CReportFormatCommands* formatCommands_ = nullptr;
  QStatusBar* status_ = nullptr;
  QLabel* statusPanes_[5] = {};
};

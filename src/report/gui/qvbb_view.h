#pragma once
// One pane of a report window: the report grid of the document with column letters and
// row numbers, drawn in paintEvent through the report's cell rendering, scrolled by whole
// columns and rows. A window shows up to two by two panes (CQvbbPaneGrid) that share the
// document and scroll together by splitter row and column.
//
// Editing lives in qvbb::ReportEditor (report/report_editor.h): the pane turns Qt's key,
// input-method and mouse events into its calls (the keys of the window's accelerator
// table, report/report_window_commands.h, into its commands, before the main window's), runs the 100 ms drag timer, draws the
// resize line over the cells and implements the editor's Viewport. Commands of the pane
// (clipboard, undo, rows and columns, sizes, edit states) come through OnCommand.

#include <QAbstractScrollArea>
#include <QTimer>
#include <memory>
#include <string>

#include "report/report_editor.h"
#include "report/report_geometry.h"

class CQvbbDoc;
class CQvbbPaneGrid;
class QKeyEvent;
class QKeySequence;
class QMenu;

class CQvbbView : public QAbstractScrollArea, public qvbb::Viewport {
  Q_OBJECT
 public:
  // The pane's commands.
  static constexpr int kCmdCopy = 57634;
  static constexpr int kCmdCut = 57635;
  static constexpr int kCmdPaste = 57637;
  static constexpr int kCmdUndo = 57643;
  static constexpr int kCmdRedo = 57644;
  static constexpr int kCmdInsertRowsColumns = 43302;
  static constexpr int kCmdDeleteRowsColumns = 43317;
  static constexpr int kCmdSizes = 43305;
  static constexpr int kCmdEditText = 43313;
  static constexpr int kCmdEditSubTable = 43314;
  static constexpr int kCmdEditAudit = 43315;
  static constexpr int kCmdEditFetch = 43316;
  // The calculation commands (report/report_calc_commands.h).
  static constexpr int kCmdVariables = 43119;
  static constexpr int kCmdCalculate = 43319;
  static constexpr int kCmdAudit = 43320;
  static constexpr int kCmdSummarize = 43323;
  static constexpr int kCmdPasswords = 43324;
  static constexpr int kCmdCalculator = 43002;
  static constexpr int kCmdFormulaEditor = 33359;

  CQvbbView(CQvbbDoc& document, CQvbbPaneGrid& panes, int index, QWidget* parent = nullptr);
  ~CQvbbView() override;

  [[nodiscard]] CQvbbDoc& Document() const { return document_; }
  [[nodiscard]] qvbb::ReportEditor& Editor() const { return *editor_; }
  /// Index row × columns + column of this pane in its window's pane grid.
  [[nodiscard]] int GetPaneIndex() const { return index_; }
  void SetPaneIndex(int index) { index_ = index; }
  /// The first update: first visible column and row 0, the scroll sizes.
  void OnInitialUpdate();
  /// Sets the scroll bars' ranges and positions from the report and the pane.
  void UpdateScrollSizes();
  /// Scrolls this pane (and the panes that follow it).
  void ScrollColumns(qvbb::ScrollCode code, int position);
  void ScrollRows(qvbb::ScrollCode code, int position);
  /// Makes (column, row) the current cell with the caret at the end of its text and
  /// brings it into view.
  void GoToCell(int column, int row);
  /// The word under the caret for the help.
  [[nodiscard]] std::string GetHelpKeyword() const;
  /// The cell under a point of the viewport; false outside the cells.
  [[nodiscard]] bool HitTestCell(QPoint point, int& column, int& row) const;

  /// Runs a command of the pane; false for one it does not know.
  bool OnCommand(int commandId);
  /// Whether a command of the pane is enabled now.
  [[nodiscard]] bool IsCommandEnabled(int commandId) const;
  /// The context menu as it would open now (the caller owns it).
  [[nodiscard]] QMenu* CreateContextMenu();
  /// The command a key runs in the pane (the window's accelerator table); 0 for another key.
  [[nodiscard]] static int KeyCommand(const QKeySequence& key);
  /// The drag timer (100 ms while a mouse drag runs).
  [[nodiscard]] const QTimer& DragTimer() const { return dragTimer_; }
  /// The resize line this pane shows (-1: none) and whether it is a row border.
  [[nodiscard]] int ResizeLine() const { return resizeLine_; }

  // ---- qvbb::Viewport ----
  [[nodiscard]] const qvbb::ReportPane& Pane() const override;
  void ScrollRows(qvbb::ScrollCode code) override;
  void ScrollColumns(qvbb::ScrollCode code) override;
  void EnsureCellVisible(int column, int row) override;
  void ShowCurrentCell() override;
  void RedrawAll(bool rescale) override;
  [[nodiscard]] int CaretIndexAt(int x) override;
  void SetCursor(qvbb::CursorShape shape) override;
  void StartDrag() override;
  void EndDrag() override;
  void ShowResizeLine(bool rowBorder, int position) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab is a report key
  void scrollContentsBy(int, int) override {}

 private:
  void OnBarAction(bool horizontal, int action);
  /// The command of a key of the window's accelerator table; 0 for another key.
  [[nodiscard]] static int AcceleratorCommand(const QKeyEvent* event);
  /// A key's command, through the window when the pane is in one.
  void SendCommand(int commandId);
  [[nodiscard]] qvbb::ReportPane& PaneModel() const;
  void SyncClientSize() const;
  /// Shifts the first shown cell so that the current cell is in view, redraws and says
  /// that the current cell changed.
  void ScrollToCurrentCell();
  void RunRowColDialog(bool insert);
  void RunSizesDialog();
  // The calculation commands: each dialog, then its result written back.
  void OnVariables();
  void OnCalculate();
  void OnSummarize();
  void OnAudit();
  void OnPasswords();
  void OnCalculator();
  void OnFormulaEditor();
  void AfterBlockResult();

  CQvbbDoc& document_;
  CQvbbPaneGrid& panes_;
  int index_;
  std::unique_ptr<qvbb::ReportEditor> editor_;
  QTimer dragTimer_;
  int resizeLine_ = -1;
  bool resizeRow_ = false;
};

#pragma once
// One pane of a report window: the report grid of the document with column letters and
// row numbers, drawn in paintEvent through the report's cell rendering, scrolled by whole
// columns and rows. A window shows up to two by two panes (CQvbbPaneGrid) that share the
// document and scroll together by splitter row and column.

#include <QAbstractScrollArea>
#include <string>

#include "report/report_geometry.h"

class CQvbbDoc;
class CQvbbPaneGrid;

class CQvbbView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  CQvbbView(CQvbbDoc& document, CQvbbPaneGrid& panes, int index, QWidget* parent = nullptr);

  [[nodiscard]] CQvbbDoc& Document() const { return document_; }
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
  /// Makes (column, row) the current cell and brings it into view.
  void GoToCell(int column, int row);
  /// The word under the caret for the help.
  [[nodiscard]] std::string GetHelpKeyword() const;
  /// The cell under a point of the viewport; false outside the cells.
  [[nodiscard]] bool HitTestCell(QPoint point, int& column, int& row) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int, int) override {}

 private:
  void OnBarAction(bool horizontal, int action);
  [[nodiscard]] qvbb::ReportPane& Pane() const;

  CQvbbDoc& document_;
  CQvbbPaneGrid& panes_;
  int index_;
};

#pragma once
// The panes of a report window: one report view, or two by two after a split, over one
// document. The model (qvbb::PaneGrid) keeps each pane's first visible column and row;
// the views draw from it. Panes of the same splitter row share their height, those of
// the same splitter column their width.

#include <QWidget>
#include <vector>

#include "report/report_geometry.h"

class CQvbbDoc;
class CQvbbView;
class QSplitter;

class CQvbbPaneGrid : public QWidget {
  Q_OBJECT
 public:
  explicit CQvbbPaneGrid(CQvbbDoc& document, QWidget* parent = nullptr);

  [[nodiscard]] qvbb::PaneGrid& Model() { return model_; }
  [[nodiscard]] int Count() const { return static_cast<int>(views_.size()); }
  [[nodiscard]] CQvbbView* View(int index) const { return views_.at(static_cast<std::size_t>(index)); }
  /// Splits into rows × columns panes (1 or 2 each); new panes start where their
  /// neighbours stand.
  void Split(int rows, int columns);
  /// Redraws the listed panes, with new scroll bar positions.
  void Refresh(const std::vector<int>& panes);
  /// Redraws every pane with new scroll sizes (zoom, column widths).
  void RedrawAll();
  /// The pane the person works in: the one with the focus, else the one that had it
  /// last (the first before any had it). Its editor knows whether the current cell is
  /// chosen whole.
  [[nodiscard]] CQvbbView* ActiveView() const;
  /// A pane took the focus.
  void NoteFocus(int index) { active_ = index; }

 signals:
  void CurrentCellChanged();

 private:
  void Rebuild();

  CQvbbDoc& document_;
  qvbb::PaneGrid model_;
  std::vector<CQvbbView*> views_;
  int active_ = 0;
  QSplitter* rowsSplitter_ = nullptr;
  std::vector<QSplitter*> rowSplitters_;
};

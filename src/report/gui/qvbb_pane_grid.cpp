/*
 * Builds the report views of one window inside nested splitters, a vertical one holding a
 * horizontal one per row. Each split changes the model and then rebuilds every view, so view
 * pointers taken before a split must not be used after it.
 */
#include "report/gui/qvbb_pane_grid.h"

#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "report/gui/qvbb_view.h"

CQvbbPaneGrid::CQvbbPaneGrid(CQvbbDoc& document, QWidget* parent) : QWidget(parent), document_(document) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Rebuild();
}

void CQvbbPaneGrid::Split(int rows, int columns) {
  model_.Split(rows, columns);
  Rebuild();
  RedrawAll();
}

void CQvbbPaneGrid::Rebuild() {
  // Deleting the outer splitter deletes the row splitters and views inside it, so the lists of
  // plain pointers are emptied too.
  delete rowsSplitter_;
  views_.clear();
  active_ = 0;
  rowSplitters_.clear();
  rowsSplitter_ = new QSplitter(Qt::Vertical, this);
  rowsSplitter_->setChildrenCollapsible(false);
  layout()->addWidget(rowsSplitter_);
  for (int r = 0; r < model_.Rows(); ++r) {
    auto* row = new QSplitter(Qt::Horizontal, rowsSplitter_);
    row->setChildrenCollapsible(false);
    rowSplitters_.push_back(row);
    for (int c = 0; c < model_.Columns(); ++c) {
      // Panes are numbered row by row: in a two by two grid, row 1 column 0 is pane 2.
      auto* view = new CQvbbView(document_, *this, r * model_.Columns() + c, row);
      view->setObjectName(QStringLiteral("reportPane%1").arg(r * model_.Columns() + c));
      views_.push_back(view);
    }
    // The panes of one splitter column keep one width.
    connect(row, &QSplitter::splitterMoved, this, [this, row] {
      // setSizes does not emit splitterMoved, so the rows do not set each other off.
      for (QSplitter* other : rowSplitters_)
        if (other != row) other->setSizes(row->sizes());
    });
  }
}

void CQvbbPaneGrid::Refresh(const std::vector<int>& panes) {
  for (int i : panes)
    if (i >= 0 && i < Count()) {
      View(i)->UpdateScrollSizes();
      View(i)->viewport()->update();
    }
}

void CQvbbPaneGrid::RedrawAll() {
  for (CQvbbView* v : views_) {
    v->UpdateScrollSizes();
    v->viewport()->update();
  }
}

CQvbbView* CQvbbPaneGrid::ActiveView() const {
  if (views_.empty()) return nullptr;
  for (CQvbbView* v : views_)
    if (v->hasFocus()) return v;
  return views_[static_cast<std::size_t>(std::clamp(active_, 0, Count() - 1))];
}

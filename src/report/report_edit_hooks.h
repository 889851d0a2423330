#pragma once
// What the report window's editing code asks of the window around it beyond drawing:
// the format bar that follows the selection and the status texts shown while a row or
// column border is dragged. The document carries one set (CQvbbDoc::viewHooks); the
// report window fills them, tests may. An empty hook does nothing.

#include <functional>

namespace qvbb {

/// A border being dragged, or the end of a drag.
struct ResizeInfo {
  /// True when the drag ended: the status text is cleared.
  bool clear = false;
  /// True for a row border (the row-number band), false for a column border.
  bool row = false;
  /// The row or column being sized (0-based).
  int index = 0;
  /// Pixels from the row's top (column's left edge) to the mouse.
  int pixels = 0;
  /// The screen zoom in percent the pixels are measured at.
  int zoom = 100;
};

struct EditViewHooks {
  /// The selection changed in a way the format bar should follow (key up or mouse up
  /// with a selection, after undo and redo).
  std::function<void()> refreshFormatBar;
  /// A border drag moved (or ended: info.clear).
  std::function<void(const ResizeInfo& info)> showResizeInfo;

  void RefreshFormatBar() const {
    if (refreshFormatBar) refreshFormatBar();
  }
  void ShowResizeInfo(const ResizeInfo& info) const {
    if (showResizeInfo) showResizeInfo(info);
  }
};

}  // namespace qvbb

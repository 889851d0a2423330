#pragma once
// The window that shows a view, as the view reaches it. Painting happens only when the
// window paints: the view asks for repaints. Without a window every call does nothing.

namespace docframe {

class ViewHost {
 public:
  virtual ~ViewHost() = default;
  /// Repaints the whole window.
  virtual void RepaintAll() = 0;
  /// Repaints the table foot (the totals).
  virtual void RepaintTotals() = 0;
  /// Repaints one body cell.
  virtual void RepaintBodyCell(int row, int col) = 0;
  /// The scroll sizes changed (rows, columns or widths); with repaint the window is
  /// repainted too.
  virtual void ScrollSizesChanged(bool repaint) = 0;
  /// Sends a command to the view's frame as if chosen from its menu (57602 closes).
  virtual void SendCommand(int id) = 0;
};

}  // namespace docframe

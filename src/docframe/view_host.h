#pragma once
// The window that shows a view, as the view reaches it. Painting happens only when the
// window paints: the view asks for repaints. Without a window every call does nothing.

#include <optional>

#include "foundation/draw/painter.h"

namespace docframe {

/// The client area of a window as it would be without scroll bars, and the extents of
/// its scroll bars: a vertical bar's width, a horizontal bar's height (pixels).
struct ClientArea {
  int width = 0;
  int height = 0;
  int vScrollWidth = 0;
  int hScrollHeight = 0;
  bool operator==(const ClientArea&) const = default;
};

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

  /// The window's client area; none while the window has no size (the screen layout then
  /// places everything at 0). Base: none.
  [[nodiscard]] virtual std::optional<ClientArea> GetClientArea() const { return std::nullopt; }
  /// Measures texts on the window's device between paints; null when there is none (the
  /// view then estimates: half the font's height per GBK byte). Base: null.
  [[nodiscard]] virtual const qvdraw::TextMeasure* ScreenMeasure() const { return nullptr; }
  /// Shows (true) or hides the wait box around a long step (the print preparation).
  /// Base: nothing.
  virtual void ShowWait(bool show) { (void)show; }
  /// Scrolls horizontally so that the span from left to right (x of the unscrolled
  /// table) is in view (docframe::RevealScroll). Base: nothing.
  virtual void RevealX(int left, int right) { (void)left, (void)right; }
  /// The view is being destroyed: the window shows nothing from now on. Base: nothing.
  virtual void ViewDestroyed() {}
};

/// Shows the window's wait box (ShowWait) for the lifetime of the object; nothing
/// without a host.
class HostWait {
 public:
  explicit HostWait(ViewHost* host) : host_(host) {
    if (host_) host_->ShowWait(true);
  }
  ~HostWait() {
    if (host_) host_->ShowWait(false);
  }
  HostWait(const HostWait&) = delete;
  HostWait& operator=(const HostWait&) = delete;

 private:
  ViewHost* host_;
};

}  // namespace docframe

#pragma once
// A widget as the window placement store sees it, and the hand-over of the main window
// and the desktop measures to the store.
//
// The store keeps the frame rectangle of a window (title bar and borders included). A
// window manager draws that frame only once the window is mapped, and Qt learns its
// width late or, for a window it was asked about before, not at all; so the frame is
// measured on the display itself, and a window not yet framed is placed by the frame
// its windows had last (or its owner's). The client area is always what is moved: the
// frame then lands where the store says, opening after opening.

#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "foundation/db/window_places.h"

class QtPlacedWindow : public PlacedWindow {
 public:
  explicit QtPlacedWindow(QWidget* widget = nullptr) : widget_(widget) {}
  void SetWidget(QWidget* widget) { widget_ = widget; }
  QWidget* Widget() const { return widget_; }

  /// The frame rectangle on the screen (a child widget: its own rectangle).
  QvRect ScreenRect() const override;
  /// Puts the frame's top-left corner (and size) at the rectangle: the client area goes
  /// to the rectangle less the frame's margins.
  void MoveTo(const QvRect& rect) override;
  PlacedWindow* Parent() const override;

 private:
  QPointer<QWidget> widget_;
  mutable std::unique_ptr<QtPlacedWindow> parent_;
};

namespace qvui {

/// The margins of the frame around a top-level window as the display shows it now: on
/// X11 the window manager's frame (its _NET_FRAME_EXTENTS, else the window it was put
/// into; none where no window manager frames it), elsewhere Qt's frame; nullopt while
/// the window is not shown, or not yet framed.
[[nodiscard]] std::optional<QMargins> MeasuredFrameMargins(QWidget& window);
/// The margins the frame of the window has, or will have once shown: measured when
/// that can be done, else the last margins measured of any window, else its owner's,
/// else none.
[[nodiscard]] QMargins FrameMargins(QWidget& window);

}  // namespace qvui

// Tells the store the main window (when there is one) and the desktop measures.
void AttachWindowPlaces(CWindowPlaces& places, QWidget* mainWindow);

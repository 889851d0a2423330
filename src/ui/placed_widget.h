#pragma once
// A widget as the window placement store sees it, and the hand-over of the main window
// and the desktop measures to the store.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "foundation/db/window_places.h"

class QtPlacedWindow : public PlacedWindow {
 public:
  explicit QtPlacedWindow(QWidget* widget = nullptr) : widget_(widget) {}
  void SetWidget(QWidget* widget) { widget_ = widget; }
  QWidget* Widget() const { return widget_; }

  // The frame rectangle on the screen.
  QvRect ScreenRect() const override;
  void MoveTo(const QvRect& rect) override;
  PlacedWindow* Parent() const override;

 private:
  QPointer<QWidget> widget_;
  mutable std::unique_ptr<QtPlacedWindow> parent_;
};

// Tells the store the main window (when there is one) and the desktop measures.
void AttachWindowPlaces(CWindowPlaces& places, QWidget* mainWindow);

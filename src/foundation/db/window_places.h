#pragma once
// The remembered screen rectangles of windows by integer key, kept for the whole run,
// loaded from the parameter database (code 9001) at start-up and written back at
// shut-down. Windows are reached through PlacedWindow, which the interface layer
// implements for its widgets.

#include <vector>

class CQvDatabase;

struct QvRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const QvRect&) const = default;
};

// A window as placement sees it.
class PlacedWindow {
 public:
  virtual ~PlacedWindow() = default;
  virtual QvRect ScreenRect() const = 0;
  // Moves (and resizes) the window to the screen rectangle and repaints it.
  virtual void MoveTo(const QvRect& rect) = 0;
  // The parent window, nullptr when there is none.
  virtual PlacedWindow* Parent() const = 0;
};

// Desktop measures used when a window is aligned to another one.
struct WindowMetrics {
  int frameWidth = 0;    // dialog frame width
  int frameHeight = 0;   // dialog frame height
  int captionHeight = 0;
  int screenHeight = 0;
};

class CWindowPlaces {
 public:
  static constexpr int kCode = 9001;

  // Reads every stored rectangle; 0 and no change when db is not open.
  int Load(CQvDatabase* db);
  // Writes back the rectangles remembered in this run whose top-left corner moved, and
  // adds keys first remembered now. Nothing when db is not open.
  void Save(CQvDatabase* db);
  // Index of the key with its rectangle in out; -1 (out untouched) when unknown.
  int Find(int key, QvRect* out) const;
  void Remember(int key, const PlacedWindow* wnd);
  // Moves the window's top-left corner to the remembered one, keeping its size.
  bool Restore(int key, PlacedWindow* wnd) const;
  // Restore, or else align the window to a reference window: placement 10 bottom right
  // inside it, 11 below it, centred; 0 leaves the window where it is.
  bool RestoreOrAlign(int key, PlacedWindow* wnd, int placement, bool useParent,
                      PlacedWindow* reference) const;

  // The application's main window and the desktop measures (set by the interface layer).
  PlacedWindow* m_pMainWindow = nullptr;
  WindowMetrics m_metrics;

  std::vector<int> m_arKeys;
  std::vector<QvRect> m_arRects;
};

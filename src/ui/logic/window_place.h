#pragma once
// Where placed dialogs reappear: a store of screen rectangles per window key, reached
// through a replaceable hook (the program plugs in the application's placement store,
// which keeps them in the parameter database), and the rules of putting a dialog back.

#include <optional>

namespace qvui {

struct WinRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const WinRect&) const = default;
};

class PlaceStore {
 public:
  virtual ~PlaceStore() = default;
  virtual std::optional<WinRect> Find(int key) = 0;
  virtual void Remember(int key, const WinRect& rect) = 0;
};

// The store used by placed dialogs; nullptr restores one kept in memory for the run.
void SetPlaceStore(PlaceStore* store);
PlaceStore& Places();

// Where a window of rectangle w goes when it is restored: the remembered top-left with its
// own size; nullopt when the key is not remembered.
std::optional<WinRect> RestoredRect(int key, const WinRect& w);

// The alignment of a window against a reference window for a placement code:
// 10 bottom right inside the reference, 11 centred below it (moved up to stay on a screen
// of the given height); any other code leaves w as it is. fx, fy: dialog frame width and
// height; caption: caption height.
WinRect AlignedRect(int placement, const WinRect& w, const WinRect& reference, int fx, int fy, int caption,
                    int screenHeight);

// A dialog whose centre or top-left corner lies outside the work area must be centred.
bool NeedsCentering(const WinRect& w, const WinRect& workArea);

}  // namespace qvui

#include "ui/logic/window_place.h"

#include <map>

namespace qvui {

namespace {

class MemoryPlaces : public PlaceStore {
 public:
  std::optional<WinRect> Find(int key) override {
    auto it = rects_.find(key);
    if (it == rects_.end()) return std::nullopt;
    return it->second;
  }
  void Remember(int key, const WinRect& rect) override { rects_[key] = rect; }

 private:
  std::map<int, WinRect> rects_;
};

PlaceStore*& Installed() {
  static PlaceStore* s = nullptr;
  return s;
}

}  // namespace

void SetPlaceStore(PlaceStore* store) { Installed() = store; }

PlaceStore& Places() {
  static MemoryPlaces memory;
  return Installed() ? *Installed() : memory;
}

std::optional<WinRect> RestoredRect(int key, const WinRect& w) {
  auto r = Places().Find(key);
  if (!r) return std::nullopt;
  return WinRect{r->left, r->top, r->left + w.Width(), r->top + w.Height()};
}

WinRect AlignedRect(int placement, const WinRect& w, const WinRect& ref, int fx, int fy, int caption,
                    int screenHeight) {
  WinRect n = w;
  if (placement == 10) {
    n.right = ref.right - fx;
    n.bottom = ref.bottom - fy;
    n.left = n.right - w.Width();
    n.top = n.bottom - w.Height();
  } else if (placement == 11) {
    n.left = ref.left + (ref.Width() - w.Width()) / 2;
    n.top = ref.bottom + caption + 2 * fy;
    n.right = n.left + w.Width();
    n.bottom = n.top + w.Height();
    if (n.bottom > screenHeight) {
      int d = n.bottom - screenHeight;
      n.top -= d;
      n.bottom -= d;
    }
  }
  return n;
}

bool NeedsCentering(const WinRect& w, const WinRect& workArea) {
  int cx = w.left + w.Width() / 2, cy = w.top + w.Height() / 2;
  return !workArea.Contains(cx, cy) || !workArea.Contains(w.left, w.top);
}

}  // namespace qvui

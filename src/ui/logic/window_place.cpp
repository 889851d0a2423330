/*
 * Holds the placement store in use and tests whether a dialog needs centring.
 */
#include "ui/logic/window_place.h"

#include "foundation/db/window_places.h"

namespace qvui {

namespace {
CWindowPlaces*& Installed() {
  static CWindowPlaces* p = nullptr;
  return p;
}
}  // namespace

void SetWindowPlaces(CWindowPlaces* places) { Installed() = places; }

CWindowPlaces& WindowPlaces() {
  static CWindowPlaces forTheRun;
  return Installed() ? *Installed() : forTheRun;
}

bool NeedsCentering(const WinRect& w, const WinRect& workArea) {
  // In a work area 0 to 1000 wide, a dialog from 900 to 1200 has its centre at 1050 and must be
  // centred.
  int cx = w.left + w.Width() / 2, cy = w.top + w.Height() / 2;
  return !workArea.Contains(cx, cy) || !workArea.Contains(w.left, w.top);
}

}  // namespace qvui

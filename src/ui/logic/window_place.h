#pragma once
// Where placed dialogs reappear: the application's window placement store when it has
// installed one, otherwise a store kept for the run; and the rule that keeps a dialog
// on the desktop.

class CWindowPlaces;

namespace qvui {

struct WinRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const WinRect&) const = default;
};

// Installs the placement store placed dialogs use (not owned); nullptr restores the one
// kept for the run.
void SetWindowPlaces(CWindowPlaces* places);
CWindowPlaces& WindowPlaces();

// A dialog whose centre or top-left corner lies outside the work area must be centred.
bool NeedsCentering(const WinRect& w, const WinRect& workArea);

}  // namespace qvui

#pragma once
// Acting on a modal dialog from a test: the dialog runs its own event loop, so the test
// schedules what it does to the dialog before opening it.

#include <QApplication>
#include <QWidget>
#include <functional>

namespace qvtest {

// The property a dialog carries while a test acts on it (WhenShown, a step's own answer):
// answerers that give dialogs their default answer leave such a dialog alone.
inline constexpr const char* kClaimedProperty = "qvtestClaimed";

// Runs act on the dialog with the property set: what the window system queued for the
// dialog (its activation, its exposure) is delivered first (SettleEvents), as a person
// acts on a dialog that has come up, not on one still coming; delivered later, it would
// close a menu the test opened in the dialog. Nothing when the dialog went meanwhile.
void ActOnShownDialog(QWidget* dialog, const std::function<void(QWidget*)>& act);

// Looks at the event loop's turns (every 10 ms) until the active modal window is shown,
// is the active window and matches; delivers what the window system queued for it
// (SettleEvents), then runs act on it once. Gives up once the deadline of a person's
// input (wait_for.h, 30 s) has passed without such a dialog.
void WhenModalShown(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> act);

// Runs act on the next modal dialog of type T once it is shown; ready may ask for more
// than being shown (a list filled, a button enabled).
template <class T>
void WhenShown(std::function<void(T*)> act, std::function<bool(T*)> ready = {}) {
  WhenModalShown(
      [ready](QWidget* w) {
        auto* dlg = qobject_cast<T*>(w);
        return dlg != nullptr && (!ready || ready(dlg));
      },
      [act](QWidget* w) { act(qobject_cast<T*>(w)); });
}

}  // namespace qvtest

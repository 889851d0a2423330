#pragma once
// Acting on a modal dialog from a test: the dialog runs its own event loop, so the test
// schedules what it does to the dialog before opening it.

#include <QApplication>
#include <QWidget>
#include <functional>

namespace qvtest {

// Looks at the event loop's turns (every 10 ms) until the active modal window is shown
// and matches, then runs act on it once. Gives up once the deadline of a person's input
// (wait_for.h, 30 s) has passed without such a dialog.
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

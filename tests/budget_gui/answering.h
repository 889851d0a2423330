#pragma once
// A step's dialog policy for the program tests: the dialog of one class is answered by the
// test's steps (any other dialog gets the fixture's default answer), and `answered` tells
// that it came up.

#include <QWidget>
#include <functional>
#include <utility>

#include "program_fixture.h"

template <typename Dialog>
progtest::DialogPolicy Answering(std::function<void(Dialog*)> steps, bool& answered) {
  return [steps = std::move(steps), &answered](QWidget* w) {
    auto* dlg = qobject_cast<Dialog*>(w);
    if (dlg == nullptr) return false;
    steps(dlg);
    answered = true;
    return true;
  };
}

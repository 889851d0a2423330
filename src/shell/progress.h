#pragma once
// How long work tells the person watching it how far it is. The caller decides what is
// shown (a status text, a progress bar); work without a watcher gets no callback.

#include <functional>
#include <string>

struct ProgressCallback {
  std::function<void(const std::string&)> text;  // a new status line
  std::function<void()> step;                    // one unit of work done (for instance one row copied)
  std::function<void(int)> begin;                // the number of units about to be done
  std::function<void()> end;                     // the work is over (also when it failed)

  void Begin(int units) const {
    if (begin) begin(units);
  }
  void End() const {
    if (end) end();
  }

  void Text(const std::string& line) const {
    if (text) text(line);
  }
  void Step() const {
    if (step) step();
  }
};

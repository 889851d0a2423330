#pragma once
// The interface's turns while the program waits, installed for a test's life: the event
// pump and the long lock wait's turn (the person's wait box), each putting the one before
// back at its end.

#include <functional>
#include <utility>

#include "foundation/db/qv_database.h"

// Installs an event pump for the test's life and puts the one before back.
class ScopedPump {
 public:
  explicit ScopedPump(std::function<void()> pump) : previous_(CQvDatabase::SetEventPump(std::move(pump))) {}
  ~ScopedPump() { (void)CQvDatabase::SetEventPump(std::move(previous_)); }
  ScopedPump(const ScopedPump&) = delete;
  ScopedPump& operator=(const ScopedPump&) = delete;

 private:
  std::function<void()> previous_;
};

// Installs the long lock wait's turn for the test's life and puts the one before back.
class ScopedLongWait {
 public:
  explicit ScopedLongWait(std::function<bool()> turn) : previous_(CQvDatabase::SetLongLockWait(std::move(turn))) {}
  ~ScopedLongWait() { (void)CQvDatabase::SetLongLockWait(std::move(previous_)); }
  ScopedLongWait(const ScopedLongWait&) = delete;
  ScopedLongWait& operator=(const ScopedLongWait&) = delete;

 private:
  std::function<bool()> previous_;
};

#pragma once
// The person at a long wait for another program's lock who stops it (the turn of the long
// wait says stop at once, as 取消 of the wait box does), for the domain tests: while the
// object lives, every such wait on this thread ends with the layer's exception IsCancelled.
// Counts the waits he stopped (one 取消 each).
//
//   testfaults::OtherProgram other(path);
//   ASSERT_EQ(other.Run("BEGIN EXCLUSIVE"), "ok");
//   testfaults::StoppingPerson person;
//   ... the operation ...;  EXPECT_EQ(person.Stops(), 1);

#include <functional>
#include <utility>

#include "foundation/db/qv_database.h"

namespace testfaults {

class StoppingPerson {
 public:
  StoppingPerson()
      : pump_(CQvDatabase::SetEventPump([] {})), wait_(CQvDatabase::SetLongLockWait([this] {
          ++stops_;
          return true;
        })) {}
  ~StoppingPerson() {
    (void)CQvDatabase::SetLongLockWait(std::move(wait_));
    (void)CQvDatabase::SetEventPump(std::move(pump_));
  }
  StoppingPerson(const StoppingPerson&) = delete;
  StoppingPerson& operator=(const StoppingPerson&) = delete;

  /// The waits stopped so far.
  [[nodiscard]] int Stops() const { return stops_; }

 private:
  int stops_ = 0;
  std::function<void()> pump_;
  std::function<bool()> wait_;
};

}  // namespace testfaults

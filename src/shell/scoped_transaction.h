#pragma once
// A transaction that lasts while the object lives: committed by Commit, rolled back
// when the object goes without it (an error left the work half done).

#include "foundation/db/qv_database.h"

namespace qvshell {

class ScopedTransaction {
 public:
  explicit ScopedTransaction(CQvDatabase& db) : db_(db) { db_.BeginTrans(); }
  ~ScopedTransaction() {
    if (open_) {
      try {
        db_.Rollback();
      } catch (...) {
        // The original error is the one the caller must see.
      }
    }
  }
  ScopedTransaction(const ScopedTransaction&) = delete;
  ScopedTransaction& operator=(const ScopedTransaction&) = delete;
  void Commit() {
    db_.CommitTrans();
    open_ = false;
  }

 private:
  CQvDatabase& db_;
  bool open_ = true;
};

}  // namespace qvshell

#pragma once
// A transaction that lasts while the object lives: committed by Commit, rolled back when
// the object goes without Commit or Rollback (an error left the work half done), so a
// refused or failed operation leaves nothing half-written.

#include "foundation/db/qv_database.h"

class ScopedTransaction {
 public:
  // An outermost transaction of a change (Write) takes the write lock at its start,
  // waiting for another program's writer, so that reading and writing cannot interleave
  // with another program on the same file; one that only reads (Read: a backup's
  // snapshot) never takes it and refuses every change (see TransactionMode).
  explicit ScopedTransaction(CQvDatabase& db, TransactionMode mode = TransactionMode::Write) : db_(db) {
    db_.BeginTrans(mode);
  }
  explicit ScopedTransaction(CQvDatabase* db, TransactionMode mode = TransactionMode::Write)
      : ScopedTransaction(*db, mode) {}
  ~ScopedTransaction() {
    if (open_) {
      try {
        db_.Rollback();
      } catch (...) {
        // The error that ended the work is the one the caller must see.
      }
    }
  }
  ScopedTransaction(const ScopedTransaction&) = delete;
  ScopedTransaction& operator=(const ScopedTransaction&) = delete;

  // Ends this level. A commit that cannot write has already been rolled back by the
  // database when it raises (see CQvDatabase::CommitTrans): the object is closed either way.
  void Commit() {
    open_ = false;
    db_.CommitTrans();
  }
  void Rollback() {
    open_ = false;
    db_.Rollback();
  }

 private:
  CQvDatabase& db_;
  bool open_ = true;
};

#pragma once
// A scratch folder with a database created under a test password list.

#include <gtest/gtest.h>

#include <string>
#include <optional>

#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "scoped_globals.h"
#include "temp_dir.h"

inline DbPasswordList TestPasswords() { return DbPasswordList{"cur-pw", "old-pw", "legacy-pw"}; }

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    passwords_.emplace(TestPasswords());
    path_ = dir_.File("t.db");
    ASSERT_TRUE(CreateDatabase(&db_, path_));
  }
  void CreateSysCsTab(CQvDatabase& db) {
    db.Execute("Create Table SysCsTab(Cs Long, CsN Long, CsNa Char(200), CsVal Char(200))");
  }

  std::optional<ScopedDbPasswords> passwords_;  // the list the program had comes back
  TempDir dir_;
  std::string path_;
  CQvDatabase db_;
};

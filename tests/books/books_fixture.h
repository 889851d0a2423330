#pragma once
// The year file of the books tests (2026, calendar months): accounts 1001, 1002 with
// 1002-01 and 1002-02, 2001, 1003 (quantities), 1004 (foreign currency, USD) and 1005
// (multi-dimensional, group 1 with items 1001 and 1002); opening lines whose CER is '',
// four blanks and NULL; reviewed vouchers in months 1 to 3 and one unreviewed voucher.
//
// Hand-computed figures (reviewed lines):
//   1001: opening 1000; Jan debit 300, credit 220 (end 1080); Feb debit 130, credit 50
//         (end 1160); Mar credit 270 (end 890). Lines with fetch flag 1 or 2: +300, -50.
//   1002: opening 450 (1002-01 500, 1002-02 -50); Jan 1002-01 +120; Feb 1002-02 -80.
//   2001: opening -1450; Jan -300; Mar +200.       1003: opening 200 (20 units); Feb +50 (5).
//   1004: opening 700 (100 USD); Mar +70 (10 USD).  1005: Jan +100 (item 1001 +60, 1002 +40);
//         Feb -50 (item 1002 -50). PM holds every line of the two vouchers of 1005: three
//         lines against two in January's, two against two in February's.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "foundation/db/qv_database.h"
#include "scoped_globals.h"
#include "scripted_services.h"
#include "temp_dir.h"

namespace bookstest {

class BooksTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override { db_.Close(); }

  void Account(const std::string& code, const std::string& fz = "0", const std::string& fzn = "",
               const std::string& op = "0", const std::string& k0 = "", int dlf = 0, int dlw = 0);
  // One ledger line of P0 (cer "" and the others as given; "NULL" writes NULL).
  void Line(const std::string& month, const std::string& date, const std::string& cer, int rn,
            const std::string& account, int f, double my, double nu = 0, const std::string& mk = "4",
            const std::string& bz = "0", const std::string& summary = "摘要");
  void Head(const std::string& month, const std::string& date, const std::string& cer, const std::string& mk = "4");
  void Posting(const std::string& month, const std::string& date, const std::string& cer, int rn,
               const std::string& account, const std::string& item, int f, double my);

  std::optional<ScopedDbPasswords> passwords_;
  ScriptedServices ui_;
  TempDir dir_;
  CQvDatabase db_;
};

}  // namespace bookstest

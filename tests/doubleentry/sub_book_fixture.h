#pragma once
// The sub-account books on a signed-in year file of 2026: account 1001 kept by items of
// group 3 ("项目": 301 甲 with 30101 甲一 and 30102 甲二, 302 乙), account 1002 by group 3 and
// group 4 ("材料", kept with quantities: 401 钢材 with 40101 螺纹钢 in 吨), account 1003
// like 1001 with its multi-column amounts on the credit side (DLF -1), and the ordinary
// account 1009.
//
// Postings of 1001, item 30101 (reviewed): opening 1,000.00 debit ("上年结转" by 101);
// month 01 debit 250.50 (0001, the 10th) and credit 100.25 (0002, the 15th); month 02
// debit 49.75 (0001, the 10th).

#include <array>
#include <memory>
#include <string>

#include "de_fixture.h"
#include "shell/app_session.h"

namespace detest {

class SubBooksTest : public DoubleEntryTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One PM row; cer "" is an opening row.
  void Post(const std::string& month, const std::string& day, const std::string& cer, int rn,
            const std::string& account, const std::array<std::string, 5>& codes, int f, double my, double nu = 0,
            const std::string& summary = "摘要", const std::string& mk = "4");
  // The figures of the issue: 1001 / 30101 as described above.
  void PostIssueFigures();

  std::unique_ptr<CQvSession> session_;
};

}  // namespace detest

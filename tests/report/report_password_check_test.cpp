/*
 * Checks that a typed report password is accepted only when it equals the expected one exactly,
 * with case and a trailing blank counting, and that empty input gets its own verdict and refusal
 * text.
 */
#include <gtest/gtest.h>

#include "report/report_password_check.h"

namespace {

TEST(ReportPassword, ComparedByteForByte) {
  using V = qvbb::PasswordVerdict;
  const struct {
    const char* typed;
    const char* password;
    V verdict;
  } cases[] = {
      {"Ab1", "Ab1", V::Accepted}, {"ab1", "Ab1", V::Wrong},  {"Ab", "Ab1", V::Wrong},
      {"Ab1x", "Ab1", V::Wrong},   {"", "Ab1", V::Empty},     {"Ab1 ", "Ab1", V::Wrong},
  };
  for (const auto& c : cases) EXPECT_EQ(qvbb::CheckReportPassword(c.typed, c.password), c.verdict) << c.typed;
  EXPECT_STREQ(qvbb::PasswordRefusalText(V::Empty), "请输入密码以进行验证。密码应区分大小写字母。");
  EXPECT_STREQ(qvbb::PasswordRefusalText(V::Wrong), "输入的密码不正确。密码应区分大小写字母。");
}

}  // namespace

/*
 * Checks the steps of changing a report's read and modify passwords: deciding from the current and
 * typed pair, choosing what must be typed again, comparing that second entry, and storing the
 * accepted pair. The pairs to confirm hold an empty string where nothing has to be typed again.
 */
#include "report/report_password_change.h"

#include <gtest/gtest.h>

#include "report/bb_data.h"

namespace {

using qvbb::PasswordDecision;
using qvbb::ReportPasswords;

TEST(ReportPasswordChange, Decisions) {
  // Only a changed password is confirmed: from r1/m1 to r1/m2 the read part stays empty. Clearing
  // just the read password still decides Confirm, though both parts to confirm are empty.
  const struct {
    ReportPasswords current, typed;
    PasswordDecision decision;
    ReportPasswords toConfirm;
  } cases[] = {
      {{"", ""}, {"", ""}, PasswordDecision::Cancel, {"", ""}},
      {{"r1", "m1"}, {"r1", "m1"}, PasswordDecision::Cancel, {"", ""}},
      {{"r1", "m1"}, {"", ""}, PasswordDecision::Remove, {"", ""}},
      {{"", "m1"}, {"", ""}, PasswordDecision::Remove, {"", ""}},
      {{"", ""}, {"r1", ""}, PasswordDecision::Warn, {"r1", ""}},
      {{"r1", "m1"}, {"r1", "m2"}, PasswordDecision::Confirm, {"", "m2"}},
      {{"", ""}, {"r1", "m1"}, PasswordDecision::Confirm, {"r1", "m1"}},
      {{"r1", "m1"}, {"R1", "m1"}, PasswordDecision::Confirm, {"R1", ""}},
      {{"r1", "m1"}, {"", "m1"}, PasswordDecision::Confirm, {"", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qvbb::DecidePasswords(c.current, c.typed), c.decision) << c.typed.read << "/" << c.typed.modify;
    EXPECT_EQ(qvbb::PasswordsToConfirm(c.current, c.typed), c.toConfirm) << c.typed.read << "/" << c.typed.modify;
  }
  EXPECT_EQ(qvbb::AcceptedPasswords({"r1", ""}), (ReportPasswords{"r1", "r1"})) << "modify = read";
  EXPECT_EQ(qvbb::AcceptedPasswords({"r1", "m1"}), (ReportPasswords{"r1", "m1"}));

  CQvbbData report;
  EXPECT_TRUE(qvbb::StoreReportPasswords(report, {"r1", "r1"}));
  EXPECT_EQ(report.sReadPsd, "r1");
  EXPECT_EQ(report.sWritePsd, "r1");
  // The second call sees the pair that the first one stored, so the order of the two matters.
  EXPECT_FALSE(qvbb::StoreReportPasswords(report, {"r1", "r1"})) << "unchanged: no settings change";
}

TEST(ReportPasswordChange, Confirmation) {
  using V = qvbb::ConfirmVerdict;
  const ReportPasswords expected{"Read1", "Mod1"};
  // Letter case and length both count: read1 and Read each differ from Read1.
  const struct {
    ReportPasswords entered;
    V verdict;
    const char* text;
  } cases[] = {
      {{"Read1", "Mod1"}, V::Match, ""},
      {{"read1", "mod1"}, V::NeitherMatches, "确认的密码与先前输入的不一致。"},
      {{"Read1", "MOD1"}, V::ModifyDiffers, "确认的修改密码与先前输入的不一致。"},
      {{"Read", "Mod1"}, V::ReadDiffers, "确认的只读密码与先前输入的不一致。"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qvbb::CheckConfirmation(expected, c.entered), c.verdict) << c.entered.read;
    EXPECT_STREQ(qvbb::ConfirmRefusalText(c.verdict), c.text);
  }
  EXPECT_EQ(qvbb::CheckConfirmation({"", "m"}, {"", "m"}), V::Match) << "an unchanged password is not asked";
}

}  // namespace

/*
 * Turns the passwords typed in the setting dialog into the next step: DecidePasswords picks it,
 * PasswordsToConfirm and CheckConfirmation serve the repeated entry, and AcceptedPasswords and
 * StoreReportPasswords settle what the report keeps.
 */
#include "report/report_password_change.h"

#include "report/bb_data.h"

namespace qvbb {

PasswordDecision DecidePasswords(const ReportPasswords& current, const ReportPasswords& typed) {
  // Tested first, so two empty fields on an unprotected report count as unchanged, not as a
  // removal.
  if (typed == current) return PasswordDecision::Cancel;
  const bool wasProtected = !current.read.empty() || !current.modify.empty();
  if (wasProtected && typed.read.empty() && typed.modify.empty()) return PasswordDecision::Remove;
  if (!typed.read.empty() && typed.modify.empty()) return PasswordDecision::Warn;
  return PasswordDecision::Confirm;
}

ReportPasswords PasswordsToConfirm(const ReportPasswords& current, const ReportPasswords& typed) {
  // Current {a, b} and typed {a, c} give {"", c}. A password that was cleared comes out empty too,
  // just like an unchanged one.
  return {typed.read != current.read ? typed.read : std::string(),
          typed.modify != current.modify ? typed.modify : std::string()};
}

ReportPasswords AcceptedPasswords(const ReportPasswords& typed) {
  // {r, ""} becomes {r, r}, while {"", m} keeps its empty read-only password.
  return {typed.read, typed.modify.empty() ? typed.read : typed.modify};
}

bool StoreReportPasswords(CQvbbData& report, const ReportPasswords& passwords) {
  if (report.sReadPsd == passwords.read && report.sWritePsd == passwords.modify) return false;
  report.sReadPsd = passwords.read;
  report.sWritePsd = passwords.modify;
  return true;
}

ConfirmVerdict CheckConfirmation(const ReportPasswords& expected, const ReportPasswords& entered) {
  // An expected password that is empty matches only an empty entry.
  const bool readOk = expected.read == entered.read;
  const bool modifyOk = expected.modify == entered.modify;
  if (!readOk && !modifyOk) return ConfirmVerdict::NeitherMatches;
  if (!modifyOk) return ConfirmVerdict::ModifyDiffers;
  if (!readOk) return ConfirmVerdict::ReadDiffers;
  return ConfirmVerdict::Match;
}

const char* ConfirmRefusalText(ConfirmVerdict verdict) {
  switch (verdict) {
    case ConfirmVerdict::NeitherMatches: return "确认的密码与先前输入的不一致。";
    case ConfirmVerdict::ModifyDiffers: return "确认的修改密码与先前输入的不一致。";
    case ConfirmVerdict::ReadDiffers: return "确认的只读密码与先前输入的不一致。";
    case ConfirmVerdict::Match: break;
  }
  return "";
}

}  // namespace qvbb

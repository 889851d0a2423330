/*
 * Compares a typed password with the stored one by gathering the differences of all typed bytes,
 * and gives the message for each refusal.
 */
#include "report/report_password_check.h"

namespace qvbb {

PasswordVerdict CheckReportPassword(const std::string& typed, const std::string& password) {
  // Tested first, so empty text is not accepted even when the stored password is empty too.
  if (typed.empty()) return PasswordVerdict::Empty;
  // Compares every byte, whatever the first difference, so the time says nothing.
  unsigned char diff = typed.size() == password.size() ? 0 : 1;
  // A shorter typed text meets only the password's beginning: "ab" against "abc" is refused by the
  // length difference alone.
  for (std::size_t i = 0; i < typed.size(); ++i)
    diff |= static_cast<unsigned char>(typed[i] ^ (i < password.size() ? password[i] : 0));
  return diff == 0 ? PasswordVerdict::Accepted : PasswordVerdict::Wrong;
}

const char* PasswordRefusalText(PasswordVerdict verdict) {
  switch (verdict) {
    case PasswordVerdict::Empty: return "请输入密码以进行验证。密码应区分大小写字母。";
    case PasswordVerdict::Wrong: return "输入的密码不正确。密码应区分大小写字母。";
    case PasswordVerdict::Accepted: break;
  }
  return "";
}

}  // namespace qvbb

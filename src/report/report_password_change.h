#pragma once
// Setting and confirming a report's two passwords (the modify password, which grants full
// access, and the read-only one): the decisions of the setting dialog and of the
// confirmation, without windows. The passwords are kept as typed because the report
// formats store them so; this is access protection, nothing is encrypted. No function
// here writes a password anywhere.

#include <string>

class CQvbbData;

namespace qvbb {

/// The characters a password may hold: digits and Latin letters, at most kPasswordMaxLength.
inline constexpr const char* kPasswordMask =
    "STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline constexpr int kPasswordMaxLength = 20;

/// The two passwords of a report (empty: none).
struct ReportPasswords {
  std::string read;
  std::string modify;
  bool operator==(const ReportPasswords&) const = default;
};

/// What the confirm button of the setting dialog does with the typed passwords.
enum class PasswordDecision {
  Cancel,   // both as they were: close as cancelled
  Remove,   // both emptied on a protected report: close with OK, no confirmation
  Warn,     // a read-only password without a modify password: ask kReadOnlyAloneQuestion first
  Confirm,  // ask for the confirmation of the changed ones (PasswordsToConfirm)
};
[[nodiscard]] PasswordDecision DecidePasswords(const ReportPasswords& current, const ReportPasswords& typed);

/// The passwords the confirmation asks for: each typed one that differs from the
/// current one; an unchanged one is empty (its confirmation is not asked).
[[nodiscard]] ReportPasswords PasswordsToConfirm(const ReportPasswords& current, const ReportPasswords& typed);

/// The passwords the report takes after the confirmation: an empty modify password
/// becomes the read-only one.
[[nodiscard]] ReportPasswords AcceptedPasswords(const ReportPasswords& typed);

/// Stores the passwords the setting dialog accepted in the report; true when either
/// differs from the report's (the caller then counts a settings change).
bool StoreReportPasswords(CQvbbData& report, const ReportPasswords& passwords);

/// What the confirmation's OK finds.
enum class ConfirmVerdict { Match, NeitherMatches, ModifyDiffers, ReadDiffers };
/// Compares each confirmation with its password (exactly, case told apart).
[[nodiscard]] ConfirmVerdict CheckConfirmation(const ReportPasswords& expected, const ReportPasswords& entered);
/// The message of a mismatch ("" for Match).
[[nodiscard]] const char* ConfirmRefusalText(ConfirmVerdict verdict);

/// The caption and question of a read-only password without a modify password.
inline constexpr const char* kReadOnlyAloneCaption = "黄牌警告：";
inline constexpr const char* kReadOnlyAloneQuestion =
    "    设置了只读权限密码必须同时设置修改权密码。\r\r"
    "若您坚持不设置修改权限密码，则本系统自动为您设\r\r"
    "置修改权限密码与只读权限密码一样样。\r\r\r您愿意这样做吗？";
/// The reminder after a confirmed change.
inline constexpr const char* kRememberPasswordText =
    "请牢记密码。存盘时，系统将提示“其他设置”已改变，\r\r"
    "您应确保其他设置被选中并存盘，否则设置无效。";

}  // namespace qvbb

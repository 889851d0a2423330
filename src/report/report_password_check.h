#pragma once
// The check of a report's password before it is modified or deleted: the typed text
// must equal the stored password byte for byte (letters are told apart by case).

#include <string>

namespace qvbb {

enum class PasswordVerdict { Accepted, Empty, Wrong };

/// Accepted only when `typed` equals `password` byte for byte; Empty when nothing was
/// typed. Never writes either text anywhere.
[[nodiscard]] PasswordVerdict CheckReportPassword(const std::string& typed, const std::string& password);

/// The message of a refusal ("" for Accepted).
[[nodiscard]] const char* PasswordRefusalText(PasswordVerdict verdict);

}  // namespace qvbb

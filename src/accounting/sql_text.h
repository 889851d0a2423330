#pragma once
// Small helpers for the texts of statements the accounting code builds around its
// bound values.

#include <string>

namespace qvacc {

/// Appends a module's reference condition to a Where text: a condition that begins
/// with its own connective (" And ...", " Or ...") as it is, any other after " And ".
[[nodiscard]] std::string AppendCondition(const std::string& where, const std::string& condition);

}  // namespace qvacc

#pragma once
// Amounts as the books' plain-text outputs print them.

#include <string>

namespace qvbooks {

/// Appends printf's "%.2f" of `value` to `text`, in the C locale whatever the user's, and
/// "0.00" where that would be "-0.00" (a negative zero, or a negative amount below half a
/// cent). Any double: infinities and NaN print as the standard's formatter prints them.
void AppendAmount(std::string& text, double value);

}  // namespace qvbooks

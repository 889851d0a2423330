#pragma once
// Amounts as the books' plain-text outputs print them.

#include <cstddef>

namespace qvbooks {

/// The most characters WriteAmount writes (the "%.2f" of the largest double: 309 digits, a
/// sign and ".00").
inline constexpr std::size_t kAmountRoom = 320;

/// Writes printf's "%.2f" of `value` at `out`, which has room for kAmountRoom characters,
/// in the C locale whatever the user's, and "0.00" where that would be "-0.00" (a negative
/// zero, or a negative amount below half a cent). Any double: infinities and NaN as the
/// standard's formatter prints them. Returns the end of what it wrote.
char* WriteAmount(char* out, double value);

}  // namespace qvbooks

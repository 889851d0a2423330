#pragma once
// The values of a result column as every reader of the layer sees them: a long rounds a
// double half to even and holds a value beyond 32 bits at the limit, a NULL is a marker,
// a text loses its trailing blanks and a number read as text prints with at most 15
// digits. Read straight from the current row of a statement, without a copy.

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3_value;

namespace qvdb {

inline constexpr std::int32_t kNullLong = 1246576928;  // 0x4A4D4120
inline constexpr double kNullDouble = -9.123e19;

[[nodiscard]] std::int32_t ValueLong(sqlite3_value* v);
[[nodiscard]] double ValueDouble(sqlite3_value* v);
/// The text without trailing blanks; `scratch` holds a number printed as text. Valid
/// until the row or `scratch` changes.
[[nodiscard]] std::string_view ValueText(sqlite3_value* v, std::string& scratch);

}  // namespace qvdb

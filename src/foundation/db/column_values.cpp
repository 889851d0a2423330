#include "foundation/db/column_values.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>

namespace qvdb {

std::int32_t ValueLong(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return kNullLong;
    case SQLITE_FLOAT: {
      // The engine converts a double to a long by rounding half to even.
      double d = std::nearbyint(sqlite3_value_double(v));
      if (d >= 2147483647.0) return INT32_MAX;
      if (d <= -2147483648.0) return INT32_MIN;
      return static_cast<std::int32_t>(d);
    }
    default: {
      // A sum or product beyond a long is held at the limit like a double, never
      // wrapped into an amount of the opposite sign.
      const sqlite3_int64 n = sqlite3_value_int64(v);
      if (n > INT32_MAX) return INT32_MAX;
      if (n < INT32_MIN) return INT32_MIN;
      return static_cast<std::int32_t>(n);
    }
  }
}

double ValueDouble(sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return kNullDouble;
  return sqlite3_value_double(v);
}

std::string_view ValueText(sqlite3_value* v, std::string& scratch) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return {};
    case SQLITE_FLOAT: {
      // A number read as text prints as the engine prints it: at most 15 digits,
      // no trailing zeros.
      char buf[64];
      double d = sqlite3_value_double(v);
      if (d == 0) d = 0.0;  // a negative zero prints as 0
      auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
      scratch.assign(buf, r.ptr);
      return scratch;
    }
    default: {
      const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      std::size_t n = static_cast<std::size_t>(sqlite3_value_bytes(v));
      while (n > 0 && p[n - 1] == ' ') --n;
      return {p, n};
    }
  }
}

}  // namespace qvdb

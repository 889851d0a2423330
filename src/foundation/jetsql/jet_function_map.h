#pragma once
// The Jet functions this layer knows and what each becomes. A name not listed is refused
// as an undefined function: nothing passes to SQLite by name.

#include <cstdint>
#include <string_view>

namespace jetsql::detail {

enum class FnResult : std::uint8_t { Text, Number, SameAsArg, Bool };

enum class FnSpecial : std::uint8_t {
  None,
  IIf,       // iif(condition, a, b)
  Nz,        // coalesce(x, y); Nz(x) alone is refused
  IsNull,    // -(x IS NULL)
  Choose,    // CASE index WHEN 1 THEN ... END
  Switch,    // CASE WHEN c1 THEN v1 ... END
  Count,     // count(*) / count(x)
  MinMax,    // text arguments compared like the columns
};

struct FunctionSpec {
  const char* jetName;   // upper case
  const char* sqlName;   // as emitted
  std::int8_t minArgs;
  std::int8_t maxArgs;   // -1: any
  FnResult result;
  bool aggregate;
  FnSpecial special;
};

// The function of that Jet name (case-insensitive; a trailing "$" as in Left$ is ignored),
// or nullptr.
const FunctionSpec* FindFunction(std::string_view jetName);

}  // namespace jetsql::detail

#pragma once
// ScaledRounding (foundation/numbers.h) inline, for the hot paths that round every
// operation's result (the report calculation's programs, FormatPlainNumber): kept apart
// so that the many users of numbers.h do not compile it.

#include <cmath>
#include <cstdint>

// ScaledRounding inline for the usual values: below 1e9 in size, 0 to 6 decimals, not on a
// half of the last decimal. The same steps, so the same whole number; false where
// ScaledRounding would take another path or the value is larger (ask ScaledRounding then).
[[nodiscard]] inline bool ScaledRoundingQuick(double value, int decimals, bool nudge, std::int64_t& scaled) {
  static constexpr double kUnits[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  // 10^-(decimals + 3), the finest nudge. It is only compared with the distance to the next
  // double, a power of two, which never equals a power of ten.
  static constexpr double kFinest[] = {1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9};
  const double magnitude = std::fabs(value);
  if (decimals < 0 || decimals > 6 || !(magnitude < 1e9)) return false;  // NaN too
  // For up to six decimals the nudge is 1e-10 (below the finest one), and
  // value + sign * 1e-10 is sign * (|value| + 1e-10) exactly; where it vanishes in the
  // addition, one step to the next double does its work when that step is fine enough.
  double x = magnitude;
  if (nudge) {
    x = magnitude + 1e-10;
    if (x == magnitude) {
      const double step = std::nextafter(magnitude, HUGE_VAL);
      if (step - magnitude <= kFinest[decimals]) x = step;
    }
  }
  const double p = x * kUnits[decimals];
  const auto whole = static_cast<std::int64_t>(p);
  const double fraction = p - static_cast<double>(whole);
  if (fraction == 0.5) return false;  // the exact rest decides: ScaledRounding's work
  const std::int64_t n = whole + (fraction > 0.5 ? 1 : 0);
  scaled = value < 0 ? -n : n;
  return true;
}

#pragma once
// The execution options of CQvDatabase::Execute, apart so that the record classes can
// pass them on without the database header.

/// Execution options of Execute (values as the engine's own constants). A type of its
/// own that no number converts to: a braced value after the text ({7}) is always a
/// bound parameter, whatever the compiler, never an option.
enum class ExecOptions : unsigned {
  None = 0,
  DenyWrite = 1,      // accepted for the table records; no effect of its own
  FailOnError = 128,  // a refused row rolls the statement back and raises
};
[[nodiscard]] constexpr ExecOptions operator|(ExecOptions a, ExecOptions b) {
  return static_cast<ExecOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
/// Whether every option of wanted is set in options.
[[nodiscard]] constexpr bool HasOptions(ExecOptions options, ExecOptions wanted) {
  return (static_cast<unsigned>(options) & static_cast<unsigned>(wanted)) == static_cast<unsigned>(wanted);
}
inline constexpr ExecOptions dbDenyWrite = ExecOptions::DenyWrite;
inline constexpr ExecOptions dbFailOnError = ExecOptions::FailOnError;

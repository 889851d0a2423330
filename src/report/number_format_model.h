#pragma once
// What the number-format dialog edits, without widgets: keep the cells' own formats, or
// a type (numeric with at least and at most 0-6 decimals, or text shown as typed), the
// two spins' rules and the preview lines.

#include <optional>
#include <string>
#include <vector>

#include "report/bb_types.h"

namespace qvbb {

class NumberFormatModel {
 public:
  static constexpr int kMaxDecimals = 6;
  /// The format stored for a text cell.
  static constexpr Pair kTextFormat{-1, 0};

  /// Opens on the format of the current cell and whether the whole selection has it
  /// (uniform); a negative least means text (both values then shown as 0). Keep is set
  /// exactly when the selection is not uniform.
  NumberFormatModel(int least, int most, bool uniform);

  [[nodiscard]] int Least() const { return least_; }
  [[nodiscard]] int Most() const { return most_; }
  [[nodiscard]] bool Keep() const { return keep_; }
  [[nodiscard]] bool IsText() const { return text_; }
  /// The spins work while keep is clear and the type is numeric.
  [[nodiscard]] bool SpinsEnabled() const { return !keep_ && !text_; }

  /// The spin steps; false (nothing changes: the dialog beeps) when the step is refused.
  /// The least never passes the most, the most never goes below the least, 6 is the top.
  bool LeastUp();
  bool LeastDown();
  bool MostUp();
  bool MostDown();
  void SetKeep(bool keep) { keep_ = keep; }
  void SetText(bool text) { text_ = text; }

  /// "%d 位小数".
  [[nodiscard]] static std::string DecimalsText(int decimals);
  /// The preview: for text "Quvane软件公司"; for numbers "123 --> " with 123 formatted,
  /// then samples of "123.1234567" cut after least and least + 1 decimals (when least is
  /// above 0) and after most and most + 1, each with its formatted form.
  [[nodiscard]] std::vector<std::string> PreviewLines() const;

  /// After OK: none while keep is set (every cell keeps its own format), (−1, 0) for
  /// text, else (least, most).
  [[nodiscard]] std::optional<Pair> GetFormat() const;

 private:
  int least_ = 2;
  int most_ = 2;
  bool keep_ = false;
  bool text_ = false;
};

}  // namespace qvbb

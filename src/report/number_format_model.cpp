/*
 * Holds a number format as a least and a most count of decimals, with flags for text and for
 * keeping existing formats. The constructor brings its input within bounds, and the step methods
 * then preserve 0 <= least <= most <= 6, refusing steps that would break it.
 */
#include "report/number_format_model.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "foundation/numbers.h"

namespace qvbb {

NumberFormatModel::NumberFormatModel(int least, int most, bool uniform) : keep_(!uniform) {
  if (least < 0) {
    text_ = true;
    // Zeros keep the bounds valid if the user later switches to numeric.
    least_ = most_ = 0;
    return;
  }
  // Values outside 0-6 or in the wrong order come from damaged data: shown within bounds.
  least_ = std::clamp(least, 0, kMaxDecimals);
  most_ = std::clamp(most, least_, kMaxDecimals);
}

bool NumberFormatModel::LeastUp() {
  if (least_ > kMaxDecimals - 1 || least_ >= most_) return false;
  ++least_;
  return true;
}

bool NumberFormatModel::LeastDown() {
  if (least_ <= 0) return false;
  --least_;
  return true;
}

bool NumberFormatModel::MostUp() {
  if (most_ > kMaxDecimals - 1) return false;
  ++most_;
  return true;
}

bool NumberFormatModel::MostDown() {
  if (most_ <= least_) return false;
  --most_;
  return true;
}

std::string NumberFormatModel::DecimalsText(int decimals) { return std::to_string(decimals) + " 位小数"; }

std::vector<std::string> NumberFormatModel::PreviewLines() const {
  if (text_) return {"Quvane软件公司"};
  std::vector<std::string> lines{"123 --> " + FormatNumber(123, 0, least_, most_)};
  std::set<int> cuts;
  if (least_ == 0 && most_ == 0) {
    cuts.insert(1);
  } else {
    // The set sorts the cuts and drops duplicates: least 1 and most 2 give 1, 2, 3.
    if (least_ > 0) cuts.insert({least_, least_ + 1});
    cuts.insert({most_, most_ + 1});
  }
  static const std::string kSample = "123.1234567";
  for (int decimals : cuts) {
    // "123." takes four characters, so two decimals give "123.12".
    const std::string sample = kSample.substr(0, 4 + static_cast<std::size_t>(decimals));
    lines.push_back(sample + " --> " + FormatNumber(StrToDoubleC(sample.c_str()), 0, least_, most_));
  }
  return lines;
}

std::optional<Pair> NumberFormatModel::GetFormat() const {
  if (keep_) return std::nullopt;
  if (text_) return kTextFormat;
  return Pair{least_, most_};
}

}  // namespace qvbb

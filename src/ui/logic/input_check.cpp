/*
 * Sends each data-type check through one process-wide hook, or to CheckDataType while the hook is
 * empty. ValidEditFilter asks the field's own rule first, then lets an empty mask pass, and only
 * then uses that route. AfterChange keeps the last text that passed, so the widget can put it back
 * after a refused change.
 */
#include "ui/logic/input_check.h"

#include "foundation/data_type_check.h"
#include "foundation/numbers.h"

namespace qvui {

namespace {

DataTypeCheckFn& InstalledCheck() {
  // Created on first use, so a check can be installed even during static initialisation.
  static DataTypeCheckFn fn;
  return fn;
}

}  // namespace

void SetDataTypeCheck(DataTypeCheckFn fn) { InstalledCheck() = std::move(fn); }

bool RunDataTypeCheck(const std::string& text, const std::string& whole, std::size_t position,
                      const std::string& spec, int limit1, int limit2) {
  if (InstalledCheck()) return InstalledCheck()(text, whole, position, spec, limit1, limit2);
  return CheckDataType(text, whole, static_cast<int>(position), spec, limit1, limit2);
}

void ValidEditFilter::SetMask(const std::string& mask, int limit1, int limit2) {
  mask_ = mask == "MDBSTRING" ? std::string("STRING NOT |[]'") : mask;
  limit1_ = limit1;
  limit2_ = limit2;
}

bool ValidEditFilter::Accepts(const std::string& candidate) const {
  if (check_) return check_(candidate);
  if (mask_.empty()) return true;
  return RunDataTypeCheck(candidate, std::string(), 0, mask_, limit1_, limit2_);
}

std::string ValidEditFilter::AfterChange(const std::string& text) {
  // Until some text has been accepted, a refused one gives the empty text.
  if (Accepts(text)) lastAccepted_ = text;
  return lastAccepted_;
}

std::string CalculatorStartText(const std::string& fieldText) {
  // An amount shown with thousands separators must start the calculator with its number.
  std::string plain;
  for (char c : fieldText)
    if (c != ',') plain += c;
  // "1,234.50" is read as 1234.50 and gives "1234.5".
  return FormatPlainNumber(TextToDouble(plain));
}

}  // namespace qvui

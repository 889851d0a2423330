#pragma once
// The data-type check as the dialog kit sees it, and the keystroke filter of the
// validating edit built on it.
//
// The check itself (type words "STRING", "MDBSTRING", "NUMBER", "DOUBLE", "TIMESTRING",
// "CLASSNOSTRING" with two limits) belongs to the foundation. The kit calls it through a
// replaceable hook so that the program can plug in the full check; until one is plugged
// in, a built-in check covers the text forms (length in GBK bytes and character classes)
// and the digit rules of the number forms, and accepts every other type word.

#include <cstddef>
#include <functional>
#include <string>

namespace qvui {

// text: the text to check; whole: the text it is inserted into (empty when text is the
// complete value); position: GBK byte position of the insertion in whole.
using DataTypeCheckFn = std::function<bool(const std::string& text, const std::string& whole,
                                           std::size_t position, const std::string& spec,
                                           int limit1, int limit2)>;

// Installs the check used by the kit; an empty function restores the built-in one.
void SetDataTypeCheck(DataTypeCheckFn fn);
bool RunDataTypeCheck(const std::string& text, const std::string& whole, std::size_t position,
                      const std::string& spec, int limit1, int limit2);
// The built-in check (also usable directly).
bool BuiltinDataTypeCheck(const std::string& text, const std::string& whole, std::size_t position,
                          const std::string& spec, int limit1, int limit2);

// The rules of the validating edit, without any widget. The widget builds the text a
// keystroke would produce and asks; after every change of its text it reports the text
// and shows what comes back.
class ValidEditFilter {
 public:
  // "MDBSTRING" exactly is kept as "STRING NOT |[]'"; any other mask is kept unchanged.
  void SetMask(const std::string& mask, int limit1, int limit2);
  const std::string& Mask() const { return mask_; }
  int Limit1() const { return limit1_; }
  int Limit2() const { return limit2_; }

  // Whether the text a typed character would produce may stand. An empty mask accepts all.
  bool Accepts(const std::string& candidate) const;
  // After any change of the text (typing, pasting, setting from code): an accepted text
  // becomes the last accepted one and is returned; a refused one gives the last accepted.
  std::string AfterChange(const std::string& text);
  const std::string& LastAccepted() const { return lastAccepted_; }

 private:
  std::string mask_;
  int limit1_ = -1;
  int limit2_ = -1;
  std::string lastAccepted_;
};

// A number written with at most six decimals, no trailing zeros, no separators; zero is
// the empty text (the calculator's and the field's number form).
std::string FormatUpToSixDecimals(double value);
// The calculator's starting expression for a field's text: its number (separators
// dropped first; a text that is not a number counts as 0) in the form above.
std::string CalculatorStartText(const std::string& fieldText);
// A plain number text: optional "-", digits, at most one "."; nothing else.
bool ParsePlainNumber(const std::string& text, double& value);

}  // namespace qvui

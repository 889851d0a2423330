#pragma once
// The data-type check as the dialog kit sees it, and the keystroke filter of the
// validating edit built on it.
//
// The check itself (type words "STRING", "MDBSTRING", "NUMBER", "DOUBLE", "TIMESTRING",
// "CLASSNOSTRING" with two limits) is the foundation's CheckDataType. The kit calls it
// through a replaceable hook so that a test or a special field can put another in place.

#include <cstddef>
#include <functional>
#include <string>

namespace qvui {

// text: the text to check; whole: the text it is inserted into (empty when text is the
// complete value); position: GBK byte position of the insertion in whole.
using DataTypeCheckFn = std::function<bool(const std::string& text, const std::string& whole,
                                           std::size_t position, const std::string& spec,
                                           int limit1, int limit2)>;

// Installs the check used by the kit; an empty function restores CheckDataType.
void SetDataTypeCheck(DataTypeCheckFn fn);
bool RunDataTypeCheck(const std::string& text, const std::string& whole, std::size_t position,
                      const std::string& spec, int limit1, int limit2);

// The rules of the validating edit, without any widget. The widget builds the text a
// keystroke would produce and asks; after every change of its text it reports the text
// and shows what comes back.
class ValidEditFilter {
 public:
  // "MDBSTRING" exactly is kept as "STRING NOT |[]'"; any other mask is kept unchanged.
  void SetMask(const std::string& mask, int limit1, int limit2);
  // A rule of the field's own in place of the mask (the whole text it would hold is
  // asked); an empty function goes back to the mask.
  void SetCheck(std::function<bool(const std::string& text)> check) { check_ = std::move(check); }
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
  std::function<bool(const std::string&)> check_;
  int limit1_ = -1;
  int limit2_ = -1;
  std::string lastAccepted_;
};

// The calculator's starting expression for a field's text: its number (thousands
// separators dropped first; a text that is not a number counts as 0) with at most six
// decimals, no trailing zeros and no separators; zero gives the empty text.
std::string CalculatorStartText(const std::string& fieldText);

}  // namespace qvui

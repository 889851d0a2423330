/*
 * Turns ten remembered texts into ledger conditions and back, maps dialog list positions to budget
 * groups and codes, and hands the asking itself to an installable dialog. Texts that fail a check
 * fall back one by one, so a damaged entry does not spoil the others. The ten places are fixed by
 * position: the default texts, the reader and the writer must keep the same order.
 */
#include "indicators/ledger_conditions.h"

#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace qvind {

namespace {

LedgerOpenDialog& InstalledDialog() {
  // Built on first use, so a dialog can be installed even during the static initialisation of
  // another source file.
  static LedgerOpenDialog dialog;
  return dialog;
}

// A full code of the group digit: the digit and digits after it; anything else empty.
std::string CodeOrEmpty(const std::string& text, char groupDigit) {
  if (text.empty() || text[0] != groupDigit || !IsAllDigits(text)) return {};
  return text;
}

bool Flag(const std::string& text, bool fallback) {
  if (text == "1") return true;
  if (text == "0") return false;
  return fallback;
}

}  // namespace

RememberedTexts DefaultLedgerTexts() { return {"0", "", "", "", "", "1", "0", "0", "1", "1"}; }

LedgerConditions ReadLedgerConditions(const RememberedTexts& t) {
  LedgerConditions c;
  const int group = TextToInt(t[0], 0);
  c.group = (group == 3 || group == 4 || group == 5 || group == -1) ? group : 0;
  c.department = CodeOrEmpty(t[1], '8');
  c.account = IsAllDigits(t[2]) ? t[2] : std::string();
  c.flag = Flag(t[3], false);
  c.unit = CodeOrEmpty(t[4], '9');
  c.allocated = Flag(t[5], true);
  c.superior = Flag(t[6], false);
  c.ownLevel = Flag(t[7], false);
  c.slips = Flag(t[8], true);
  c.vouchers = Flag(t[9], true);
  if (!c.slips && !c.vouchers) c.slips = c.vouchers = true;
  return c;
}

RememberedTexts WriteLedgerConditions(const LedgerConditions& c) {
  const auto b = [](bool v) { return std::string(v ? "1" : "0"); };
  return {FormatString("%d", c.group), c.department, c.account, b(c.flag), c.unit,
          b(c.allocated), b(c.superior), b(c.ownLevel), b(c.slips), b(c.vouchers)};
}

int GroupOfCategoryIndex(CategoryList list, int index) {
  if (list == CategoryList::WithEmptyEntry) return index > 0 ? index + 2 : -1;
  return index >= 0 ? index + 3 : -1;
}

int CategoryIndexOfGroup(CategoryList list, int group) {
  // Not a full inverse of GroupOfCategoryIndex: -1 and 0 both show index 0, which in the list
  // without an empty entry reads back as group 3.
  if (group <= 2) return 0;
  return list == CategoryList::WithEmptyEntry ? group - 2 : group - 3;
}

std::string FullAccountCode(int group, const std::string& text) {
  if (group < 0 || text.empty()) return {};
  return std::to_string(group) + text;
}

std::string FullDepartmentCode(const std::string& entry, int length) {
  if (length <= 0) return {};
  // The cut comes before the trim, so a short code padded to the length works: "1  Name" with
  // length 3 is cut to "1  " and gives "81".
  const std::string code = TrimChars(entry.substr(0, static_cast<std::size_t>(length)), " ");
  return code.empty() ? std::string() : "8" + code;
}

ThreeColumnVerdict CheckThreeColumnChoice(int group, bool allocated, bool superior, bool ownLevel) {
  // When both choices are missing, the category is reported first.
  if (group < 0) return ThreeColumnVerdict::NoCategory;
  if (!allocated && !superior && !ownLevel) return ThreeColumnVerdict::NoClass;
  return ThreeColumnVerdict::Accepted;
}

std::string ThreeColumnRefusal(ThreeColumnVerdict verdict) {
  switch (verdict) {
    case ThreeColumnVerdict::NoCategory:
      return "未选择类别！";
    case ThreeColumnVerdict::NoClass:
      return "未选择指标类别！";
    case ThreeColumnVerdict::Accepted:
      break;
  }
  return {};
}

void InstallLedgerOpenDialog(LedgerOpenDialog dialog) { InstalledDialog() = std::move(dialog); }

bool RunLedgerOpenDialog(int ledger, CQvDatabase& db, LedgerConditions& conditions) {
  // Calling an empty std::function would throw, so a missing dialog is answered here, with the
  // conditions left as they came.
  return InstalledDialog() ? InstalledDialog()(ledger, db, conditions) : false;
}

}  // namespace qvind

/*
 * Keeps four replaceable callbacks, each in a function-local static that is built empty on first
 * use, so an install during static initialisation already finds a live object. The forwarding
 * functions test a callback before calling it, because calling an empty std::function throws.
 */
#include "doubleentry/ck_voucher_hooks.h"

namespace qvde {

namespace {

PostingItemPicker& Picker() {
  static PostingItemPicker picker;
  return picker;
}

TemplateNumberPrompt& Prompt() {
  static TemplateNumberPrompt prompt;
  return prompt;
}

TemplateVoucherSource& Source() {
  static TemplateVoucherSource source;
  return source;
}

std::function<void()>& Beep() {
  static std::function<void()> beep;
  return beep;
}

}  // namespace

void InstallPostingItemPicker(PostingItemPicker picker) { Picker() = std::move(picker); }
void InstallTemplateNumberPrompt(TemplateNumberPrompt prompt) { Prompt() = std::move(prompt); }
void InstallTemplateVoucherSource(TemplateVoucherSource source) { Source() = std::move(source); }
void InstallPostingBeep(std::function<void()> beep) { Beep() = std::move(beep); }

bool PickPostingItem(CQvDatabase& db, bool pick, const std::string& start, std::string& picked) {
  return Picker() ? Picker()(db, pick, start, picked) : false;
}

// Without a prompt the answer is true, unlike the picker and the template source, because false
// would mean Cancel to the caller.
bool AskTemplateNumber(int& number, std::string& name) { return Prompt() ? Prompt()(number, name) : true; }

bool RunTemplateVoucher(CQvDatabase& db, int number, int year, int month, int day, TemplateVoucher& out) {
  return Source() ? Source()(db, number, year, month, day, out) : false;
}

void PostingBeep() {
  if (Beep()) Beep()();
}

}  // namespace qvde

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

std::function<void()>& Beep() {
  static std::function<void()> beep;
  return beep;
}

}  // namespace

void InstallPostingItemPicker(PostingItemPicker picker) { Picker() = std::move(picker); }
void InstallTemplateNumberPrompt(TemplateNumberPrompt prompt) { Prompt() = std::move(prompt); }
void InstallPostingBeep(std::function<void()> beep) { Beep() = std::move(beep); }

bool PickPostingItem(CQvDatabase& db, bool pick, const std::string& start, std::string& picked) {
  return Picker() ? Picker()(db, pick, start, picked) : false;
}

bool AskTemplateNumber(int& number, std::string& name) { return Prompt() ? Prompt()(number, name) : true; }

void PostingBeep() {
  if (Beep()) Beep()();
}

}  // namespace qvde

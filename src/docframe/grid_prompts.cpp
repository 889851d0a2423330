/*
 * Keeps one process-wide callback for each of three dialogs. Each sits in a function-local static,
 * created empty on first use, so a setter may run even during static initialisation. A later call
 * replaces the callback; getters may return an empty one, which throws if called.
 */
#include "docframe/grid_prompts.h"

namespace docframe {

namespace {
FindPrompt& FindSlot() {
  static FindPrompt prompt;
  return prompt;
}
CalculatorPrompt& CalculatorSlot() {
  static CalculatorPrompt prompt;
  return prompt;
}
PageSetupPrompt& PageSetupSlot() {
  static PageSetupPrompt prompt;
  return prompt;
}
}  // namespace

void SetFindPrompt(FindPrompt prompt) { FindSlot() = std::move(prompt); }
void SetCalculatorPrompt(CalculatorPrompt prompt) { CalculatorSlot() = std::move(prompt); }
void SetPageSetupPrompt(PageSetupPrompt prompt) { PageSetupSlot() = std::move(prompt); }
const FindPrompt& GetFindPrompt() { return FindSlot(); }
const CalculatorPrompt& GetCalculatorPrompt() { return CalculatorSlot(); }
const PageSetupPrompt& GetPageSetupPrompt() { return PageSetupSlot(); }

}  // namespace docframe

#pragma once
// What the double-entry voucher window asks of the person through the window library:
// the sub-account item picker of the attached table and the question beep of a code
// that names no item. Without an installed hook the picker answers "not picked" and the
// beep is silent, so the voucher works headless.

#include <functional>
#include <string>

class CQvDatabase;

namespace qvde {

/// The sub-account table opened at a start code (group digit and code); pick false only
/// browses. True with the full code picked (group digit first) when pick was asked and
/// an item was chosen.
using PostingItemPicker = std::function<bool(CQvDatabase& db, bool pick, const std::string& start, std::string& picked)>;

/// The template number dialog offering a new entry template: number and name come in
/// proposed and go out chosen; false on Cancel.
using TemplateNumberPrompt = std::function<bool(int& number, std::string& name)>;

void InstallPostingItemPicker(PostingItemPicker picker);
void InstallTemplateNumberPrompt(TemplateNumberPrompt prompt);
void InstallPostingBeep(std::function<void()> beep);

/// The installed picker; false without one.
[[nodiscard]] bool PickPostingItem(CQvDatabase& db, bool pick, const std::string& start, std::string& picked);
/// The installed prompt; without one the proposal is taken.
[[nodiscard]] bool AskTemplateNumber(int& number, std::string& name);
/// The installed beep; nothing without one.
void PostingBeep();

}  // namespace qvde

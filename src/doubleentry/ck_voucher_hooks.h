#pragma once
// What the double-entry voucher window asks of the person through the window library:
// the sub-account item picker of the attached table and the question beep of a code
// that names no item. Without an installed hook the picker answers "not picked" and the
// beep is silent, so the voucher works headless.

#include <functional>
#include <string>

class CQvDatabase;

namespace qvde {

struct TemplateVoucher;

/// The sub-account table opened at a start code (group digit and code); pick false only
/// browses. True with the full code picked (group digit first) when pick was asked and
/// an item was chosen.
using PostingItemPicker = std::function<bool(CQvDatabase& db, bool pick, const std::string& start, std::string& picked)>;

/// The template number dialog offering a new entry template: number and name come in
/// proposed and go out chosen; false on Cancel.
using TemplateNumberPrompt = std::function<bool(int& number, std::string& name)>;

/// The entry-template dialog (877) run for template `number` and the voucher date with
/// the double-entry runner (CkEntryTemplateRunner): true on OK with the lines and
/// postings it gave.
using TemplateVoucherSource =
    std::function<bool(CQvDatabase& db, int number, int year, int month, int day, TemplateVoucher& out)>;

void InstallPostingItemPicker(PostingItemPicker picker);
void InstallTemplateVoucherSource(TemplateVoucherSource source);
void InstallTemplateNumberPrompt(TemplateNumberPrompt prompt);
void InstallPostingBeep(std::function<void()> beep);

/// The installed picker; false without one.
[[nodiscard]] bool PickPostingItem(CQvDatabase& db, bool pick, const std::string& start, std::string& picked);
/// The installed prompt; without one the proposal is taken.
[[nodiscard]] bool AskTemplateNumber(int& number, std::string& name);
/// The installed template source; false (nothing run) without one.
[[nodiscard]] bool RunTemplateVoucher(CQvDatabase& db, int number, int year, int month, int day, TemplateVoucher& out);
/// The installed beep; nothing without one.
void PostingBeep();

}  // namespace qvde

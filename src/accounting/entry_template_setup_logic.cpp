/*
 * Keeps the template list and the entry lines of the current template in memory, and changes both
 * in the database by number. Deleting and pasting write first and then reload the list, so a
 * returned row belongs to the reloaded list. SelectTemplate takes a row of templates_, which makes
 * ReloadTemplates the first call; line commands then work on current_. The clipboard carries only
 * numbers and the name of the source database, so pasting reads the records again from that
 * source.
 */
#include "accounting/entry_template_setup_logic.h"

#include <set>

#include "accounting/entry_template_edit_logic.h"
#include "accounting/paste_source_file.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/lists/list_clipboard.h"
#include "foundation/lists/list_commands.h"
#include "foundation/text_helpers.h"
#include "shell/log_entry.h"
#include "shell/qv_app.h"

namespace qvacc {

using namespace qvlist;

namespace {

constexpr int kLogModule = 1;
constexpr int kLogTemplates = 3;  // 分录模板

// The numbers of the items; false when one is not a number 0..999.
bool ReadNumbers(const std::vector<std::string>& items, std::vector<int>& numbers) {
  // The output is emptied first. After a false it holds just the items before the bad one, so
  // callers must drop it.
  numbers.clear();
  for (const std::string& item : items) {
    int n = 0;
    if (!CheckTemplateNumber(item, n).empty()) return false;
    numbers.push_back(n);
  }
  return true;
}

std::vector<std::string> Texts(const std::vector<int>& numbers) {
  std::vector<std::string> out;
  for (int n : numbers) out.push_back(std::to_string(n));
  return out;
}

}  // namespace

EntryTemplateSetupLogic::EntryTemplateSetupLogic(CQvDatabase& db, bool picking) : db_(db), picking_(picking) {
  // The right is read once here; later changes come through SetMayModify.
  mayModify_ = HasModuleRight(1, "22");
}

// Deleting and pasting ask this themselves, so they do not depend on the enable rules having been
// consulted.
bool EntryTemplateSetupLogic::Refused() const { return !mayModify_; }

// Leaves current_, caption_ and lines_ as they are; SelectTemplate sets those.
void EntryTemplateSetupLogic::ReloadTemplates() {
  templates_.clear();
  LoadEntryTemplates(templates_, db_);
}

void EntryTemplateSetupLogic::SelectTemplate(int row) {
  // A row outside the list, -1 included, leaves no current template, with caption and lines empty.
  if (row < 0 || row >= static_cast<int>(templates_.size())) {
    current_ = -1;
    caption_.clear();
    lines_.clear();
    return;
  }
  const CEntryTemplate& t = templates_[static_cast<std::size_t>(row)];
  // The number is kept and not the row, since rows can shift when the list is reloaded.
  current_ = t.N;
  caption_ = FormatString("(%d)%s的分录：", t.N, t.NA.c_str());
  ReloadLines();
}

void EntryTemplateSetupLogic::ReloadLines() {
  lines_.clear();
  // Template number 0 is valid, so "none" is -1 and the test is >= 0.
  if (current_ >= 0) LoadEntryTemplateLines(current_, lines_, db_);
}

bool EntryTemplateSetupLogic::IsTemplateCommandAllowed(int commandId, int selected) const {
  switch (commandId) {
    case kCmdNew: return mayModify_;
    // Opening is how a template is picked for a voucher, so picking_ allows it without the right
    // to change.
    case kCmdOpen: return selected == 1 && (mayModify_ || picking_);
    case kCmdModify: return mayModify_ && selected == 1;
    case kCmdCut: return false;
    case kCmdDelete: return mayModify_ && selected >= 1;
    case kCmdCopy: return selected >= 1;
    // Besides the right, pasting needs templates on the clipboard; entry lines have their own
    // format number.
    case kCmdPaste: return mayModify_ && ClipboardHoldsFormat(kTemplateClipboardFormat);
    default: return true;
  }
}

// New, open, modify and paste need exactly one selected template, as lines belong to one template.
// Copy falls to the default and is allowed even with nothing selected; CopyLines ignores an empty
// selection.
bool EntryTemplateSetupLogic::IsLineCommandAllowed(int commandId, int templates, int selected) const {
  switch (commandId) {
    case kCmdNew: return templates == 1 && mayModify_;
    case kCmdOpen:
    case kCmdModify: return templates == 1 && selected == 1 && mayModify_;
    case kCmdCut: return false;
    case kCmdDelete: return mayModify_ && selected >= 1;
    case kCmdPaste: return mayModify_ && templates == 1;
    default: return true;
  }
}

int EntryTemplateSetupLogic::DeleteTemplates(const std::vector<int>& numbers) {
  if (Refused() || numbers.empty()) return -1;
  std::string names;
  for (int n : numbers) {
    const int i = FindEntryTemplateIndex(n, templates_);
    // The name for the log is taken before the reload drops the deleted template. The row found
    // counts only when it holds exactly this number.
    if (i >= 0 && i < static_cast<int>(templates_.size()) && templates_[static_cast<std::size_t>(i)].N == n)
      names += templates_[static_cast<std::size_t>(i)].NA + " ";
    DeleteEntryTemplate(n, db_);
  }
  ReloadTemplates();
  CQvLogEntry(kLogModule, kLogTemplates, "删除分录模板：" + names);
  if (templates_.empty()) return -1;
  const int count = static_cast<int>(numbers.size());
  const int last = static_cast<int>(templates_.size()) - 1;
  return count < last ? count : last;
}

int EntryTemplateSetupLogic::DeleteLines(const std::vector<int>& lineNumbers) {
  if (Refused() || current_ < 0 || lineNumbers.empty()) return -1;
  for (int rn : lineNumbers) DeleteEntryTemplateLine(current_, rn, db_);
  ReloadLines();
  if (lines_.empty()) return -1;
  CQvLogEntry(kLogModule, kLogTemplates, "删除凭证分录模板记录");
  return static_cast<int>(lines_.size()) - 1;
}

void EntryTemplateSetupLogic::CopyTemplates(const std::vector<int>& numbers) const {
  // Copying changes nothing, so it needs no right. The database name lets PasteTemplates find the
  // source again.
  PutClipboardItems(kTemplateClipboardFormat, false, db_.GetName(), Texts(numbers));
}

void EntryTemplateSetupLogic::CopyLines(const std::vector<int>& lineNumbers) const {
  if (current_ < 0 || lineNumbers.empty()) return;
  std::vector<std::string> items = {std::to_string(current_)};
  for (const std::string& t : Texts(lineNumbers)) items.push_back(t);
  PutClipboardItems(kTemplateLineClipboardFormat, false, db_.GetName(), items);
}

int EntryTemplateSetupLogic::PasteTemplates() {
  std::vector<std::string> items;
  bool cut = false;
  std::string source;
  if (!TakeClipboardItems(kTemplateClipboardFormat, items, cut, source)) {
    ShowMessage("剪贴板上没有可以粘贴的分录模板！");
    return -1;
  }
  return PasteTemplates(items, source);
}

int EntryTemplateSetupLogic::PasteTemplates(const std::vector<std::string>& items, const std::string& sourceName) {
  if (Refused()) return -1;
  std::vector<int> numbers;
  // One bad number refuses the whole paste before anything is written.
  if (!ReadNumbers(items, numbers) || numbers.empty()) {
    ShowMessage("剪贴板上的内容不是有效的分录模板，不能粘贴！");
    return -1;
  }
  PasteSourceFile source(db_, sourceName);
  // A non-empty text is the reason why this source cannot be used for templates; it is shown and
  // nothing is copied.
  if (const std::string refusal = source.OtherFileRefusal(); !refusal.empty()) {
    ShowMessage(refusal);
    return -1;
  }
  int lastPasted = -1;
  try {
    // The copies share one transaction. An exception leaves the block before Commit, so a partly
    // finished paste is not committed.
    ScopedTransaction tx(db_);
    std::set<int> seen;
    for (int n : numbers) {
      // A number that occurs twice in the items is copied once.
      if (!seen.insert(n).second) continue;
      CEntryTemplate t;
      if (CopyEntryTemplate(t, n, db_, *source.Get())) lastPasted = n;
    }
    tx.Commit();
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("", e);
    // The list is read again after a failure too, so that it shows what the database really holds.
    ReloadTemplates();
    return -1;
  }
  ReloadTemplates();
  if (lastPasted < 0) return -1;
  const int row = FindEntryTemplateIndex(lastPasted, templates_);
  // The pasted template becomes current, so its lines are loaded before the caller selects the
  // row.
  SelectTemplate(row);
  CQvLogEntry(kLogModule, kLogTemplates, "从" + sourceName + "粘贴凭证分录模板");
  return row;
}

int EntryTemplateSetupLogic::PasteLines() {
  std::vector<std::string> items;
  bool cut = false;
  std::string source;
  if (!TakeClipboardItems(kTemplateLineClipboardFormat, items, cut, source)) {
    ShowMessage("剪贴板上没有可以粘贴的分录模板记录！");
    return -1;
  }
  return PasteLines(items, source);
}

int EntryTemplateSetupLogic::PasteLines(const std::vector<std::string>& items, const std::string& sourceName) {
  if (Refused() || current_ < 0) return -1;
  std::vector<int> numbers;
  // At least two numbers are needed: the source template and one line.
  if (!ReadNumbers(items, numbers) || numbers.size() < 2) {
    ShowMessage("剪贴板上的内容不是有效的分录模板记录，不能粘贴！");
    return -1;
  }
  PasteSourceFile source(db_, sourceName);  // this file: the open connection
  if (source.Get() == nullptr) {
    ShowMessage(source.FailureMessage());
    return -1;
  }
  const int sourceTemplate = numbers.front();
  std::string skipped;
  int lastPasted = -1;
  try {
    ScopedTransaction tx(db_);
    std::set<int> seen;
    for (std::size_t i = 1; i < numbers.size(); ++i) {
      const int rn = numbers[i];
      if (!seen.insert(rn).second) continue;
      if (SqlLong(&db_, "Select Count(*) From AutCer Where N=? And RN=?", {current_, rn}) > 0) {
        skipped += (skipped.empty() ? "" : "、") + std::to_string(rn);
        continue;
      }
      if (CopyEntryTemplateLine(current_, db_, sourceTemplate, rn, *source.Get())) lastPasted = rn;
    }
    tx.Commit();
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("", e);
    ReloadLines();
    return -1;
  }
  ReloadLines();
  // Shown after the transaction has ended, so none of this paste stays open while the user reads
  // the message.
  if (!skipped.empty()) ShowMessage("以下分录序号在本模板中已存在，没有粘贴：" + skipped);
  if (lastPasted < 0) return -1;
  CQvLogEntry(kLogModule, kLogTemplates, "从" + sourceName + "粘贴凭证分录模板记录");
  return FindEntryTemplateLineIndex(lastPasted, lines_);
}

}  // namespace qvacc

/*
 * Runs a list of hierarchical codes, each a path of levels joined by a separator. currentCode_ is
 * the parent whose children are on show, and empty means the top level. Commands enter through
 * RunCommand, which asks OnListCommand before calling a handler; the handler moves currentCode_ or
 * changes data through hooks such as EditCode and PasteCode, then reloads the level and restores a
 * selection. Initialise has to run first, since it gives the list its clipboard format and
 * database name and loads the first level.
 */
#include "foundation/lists/code_entry_logic.h"

#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"
#include "foundation/lists/paste_source.h"

namespace qvlist {

// A null database is accepted and gives an empty name. Paste later compares this name with the
// clipboard's source to tell whether the codes come from another file.
CodeEntryLogic::CodeEntryLogic(CQvDatabase* database, int mode)
    : CodeEntryLogic(database, database ? database->GetName() : std::string(), mode) {}

CodeEntryLogic::CodeEntryLogic(CQvDatabase* database, std::string databaseName, int mode)
    : database_(database), databaseName_(std::move(databaseName)), mode_(mode) {}

// The fixed answers here let commands and checks through but change nothing: EditCode,
// CanDeleteCode and PasteCode return false, so New, Modify, Delete and Paste end without effect.
bool CodeEntryLogic::OnListCommand(int) { return true; }
bool CodeEntryLogic::IsCommandAllowed(int) { return true; }
int CodeEntryLogic::GetColumnFormat(int) { return 0; }
bool CodeEntryLogic::CodeExists(const std::string&) { return true; }
bool CodeEntryLogic::IsCodeReferenced(const std::string&) { return true; }
bool CodeEntryLogic::IsLeafCode(const std::string&) { return true; }
bool CodeEntryLogic::CanAddChildCode(const std::string&) { return true; }
bool CodeEntryLogic::EditCode(std::string&, bool) { return false; }
bool CodeEntryLogic::CanDeleteCode(const std::string&) { return false; }
bool CodeEntryLogic::HandleCodeList(const std::string&, const std::vector<std::string>&) { return false; }
bool CodeEntryLogic::PasteCode(CQvDatabase*, const std::string&, std::string&, bool) { return false; }

// With "." as separator, "1.02.003" gives "1.02", and "1" gives an empty string, the top level.
std::string CodeEntryLogic::GetParentCode(const std::string& code) {
  const std::size_t pos = code.rfind(separator_);
  return pos == std::string::npos ? std::string() : code.substr(0, pos);
}

void CodeEntryLogic::CopyCodes(bool cut) { codeList_->CopyToClipboard(cut); }

int CodeEntryLogic::ReadCodes(std::vector<std::string>& codes, bool& cut) {
  return codeList_->ReadClipboard(codes, cut);
}

void CodeEntryLogic::InitCodeList() { codeList_->Init(GetClipboardFormat(), databaseName_); }

void CodeEntryLogic::Initialise() {
  UpdateControls();
  InitCodeList();
  SetupColumns();
  std::string toSelect;
  // A code set beforehand is shown selected within its parent's level. If it no longer exists, the
  // list starts at the top. When a leaf must be chosen and the code is not one, it stays the
  // current level, so its children are listed instead.
  if (!currentCode_.empty()) {
    if (!CodeExists(currentCode_)) {
      currentCode_.clear();
    } else if (!(mode_ == kChooseLeaf && !IsLeafCode(currentCode_))) {
      toSelect = currentCode_;
      currentCode_ = GetParentCode(currentCode_);
    }
  }
  LoadLevel();
  if (!toSelect.empty())
    codeList_->SelectItemByText(toSelect, false);
  else
    SelectFirstRow();
  RefreshSelection();
}

void CodeEntryLogic::SelectFirstRow() { codeList_->SelectRow(0); }

// LoadLevel takes no argument, so currentCode_ must be set before it. An empty selectCode selects
// the first row.
void CodeEntryLogic::ShowLevelOf(const std::string& code, const std::string& selectCode) {
  currentCode_ = code;
  LoadLevel();
  if (selectCode.empty())
    SelectFirstRow();
  else
    codeList_->SelectItemByText(selectCode, false);
}

// This path does not go through RunCommand, so it asks OnListCommand itself.
void CodeEntryLogic::OnOk() {
  if (OnListCommand(kCmdOpen)) Open();
}

bool CodeEntryLogic::IsCodeListCommandAllowed(int commandId) {
  const int selected = codeList_->SelectedCount();
  switch (commandId) {
    case kCmdOpen:
    case kCmdDelete:
      if (selected < 1) return false;
      break;
    case kCmdModify:
      if (selected != 1) return false;
      break;
    case kCmdBack:
      if (currentCode_.empty()) return false;
      break;
    case kCmdForward:
      // The count is tested first, which keeps front() from being called on an empty selection.
      if (selected != 1 || !CanAddChildCode(codeList_->SelectedTexts().front())) return false;
      break;
    default:
      break;
  }
  return IsCommandAllowed(commandId);
}

bool CodeEntryLogic::IsCodeListCommandEnabled(int commandId, bool hasPrintKey) {
  return codeList_->BuiltInRule(commandId, hasPrintKey) && IsCodeListCommandAllowed(commandId);
}

// Returns false when the dialog refuses or the id is unknown. True means only that the handler
// ran; it may still have done nothing.
bool CodeEntryLogic::RunCommand(int commandId) {
  // Copy, cut and paste ask the dialog themselves.
  const bool asksItself = commandId == kCmdCopy || commandId == kCmdCut || commandId == kCmdPaste;
  if (!asksItself && !OnListCommand(commandId)) return false;
  switch (commandId) {
    case kCmdNew: New(); break;
    case kCmdOpen: Open(); break;
    case kCmdModify: Modify(); break;
    case kCmdDelete: Delete(); break;
    case kCmdBack: Back(); break;
    case kCmdForward: Forward(); break;
    case kCmdCopy: Copy(false); break;
    case kCmdCut: Copy(true); break;
    case kCmdPaste: Paste(); break;
    default: return false;
  }
  return true;
}

void CodeEntryLogic::Open() {
  if (codeList_->SelectedCount() != 1) return;
  const std::string code = codeList_->SelectedTexts().front();
  const bool leaf = mode_ == kChooseLeaf && IsLeafCode(code);
  // The comparison relies on the order of the mode constants: from kChooseAny upwards any code
  // closes the dialog. With kChooseLeaf only a leaf does, and other codes open their next level.
  if (mode_ >= kChooseAny || leaf) {
    currentCode_ = code;
    CloseOk();
    return;
  }
  if (CanAddChildCode(code)) Forward();
}

void CodeEntryLogic::Forward() {
  if (!IsCodeListCommandEnabled(kCmdForward)) return;
  ShowLevelOf(codeList_->SelectedTexts().front(), std::string());
}

void CodeEntryLogic::Back() {
  if (!IsCodeListCommandEnabled(kCmdBack)) return;
  // A copy is needed, because ShowLevelOf takes references and overwrites currentCode_ before it
  // uses the code to select.
  const std::string former = currentCode_;
  const std::string parent = GetParentCode(former);
  if (parent == former) return;
  ShowLevelOf(parent, former);
}

void CodeEntryLogic::New() {
  const std::vector<std::string> selected = codeList_->SelectedTexts();
  std::string code = selected.empty() ? std::string() : selected.front();
  // Repeats until EditCode returns false, so several codes can be entered in a row. The string
  // goes in and out: the code left by one round is selected and then handed to the next.
  while (EditCode(code, true)) {
    LoadLevel();
    codeList_->SelectItemByText(code, false);
  }
}

void CodeEntryLogic::Modify() {
  if (codeList_->SelectedCount() != 1) return;
  std::string code = codeList_->SelectedTexts().front();
  if (!EditCode(code, false)) return;
  LoadLevel();
  // EditCode may have changed the code, so the row is found by the new text.
  codeList_->SelectItemByText(code, false);
}

void CodeEntryLogic::Delete() {
  const std::vector<int> rows = codeList_->SelectedRows();
  if (rows.empty()) return;
  std::vector<std::string> codes = codeList_->SelectedTexts();
  const int firstRow = rows.front();
  if (!AskYesNo("真的要删除吗？")) return;
  bool deleted = false;
  // Going backwards, an erase does not shift the entries still to be visited. Afterwards codes
  // holds just the ones that were refused, and these are selected again below.
  for (std::size_t i = codes.size(); i-- > 0;) {
    if (!CanDeleteCode(codes[i])) continue;
    DeleteCode(codes[i]);
    codes.erase(codes.begin() + static_cast<std::ptrdiff_t>(i));
    deleted = true;
  }
  if (!deleted) return;
  LoadLevel();
  if (!codes.empty()) {
    codeList_->SelectItemsByTexts(codes);
    return;
  }
  const int count = codeList_->Rows().RowCount();
  if (count > 0) {
    // Stays near the deleted place: removing rows 3 and 4 of rows 0 to 4 leaves three, so row 2 is
    // selected.
    codeList_->SelectRow(firstRow < count ? firstRow : count - 1);
  } else if (!currentCode_.empty()) {
    // The level is now empty, so the list goes up one and selects the code it came from.
    const std::string former = currentCode_;
    ShowLevelOf(GetParentCode(former), former);
  }
}

void CodeEntryLogic::Copy(bool cut) {
  if (!OnListCommand(cut ? kCmdCut : kCmdCopy)) return;
  CopyCodes(cut);
}

void CodeEntryLogic::Paste() {
  if (!OnListCommand(kCmdPaste)) return;
  std::vector<std::string> codes;
  bool cut = false;
  if (ReadCodes(codes, cut) <= 0 || codes.empty()) return;
  const std::string sourceName = codeList_->SourceDatabaseName();
  const bool otherFile = sourceName != databaseName_;
  if (otherFile) cut = false;  // the other file keeps its codes
  // Only the first code sets the common source parent; codes from elsewhere are handled one by one
  // in the loop.
  const std::string sourceParent = GetParentCode(codes.front());
  // The top level is no code: it always takes codes.
  if (!currentCode_.empty() && IsLeafCode(currentCode_) && IsCodeReferenced(currentCode_)) {
    ShowMessage("该项为最低级且已被引用，不能在此粘贴！");
    return;
  }
  CQvDatabase* source = database_;
  if (otherFile) {
    // Paired with Close after the loop. A return added in between would leave the source open and
    // the progress display running.
    source = GetPasteSourceOpener().OpenForPaste(sourceName);
    if (source == nullptr) {
      ShowMessage("打开源数据库：" + sourceName + " 失败！");
      return;
    }
  }
  const int total = static_cast<int>(codes.size());
  BeginPasteProgress(total);
  const std::string rootPrefix = sourceParent.empty() ? std::string() : sourceParent + separator_;
  std::vector<std::string> pasted;
  for (int i = 0; i < total; ++i) {
    const std::string& code = codes[static_cast<std::size_t>(i)];
    StepPasteProgress();
    // The code keeps its place below its source parent and is re-rooted under the
    // current code. A code from another parent keeps its own last level.
    std::string tail;
    if (code.compare(0, rootPrefix.size(), rootPrefix) == 0) {
      tail = code.substr(rootPrefix.size());
    } else {
      const std::string ownParent = GetParentCode(code);
      tail = ownParent.empty() ? code : code.substr(ownParent.size() + separator_.size());
    }
    std::string newCode = currentCode_.empty() ? tail : currentCode_ + separator_ + tail;
    if (cut && CheckMoveTarget()) {
      // A cut code cannot move onto itself or below itself. The separator is part of the
      // comparison, so cutting "1.2" is refused inside "1.2.5" but not inside "1.20".
      const bool intoItself = newCode == code || currentCode_ == code ||
                              currentCode_.compare(0, code.size() + separator_.size(), code + separator_) == 0;
      if (intoItself) {
        ShowMessage("不能剪切：" + code);
        continue;
      }
    }
    // newCode is passed by reference, so the name recorded for the selection is the one PasteCode
    // leaves in it.
    if (PasteCode(source, code, newCode, cut)) pasted.push_back(newCode);
  }
  EndPasteProgress();
  if (otherFile) GetPasteSourceOpener().Close(source);
  if (pasted.empty()) return;
  LoadLevel();
  codeList_->SelectItemsByTexts(pasted);
}

}  // namespace qvlist

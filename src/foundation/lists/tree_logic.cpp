/*
 * Decides which tree commands are enabled and passes item paths to and from the clipboard, using
 * the format and tree name set by Init.
 */
#include "foundation/lists/tree_logic.h"

#include "foundation/lists/list_clipboard.h"

namespace qvlist {

void TreeLogic::Init(int clipboardFormat, const std::string& treeName) {
  clipboardFormat_ = clipboardFormat;
  treeName_ = treeName;
}

bool TreeLogic::BuiltInRule(int commandId, bool hasCaretItem) const {
  switch (commandId) {
    case kCmdOpen:
    case kCmdModify:
    case kCmdDelete:
    case kCmdCopy:
    case kCmdCut:
      return hasCaretItem;
    case kCmdPaste:
      return ClipboardHoldsFormat(clipboardFormat_);
    default:
      return true;
  }
}

void TreeLogic::CopyToClipboard(bool cut, const std::vector<std::string>& itemPath) {
  PutClipboardItems(clipboardFormat_, cut, treeName_, itemPath);
}

bool TreeLogic::ReadClipboard(std::vector<std::string>& texts, bool& cut) {
  std::string source;
  // On failure the source name of the last successful read is kept.
  if (!TakeClipboardItems(clipboardFormat_, texts, cut, source)) return false;
  sourceTreeName_ = source;
  return true;
}

}  // namespace qvlist

#pragma once
// The behaviour of the framework's trees without their window: the enable rules of the
// shared commands and the private clipboard, whose text names the copied item by its
// path (the item and its ancestors, root first) after the tree's name.

#include <string>
#include <vector>

#include "foundation/lists/list_commands.h"

namespace qvlist {

class TreeLogic {
 public:
  void Init(int clipboardFormat, const std::string& treeName);
  int ClipboardFormat() const { return clipboardFormat_; }
  const std::string& TreeName() const { return treeName_; }
  // The tree name found on the clipboard by the last successful read.
  const std::string& SourceTreeName() const { return sourceTreeName_; }

  // Open, modify, delete, copy and cut need a caret item; paste needs the tree's format
  // on the clipboard; every other command passes.
  bool BuiltInRule(int commandId, bool hasCaretItem) const;

  // Puts the path of the caret item on the clipboard; nothing without one.
  void CopyToClipboard(bool cut, const std::vector<std::string>& itemPath);
  // The path on the clipboard; false when there is none. A cut path is taken off the
  // clipboard.
  bool ReadClipboard(std::vector<std::string>& texts, bool& cut);

 private:
  int clipboardFormat_ = kDefaultListClipboardFormat;
  std::string treeName_;
  std::string sourceTreeName_;
};

}  // namespace qvlist

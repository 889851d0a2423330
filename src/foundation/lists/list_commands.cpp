/*
 * Maps a key with its Ctrl and Shift state to a command id, 0 meaning no command. Lists try their
 * own keys first and then fall back to the shared shortcuts, which are all that trees use.
 */
#include "foundation/lists/list_commands.h"

namespace qvlist {

namespace {

// The shortcuts lists and trees have in common.
int CommonKeyCommand(ListKey key, bool ctrl, bool shift) {
  switch (key) {
    case ListKey::F12: return kCmdCalculator;
    case ListKey::Delete: return shift ? kCmdCut : kCmdDelete;
    case ListKey::Home:
      // Shift is tested before Ctrl, so Ctrl+Shift+Home pastes instead of copying.
      if (shift) return kCmdPaste;
      return ctrl ? kCmdCopy : 0;
    default: break;
  }
  // Delete, Home and F12 have returned by now; the letters below count only with Ctrl held.
  if (!ctrl) return 0;
  switch (key) {
    case ListKey::C: return kCmdCopy;
    case ListKey::X: return kCmdCut;
    case ListKey::V: return kCmdPaste;
    case ListKey::N: return kCmdNew;
    case ListKey::O: return kCmdOpen;
    case ListKey::M: return kCmdModify;
    default: return 0;
  }
}

}  // namespace

int ListKeyCommand(ListKey key, bool ctrl, bool shift) {
  switch (key) {
    case ListKey::Left: return ctrl ? 0 : kCmdBack;
    case ListKey::Right: return ctrl ? 0 : kCmdForward;
    case ListKey::F3: return kCmdFindNext;
    default: break;
  }
  if (ctrl) {
    switch (key) {
      case ListKey::A: return kCmdSelectAll;
      case ListKey::R: return kCmdInvertSelection;
      case ListKey::F: return kCmdFind;
      case ListKey::P: return kCmdPrint;
      default: break;
    }
  }
  return CommonKeyCommand(key, ctrl, shift);
}

int TreeKeyCommand(ListKey key, bool ctrl, bool shift) { return CommonKeyCommand(key, ctrl, shift); }

}  // namespace qvlist

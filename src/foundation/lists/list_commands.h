#pragma once
// Command ids shared by the lists, trees and code-entry dialogs, and the keys that run them.

namespace qvlist {

inline constexpr int kCmdCalculator = 43002;
inline constexpr int kCmdNew = 43004;
inline constexpr int kCmdOpen = 43005;
inline constexpr int kCmdModify = 43006;
inline constexpr int kCmdDelete = 43007;
inline constexpr int kCmdViewLargeIcons = 43008;
inline constexpr int kCmdViewSmallIcons = 43009;
inline constexpr int kCmdViewList = 43010;
inline constexpr int kCmdViewDetails = 43011;
inline constexpr int kCmdBack = 43012;
inline constexpr int kCmdForward = 43013;
inline constexpr int kCmdInvertSelection = 43025;
inline constexpr int kCmdPageSetup = 57605;
inline constexpr int kCmdPrintSetup = 57606;
inline constexpr int kCmdPrint = 57607;
inline constexpr int kCmdCopy = 57634;
inline constexpr int kCmdCut = 57635;
inline constexpr int kCmdFind = 57636;
inline constexpr int kCmdPaste = 57637;
inline constexpr int kCmdFindNext = 57640;
inline constexpr int kCmdSelectAll = 57642;
inline constexpr int kCmdHelp = 57670;

// The first private clipboard format; lists of one kind of data share one number from
// here upwards.
inline constexpr int kDefaultListClipboardFormat = 512;

// The keys the lists and trees turn into commands (the widgets map their key codes here).
enum class ListKey { Other, F3, F12, Left, Right, Delete, Home, A, C, F, M, N, O, P, R, V, X };

// The command a key sends to a list, or 0. F12 (the calculator) is always sent; every
// other command only when the list enables it.
int ListKeyCommand(ListKey key, bool ctrl, bool shift);
// The same for trees, which have fewer shortcuts.
int TreeKeyCommand(ListKey key, bool ctrl, bool shift);

}  // namespace qvlist

#pragma once
// The private clipboard text through which lists and trees copy, cut and paste items:
// "复制" (copy) or "剪切" (cut), the file name of the source database (or the source
// tree's name), a line feed, then every item followed by a line feed. The name lets a
// paste tell items of this year data file from items of another one.

#include <string>
#include <vector>

namespace qvlist {

std::string BuildClipboardItemsText(bool cut, const std::string& sourceName,
                                    const std::vector<std::string>& items);

// Splits such a text. False (and no items) when it lacks the copy or cut mark or when the
// source name is shorter than two bytes, so items of a list without a database are never
// pasted. A piece after the last line feed is ignored.
bool ParseClipboardItemsText(const std::string& text, std::vector<std::string>& items, bool& cut,
                             std::string& sourceName);

// Puts the items on the clipboard in the private format, as its only content. Nothing
// happens (false) when there are no items.
bool PutClipboardItems(int format, bool cut, const std::string& sourceName,
                       const std::vector<std::string>& items);

// Reads the items of the private format. When they were cut, the clipboard is emptied,
// so cut items are pasted once. False when the clipboard holds no valid item text.
bool TakeClipboardItems(int format, std::vector<std::string>& items, bool& cut, std::string& sourceName);

// Whether the clipboard holds data of the format (the rule that enables paste).
bool ClipboardHoldsFormat(int format);

}  // namespace qvlist

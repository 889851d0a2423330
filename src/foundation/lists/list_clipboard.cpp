/*
 * Writes and reads the single text layout that carries copied or cut items. Building and parsing
 * mirror each other, so a change to the layout has to be made in both; the Put and Take functions
 * wrap them with the clipboard access.
 */
#include "foundation/lists/list_clipboard.h"

#include "foundation/clipboard_text.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"

namespace qvlist {

namespace {
const std::string kCopyMark = "复制";
const std::string kCutMark = "剪切";
}  // namespace

std::string BuildClipboardItemsText(bool cut, const std::string& sourceName,
                                    const std::vector<std::string>& items) {
  std::string text = (cut ? kCutMark : kCopyMark) + sourceName + "\n";
  // An item must hold no line feed of its own, or it comes back as two items.
  for (const std::string& item : items) text += item + "\n";
  return text;
}

bool ParseClipboardItemsText(const std::string& text, std::vector<std::string>& items, bool& cut,
                             std::string& sourceName) {
  items.clear();
  cut = false;
  if (text.compare(0, kCopyMark.size(), kCopyMark) == 0) {
    cut = false;
  } else if (text.compare(0, kCutMark.size(), kCutMark) == 0) {
    cut = true;
  } else {
    return false;
  }
  // One offset serves both marks because they take the same number of bytes; a mark of another
  // length would need its own offset here.
  const std::size_t start = kCopyMark.size();
  const std::size_t nameEnd = text.find('\n', start);
  if (nameEnd == std::string::npos) return false;
  const std::string name = text.substr(start, nameEnd - start);
  if (gbk::Length(name) < 2) return false;
  sourceName = name;
  std::size_t pos = nameEnd + 1;
  for (std::size_t end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1)
    items.push_back(text.substr(pos, end - pos));
  return true;
}

bool PutClipboardItems(int format, bool cut, const std::string& sourceName,
                       const std::vector<std::string>& items) {
  if (items.empty()) return false;
  return SetClipboardText(BuildClipboardItemsText(cut, sourceName, items), format);
}

bool TakeClipboardItems(int format, std::vector<std::string>& items, bool& cut, std::string& sourceName) {
  items.clear();
  cut = false;
  std::string text;
  if (!GetClipboardText(text, format)) return false;
  std::string name;
  if (!ParseClipboardItemsText(text, items, cut, name)) return false;
  sourceName = name;
  // The clipboard is emptied only after the text has parsed as cut, so copied items can be pasted
  // repeatedly.
  if (cut) Services().SetClipboardText(std::string());
  return true;
}

bool ClipboardHoldsFormat(int format) {
  return Services().ClipboardHasFormat(ClipboardFormatMimeType(format));
}

}  // namespace qvlist

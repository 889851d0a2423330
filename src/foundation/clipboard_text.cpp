/*
 * Moves text to and from the clipboard through the interface services, giving each private format
 * number a MIME type of its own.
 */
#include "foundation/clipboard_text.h"

#include "foundation/interface_services.h"

std::string ClipboardFormatMimeType(int format) {
  if (format == kClipboardTextFormat) return "text/plain";
  return "application/x-quvane-clipboard-" + std::to_string(format);
}

bool SetClipboardText(const std::string& text, int format) {
  if (format == kClipboardTextFormat)
    Services().SetClipboardText(text);
  else
    Services().SetClipboardData(ClipboardFormatMimeType(format), text, text);
  return true;
}

bool GetClipboardText(std::string& text, int format) {
  text.clear();
  if (format == kClipboardTextFormat) {
    text = Services().ClipboardText();
    return !text.empty();
  }
  const std::string mime = ClipboardFormatMimeType(format);
  // Presence decides here: a private format holding empty text still succeeds, whereas empty plain
  // text counts as failure.
  if (!Services().ClipboardHasFormat(mime)) return false;
  text = Services().ClipboardData(mime);
  return true;
}

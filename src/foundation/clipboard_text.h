#pragma once
// Texts on the clipboard, in the plain text format or in a private format that a list
// registers for its own rows (512 upwards, one number per kind of data). Goes through
// the interface services, so it works headless and in tests.

#include <string>

inline constexpr int kClipboardTextFormat = 1;

// The MIME type under which a clipboard format travels ("text/plain" for the text format).
std::string ClipboardFormatMimeType(int format);

// Puts the text on the clipboard under the format, replacing what was there; a private
// format also offers the same text as plain text to other programs.
bool SetClipboardText(const std::string& text, int format = kClipboardTextFormat);
// The clipboard's text of the format; false and an empty text when it holds none.
bool GetClipboardText(std::string& text, int format = kClipboardTextFormat);

#pragma once
// A table document's body as a text file: one line per body row, the cells of the
// displayed columns as stored (numbers unformatted) separated by one TAB, CR LF between
// lines and none after the last, no head. The file is GBK.

#include <string>

class CQvDoc;

namespace docframe {

/// The body text (UTF-8). Empty for a document without rows or displayed columns.
[[nodiscard]] std::string BodyAsText(const CQvDoc& document);

/// Writes the body text in GBK to path through a temporary file that takes the path's
/// place only when complete, so an existing file survives a failure. Returns the
/// message for the person on failure, empty on success.
[[nodiscard]] std::string ExportBodyText(const CQvDoc& document, const std::string& path);

}  // namespace docframe

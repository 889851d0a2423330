#pragma once
// The one place where an engine error becomes the sentence a user reads.

#include <string>
#include <string_view>

namespace qvdb {

/// The Chinese message for an engine error, ending in "！": full disk, read-only file or
/// folder, file locked by another program, damaged file or not a database, a text too
/// long for its field (naming the field and its length in GBK bytes), an empty or repeated
/// value where the table refuses one, a refused statement, a missing or existing table or
/// field, Jet's run-time errors. Any other error reads "数据库操作出错（<engine text>）！".
/// code: SQLite's result code, extended or primary; engineText: the engine's own message.
[[nodiscard]] std::string EngineErrorMessage(int code, std::string_view engineText);

}  // namespace qvdb

#pragma once
// Files that come from elsewhere (exchange files, units' year files): opened read-only,
// with the schema's own functions and views distrusted, after the engine's quick check;
// and the check every posting row of such a file passes before anything of it is
// written. Nothing read from such a file becomes SQL text.

#include <string>

#include "doubleentry/posting_record.h"

class CQvDatabase;

namespace qvde {

/// Opens the file read-only and checks it. False (db closed) when it cannot be opened,
/// has a key that fits no password, or is damaged, with why (when given) the cause as a
/// phrase to follow "打开数据文件“<path>”失败：" (OpenDatabaseTelling's, or the check's
/// finding). Never raises.
[[nodiscard]] bool OpenForeignFile(CQvDatabase& db, const std::string& path, std::string* why = nullptr);
/// The file OpenForeignFile opened, opened again to be written (its one descriptor
/// closed first, never a second beside it), with the same distrust of its schema. False
/// (db closed) when it cannot be. Never raises.
[[nodiscard]] bool ReopenForeignFileToWrite(CQvDatabase& db);

/// Whether an account code read from another file may be used: 1 to 25 characters,
/// digits and "-" only.
[[nodiscard]] bool IsForeignAccountCode(const std::string& code);

/// Whether a summary row of another file is sound: month "01".."12", direction 1 or -1,
/// finite amount and quantity, voucher number "", "0000" or "0 00", mark one digit, a
/// valid account code and item codes (KNO0..KNO3) empty or of 1 to 16 digits.
[[nodiscard]] bool IsSoundForeignRow(const CPostingRecord& row);

}  // namespace qvde

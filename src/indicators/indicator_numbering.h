#pragma once
// The two numbers of an indicator document: the handling number DH (five digits, or one
// upper-case series letter and four digits) and the document number, a registered word
// WNZ with a number WNO, shown as "ABC〔2004〕12号".
//
// Series of handling numbers (given by the document window): 0 the income budget, 1
// superior indicator documents (kind 11), 2 reserved own-level indicators (kind 22),
// 3 and 4 the two series of expenditure indicator documents (one counter).

#include <string>

#include "foundation/db/sql_value.h"

class CQvDatabase;
class CIndicatorRecord;

namespace qvind {

/// A condition with the values of its "?".
struct WhereClause {
  std::string text;
  qvdb::SqlParams params;
};

/// The condition (without "Where") selecting the headers of the series; with a
/// handling number to exclude it begins with "DH<>? And ".
[[nodiscard]] WhereClause HandlingNumberWhere(int series, const std::string& exclude);
/// The check of the record's DH at save: true, or false with `message` set to why
/// ("处理号的第一位应为一个大写字母！", "目前此类指标文书中的处理号有多个首字母！",
/// "处理号的首字母不正确，应为：A！", "处理号的第一位应为一个数字！").
[[nodiscard]] bool CheckHandlingNumber(const CIndicatorRecord& record, CQvDatabase& db, int series,
                                       std::string& message);
/// The greatest WNO used with the word plus 1 (1 for an unused word).
[[nodiscard]] int NextDocumentNumber(const std::string& word, CQvDatabase& db);
/// Brackets of the document number's year by kind 0..11; "" for any other kind.
[[nodiscard]] std::string OpenBracket(int kind);
[[nodiscard]] std::string CloseBracket(int kind);
/// The accounting year of the open year file (0 when none is open).
[[nodiscard]] int OpenFileYear();

}  // namespace qvind

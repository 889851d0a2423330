#pragma once
// The texts of an indicator document as an official notice: the body (units, source
// document, amounts in 万元, budget-account paths, closing, issuing unit, date in Chinese
// numerals) and the copy-to text. CIndicatorRecord::GenerateText and GenerateCopyTo
// (indicator_record.h) build them from these pieces.

#include <string>
#include <vector>

class CQvDatabase;
class CIndicatorRecord;

namespace qvind {

/// The name of the first row's unit (KNO4), followed by "等单位" when a later row names
/// another unit; "" without rows or when the unit item is not found once exactly.
[[nodiscard]] std::string UnitPhrase(const std::vector<CIndicatorRecord>& rows, CQvDatabase& db);
/// Over the rows whose code of the dimension (0..4: KNO0..KNO4) is not empty: -1 when
/// there is none, -2 when two differ, otherwise the index of the first such row.
[[nodiscard]] int FindCommonCode(int dimension, const std::vector<CIndicatorRecord>& rows);
/// "（01类）名称、（02款）名称、…": one part per level of the code, its level's code
/// characters, the level word (类 款 项 目 节 叶) and the name of the item of that level.
/// "" for an empty code or one that fits no level.
[[nodiscard]] std::string AccountPathText(const std::string& code, CQvDatabase& db);
/// 1..31 in Chinese numerals as a date writes them: 5 "五", 10 "十", 11 "十一", 21 "二十一".
[[nodiscard]] std::string ChineseDayNumber(int n);
/// An amount in yuan as 万元 with up to four decimals: 1234500 -> "123.45".
[[nodiscard]] std::string TenThousandText(double yuan);
/// The unit name of the year file (SYSTAB NA, right-trimmed). Engine errors raise.
[[nodiscard]] std::string FileUnitName(CQvDatabase& db);

}  // namespace qvind

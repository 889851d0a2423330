// Generating the body and copy-to texts of indicator documents.

#include "indicators/indicator_doc_text.h"

#include <cmath>

#include "doubleentry/ck_km.h"
#include "doubleentry/level_lookup.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/indicator_print_settings.h"
#include "indicators/indicator_record.h"

namespace {

// The level words of budget accounts, one character per level.
constexpr const char* kLevelWords[6] = {"类", "款", "项", "目", "节", "叶"};

// The UTF-8 characters of a text.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length, three for a character such as 二. A stray continuation byte
    // counts as one, so the loop still moves forward.
    const std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// Reads one part of a date written as year, month, day without separators: "20241015" at 4 for 2
// gives 10. A text that ends before the part gives 0, where substr could throw.
int DateNumber(const std::string& t, std::size_t at, std::size_t length) {
  return t.size() > at ? TextToInt(TrimChars(t.substr(at, length), " "), 0) : 0;
}

std::string UnitName(const std::string& code, CQvDatabase& db) {
  CCkKm item;
  item.KNO = code;
  return !code.empty() && item.Select(db, 0) == 1 ? item.NA : std::string();
}

}  // namespace

namespace qvind {

std::string TenThousandText(double yuan) { return FormatNumber(yuan * 0.0001, 0, 0, 4, false, std::string()); }

std::string FileUnitName(CQvDatabase& db) { return SqlString(&db, "Select rtrim(NA) From SysTab"); }

std::string UnitPhrase(const std::vector<CIndicatorRecord>& rows, CQvDatabase& db) {
  if (rows.empty()) return {};
  CCkKm item;
  item.KNO = rows.front().KNO4;
  if (item.KNO.empty() || item.Select(db, 0) != 1) return {};
  // Rows are compared with the first one only, and a later row with an empty KNO4 also counts as
  // another unit.
  for (std::size_t i = 1; i < rows.size(); ++i)
    if (rows[i].KNO4 != rows.front().KNO4) return item.NA + "等单位";
  return item.NA;
}

// Codes "", A, A give 1 and "", A, B give -2, so a caller must test for a negative result before
// using it as an index.
int FindCommonCode(int dimension, const std::vector<CIndicatorRecord>& rows) {
  int first = -1;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string& code = rows[i].Kno(dimension);
    if (code.empty()) continue;
    if (first < 0) first = static_cast<int>(i);
    else if (code != rows[static_cast<std::size_t>(first)].Kno(dimension)) return -2;
  }
  return first;
}

std::string AccountPathText(const std::string& code, CQvDatabase& db) {
  if (code.empty()) return {};
  const int level = qvde::GetSubAccountCodeLevel(code);
  if (level < 0) return {};
  CCkKm item;
  item.KNO = code;
  std::string full;
  std::vector<std::string> codes;
  std::vector<std::string> names;
  item.GetFullName(db, full, codes, names);
  const int group = code[0] - '0';
  std::string text;
  // The bound of 6 keeps the index inside kLevelWords.
  for (int i = 0; i <= level && i < 6; ++i) {
    // The part of level i starts after the group character and the lengths up to level i - 1. If
    // the first level takes three characters and the second two, "520103" splits into 201 and 03.
    // The checks below keep a negative length or a start past the end away from substr, and a
    // missing name is left blank.
    const std::size_t at = 1 + static_cast<std::size_t>(qvde::GetSubAccountCodeLength(group, i - 1));
    const std::size_t length = static_cast<std::size_t>(std::max(0, qvde::GetSubAccountLevelLength(group, i)));
    const std::string part = at < code.size() ? code.substr(at, length) : std::string();
    const std::string name = static_cast<std::size_t>(i) < names.size() ? names[static_cast<std::size_t>(i)] : "";
    if (!text.empty()) text += "、";
    text += FormatString("（%s%s）%s", part.c_str(), kLevelWords[i], name.c_str());
  }
  return text;
}

std::string ChineseDayNumber(int n) {
  if (n == 10) return "十";
  if (n == 20) return "二十";
  if (n == 30) return "三十";
  // The digits come one after another without a tens word, so 十 is put in here: 21 goes from 二一 to
  // 二十一, and 15 from 一五 to 十五. Numbers from 1 to 9 need no change.
  const std::vector<std::string> s = Characters(IntToChineseDigits(n));
  if (n > 20 && s.size() >= 2) return s[0] + "十" + s[1];
  if (n > 10 && n < 20 && s.size() >= 2) return "十" + s[1];
  return IntToChineseDigits(n);
}

}  // namespace qvind

// Builds the notice in reading order: units, source document, summary, total, common account,
// breakdown, closing and date. The two FindCommonCode results decide whether the account is named
// once or row by row. The text is kept in Text and also returned.
std::string CIndicatorRecord::GenerateText(const CIndicatorRecord& headIn, const std::vector<CIndicatorRecord>& rows,
                                           CQvDatabase& db) {
  const CIndicatorRecord head = headIn;  // the head may be this record
  std::string t = FormatString("%s：\r\n", qvind::UnitPhrase(rows, db).c_str());
  CIndicatorPrintSettings settings;
  settings.Load(db);
  // Only a kind 10 document names its source; when that document cannot be loaded, the clause is
  // left out.
  if (head.LB == 10 && !head.DM.empty()) {
    CIndicatorRecord source;
    if (source.LoadDocument(head.DM, db)) {
      const int kind = settings.yearInWord != 0 ? -1 : settings.yearBracket;
      t += FormatString("根据%s文件，", source.FormatDocumentNumber(kind).c_str());
    }
  }
  t += "现";
  if (!head.Mry.empty()) {
    // The verb is added only when the summary does not already start with one, so 下达经费 does not
    // become 下达下达经费, while 教育经费 becomes 下达教育经费.
    if (head.Mry.rfind("下达", 0) != 0 && head.Mry.rfind("分配", 0) != 0) t += "下达";
    t += head.Mry;
  } else {
    t += "下达指标";
  }
  double sum = 0;
  for (const CIndicatorRecord& r : rows) sum += r.MY;
  // A total of zero is not mentioned at all; 1234500 is written as 123.45万元.
  if (std::fabs(sum) > 0.0000001) t += qvind::TenThousandText(sum) + "万元";
  const int account = qvind::FindCommonCode(0, rows);
  const int unit = qvind::FindCommonCode(4, rows);
  if (account >= 0)
    t += "，此款列入：" + qvind::AccountPathText(rows[static_cast<std::size_t>(account)].KNO0, db);
  t += "。";
  // A breakdown is needed as soon as accounts or units differ. One shared account was already
  // named above, so the lines then give only unit and amount.
  if (account == -2 || unit == -2) {
    t += "其中：\r\n";
    for (const CIndicatorRecord& r : rows) {
      // Rows skipped here have still been counted in the total above.
      if (r.KNO0.empty() || r.KNO4.empty() || std::fabs(r.MY) < 0.000001) continue;
      const std::string amount = qvind::TenThousandText(r.MY);
      if (unit == -2) {
        std::string name = UnitName(r.KNO4, db);
        if (name.empty()) name = "不明单位";
        // Here a negative value means differing accounts: if no row had an account, the test above
        // would have skipped them all.
        if (account < 0)
          t += FormatString("%s%s万元，列入%s。\r\n", name.c_str(), amount.c_str(),
                            qvind::AccountPathText(r.KNO0, db).c_str());
        else
          t += FormatString("%s%s万元。\r\n", name.c_str(), amount.c_str());
      } else {
        // The units do not differ on this path, so the accounts do, and the line leaves the unit
        // out.
        t += FormatString("列入%s，%s万元。\r\n", qvind::AccountPathText(r.KNO0, db).c_str(), amount.c_str());
      }
    }
  } else {
    t += "\r\n";
  }
  t += "此款请专款专用，特此通知\r\n";
  if (settings.unitAtEnd != 0) t += qvind::FileUnitName(db) + "\r\n";
  // The year is written digit by digit, but month and day as spoken numbers: 1121 gives 十一月二十一日.
  t += IntToChineseDigits(DateNumber(head.T, 0, 4)) + "年" + qvind::ChineseDayNumber(DateNumber(head.T, 4, 2)) + "月" +
       qvind::ChineseDayNumber(DateNumber(head.T, 6, 2)) + "日";
  Text = qvind::NormalizeText(t, true);
  return Text;
}

std::string CIndicatorRecord::GenerateCopyTo(const CIndicatorRecord& headIn, CQvDatabase& db) {
  const CIndicatorRecord head = headIn;
  const std::string unit = qvind::FileUnitName(db);
  // The empty string padded to width 20 puts twenty spaces between the unit and the date. The date
  // uses Arabic figures here, unlike the body.
  CopyTo = "抄送：\r\n" + FormatString("%s%20s", unit.c_str(), "") +
           FormatString("%d年%d月%d日印发", DateNumber(head.T, 0, 4), DateNumber(head.T, 4, 2), DateNumber(head.T, 6, 2));
  return CopyTo;
}

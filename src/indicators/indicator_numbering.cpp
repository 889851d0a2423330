/*
 * Proposes and checks handling numbers, and joins or splits document numbers. The greatest DH in
 * YsZbDir decides the form: a first character above '9' means lettered numbers, counted per series
 * through HandlingNumberWhere, otherwise one run of digits serves all series. Check and proposal
 * both read this from the table, so the first numbers stored set the form for later ones. The
 * bracket table serves both writing and reading of the document number.
 */
#include "indicators/indicator_numbering.h"

#include "accounting/voucher_rules.h"
#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/indicator_record.h"
#include "shell/qv_app.h"

namespace {

// Callers may add a Where clause behind this text. The iif yields '' instead of Null when no
// header matches.
constexpr const char* kMaxDh = "Select iif(Count(*)>0,Max(DH),'') From YsZbDir";
constexpr const char* kExhausted = "处理号已用完，不能再编号！";

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// The index is the bracket kind, so the order of the pairs must stay.
const char* const kBrackets[12][2] = {{"(", ")"},   {"（", "）"}, {"<", ">"},   {"＜", "＞"},
                                      {"〔", "〕"}, {"［", "］"}, {"〖", "〗"}, {"【", "】"},
                                      {"{", "}"},   {"｛", "｝"}, {"[", "]"},   {"“", "”"}};

}  // namespace

namespace qvind {

WhereClause HandlingNumberWhere(int series, const std::string& exclude) {
  WhereClause w;
  if (!exclude.empty()) {
    // This "?" comes first in the text, so its value must be the first parameter.
    w.text = "DH<>? And ";
    w.params.emplace_back(exclude);
  }
  // Series 1 and 2 are told by the header's own kind; the others need the first account digit,
  // which is looked up in the rows of Yszb.
  switch (series) {
    case 0: w.text += "DH In (Select DH From Yszb Where Jc='0' And Left(kno0,1)<='2')"; break;
    case 1: w.text += "LB='11'"; break;
    case 2: w.text += "LB='22'"; break;
    default: w.text += "Mid(LB,2,1)='0' And DH In (Select DH From Yszb Where Jc='0' And Left(kno0,1)>='3')"; break;
  }
  return w;
}

// Both queries leave out the record's own number, so saving a document again does not compare it
// with itself. With no other header in the table either form is accepted.
bool CheckHandlingNumber(const CIndicatorRecord& record, CQvDatabase& db, int series, std::string& message) {
  const std::string& dh = record.DH;
  const std::string g = SqlString(&db, std::string(kMaxDh) + " Where DH<>?", {dh});
  if (g.empty()) return true;
  if (g[0] > '9') {
    if (!dh.empty() && !IsUpper(dh[0])) {
      message = "处理号的第一位应为一个大写字母！";
      return false;
    }
    const WhereClause w = HandlingNumberWhere(series, dh);
    // One query brings both ends of the series as "greatest-least", such as "A0012-A0001". As
    // texts sort by first character, equal letters at both ends mean the whole series has that
    // letter.
    const std::string r =
        SqlString(&db, "Select iif(Count(*)>0,Max(DH)+'-'+Min(DH),'') From YsZbDir Where " + w.text, w.params);
    // The first document of a series is free to choose its letter.
    if (r.empty()) return true;
    const std::string greatest = GetTextField(r, 0, '-');
    const std::string least = GetTextField(r, 1, '-');
    const char letter = greatest.empty() ? '\0' : greatest[0];
    if (least.empty() || least[0] != letter) {
      message = "目前此类指标文书中的处理号有多个首字母！";
      return false;
    }
    // An empty number gets past the capital letter test above and is refused here.
    if (dh.empty() || dh[0] != letter) {
      message = std::string("处理号的首字母不正确，应为：") + letter + "！";
      return false;
    }
    return true;
  }
  if (!dh.empty() && IsUpper(dh[0])) {
    message = "处理号的第一位应为一个数字！";
    return false;
  }
  return true;
}

int NextDocumentNumber(const std::string& word, CQvDatabase& db) {
  return static_cast<int>(SqlLong(&db, "Select iif(Count(*)>0,Max(WNO),0) From YsZbDir Where WNZ=?", {word})) + 1;
}

std::string OpenBracket(int kind) { return kind >= 0 && kind < 12 ? kBrackets[kind][0] : ""; }
std::string CloseBracket(int kind) { return kind >= 0 && kind < 12 ? kBrackets[kind][1] : ""; }

// Without an application or an open year file the year is 0, and a bracketed document number then
// shows 0 as its year.
int OpenFileYear() {
  CQvDatabase* db = HasApp() ? ::GetYearDatabase() : nullptr;
  return db != nullptr && db->IsOpen() ? qvacc::FileYear(*db) : 0;
}

}  // namespace qvind

// "00041" leads to "00042", and in a lettered series "B0041" to "B0042". The leading zeros matter:
// Max(DH) compares text, where "9" would be greater than "10". When the digits are used up, a
// message is shown and the result is empty.
std::string CIndicatorRecord::NextHandlingNumber(CQvDatabase& db, int series) {
  const std::string g = SqlString(&db, kMaxDh);
  if (g.empty() || g[0] <= '9') {
    const long next = static_cast<long>(TextToLong(g, 0)) + 1;
    if (next > 99999) {
      ShowMessage(kExhausted, MessageIcon::Error);
      return {};
    }
    return FormatString("%05ld", next);
  }
  const qvind::WhereClause w = qvind::HandlingNumberWhere(series, {});
  const std::string s = SqlString(&db, std::string(kMaxDh) + " Where " + w.text, w.params);
  const long next = static_cast<long>(TextToLong(s.empty() ? std::string() : s.substr(1), 0)) + 1;
  if (next > 9999) {
    ShowMessage(kExhausted, MessageIcon::Error);
    return {};
  }
  // The series' letter; a damaged number beginning with anything else proposes none.
  const std::string letter = !s.empty() && IsUpper(s[0]) ? s.substr(0, 1) : std::string();
  return letter + FormatString("%04ld", next);
}

// Word "ABC" and number 12 give "ABC12" for a negative kind and "ABC〔2004〕12号" for kind 4 in the
// year 2004.
std::string CIndicatorRecord::FormatDocumentNumber(int bracketKind) const {
  if (WNZ.empty()) return {};
  if (bracketKind < 0) return FormatString("%s%d", WNZ.c_str(), WNO);
  return FormatString("%s%s%d%s%d号", WNZ.c_str(), qvind::OpenBracket(bracketKind).c_str(), qvind::OpenFileYear(),
                      qvind::CloseBracket(bracketKind).c_str(), WNO);
}

// Turns a typed number back into word and number: "ABC〔2004〕12号" is cut after its last digit, the
// digits at the end give WNO 12, and WNZ is cut at the bracket to "ABC".
void CIndicatorRecord::SplitDocumentNumber() {
  if (WNZ.empty()) return;
  std::string w = WNZ;
  // The last ASCII digit (UTF-8 continuation and lead bytes are never ASCII digits).
  const std::size_t last = w.find_last_of("0123456789");
  if (last != std::string::npos && last > 0) w.erase(last + 1);
  std::size_t start = w.size();
  while (start > 0 && w[start - 1] >= '0' && w[start - 1] <= '9') --start;
  // The first non-digit found from the end stands at start-1; above 0: keep the digits after it.
  if (start >= 2) w = w.substr(start);
  WNO = TextToInt(w, 0);
  // Kinds are tried in table order, and the first one found anywhere in the text cuts it there.
  // Without a bracket WNZ stays whole.
  for (int kind = 0; kind <= 10; ++kind) {
    const std::size_t at = WNZ.find(qvind::OpenBracket(kind));
    if (at != std::string::npos) {
      WNZ.erase(at);
      break;
    }
  }
}

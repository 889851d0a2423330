/*
 * Maps a document's template and entry to its kind, derives entry, LB and right from the kind, and
 * holds the input checks and control states of the head form. The functions keep no state: results
 * come back by value or through reference arguments. Remembered parameters travel as a flat list
 * of 47 texts: ReadDocParameters turns it into a DocParameters, replacing a list of wrong length
 * and an impossible date, and WriteDocParameters lays it out at the same indices, so the two must
 * change together.
 */
#include "indicators/yszb_kinds.h"

#include <algorithm>

#include "foundation/dates.h"
#include "foundation/gbk.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/indicator_record.h"

namespace qvind {

// Clamping first keeps both characters digits: 7 gives "07", 120 gives "99".
std::string LbCode::Text() const {
  const int v = std::clamp(value, 0, 99);
  return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

// In template 222 entries 0 and 1 are one kind and 2 and 3 the other, so a transfer form has the
// same kind as its plain form.
std::optional<DocKind> KindOf(int templateNumber, int entry) {
  switch (templateNumber) {
    case kIncomeTemplate:
      return DocKind::Income;
    case kSuperiorTemplate:
      return entry == 0 ? DocKind::Superior : DocKind::Reserve;
    case kExpenditureTemplate:
      return entry <= 1 ? DocKind::Expenditure : DocKind::SecondOperation;
    default:
      return std::nullopt;
  }
}

FormEntry ListedEntry(DocKind kind) {
  switch (kind) {
    case DocKind::Reserve:
      return {1};
    case DocKind::SecondOperation:
      return {2};
    default:
      return {0};
  }
}

FormEntry EntryFor(DocKind kind, LbCode lb) {
  if (kind != DocKind::Expenditure && kind != DocKind::SecondOperation) return ListedEntry(kind);
  // LB 20 in SecondOperation gives 1 + 2 = 3, and KindOf(222, 3) leads back to SecondOperation.
  return {(lb.value != 0 ? 1 : 0) + (kind == DocKind::SecondOperation ? 2 : 0)};
}

bool IsTransferEntry(DocKind kind, FormEntry entry) {
  // Odd means that EntryFor added its 1. The kind test is needed because Reserve also uses entry 1
  // without being a transfer form.
  return (kind == DocKind::Expenditure || kind == DocKind::SecondOperation) && entry.value % 2 == 1;
}

// Depends on the enum values: Expenditure is 3, hence "54". Reordering DocKind would shift the
// rights and the number series.
std::string RightCode(DocKind kind) { return std::to_string(51 + static_cast<int>(kind)); }

LbCode InitialLb(DocKind kind) {
  switch (kind) {
    case DocKind::Superior:
      return {11};
    case DocKind::Reserve:
      return {22};
    default:
      return {0};
  }
}

std::string DefaultTitle(DocKind kind) {
  switch (kind) {
    case DocKind::Income:
      return "收入预算表";
    case DocKind::Superior:
      return "上级指标文书";
    case DocKind::Reserve:
      return "本级预留指标表";
    default:
      return "支出指标明细表";
  }
}

bool NormalizeHandlingNumber(std::string& dh, std::string& message) {
  if (dh.empty()) {
    message = "单号不能为空！";
    return false;
  }
  if (IsAllDigits(dh)) {
    if (dh.size() > 5 || !ReformatIntText(dh, 5, true)) {
      message = "单号错误！";
      return false;
    }
    return true;
  }
  // The tail is tested before the letter, so "a1x" is reported for its "x" and "a12" for its first
  // character. In this branch dh is rewritten only after all tests have passed; "A12" becomes
  // "A0012".
  std::string digits = dh.substr(1);
  if (!IsAllDigits(digits)) {
    message = "除首位外，单号应该是数字！";
    return false;
  }
  if (dh[0] < 'A' || dh[0] > 'Z') {
    message = "单号的首位应该是一个大写字母！";
    return false;
  }
  if (digits.empty() || digits.size() > 4 || !ReformatIntText(digits, 4, true)) {
    message = "单号错误！";
    return false;
  }
  dh = dh.substr(0, 1) + digits;
  return true;
}

// Lays out fixed columns and does not check that the date exists: "2024", "3", "15" gives "2024
// 315" and then "20240315", while a short year is filled on the right, "24" becoming "2400".
std::string ComposeDate(const std::string& year, const std::string& month, const std::string& day) {
  std::string y = year.substr(0, std::min<std::size_t>(year.size(), 4));
  y.resize(std::max<std::size_t>(y.size(), 4), ' ');
  auto right2 = [](std::string t) {
    // Cutting first keeps the unsigned 2 - size below from wrapping around.
    if (t.size() > 2) t = t.substr(0, 2);
    return std::string(2 - t.size(), ' ') + t;
  };
  std::string date = y + right2(month) + right2(day);
  std::replace(date.begin(), date.end(), ' ', '0');
  return date;
}

bool CheckSummary(const std::string& summary, std::string& message) {
  // Trimming serves only the test for emptiness; the caller's summary stays as typed, outer blanks
  // included.
  const std::string trimmed = TrimChars(summary, " \n\t\r");
  if (trimmed.empty()) {
    message = "摘要不能为空！";
    return false;
  }
  if (summary.find_first_of("|[]'") != std::string::npos) {
    message = "摘要中有禁用字！";
    return false;
  }
  return true;
}

// Exactly one button comes out checked. OP matters only when LB is neither 10 nor 20; LB 10 checks
// the second button whatever OP is.
RadioStates RadiosFor(LbCode lb, int op) {
  const bool superior = lb.value == 10;
  const bool reserve = lb.value == 20;
  const bool plain = !superior && !reserve;
  return {plain && op == 0, superior, reserve, plain && op != 0};
}

// Compares the two button states and reports the consequences without applying them. Going from
// the first button to the third gives changed 0 (the button that went off is found first), was 0,
// now 2, so rows are cleared, and in kinds 3 and 4 LB becomes 20 with OP 1.
RadioDecision DecideRadioChange(DocKind kind, LbCode lb, const RadioStates& before, const RadioStates& after,
                                bool hasRows) {
  RadioDecision d;
  d.lb = lb;
  for (int i = 0; i < 4; ++i)
    if (before[static_cast<std::size_t>(i)] != after[static_cast<std::size_t>(i)]) {
      d.changed = i;
      break;
    }
  // Here op is still the default 1, not the head's OP, so changed has to be looked at before op is
  // used.
  if (d.changed < 0) return d;
  // Index of the first checked button, or -1 when none is, which counts as not plain and therefore
  // clears rows.
  auto checked = [](const RadioStates& s) {
    for (int i = 0; i < 4; ++i)
      if (s[static_cast<std::size_t>(i)]) return i;
    return -1;
  };
  const int was = checked(before);
  const int now = checked(after);
  auto plain = [](int i) { return i == 0 || i == 3; };
  d.clearsRows = !(plain(was) && plain(now));
  d.mustAsk = d.clearsRows && hasRows;
  // Buttons 0 to 3 map to LB 0, 10, 20 and 0, since 3 % 3 is 0. Without the now >= 0 test, a state
  // with no button checked would give -10.
  if ((kind == DocKind::Expenditure || kind == DocKind::SecondOperation) && now >= 0) d.lb = {now % 3 * 10};
  d.op = now == 0 && kind != DocKind::Superior ? 0 : 1;
  return d;
}

// SecondOperation is locked like a read-only document here. The source needs enabled buttons as
// well as LB 10.
HeadFormStates StatesFor(DocKind kind, bool readOnly, LbCode lb) {
  HeadFormStates s;
  const bool second = kind == DocKind::SecondOperation;
  s.headEditable = !readOnly && !second;
  s.plainRadiosVisible = kind != DocKind::Superior;
  s.radiosEnabled = !readOnly && kind != DocKind::Superior && !second;
  s.numberEditable = !readOnly && !second;
  s.textsEditable = !readOnly && !second;
  s.sourceEnabled = s.radiosEnabled && lb.value == 10;
  return s;
}

std::vector<std::string> CutPieces(const std::string& text, std::size_t width, std::size_t count) {
  std::vector<std::string> pieces(count);
  std::string rest = text;
  for (std::size_t i = 0; i < count && !rest.empty(); ++i) {
    pieces[i] = gbk::Cut(rest, width);
    if (pieces[i].empty()) break;  // a width below one character
    // Erases by the piece's own length, not by width, because width counts GBK bytes: 98 Chinese
    // characters fill 196 GBK bytes but take 294 in UTF-8.
    rest.erase(0, pieces[i].size());
  }
  return pieces;
}

namespace {

// These positions are the stored layout, so renumbering would misread lists already saved. The
// note takes 18 to 20, the body 21 to 45, and kOp at 46 ends the 47 texts.
enum Index : std::size_t {
  kDate = 0,
  kDh = 1,
  kGroup = 2,
  kSummary = 3,
  kAbbreviated = 4,
  kUnreviewed = 5,
  kReviewed = 6,
  kOpenList = 7,
  kDepartment = 8,
  kWord = 9,
  kNumber = 10,
  kCategory = 11,
  kDepartmentFilter = 12,
  kWordFilter = 13,
  kLb = 14,
  kMonthFilter = 15,
  kShowCode = 16,
  kSigner = 17,
  kNote = 18,
  kBody = 21,
  kOp = 46,
};
constexpr std::size_t kNotePieces = 3;
constexpr std::size_t kBodyPieces = 25;

// A piece read from storage: whatever bytes it holds, a valid UTF-8 text no longer than
// its width (a damaged piece is cut, never trusted).
std::string Piece(const std::string& stored) { return gbk::Cut(stored, kParameterPieceBytes); }

// Whether a remembered date is a day of the file's year ("yyyymmdd"; any year while no
// year is known).
bool IsDayOfYear(const std::string& date, int year) {
  if (date.size() != 8 || !std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const int y = TextToInt(date.substr(0, 4));
  const int m = TextToInt(date.substr(4, 2));
  const int d = TextToInt(date.substr(6, 2));
  if (year > 0 && y != year) return false;
  // The month is checked before DaysInMonth is called with it; "20230229" fails on the day.
  return m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

}  // namespace

DocParameters ReadDocParameters(std::vector<std::string>& texts, int year, const std::string& todayMmdd) {
  // A list of the wrong length is discarded whole, since its indices can't be matched to fields.
  if (texts.size() != kParameterCount) {
    texts.assign(kParameterCount, std::string());
    texts[kDate] = std::to_string(year) + todayMmdd;
    for (std::size_t i : {kGroup, kAbbreviated, kCategory, kLb}) texts[i] = "0";
    texts[kShowCode] = "1";
  }
  // A remembered date that is no day of the file's year (left empty by a window closed
  // on an emptied head, or typed wrong and never saved) would start every new document
  // with it, and every save of one would be refused: today's date of the year instead.
  if (!IsDayOfYear(texts[kDate], year)) texts[kDate] = std::to_string(year) + todayMmdd;
  DocParameters p;
  p.date = texts[kDate];
  p.handlingNumber = texts[kDh];
  p.group = texts[kGroup];
  p.summary = texts[kSummary];
  p.abbreviated = TextToInt(texts[kAbbreviated]) != 0;
  p.unreviewedFilter = TextToInt(texts[kUnreviewed]);
  p.reviewedFilter = TextToInt(texts[kReviewed]);
  const int fields = CountTextFields(texts[kOpenList], '-');
  for (int i = 0; i < fields; ++i) p.openList.push_back(GetTextField(texts[kOpenList], i, '-'));
  p.department = texts[kDepartment];
  p.word = texts[kWord];
  p.number = TextToInt(texts[kNumber]);
  // Four values, matching the four entries of CategoryEntries.
  p.categoryIndex = std::clamp(TextToInt(texts[kCategory]), 0, 3);
  p.departmentFilter = texts[kDepartmentFilter];
  p.wordFilter = texts[kWordFilter];
  p.lb = {std::clamp(TextToInt(texts[kLb]), 0, 99)};
  p.monthFilter = texts[kMonthFilter];
  p.showCode = texts[kShowCode] == "1";
  p.signer = texts[kSigner];
  std::string note;
  for (std::size_t i = 0; i < kNotePieces; ++i) note += Piece(texts[kNote + i]);
  std::string body;
  for (std::size_t i = 0; i < kBodyPieces; ++i) body += Piece(texts[kBody + i]);
  // Decoding runs on the joined pieces, the reverse of writing, which encodes before it cuts; a
  // line-break mark divided between two pieces is whole again by now.
  p.note = NormalizeText(EncodeLineBreaks(note, false), false);
  p.body = NormalizeText(EncodeLineBreaks(body, false), true);
  p.op = TextToInt(texts[kOp]) == 0 ? 0 : 1;
  return p;
}

// Starts from 47 empty texts, so nothing of the previous list survives.
void WriteDocParameters(const DocParameters& p, std::vector<std::string>& texts) {
  texts.assign(kParameterCount, std::string());
  texts[kDate] = p.date;
  texts[kDh] = p.handlingNumber;
  texts[kGroup] = p.group;
  texts[kSummary] = p.summary;
  texts[kAbbreviated] = std::to_string(p.abbreviated ? 1 : 0);
  texts[kUnreviewed] = std::to_string(p.unreviewedFilter);
  texts[kReviewed] = std::to_string(p.reviewedFilter);
  std::string list;
  for (std::size_t i = 0; i < p.openList.size(); ++i) list += (i ? "-" : "") + p.openList[i];
  texts[kOpenList] = list;
  texts[kDepartment] = p.department;
  texts[kWord] = p.word;
  texts[kNumber] = std::to_string(p.number);
  texts[kCategory] = std::to_string(p.categoryIndex);
  texts[kDepartmentFilter] = p.departmentFilter;
  texts[kWordFilter] = p.wordFilter;
  texts[kLb] = std::to_string(p.lb.value);
  texts[kMonthFilter] = p.monthFilter;
  texts[kShowCode] = p.showCode ? "1" : "0";
  texts[kSigner] = p.signer;
  // Room is 3 x 196 = 588 bytes for the note and 25 x 196 = 4900 for the body, measured after
  // encoding, so encoded line breaks use it up too.
  const std::vector<std::string> note = CutPieces(EncodeLineBreaks(p.note, true), kParameterPieceBytes, kNotePieces);
  for (std::size_t i = 0; i < kNotePieces; ++i) texts[kNote + i] = note[i];
  const std::vector<std::string> body = CutPieces(EncodeLineBreaks(p.body, true), kParameterPieceBytes, kBodyPieces);
  for (std::size_t i = 0; i < kBodyPieces; ++i) texts[kBody + i] = body[i];
  texts[kOp] = std::to_string(p.op);
}

// With digit '8', "101; 10101;x;102" gives "8101" and "8102": the second field lies under the
// first and "x" is no number.
std::vector<std::string> ParseCodeList(const std::string& list, char digit) {
  std::vector<std::string> codes;
  const int fields = CountTextFields(list, ';');
  for (int i = 0; i < fields; ++i) {
    const std::string field = TrimChars(GetTextField(list, i, ';'), " ");
    if (field.empty() || !IsAllDigits(field)) continue;
    const std::string full = std::string(1, digit) + field;
    // Looks only at codes already taken, so order counts: "10101;101" keeps both. A full code
    // shorter than c can't match it.
    const bool covered = std::any_of(codes.begin(), codes.end(),
                                     [&](const std::string& c) { return full.compare(0, c.size(), c) == 0; });
    if (!covered) codes.push_back(full);
  }
  return codes;
}

// Repeats are not filtered here; ParseCodeList drops them when the list is read.
std::string AppendCodes(const std::string& list, const std::vector<std::string>& codes) {
  if (codes.empty()) return list;
  std::string out = list;
  if (!out.empty() && out.back() != ';') out += ';';
  for (std::size_t i = 0; i < codes.size(); ++i) out += (i ? ";" : "") + codes[i];
  return out;
}

}  // namespace qvind

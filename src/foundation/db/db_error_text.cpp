/*
 * Turns an SQLite result code and the engine's English text into a Chinese sentence, a shorter
 * cause phrase, or an exception carrying both. The code is first sorted by FaultOfCode; if it
 * speaks of the database file itself, a fixed pair of texts answers and the engine's text is not
 * read. Otherwise the primary code, and then the wording of the engine's text, pick the sentence,
 * with table and field names cut out of that text. What neither step knows ends as a general
 * sentence with the error code. The matching depends on the exact English wording, so changed
 * engine texts fall through to that general sentence.
 */
#include "foundation/db/db_error_text.h"

#include <sqlite3.h>

#include "foundation/db/db_exception.h"
#include "foundation/interface_services.h"

#include <utility>
#include <vector>

namespace qvdb {
namespace {

// substr clamps the length, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A name as the engine quotes it in a constraint's text: "a ""b""" or [a] or a.
std::string Unquoted(std::string_view name) {
  // The size test keeps a lone quote character from counting as both the opening and the closing
  // one.
  if (name.size() >= 2 && (name.front() == '"' || name.front() == '`') && name.back() == name.front()) {
    const char q = name.front();
    std::string out;
    // Runs over the inside of the quotes only; a doubled quote is copied once and its twin
    // skipped, so "a""b" gives a"b.
    for (std::size_t i = 1; i + 1 < name.size(); ++i) {
      out += name[i];
      if (name[i] == q && name[i + 1] == q) ++i;
    }
    return out;
  }
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') return std::string(name.substr(1, name.size() - 2));
  return std::string(name);
}

// The fields after "... constraint failed: " ("T.a, T.b"), without their table; empty
// when the engine names an index or an expression instead.
std::vector<std::string> FailedFields(std::string_view text) {
  std::vector<std::string> fields;
  const std::size_t colon = text.find(": ");
  // Without ": " there is no field list, and the empty result makes ConstraintMessage choose its
  // sentence without names.
  if (colon == std::string_view::npos) return fields;
  std::string_view rest = text.substr(colon + 2);
  if (StartsWith(rest, "index ")) return fields;
  while (!rest.empty()) {
    // For "UNIQUE constraint failed: T.a, T.b" the first turn takes "T.a" and keeps "a", the
    // second finds no comma, keeps "b" and ends the loop. An item without a dot is kept whole.
    const std::size_t comma = rest.find(", ");
    std::string_view item = rest.substr(0, comma);
    const std::size_t dot = item.find('.');
    fields.push_back(Unquoted(dot == std::string_view::npos ? item : item.substr(dot + 1)));
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 2);
  }
  return fields;
}

std::string JoinFields(const std::vector<std::string>& fields) {
  std::string out;
  for (const std::string& f : fields) {
    if (!out.empty()) out += "、";
    out += f;
  }
  return out;
}

// The field and byte limit of the layer's length check, "jet_gbklen(Name) <= 20".
bool ParseLengthCheck(std::string_view text, std::string& field, std::string& limit) {
  constexpr std::string_view kCall = "jet_gbklen(";
  const std::size_t open = text.find(kCall);
  if (open == std::string_view::npos) return false;
  std::string_view rest = text.substr(open + kCall.size());
  // Searched from the end, so that a field name containing the same characters does not cut the
  // name short. With "jet_gbklen(Name) <= 20" the rest is "Name) <= 20", the mark stands at 4, and
  // the digits begin 5 characters later.
  const std::size_t close = rest.rfind(") <= ");
  if (close == std::string_view::npos) return false;
  field = Unquoted(rest.substr(0, close));
  std::string_view digits = rest.substr(close + 5);
  limit.clear();
  // Stops at the first character that is no digit, so text after the number does not get into the
  // limit.
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    limit += c;
  }
  // Both parts are needed for the sentence; otherwise the caller treats the failure as an ordinary
  // CHECK rule.
  return !field.empty() && !limit.empty();
}

// Needs the unmasked code, since only the extended code tells the kinds of constraint apart. The
// beginning of the text is tested as well, so a plain SQLITE_CONSTRAINT still gets the precise
// sentence.
std::string ConstraintMessage(int code, std::string_view text) {
  if (code == SQLITE_CONSTRAINT_CHECK || StartsWith(text, "CHECK constraint failed")) {
    std::string field, limit;
    if (ParseLengthCheck(text, field, limit)) return "字段“" + field + "”的内容超长（最多" + limit + "个字节）！";
    return "数据不符合字段的取值规则，没有写入！";
  }
  if (code == SQLITE_CONSTRAINT_NOTNULL || StartsWith(text, "NOT NULL constraint failed")) {
    std::vector<std::string> fields = FailedFields(text);
    if (fields.empty()) return "必填的字段没有内容，没有写入！";
    return "字段“" + JoinFields(fields) + "”不能为空！";
  }
  if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY ||
      StartsWith(text, "UNIQUE constraint failed")) {
    std::vector<std::string> fields = FailedFields(text);
    if (fields.empty()) return "数据与已有的记录重复，没有写入！";
    return "字段“" + JoinFields(fields) + "”的值与已有的记录重复，没有写入！";
  }
  // Reached by the remaining kinds, a foreign key for example.
  return "数据不符合表的约束条件，没有写入！";
}

// The name after a fixed beginning ("no such table: X"), or "" when the text differs.
std::string NameAfter(std::string_view text, std::string_view prefix) {
  // A text that ends right after the prefix also gives "", so callers testing for a name go on to
  // their next pattern.
  if (!StartsWith(text, prefix)) return std::string();
  return std::string(text.substr(prefix.size()));
}

// The layer's sentence for an error it knows by the engine's text alone; "" for one it
// does not know.
std::string MessageByText(std::string_view text) {
  // Jet's run-time errors, raised by the layer's functions.
  if (text == "Type mismatch") return "数据类型不匹配！";
  if (text == "Overflow") return "数值溢出！";
  if (text == "Division by zero") return "除数为零！";
  if (text == "Invalid procedure call") return "函数的参数无效！";
  if (std::string n = NameAfter(text, "no such table: "); !n.empty()) return "找不到表“" + n + "”！";
  if (std::string n = NameAfter(text, "no such column: "); !n.empty()) return "找不到字段“" + n + "”！";
  // 21 is the 6 characters of "table " plus the 15 of " already exists"; a longer text has at
  // least one character of name. "table T already exists" has 22, which leaves 1 character from
  // position 6: "T".
  if (StartsWith(text, "table ") && text.size() > 21 && text.substr(text.size() - 15) == " already exists")
    return "表“" + Unquoted(text.substr(6, text.size() - 21)) + "”已经存在！";
  if (StartsWith(text, "duplicate column name: "))
    return "字段“" + std::string(text.substr(23)) + "”已经存在！";
  if (text == "not authorized" || (StartsWith(text, "access to ") && text.find(" is prohibited") != std::string_view::npos))
    return "不允许执行这条语句！";
  // The engine's refusals of a statement that passed the translation.
  constexpr std::string_view kNear = "near \"", kSyntax = "\": syntax error";
  // Must come before the general syntax error test below, which would match too and lose the place
  // of the error. In near "FORM": syntax error the 6 characters before and 15 after are taken off,
  // leaving FORM; an empty token fails the length test and gets the general sentence.
  if (StartsWith(text, kNear) && text.size() > kNear.size() + kSyntax.size() &&
      text.substr(text.size() - kSyntax.size()) == kSyntax)
    return "SQL 语句有语法错误（出错处：" +
           std::string(text.substr(kNear.size(), text.size() - kNear.size() - kSyntax.size())) + "）！";
  if (text.find("syntax error") != std::string_view::npos || text == "incomplete input" ||
      StartsWith(text, "unrecognized token"))
    return "SQL 语句有语法错误！";
  if (std::string n = NameAfter(text, "no such function: "); !n.empty()) return "找不到函数“" + n + "”！";
  if (std::string n = NameAfter(text, "ambiguous column name: "); !n.empty())
    return "字段“" + n + "”不明确（几个表都有这个字段）！";
  if (std::string n = NameAfter(text, "no such index: "); !n.empty()) return "找不到索引“" + n + "”！";
  if (StartsWith(text, "index ") && text.size() > 21 && text.substr(text.size() - 15) == " already exists")
    return "索引“" + Unquoted(text.substr(6, text.size() - 21)) + "”已经存在！";
  if (StartsWith(text, "misuse of aggregate")) return "汇总函数用得不对！";
  if (text == "datatype mismatch") return "数据类型不匹配！";
  // Searched for inside the text because the table's name stands before it; the 20 skipped
  // characters are the phrase itself, so what remains is the field's name.
  if (text.find("has no column named ") != std::string_view::npos)
    return "找不到字段“" + std::string(text.substr(text.find("has no column named ") + 20)) + "”！";
  // Matches texts such as "2 values for 3 columns", whose numbers vary.
  if (text.find("values for") != std::string_view::npos && text.find("columns") != std::string_view::npos)
    return "值的个数与字段的个数不一致！";
  return std::string();
}

// The layer's sentence for an error that is not about the file; "" for one it does not
// know.
std::string StatementMessage(int code, std::string_view text) {
  // The low byte is the primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is 19,
  // SQLITE_CONSTRAINT. ConstraintMessage is still given the full code, because the kind of
  // constraint is in the upper bits.
  switch (code & 0xff) {
    case SQLITE_NOMEM: return "内存不足！";
    case SQLITE_TOOBIG: return "数据太长，超出了数据库的限度！";
    case SQLITE_INTERRUPT: return "操作被中断！";
    case SQLITE_AUTH: return "不允许执行这条语句！";
    case SQLITE_CONSTRAINT: return ConstraintMessage(code, text);
    default: return MessageByText(text);
  }
}

// The conditions of the file itself: the cause as it stands beside the file's name, and
// the layer's own sentence.
struct FileCondition {
  // Read by EngineErrorCause; it has no closing mark because it is put inside another sentence.
  const char* cause;
  // Read by EngineErrorMessage as a complete sentence.
  const char* message;
};

// Returns nullptr when the fault is not about the file, which sends the callers on to
// StatementMessage. The entries are static, so the returned pointer stays valid and must not be
// freed.
const FileCondition* FileConditionOf(int code) {
  static constexpr FileCondition kFull{"磁盘已满", "磁盘已满，数据没有写入！"};
  static constexpr FileCondition kReadOnly{"文件是只读的", "数据文件是只读的，不能修改！"};
  static constexpr FileCondition kFolder{"文件所在的文件夹不能写入", "数据文件所在的文件夹不能写入，数据没有保存！"};
  static constexpr FileCondition kMoved{"文件已被移走或删除", "数据文件已被移走或删除，数据没有保存！"};
  static constexpr FileCondition kBusy{"文件正被别的程序锁定", "数据文件正被别的程序使用（已锁定），请稍后再试！"};
  static constexpr FileCondition kCorrupt{"文件内部结构有错", "数据文件已损坏！"};
  static constexpr FileCondition kNotADb{"文件不是数据库格式", "文件已损坏，或者不是本程序的数据文件！"};
  static constexpr FileCondition kCantOpen{"文件不存在或不能访问", "无法打开数据文件（文件不存在或不能访问）！"};
  static constexpr FileCondition kPerm{"没有访问文件的权限", "没有访问数据文件的权限！"};
  static constexpr FileCondition kIo{"读写文件时出错，可能是磁盘或网络故障", "读写数据文件时出错（磁盘或网络故障）！"};
  switch (FaultOfCode(code)) {
    case EngineFault::DiskFull: return &kFull;
    case EngineFault::ReadOnly:
      // These two are extended codes and have to be compared unmasked; masked, both would be plain
      // SQLITE_READONLY.
      if (code == SQLITE_READONLY_DIRECTORY) return &kFolder;
      if (code == SQLITE_READONLY_DBMOVED) return &kMoved;
      return &kReadOnly;
    case EngineFault::Busy: return &kBusy;
    case EngineFault::Damaged: return (code & 0xff) == SQLITE_NOTADB ? &kNotADb : &kCorrupt;
    case EngineFault::CannotOpen: return (code & 0xff) == SQLITE_PERM ? &kPerm : &kCantOpen;
    case EngineFault::IoError: return &kIo;
    default: return nullptr;
  }
}

// The text without the marks that close a sentence.
std::string WithoutClosingMarks(std::string text) {
  // Repeats until a whole pass removes nothing, since marks can be stacked in an order the list
  // does not follow: "x！ " loses the blank in the first pass and "！" in the second. The comparison
  // is by whole marks because the Chinese ones take several bytes. A text made only of marks ends
  // up empty.
  for (bool cut = true; cut && !text.empty();) {
    cut = false;
    for (std::string_view mark : {"！", "。", "!", ".", " ", "\n"}) {
      if (text.size() >= mark.size() && std::string_view(text).substr(text.size() - mark.size()) == mark) {
        text.erase(text.size() - mark.size());
        cut = true;
      }
    }
  }
  return text;
}

}  // namespace

EngineFault FaultOfCode(int code) {
  // The layer's own codes are no engine codes (their low bits mean nothing).
  if (code < 0) return code == CQvDbException::kForeignSchemaCode ? EngineFault::Statement : EngineFault::Other;
  // Masking lets an extended code fall under its primary one, so new extended codes need no entry
  // here: SQLITE_BUSY_SNAPSHOT, 517, becomes 5, SQLITE_BUSY.
  switch (code & 0xff) {
    case SQLITE_OK: return EngineFault::None;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return EngineFault::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return EngineFault::Busy;
    case SQLITE_FULL: return EngineFault::DiskFull;
    case SQLITE_READONLY: return EngineFault::ReadOnly;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM: return EngineFault::CannotOpen;
    case SQLITE_IOERR: return EngineFault::IoError;
    case SQLITE_ERROR:
    case SQLITE_CONSTRAINT:
    case SQLITE_AUTH:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
    case SQLITE_TOOBIG:
    case SQLITE_SCHEMA: return EngineFault::Statement;
    default: return EngineFault::Other;
  }
}

std::string EngineErrorMessage(int code, std::string_view engineText) {
  // The file's condition goes first, so for such codes engineText has no influence on the result.
  if (const FileCondition* c = FileConditionOf(code)) return c->message;
  if (std::string known = StatementMessage(code, engineText); !known.empty()) return known;
  // The engine's own words are English: the person reads the error code (the text stays
  // in the exception's detail).
  return "数据库操作出错（错误码 " + std::to_string(code) + "）！";
}

// Follows the same order of lookups as EngineErrorMessage; a change to one has to be made in the
// other, or message and cause will disagree.
std::string EngineErrorCause(int code, std::string_view engineText) {
  if (const FileCondition* c = FileConditionOf(code)) return c->cause;
  if (std::string known = StatementMessage(code, engineText); !known.empty()) return WithoutClosingMarks(known);
  return "数据库操作出错（错误码 " + std::to_string(code) + "）";
}

CQvDbException EngineException(int code, std::string engineText, std::string_view context) {
  // Has to be built before engineText is moved into the exception below.
  std::string message = EngineErrorMessage(code, engineText);
  if (!context.empty()) message = std::string(context) + "：" + message;
  return CQvDbException(message, code, -1, std::move(engineText));
}

// The engine's route is taken only with both a code and a detail text; an exception lacking either
// has its own message shortened instead.
std::string CauseText(const CQvDbException& e) {
  std::string cause = e.Code() != 0 && !e.Detail().empty() ? EngineErrorCause(e.Code(), e.Detail())
                                                           : WithoutClosingMarks(e.Message());
  // Stripping can leave nothing of a message that is empty or made only of marks, hence the fixed
  // phrase.
  return cause.empty() ? "数据库错误" : cause;
}

std::string FailureText(std::string_view lead, const CQvDbException& e) {
  // The lead would announce a failure, so it is left out for a wait the person ended.
  if (e.IsCancelled()) return e.Message();
  return std::string(lead) + e.Message();
}

void ShowFailure(std::string_view lead, const CQvDbException& e) {
  ShowMessage(FailureText(lead, e), e.IsCancelled() ? MessageIcon::Information : MessageIcon::Error);
}

}  // namespace qvdb

/*
 * Cuts a Jet SQL text into tokens in batches and keeps the latest ones in a ring for the parser.
 * Read resumes from the offset and the token kind that the call before it stored, so a batch
 * boundary does not change how the text is cut. Token texts are views into the caller's text,
 * which must therefore outlive them. Fill asks Read for one unbroken stretch of the ring at a
 * time, and a bad text leaves as a Failure with a byte offset.
 */
#include "foundation/jetsql/jet_lexer.h"

#include <algorithm>
#include <cstring>

#include "foundation/jetsql/jet_word_table.h"

namespace jetsql::detail {
namespace {

// A word outside the table gives Kw::None and stays an ordinary name. Read keeps the kind Ident
// for keywords too, so a keyword is told by kw alone.
Kw KeywordOf(std::string_view name) {
  static const WordTable<Kw> table{
      {"ADD", Kw::Add},
      {"ALL", Kw::All},
      {"ALTER", Kw::Alter},
      {"AND", Kw::And},
      {"ANY", Kw::Any},
      {"AS", Kw::As},
      {"ASC", Kw::Asc},
      {"BETWEEN", Kw::Between},
      {"BY", Kw::By},
      {"COLUMN", Kw::Column},
      {"CONSTRAINT", Kw::Constraint},
      {"CREATE", Kw::Create},
      {"DEFAULT", Kw::Default},
      {"DELETE", Kw::Delete},
      {"DESC", Kw::Desc},
      {"DISALLOW", Kw::Disallow},
      {"DISTINCT", Kw::Distinct},
      {"DISTINCTROW", Kw::DistinctRow},
      {"DROP", Kw::Drop},
      {"EQV", Kw::Eqv},
      {"EXISTS", Kw::Exists},
      {"FALSE", Kw::False},
      {"FOREIGN", Kw::Foreign},
      {"FROM", Kw::From},
      {"GROUP", Kw::Group},
      {"HAVING", Kw::Having},
      {"IGNORE", Kw::Ignore},
      {"IMP", Kw::Imp},
      {"IN", Kw::In},
      {"INDEX", Kw::Index},
      {"INNER", Kw::Inner},
      {"INSERT", Kw::Insert},
      {"INTO", Kw::Into},
      {"IS", Kw::Is},
      {"JOIN", Kw::Join},
      {"KEY", Kw::Key},
      {"LEFT", Kw::Left},
      {"LIKE", Kw::Like},
      {"MOD", Kw::Mod},
      {"NO", Kw::No},
      {"NOT", Kw::Not},
      {"NULL", Kw::Null},
      {"OFF", Kw::Off},
      {"ON", Kw::On},
      {"OPTION", Kw::Option},
      {"OR", Kw::Or},
      {"ORDER", Kw::Order},
      {"OUTER", Kw::Outer},
      {"OWNERACCESS", Kw::OwnerAccess},
      {"PARAMETERS", Kw::Parameters},
      {"PERCENT", Kw::Percent},
      {"PIVOT", Kw::Pivot},
      {"PRIMARY", Kw::Primary},
      {"REFERENCES", Kw::References},
      {"RIGHT", Kw::Right},
      {"SELECT", Kw::Select},
      {"SET", Kw::Set},
      {"SOME", Kw::Some},
      {"TABLE", Kw::Table},
      {"TOP", Kw::Top},
      {"TRANSFORM", Kw::Transform},
      {"TRUE", Kw::True},
      {"UNION", Kw::Union},
      {"UNIQUE", Kw::Unique},
      {"UPDATE", Kw::Update},
      {"VALUES", Kw::Values},
      {"WHERE", Kw::Where},
      {"WITH", Kw::With},
      {"XOR", Kw::Xor},
      {"YES", Kw::Yes},
  };
  const Kw* k = table.Find(name);
  return k ? *k : Kw::None;
}

inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
// A digit or $ can continue a name but not begin one: a1$ is one token, while a leading $ reaches
// the default case of Read and fails.
inline bool IsNameChar(unsigned char c) { return IsNameStart(c) || IsDigit(c) || c == '$'; }
// Gives -1 for a byte that is no hex digit. Octal numbers use it as well, so the caller must
// compare the result with its base.
inline int HexDigit(unsigned char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void Fail(const char* msg, std::size_t pos) {
  throw Failure{msg, static_cast<std::uint32_t>(pos)};
}

}  // namespace

// Searches the whole text once up front, which lets Read use 0 as its mark for the end.
Lexer::Lexer(std::string_view text) : s_(text) {
  // SQLite ends a text at a NUL: never let one reach it inside a literal or a name.
  if (const void* nul = std::memchr(text.data(), 0, text.size()))
    Fail("语句中有空字符", static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
}

std::size_t Lexer::Read(Token* out, std::size_t max) {
  const std::string_view s = s_;
  const std::size_t n = s.size();
  std::size_t i = i_;
  Tok last = prev_;
  // Gives 0 past the end, so looking one or two bytes ahead needs no bounds check: 0 matches no
  // digit, quote or operator.
  auto at = [&](std::size_t k) -> unsigned char { return k < n ? static_cast<unsigned char>(s[k]) : 0; };
  std::size_t made = 0;
  for (; made < max; ++made, last = out[made - 1].kind) {
    Token& t = out[made];
    while (i < n && static_cast<unsigned char>(s[i]) <= 0x20) ++i;
    t.kw = Kw::None;
    t.value = 0;
    t.pos = static_cast<std::uint32_t>(i);
    if (i >= n) {
      t.kind = Tok::End;
      t.text = {};
      i_ = i;
      prev_ = Tok::End;
      return made + 1;
    }
    unsigned char c = at(i);
    const Tok prev = last;  // ".5" is a number, "t.5" is not
    if (IsNameStart(c)) {
      std::size_t b = i;
      while (i < n && IsNameChar(at(i))) ++i;
      t.kind = Tok::Ident;
      t.text = s.substr(b, i - b);
      // Only this branch sets kw, so [Order] in brackets keeps Kw::None and is not taken for the
      // keyword.
      t.kw = KeywordOf(t.text);
    } else if (IsDigit(c) || (c == '.' && IsDigit(at(i + 1)) &&
                              prev != Tok::Ident && prev != Tok::Bracketed && prev != Tok::RParen)) {
      std::size_t b = i;
      while (IsDigit(at(i))) ++i;
      if (at(i) == '.') {
        ++i;
        while (IsDigit(at(i))) ++i;
      }
      // An e belongs to the number only when a digit follows, directly or after a sign. 1e5 and
      // 1e-5 are one token, while 1e gives the number 1 and then the name e.
      if ((at(i) == 'e' || at(i) == 'E') &&
          (IsDigit(at(i + 1)) || ((at(i + 1) == '+' || at(i + 1) == '-') && IsDigit(at(i + 2))))) {
        i += 2;
        while (IsDigit(at(i))) ++i;
      }
      t.kind = Tok::Num;
      t.text = s.substr(b, i - b);
    } else if (c == '\'' || c == '"') {
      std::size_t b = i++;
      while (true) {
        if (i >= n) Fail("文本常量缺少结束的引号", b);
        // A doubled quote is part of the text and does not end it: 'it''s' is one token. The token
        // keeps its outer quotes and the doubling.
        if (at(i) == c) {
          if (at(i + 1) == c) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      t.kind = c == '\'' ? Tok::Str : Tok::DqStr;
      t.text = s.substr(b, i - b);
    } else if (c == '[') {
      std::size_t b = ++i;
      while (i < n && at(i) != ']') ++i;
      if (i >= n) Fail("名称缺少结束的“]”", b - 1);
      if (i == b) Fail("名称为空", b - 1);
      t.kind = Tok::Bracketed;
      t.text = s.substr(b, i - b);
      ++i;
    } else if (c == '#') {
      std::size_t b = ++i;
      while (i < n && at(i) != '#') ++i;
      if (i >= n) Fail("日期常量缺少结束的“#”", b - 1);
      t.kind = Tok::Date;
      t.text = s.substr(b, i - b);
      ++i;
    } else if (c == '&' && (at(i + 1) == 'H' || at(i + 1) == 'h' || at(i + 1) == 'O' || at(i + 1) == 'o') &&
               HexDigit(at(i + 2)) >= 0 && HexDigit(at(i + 2)) < ((at(i + 1) | 0x20) == 'h' ? 16 : 8)) {
      // This branch needs a digit of the base after the letter. &H1F is a number, but &Hz falls
      // through to the operators and gives Amp, then the name Hz.
      bool hex = (at(i + 1) | 0x20) == 'h';
      std::size_t b = i;
      i += 2;
      std::uint64_t v = 0;
      // The width is chosen by the number of digits as well as the value: &HFFFF has four and
      // becomes -1, &H0FFFF has five and becomes 65535.
      int digits = 0;
      while (true) {
        int d = HexDigit(at(i));
        if (d < 0 || d >= (hex ? 16 : 8)) break;
        v = v * (hex ? 16 : 8) + static_cast<unsigned>(d);
        // Tested after each digit, so v fits 32 bits before the next multiplication and cannot
        // wrap in 64.
        if (v > 0xFFFFFFFFull) Fail("数值溢出", b);
        ++digits;
        ++i;
      }
      if (at(i) == '&') ++i;  // long suffix
      // Like the host language: up to 16 bits is an Integer, else a Long (both signed).
      if (v <= 0xFFFF && (hex ? digits <= 4 : digits <= 6)) t.value = static_cast<std::int16_t>(v);
      else t.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
      t.kind = Tok::Hex;
      t.text = s.substr(b, i - b);
    } else {
      // From here i stands on the byte after the operator's first, which the two-byte cases test
      // and then step over.
      std::size_t b = i++;
      switch (c) {
        case '(': t.kind = Tok::LParen; break;
        case ')': t.kind = Tok::RParen; break;
        case ',': t.kind = Tok::Comma; break;
        case '.': t.kind = Tok::Dot; break;
        case ';': t.kind = Tok::Semi; break;
        case '*': t.kind = Tok::Star; break;
        case '+': t.kind = Tok::Plus; break;
        case '-': t.kind = Tok::Minus; break;
        case '/': t.kind = Tok::Slash; break;
        case '\\': t.kind = Tok::Backslash; break;
        case '^': t.kind = Tok::Caret; break;
        case '&': t.kind = Tok::Amp; break;
        case '?': t.kind = Tok::Param; break;
        case '=': t.kind = Tok::Eq; break;
        case '!':
          if (at(i) == '=') {
            ++i;
            t.kind = Tok::Ne;
          } else {
            t.kind = Tok::Bang;
          }
          break;
        case '<':
          if (at(i) == '>') {
            ++i;
            t.kind = Tok::Ne;
          } else if (at(i) == '=') {
            ++i;
            t.kind = Tok::Le;
          } else {
            t.kind = Tok::Lt;
          }
          break;
        case '>':
          if (at(i) == '=') {
            ++i;
            t.kind = Tok::Ge;
          } else {
            t.kind = Tok::Gt;
          }
          break;
        default:
          Fail("有不能识别的字符", b);
      }
      t.text = s.substr(b, i - b);
    }
  }
  i_ = i;
  prev_ = last;
  return made;
}

// Reads past k by up to a batch, but no further, because a longer read would overwrite tokens the
// parser may still go back to.
void TokenStream::Fill(std::size_t k) {
  const std::size_t target = k + 1 + kBatch;
  do {
    // Read needs unbroken room, so a request stops at the end of the window. With 33 tokens read
    // and k = 33, target is 66, but only the 31 slots up to 64 are filled; the next Fill starts
    // again at slot 0.
    const std::size_t slot = count_ % kWindow;
    count_ += lexer_.Read(window_ + slot, std::min(kWindow - slot, target - count_));
  } while (count_ <= k);
}

}  // namespace jetsql::detail

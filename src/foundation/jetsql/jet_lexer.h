#pragma once
// Tokens of a Jet SQL text. The text is UTF-8; every byte of 0x80 or more belongs to a
// non-ASCII character, which is one character inside names, brackets and literals, so no
// byte of such a character can end a name, a bracket or a literal early.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace jetsql::detail {

// A translation failure: a short text and the UTF-8 byte offset where it was found.
struct Failure {
  std::string message;
  std::uint32_t pos = 0;
};

enum class Kw : std::uint8_t {
  None, Add, All, Alter, And, Any, As, Asc, Between, By, Column, Constraint, Create, Default,
  Delete, Desc, Disallow, Distinct, DistinctRow, Drop, Eqv, Exists, False, Foreign, From, Group,
  Having, Ignore, Imp, In, Index, Inner, Insert, Into, Is, Join, Key, Left, Like, Mod, No, Not,
  Null, Off, On, Option, Or, Order, Outer, OwnerAccess, Parameters, Percent, Pivot, Primary,
  References, Right, Select, Set, Some, Table, Top, Transform, True, Union, Unique, Update,
  Values, Where, With, Xor, Yes
};

enum class Tok : std::uint8_t {
  End, Ident, Bracketed, Str, DqStr, Num, Hex, Date,
  LParen, RParen, Comma, Dot, Bang, Semi, Star, Plus, Minus, Slash, Backslash, Caret, Amp,
  Eq, Ne, Lt, Gt, Le, Ge, Param
};

struct Token {
  Tok kind = Tok::End;
  Kw kw = Kw::None;        // for Ident: the keyword it spells, if any
  std::uint32_t pos = 0;   // UTF-8 byte offset of the token
  std::string_view text;   // Ident: the name; Bracketed/Date: the inside; Str/DqStr/Num: the source
  std::int32_t value = 0;  // Hex: the value
};

// Splits a text into tokens as the parser asks for them, so that a long text never has
// all its tokens in memory at once.
class Lexer {
 public:
  // Throws Failure when the text holds a NUL character.
  explicit Lexer(std::string_view text);
  // Reads the next tokens into out, at most max (max > 0), and returns how many: max, or
  // fewer when the last one is the End token (which every further call gives again).
  // Throws Failure.
  std::size_t Read(Token* out, std::size_t max);

 private:
  std::string_view s_;
  std::size_t i_ = 0;
  Tok prev_ = Tok::End;  // kind of the token before
};

// The tokens of a text as the parser reads them, numbered from 0 and made on demand a
// batch at a time. Only the last kWindow tokens are held: a token's reference stays valid
// until the parser has moved kWindow - kBatch tokens past it.
class TokenStream {
 public:
  static constexpr std::size_t kWindow = 64;
  static constexpr std::size_t kBatch = 32;
  explicit TokenStream(std::string_view text) : lexer_(text) {}
  // Token k; k must not lie more than kWindow - kBatch tokens behind the furthest one read.
  const Token& operator[](std::size_t k) {
    if (k >= count_) [[unlikely]] Fill(k);
    return window_[k % kWindow];
  }

 private:
  // Reads tokens up to k and a batch beyond (fewer at the end of the text).
  void Fill(std::size_t k);

  Lexer lexer_;
  Token window_[kWindow];
  std::size_t count_ = 0;
};

}  // namespace jetsql::detail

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
  Eq, Ne, Lt, Gt, Le, Ge
};

struct Token {
  Tok kind = Tok::End;
  Kw kw = Kw::None;        // for Ident: the keyword it spells, if any
  std::uint32_t pos = 0;   // UTF-8 byte offset of the token
  std::string_view text;   // Ident: the name; Bracketed/Date: the inside; Str/DqStr/Num: the source
  std::int32_t value = 0;  // Hex: the value
};

// Splits a text into tokens one at a time, so that a long text never has all its tokens
// in memory at once.
class Lexer {
 public:
  // Throws Failure when the text holds a NUL character.
  explicit Lexer(std::string_view text);
  // The next token; at the end of the text an End token, again on every further call.
  // Throws Failure.
  void Next(Token& t);

 private:
  std::string_view s_;
  std::size_t i_ = 0;
  Tok prev_ = Tok::End;  // kind of the token before
};

// The tokens of a text as the parser reads them, numbered from 0 and made on demand. Only
// the last kWindow tokens are held: a token's reference stays valid until kWindow more
// tokens have been read past it.
class TokenStream {
 public:
  static constexpr std::size_t kWindow = 8;
  explicit TokenStream(std::string_view text) : lexer_(text) {}
  // Token k; k must not lie more than kWindow - 1 tokens behind the furthest one read.
  const Token& operator[](std::size_t k) {
    while (count_ <= k) lexer_.Next(window_[count_++ % kWindow]);
    return window_[k % kWindow];
  }

 private:
  Lexer lexer_;
  Token window_[kWindow];
  std::size_t count_ = 0;
};

}  // namespace jetsql::detail

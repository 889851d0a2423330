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
  std::int64_t value = 0;  // Hex: the value
};

// Tokens of one text, kept in a buffer that only grows, so that lexing does not allocate
// once warm.
struct TokenList {
  std::vector<Token> buffer;
  std::size_t count = 0;
  const Token& operator[](std::size_t i) const { return buffer[i]; }
  const Token& back() const { return buffer[count - 1]; }
};

// Splits the text into tokens (ending with one End token). Throws Failure.
void Lex(std::string_view text, TokenList& out);

}  // namespace jetsql::detail

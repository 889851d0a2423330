#pragma once
// Bound values and single-value queries.
//
// A Jet text may hold "?" where an expression may stand; the values are given beside
// the text as a parameter list and bound by position (the first "?" of the text takes
// the first value), so they reach the engine unchanged: a double keeps every bit, a
// text needs no quoting.
//
//   db.Execute("Update Subt Set Amount=? Where KNO=?", {1234.5678901, code});
//   long n = SqlLong(&db, "Select Count(*) From Subt Where KNO Like ?", {code + "-*"});
//
// Single-value queries: the first row's value of a Select whose only column is an
// expression, read under the name "Expr1000". No row gives 0, 0.0 or "". A plain column
// as the only item is not found under that name and raises CQvDbException, as do
// engine errors and a parameter list whose length differs from the number of "?".

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class CQvDatabase;

namespace qvdb {

enum class SqlType { Null, Integer, Double, Text };

/// One bound value: null, a 64-bit integer, a double or a UTF-8 text.
class SqlValue {
 public:
  SqlValue() = default;  // null
  SqlValue(std::nullptr_t) {}
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  SqlValue(T v) : v_(static_cast<std::int64_t>(v)) {}
  template <std::floating_point T>
  SqlValue(T v) : v_(static_cast<double>(v)) {}
  SqlValue(std::string v) : v_(std::move(v)) {}
  SqlValue(std::string_view v) : v_(std::string(v)) {}
  SqlValue(const char* v) : v_(std::string(v)) {}
  // A truth value has no single form (Jet's true is -1): say which number is meant.
  SqlValue(bool) = delete;

  [[nodiscard]] SqlType Type() const { return static_cast<SqlType>(v_.index()); }
  [[nodiscard]] bool IsNull() const { return Type() == SqlType::Null; }
  /// The value of its own kind; asking for another kind is a programming error.
  [[nodiscard]] std::int64_t Integer() const { return std::get<std::int64_t>(v_); }
  [[nodiscard]] double Double() const { return std::get<double>(v_); }
  [[nodiscard]] const std::string& Text() const { return std::get<std::string>(v_); }

  bool operator==(const SqlValue&) const = default;

 private:
  std::variant<std::monostate, std::int64_t, double, std::string> v_;
};

/// The values for the "?" of one text, in text order.
using SqlParams = std::vector<SqlValue>;

}  // namespace qvdb

[[nodiscard]] long SqlLong(CQvDatabase* db, const std::string& jetSql, const qvdb::SqlParams& params = {});
[[nodiscard]] double SqlDouble(CQvDatabase* db, const std::string& jetSql, const qvdb::SqlParams& params = {});
/// Right-trimmed.
[[nodiscard]] std::string SqlString(CQvDatabase* db, const std::string& jetSql, const qvdb::SqlParams& params = {});

#pragma once
// Statement and expression trees of a parsed Jet SQL text. Nodes live in an Arena that is
// reused from one translation to the next, so a translation allocates (almost) nothing once
// warm. Every node is trivially destructible; lists are linked through `next`.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "foundation/jetsql/jet_lexer.h"
#include "foundation/jetsql/jet_translate.h"

namespace jetsql::detail {

class Arena {
 public:
  static constexpr std::size_t kAlign = 8;  // enough for every node: pointers and integers
  void* Alloc(std::size_t n) {
    n = (n + kAlign - 1) & ~(kAlign - 1);
    if (static_cast<std::size_t>(end_ - cur_) < n) Grow(n);
    void* p = cur_;
    cur_ += n;
    return p;
  }
  template <class T>
  T* New() {
    static_assert(alignof(T) <= kAlign);
    return new (Alloc(sizeof(T))) T();
  }
  // Gives back all blocks but the first few (after an unusually long text).
  void Trim(std::size_t keep) {
    if (blocks_.size() > keep) blocks_.resize(keep);
    Reset();
  }
  // Forgets every node; keeps the memory for the next translation.
  void Reset() {
    block_ = 0;
    cur_ = end_ = nullptr;
    if (!blocks_.empty()) Use(0);
  }

 private:
  struct Block {
    std::unique_ptr<char[]> mem;
    std::size_t size;
  };
  void Use(std::size_t i) {
    block_ = i;
    cur_ = blocks_[i].mem.get();
    end_ = cur_ + blocks_[i].size;
  }
  void Grow(std::size_t n) {
    for (std::size_t i = cur_ ? block_ + 1 : block_; i < blocks_.size(); ++i) {
      if (blocks_[i].size >= n) {
        Use(i);
        return;
      }
    }
    std::size_t size = n > 16384 ? n : 16384;
    blocks_.push_back(Block{std::make_unique<char[]>(size), size});
    Use(blocks_.size() - 1);
  }
  std::vector<Block> blocks_;
  std::size_t block_ = 0;
  char* cur_ = nullptr;
  char* end_ = nullptr;
};

// Static type of an expression.
enum class Type : std::uint8_t { Unresolved, Unknown, Text, Number, Bool, Null };

enum class EK : std::uint8_t {
  Number, Hex, String, DqString, Date, BoolLit, Null,
  Column, Star,       // Star: * or qual.* (select lists and Count(*))
  Paren, Unary, Binary, Compare, Like, Between, InList, InSelect, IsNull, Exists, Subquery, Func,
  Param               // a "?": value holds its number (1 for the first of the text)
};

enum class Op : std::uint8_t {
  None, Add, Sub, Mul, Div, IDiv, Mod, Pow, Cat, Neg, Plus, Not, And, Or,
  Eq, Ne, Lt, Gt, Le, Ge
};

// How an Add is emitted once the operand types are known.
enum class AddForm : std::uint8_t { Numeric, Concat, Unknown };

struct Select;

struct Expr {
  EK kind = EK::Null;
  Op op = Op::None;
  Type type = Type::Unresolved;
  AddForm addForm = AddForm::Numeric;
  bool negated = false;   // Not Like / Not In / Not Between / Is Not Null
  bool distinct = false;  // Count(Distinct x)
  bool truth = false;     // BoolLit value
  std::uint32_t pos = 0;
  std::int32_t value = 0; // Hex value
  std::string_view text;  // literal source, column or function name
  std::string_view qual;  // table qualifier of a column or star
  Expr* a = nullptr;      // operands; a Func's or InList's first list element is `list`
  Expr* b = nullptr;
  Expr* next = nullptr;   // sibling in a list
  // One more part, by kind (a text holds a node per literal, so nodes stay small): read
  // only the member of the node's kind.
  union {
    Expr* c = nullptr;              // Between: the upper bound
    Expr* list;                     // Func, InList
    Select* sub;                    // InSelect, Exists, Subquery
    const ColumnInfo* column;       // Column: the resolved column, when the schema knows it
  };
};

struct Name {
  std::string_view text;
  std::uint32_t pos = 0;
  bool desc = false;
  Name* next = nullptr;
};

struct Item {
  Expr* e = nullptr;
  std::string_view alias;
  Item* next = nullptr;
};

struct OrderKey {
  Expr* e = nullptr;
  bool desc = false;
  OrderKey* next = nullptr;
};

enum class JoinType : std::uint8_t { None, Inner, Left, Right };

struct ScopeTable;

struct TableRef {
  enum Kind : std::uint8_t { Table, Derived, Join } kind = Table;
  std::string_view name;    // Table
  std::string_view alias;
  std::uint32_t pos = 0;
  bool parens = false;      // a parenthesised join group
  Select* sub = nullptr;    // Derived
  JoinType join = JoinType::None;
  TableRef* left = nullptr; // Join
  TableRef* right = nullptr;
  Expr* on = nullptr;
  TableRef* next = nullptr; // comma list
};

// A table visible to column names, built by the typing pass.
struct ScopeTable {
  std::string_view name;
  std::string_view alias;
  const std::vector<ColumnInfo>* columns = nullptr;
  Select* derived = nullptr;
  ScopeTable* next = nullptr;
};

struct Scope {
  ScopeTable* tables = nullptr;
  Scope* outer = nullptr;
};

struct Select {
  std::uint32_t pos = 0;
  bool distinct = false;
  bool distinctRow = false;
  bool hasTop = false;
  bool topPercent = false;
  std::string_view top;    // number text
  std::uint32_t topPos = 0;
  Item* items = nullptr;
  int itemCount = 0;
  Name into;               // make-table target (empty when none)
  TableRef* from = nullptr;
  Expr* where = nullptr;
  Expr* groupBy = nullptr; // list
  Expr* having = nullptr;
  Select* unionNext = nullptr;
  bool unionAll = false;
  bool derived = false;      // a table in a From list: its text expressions carry JETTEXT
  OrderKey* order = nullptr; // of the whole compound
  Scope* scope = nullptr;
};

struct Assign {
  std::string_view qual;
  std::string_view column;
  std::uint32_t pos = 0;
  Expr* value = nullptr;
  Assign* next = nullptr;
};

struct ColumnDef {
  Name name;
  std::string_view typeName;
  std::uint32_t typePos = 0;
  std::string_view size;   // number text, empty when none
  bool notNull = false;
  bool primaryKey = false;
  bool unique = false;
  std::string_view constraintName;
  std::string_view refTable;
  Name* refColumns = nullptr;
  Expr* defaultValue = nullptr;
  ColumnDef* next = nullptr;
};

struct TableConstraint {
  std::string_view name;
  enum Kind : std::uint8_t { PrimaryKey, Unique, ForeignKey } kind = PrimaryKey;
  Name* columns = nullptr;
  std::string_view refTable;
  Name* refColumns = nullptr;
  TableConstraint* next = nullptr;
};

enum class StmtKind : std::uint8_t {
  Select, Insert, Update, Delete, CreateTable, CreateIndex, AlterAdd, AlterDrop, DropTable,
  DropIndex, Transform
};

struct Stmt {
  StmtKind kind = StmtKind::Select;
  std::uint32_t pos = 0;
  Select* select = nullptr;   // Select, Insert ... Select, Transform
  Name table;                 // Insert, Create/Alter/Drop Table, Create/Drop Index ... On
  Name* columns = nullptr;    // Insert columns, index columns
  Expr* values = nullptr;     // Insert ... Values
  TableRef* from = nullptr;   // Update target (a join tree), Delete From
  Assign* sets = nullptr;
  Expr* where = nullptr;
  std::string_view deleteQual;  // Delete t.* From ...
  ColumnDef* columnDefs = nullptr;
  TableConstraint* constraints = nullptr;
  Name index;
  bool unique = false;
  Kw indexWith = Kw::None;    // Primary, Disallow, Ignore
  Expr* transformAgg = nullptr;
  Expr* pivot = nullptr;
  Expr* pivotIn = nullptr;    // list
  int parameters = 0;         // number of "?" in the text
};

}  // namespace jetsql::detail

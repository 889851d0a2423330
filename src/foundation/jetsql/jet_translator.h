#pragma once
// Typing of a parsed statement against the schema, the rewrites that give SQLite Jet's
// meaning, and the emitter of the SQLite text. The Translator's parts live in
// jet_typing.cpp (scopes, types, result names), jet_emit_expr.cpp (expressions),
// jet_emit_query.cpp (selects, Top, make-table, crosstab) and jet_emit_change.cpp
// (data changes and data definition).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/jetsql/jet_ast.h"
#include "foundation/jetsql/jet_translate.h"

namespace jetsql::detail {

// Translates the statement into out. Throws Failure.
void TranslateStatement(Stmt* stmt, Schema* schema, const TranslateOptions& options, Arena& arena,
                        Translation& out);

// Whether an expression is emitted as a value or as a condition (a truth value used as a
// value becomes Jet's -1 / 0).
enum class Ctx : std::uint8_t { Value, Cond };

// Precedence of the emitted SQLite forms (higher binds tighter).
constexpr int kPrimary = 100;
constexpr int kUnary = 80;
constexpr int kConcat = 70;
constexpr int kMul = 60;
constexpr int kAdd = 50;
constexpr int kCompare = 40;
constexpr int kNot = 30;
constexpr int kAnd = 20;
constexpr int kOr = 10;

[[noreturn]] inline void Fail(const std::string& msg, std::uint32_t pos) { throw Failure{msg, pos}; }

inline Type TypeOfKind(ColumnKind k) {
  switch (k) {
    case ColumnKind::Text:
    case ColumnKind::Memo:
      return Type::Text;
    case ColumnKind::Long: case ColumnKind::Short: case ColumnKind::Byte: case ColumnKind::Double:
    case ColumnKind::Single: case ColumnKind::Currency: case ColumnKind::Date: case ColumnKind::Bool:
    case ColumnKind::Counter:
      return Type::Number;
    default:
      return Type::Unknown;
  }
}

inline ColumnKind KindOf(const ColumnInfo& c, int* size) {
  if (c.kind != ColumnKind::Unknown) {
    *size = c.size;
    return c.kind;
  }
  return KindOfDeclaredType(c.declaredType, size);
}

// A truth value: a comparison, a logical operator's result, or Null.
inline bool IsTruth(Type t) { return t == Type::Bool || t == Type::Null; }

// Two branches of one value (IIf, Nz, ...): Null takes the other's type.
inline Type Agree(Type a, Type b) {
  if (a == Type::Null) return b;
  if (b == Type::Null) return a;
  if (a == Type::Bool) a = Type::Number;
  if (b == Type::Bool) b = Type::Number;
  return a == b ? a : Type::Unknown;
}

inline Expr* SkipParens(Expr* e) {
  while (e->kind == EK::Paren) e = e->a;
  return e;
}

inline bool IsConcat(const Expr* e) {
  return e->kind == EK::Binary && e->op == Op::Add && e->addForm == AddForm::Concat;
}

// A plain column that may carry the text collation of its table.
inline bool IsPlainTextColumn(Expr* e) {
  e = SkipParens(e);
  return e->kind == EK::Column && (e->type == Type::Text || e->type == Type::Unknown);
}

// A text value that does not carry a column's collation (a constant needs none).
inline bool IsTextExpression(Expr* e) {
  EK k = SkipParens(e)->kind;
  return e->type == Type::Text && k != EK::Column && k != EK::String && k != EK::DqString;
}

inline std::string ExprName(int position) { return "Expr" + std::to_string(1000 + position); }

class Translator {
 public:
  Translator(Schema* schema, const TranslateOptions& options, Arena& arena, Translation& out)
      : schema_(schema), options_(options), arena_(arena), result_(out) {}
  void Run(Stmt* s);

 private:
  // Output helpers
  std::string& NewStatement();
  void Out(std::string_view s) { o_->append(s); }
  void Out(char c) { o_->push_back(c); }
  void AppendIndexName(std::string_view table, std::string_view index);

  // Typing
  Scope* NewScope(Scope* outer);
  void AddTable(Scope* sc, TableRef* t, Scope* outer);
  void TypeJoinConditions(TableRef* t, Scope* sc);
  Scope* BuildScope(TableRef* from, Scope* outer);
  static bool Matches(const ScopeTable* t, std::string_view qual);
  Type ColumnType(Expr* e, Scope* sc);
  void TypeList(Expr* e, Scope* sc);
  Type TypeOf(Expr* e, Scope* sc);
  Type ComputeType(Expr* e, Scope* sc);
  Type FunctionType(Expr* e, Scope* sc);
  void ResolveSelect(Select* s, Scope* outer);

  // Naming
  // The Jet name of a select item: its alias, a plain column's name, or Expr1000 + position.
  static std::string ResultName(const Item* it, int pos);

  // The columns a * (or t.*) stands for, when the schema knows them.
  template <class F>
  bool ForEachStarColumn(const Select* m, const Expr* star, F&& f) {
    if (!m->scope) return false;
    for (ScopeTable* t = m->scope->tables; t; t = t->next) {
      if (!star->qual.empty() && !Matches(t, star->qual)) continue;
      if (t->columns) {
        for (const ColumnInfo& c : *t->columns) f(c.name, &c, Type::Unknown);
      } else if (t->derived) {
        int pos = 0;
        for (Item* it = t->derived->items; it; it = it->next, ++pos) {
          if (it->e->kind == EK::Star) return false;
          f(ResultName(it, pos), it->e->kind == EK::Column ? it->e->column : nullptr, it->e->type);
        }
      } else {
        return false;
      }
    }
    return true;
  }
  void CollectResultNames(const Select* s);

  // Expressions
  int Prec(Expr* e, Ctx ctx);
  void EmitExpr(Expr* e, Ctx ctx);
  void EmitOperand(Expr* child, int parentPrec, bool right, Ctx ctx, bool concatParent = false);
  void EmitCollated(Expr* e);

  // Value of a sort key, group or Distinct item: text expressions compare like Jet.
  void EmitKey(Expr* e);
  // A sort or group key: as EmitKey, and a constant number stays a constant.
  void EmitSortKey(Expr* e);

  // The left operand of a comparison; collated when no operand is a plain text column and
  // one of them is text.
  void EmitCompareLeft(Expr* left, bool collate);
  static bool NeedsCollate(std::initializer_list<Expr*> operands);
  static const char* CompareText(Op op);
  void EmitFunctionCall(const char* name, Expr* args);
  void EmitBinaryFunction(const char* name, Expr* e);
  void EmitRaw(Expr* e, Ctx ctx);
  void EmitBinary(Expr* e, Ctx ctx);
  // Whether an And / Or is emitted bit by bit (a function) rather than as SQLite's logic.
  static bool IsBitwise(const Expr* e, Ctx ctx);
  void EmitFunction(Expr* e);

  // Selects
  void EmitTableRef(TableRef* t);
  void EmitFromList(TableRef* from);
  static bool IsSingleTable(const TableRef* from);

  // SELECT [DISTINCT] items
  void EmitCoreHead(Select* m, bool naming);

  // FROM ... WHERE ... GROUP BY ... HAVING ...
  void EmitCoreTail(Select* m);
  void EmitOrderBy(OrderKey* order);
  void EmitSelect(Select* s, bool naming);

  // Top n keeps every row tied with the n-th (rank over the sort keys); without sort keys
  // it is a plain LIMIT. Percent counts the rows with a window.
  void EmitTop(Select* s, bool naming);

  // ", rank() OVER (ORDER BY keys) AS jet_rank[, count(*) OVER () AS jet_count]"
  void EmitTopWindow(Select* s, bool keysByName);

  // Whether a sort key is a plain column that the select list passes on under its name.
  bool OuterKeyName(Select* s, const OrderKey* k);

  // Statements
  void RunSelect(Select* s);

  // Select ... Into t: a table with the mapped types of the result columns, then the rows.
  void RunMakeTable(Select* s);
  void RunInsert(Stmt* s);

  // The leftmost table of a join tree, and the other tables with their join conditions.
  void FlattenJoin(TableRef* t, TableRef** target, TableRef** others, int& otherCount, Expr** conds,
                   int& condCount);
  static int CountTables(const TableRef* t);
  void RunUpdate(Stmt* s);
  static TableRef* FindTable(TableRef* t, std::string_view qual);
  void RunDelete(Stmt* s);

  // Transform agg Select ... Pivot p [In (...)]: one aggregate column per pivot value.
  void RunTransform(Stmt* s);

  // Data definition
  struct MappedType {
    ColumnKind kind;
    int size;
  };
  MappedType MapColumnType(const ColumnDef* c);
  void EmitColumnDef(ColumnDef* c, bool tableHasCounter);
  void EmitNameList(Name* n);

  // With an auto-increment column, a table's own primary key becomes a unique key whose
  // columns stay Not Null.
  bool InKeyOfCountedTable(std::string_view column) const;
  void RunCreateTable(Stmt* s);
  void RunCreateIndex(Stmt* s);

  Schema* schema_;
  const TranslateOptions& options_;
  Arena& arena_;
  Translation& result_;
  std::string* o_ = nullptr;
  Name* countedTableKey_ = nullptr;
};

}  // namespace jetsql::detail

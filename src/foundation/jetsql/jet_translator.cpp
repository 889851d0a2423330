/*
 * Turns one parsed Jet statement into SQLite text in two passes over the same tree. The typing
 * pass builds a scope per select, looks columns up in the schema and stores types, the chosen form
 * of + and column pointers in the nodes. The emitting pass reads those fields to choose operators,
 * parentheses, collations and function calls, so an expression has to be typed before it is
 * emitted. Emitted text goes through one output pointer, which is redirected for a while when a
 * piece of text must be captured. Anything that cannot be expressed ends the work with a thrown
 * Failure.
 */
#include "foundation/jetsql/jet_translator.h"

#include <cstdlib>
#include <initializer_list>

#include "foundation/jetsql/jet_function_map.h"
#include "foundation/jetsql/jet_names.h"
#include "foundation/jetsql/jet_types.h"

namespace jetsql::detail {
namespace {

// Where an expression stands. In Value a truth value must come out as Jet's number, so it is
// negated; in Cond only its truth matters and the bare SQLite condition is written.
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

// The position is a byte offset in the UTF-8 Jet text; Translate converts it to a GBK offset for
// the caller. Because this does not return, code after a check may use the checked pointer
// directly.
[[noreturn]] void Fail(const std::string& msg, std::uint32_t pos) { throw Failure{msg, pos}; }

// A Bool column counts as Number because Type::Bool is kept for conditions computed in the
// statement. Those yield 1 or 0 in SQLite and get negated as values, which must not happen to a
// stored column. Dates are numbers too, since date literals are emitted as day numbers.
Type TypeOfKind(ColumnKind k) {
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

// A kind already filled in by the schema wins together with its size; otherwise both are derived
// from the declared type text.
ColumnKind KindOf(const ColumnInfo& c, int* size) {
  if (c.kind != ColumnKind::Unknown) {
    *size = c.size;
    return c.kind;
  }
  return KindOfDeclaredType(c.declaredType, size);
}

// Two branches of one value (IIf, Nz, ...): Null takes the other's type.
Type Agree(Type a, Type b) {
  if (a == Type::Null) return b;
  if (b == Type::Null) return a;
  if (a == Type::Bool) a = Type::Number;
  if (b == Type::Bool) b = Type::Number;
  // Number with Bool agrees on Number, but Text with Number gives Unknown. A later + on such a
  // value then becomes a jet_add call, which decides at run time.
  return a == b ? a : Type::Unknown;
}

Expr* SkipParens(Expr* e) {
  while (e->kind == EK::Paren) e = e->a;
  return e;
}

// Parentheses are not looked through on purpose: a Paren node writes its own pair, so its content
// needs no further protection. The & operator does not count either, because it is emitted as a
// function call.
bool IsConcat(const Expr* e) { return e->kind == EK::Binary && e->op == Op::Add && e->addForm == AddForm::Concat; }

// A plain column that may carry the text collation of its table.
bool IsPlainTextColumn(Expr* e) {
  // An Unknown column is treated as if it were text. Comparisons with it are then left to whatever
  // collation the table declares, instead of being overridden by an explicit one.
  e = SkipParens(e);
  return e->kind == EK::Column && (e->type == Type::Text || e->type == Type::Unknown);
}

// A text value that does not carry a column's collation (a constant needs none).
bool IsTextExpression(Expr* e) {
  EK k = SkipParens(e)->kind;
  return e->type == Type::Text && k != EK::Column && k != EK::String && k != EK::DqString;
}

// The position counts items of the select list from 0, named ones included: in "a, b, a+b" the sum
// is item 2 and becomes Expr1002.
std::string ExprName(int position) { return "Expr" + std::to_string(1000 + position); }

// Holds the state of one statement's translation. An instance is meant for a single Run, since the
// key remembered for CREATE TABLE is not reset between runs.
class Translator {
 public:
  Translator(Schema* schema, const TranslateOptions& options, Arena& arena, Translation& out)
      : schema_(schema), options_(options), arena_(arena), result_(out) {}

  void Run(Stmt* s) {
    result_.resultNames.clear();
    result_.readOnly = false;
    result_.changesSchema = false;
    // Keep the first text's buffer when the caller reuses its Translation.
    result_.statements.resize(1);
    result_.statements[0].clear();
    // Has to be set before the switch, as the branches write through this pointer.
    o_ = &result_.statements[0];
    switch (s->kind) {
      case StmtKind::Select: RunSelect(s->select); break;
      case StmtKind::Insert: RunInsert(s); break;
      case StmtKind::Update: RunUpdate(s); break;
      case StmtKind::Delete: RunDelete(s); break;
      case StmtKind::Transform: RunTransform(s); break;
      case StmtKind::CreateTable: RunCreateTable(s); break;
      case StmtKind::CreateIndex: RunCreateIndex(s); break;
      case StmtKind::AlterAdd:
        result_.changesSchema = true;
        Out("ALTER TABLE ");
        AppendName(*o_, s->table.text);
        Out(" ADD COLUMN ");
        EmitColumnDef(s->columnDefs, false);
        break;
      case StmtKind::AlterDrop:
        result_.changesSchema = true;
        Out("ALTER TABLE ");
        AppendName(*o_, s->table.text);
        Out(" DROP COLUMN ");
        AppendName(*o_, s->index.text);
        break;
      case StmtKind::DropTable:
        result_.changesSchema = true;
        Out("DROP TABLE ");
        AppendName(*o_, s->table.text);
        break;
      case StmtKind::DropIndex:
        result_.changesSchema = true;
        Out("DROP INDEX ");
        AppendIndexName(s->table.text, s->index.text);
        break;
    }
  }

 private:
  // ---------------------------------------------------------------- output helpers
  std::string& NewStatement() {
    // Adding an element may move the strings already in the vector, so the output pointer is stale
    // afterwards. The caller must point it at the returned reference before writing on, as
    // RunMakeTable does.
    result_.statements.emplace_back();
    result_.statements.back().reserve(256);
    return result_.statements.back();
  }
  void Out(std::string_view s) { o_->append(s); }
  void Out(char c) { o_->push_back(c); }
  // Builds the database-wide index name from both parts: index Code on table Items becomes
  // Items__Code. Creating and dropping an index both go through here, so a change of the pattern
  // would leave existing indexes that DROP INDEX no longer finds.
  void AppendIndexName(std::string_view table, std::string_view index) {
    std::string n;
    n.reserve(table.size() + index.size() + 2);
    n.append(table).append("__").append(index);
    AppendQuotedName(*o_, n);
  }

  // ---------------------------------------------------------------- typing
  Scope* NewScope(Scope* outer) {
    Scope* s = arena_.New<Scope>();
    s->outer = outer;
    return s;
  }
  // Pushes the tables of one From entry onto the front of the scope's list, with joins flattened
  // into the same scope. BuildScope reverses the list once the entries are in.
  void AddTable(Scope* sc, TableRef* t, Scope* outer) {
    switch (t->kind) {
      case TableRef::Table: {
        ScopeTable* st = arena_.New<ScopeTable>();
        st->name = t->name;
        st->alias = t->alias;
        // The vector remains the schema's. It is read again while emitting, and for Transform even
        // after QueryColumn has run, so the schema must keep it valid for the whole translation.
        // Null means the columns are unknown, not that the statement is wrong.
        st->columns = schema_ ? schema_->Columns(t->name) : nullptr;
        st->next = sc->tables;
        sc->tables = st;
        return;
      }
      case TableRef::Derived: {
        // Resolved first, because lookups and * expansion read the types of its items. It gets the
        // outer scope rather than the one being built, so it does not see its neighbours in the
        // From list.
        ResolveSelect(t->sub, outer);
        ScopeTable* st = arena_.New<ScopeTable>();
        st->alias = t->alias;
        st->derived = t->sub;
        st->next = sc->tables;
        sc->tables = st;
        return;
      }
      case TableRef::Join:
        AddTable(sc, t->left, outer);
        AddTable(sc, t->right, outer);
        return;
    }
  }
  void TypeJoinConditions(TableRef* t, Scope* sc) {
    if (t->kind != TableRef::Join) return;
    TypeJoinConditions(t->left, sc);
    TypeJoinConditions(t->right, sc);
    TypeOf(t->on, sc);
  }
  Scope* BuildScope(TableRef* from, Scope* outer) {
    Scope* sc = NewScope(outer);
    for (TableRef* t = from; t; t = t->next) AddTable(sc, t, outer);
    // Tables were pushed to the front; restore the written order for * and lookups.
    ScopeTable* rev = nullptr;
    for (ScopeTable* t = sc->tables; t;) {
      ScopeTable* n = t->next;
      t->next = rev;
      rev = t;
      t = n;
    }
    sc->tables = rev;
    // Join conditions are typed only after the tables of the From list are in scope, since a
    // condition may name tables added later than the join's left side.
    for (TableRef* t = from; t; t = t->next) TypeJoinConditions(t, sc);
    return sc;
  }

  // An empty qualifier matches any table. A qualified name matches by alias or by real name; a
  // derived table has no real name and can only be matched by its alias.
  static bool Matches(const ScopeTable* t, std::string_view qual) {
    if (qual.empty()) return true;
    if (!t->alias.empty() && EqualsNoCase(t->alias, qual)) return true;
    return !t->name.empty() && EqualsNoCase(t->name, qual);
  }

  // Searches the innermost scope first and then outwards, so a correlated subquery sees its own
  // tables before those around it. A column that is not found is no error here: it stays Unknown,
  // and the emitted text leaves the name for SQLite to resolve.
  Type ColumnType(Expr* e, Scope* sc) {
    for (Scope* s = sc; s; s = s->outer) {
      for (ScopeTable* t = s->tables; t; t = t->next) {
        if (!Matches(t, e->qual)) continue;
        if (t->columns) {
          for (const ColumnInfo& c : *t->columns) {
            if (EqualsNoCase(c.name, e->text)) {
              // Points into the schema's vector; Select Into reads it later to copy the column's
              // declared type.
              e->column = &c;
              int size = 0;
              return TypeOfKind(KindOf(c, &size));
            }
          }
        } else if (t->derived) {
          int pos = 0;
          for (Item* it = t->derived->items; it; it = it->next, ++pos) {
            // Derived columns are found by their result name in the first select of a union. A
            // column that comes in through a * is not listed under its name here and therefore
            // stays Unknown.
            if (EqualsNoCase(ResultName(it, pos), e->text)) return it->e->type;
          }
        }
        // A qualifier has picked its table, so a missing column ends the search instead of trying
        // further tables or outer scopes.
        if (!e->qual.empty()) return Type::Unknown;
      }
    }
    return Type::Unknown;
  }

  void TypeList(Expr* e, Scope* sc) {
    for (; e; e = e->next) TypeOf(e, sc);
  }

  // Stores the result in the node, where the emitting pass reads it. Nodes reached without this
  // step would be emitted on a stale or default type.
  Type TypeOf(Expr* e, Scope* sc) {
    e->type = ComputeType(e, sc);
    return e->type;
  }

  Type ComputeType(Expr* e, Scope* sc) {
    switch (e->kind) {
      case EK::Number: case EK::Hex: case EK::BoolLit: return Type::Number;
      case EK::Date:
        // Rejecting a malformed date here is what lets EmitRaw dereference the day number without
        // another check.
        if (!DayNumberOfDateLiteral(e->text)) Fail("invalid date literal", e->pos);
        return Type::Number;
      case EK::String: case EK::DqString: return Type::Text;
      case EK::Null: return Type::Null;
      case EK::Star: return Type::Unknown;
      case EK::Column: return ColumnType(e, sc);
      case EK::Paren: return TypeOf(e->a, sc);
      case EK::Unary: {
        Type t = TypeOf(e->a, sc);
        // Not is logical only on a condition; on anything else it is bitwise and yields a number.
        // EmitRaw and Prec make the same choice from the operand's type, so the three must stay in
        // step.
        if (e->op == Op::Not) return t == Type::Bool ? Type::Bool : Type::Number;
        return e->op == Op::Plus ? t : Type::Number;
      }
      case EK::Binary: {
        Type a = TypeOf(e->a, sc);
        Type b = TypeOf(e->b, sc);
        switch (e->op) {
          case Op::Add: {
            if (a == Type::Bool) a = Type::Number;
            if (b == Type::Bool) b = Type::Number;
            // Null fits either side: Text + Null becomes a concatenation and Number + Null an
            // addition, both of which give NULL in SQLite. Text + Number or any Unknown operand
            // fits neither, so the choice is left to jet_add when the statement runs.
            bool aText = a == Type::Text || a == Type::Null, bText = b == Type::Text || b == Type::Null;
            bool aNum = a == Type::Number || a == Type::Null, bNum = b == Type::Number || b == Type::Null;
            if (aText && bText && (a == Type::Text || b == Type::Text)) {
              e->addForm = AddForm::Concat;
              return Type::Text;
            }
            if (aNum && bNum) {
              e->addForm = AddForm::Numeric;
              return a == Type::Null && b == Type::Null ? Type::Null : Type::Number;
            }
            e->addForm = AddForm::Unknown;
            return Type::Unknown;
          }
          case Op::Cat: return Type::Text;
          case Op::And: case Op::Or: return Type::Bool;
          default: return Type::Number;
        }
      }
      case EK::Compare: case EK::Like:
        TypeOf(e->a, sc);
        TypeOf(e->b, sc);
        return Type::Bool;
      case EK::Between:
        TypeOf(e->a, sc);
        TypeOf(e->b, sc);
        TypeOf(e->c, sc);
        return Type::Bool;
      case EK::InList:
        TypeOf(e->a, sc);
        TypeList(e->list, sc);
        return Type::Bool;
      case EK::InSelect:
        TypeOf(e->a, sc);
        ResolveSelect(e->sub, sc);
        return Type::Bool;
      case EK::IsNull:
        TypeOf(e->a, sc);
        return Type::Bool;
      case EK::Exists:
        ResolveSelect(e->sub, sc);
        return Type::Bool;
      case EK::Subquery:
        ResolveSelect(e->sub, sc);
        return e->sub->items->e->type;
      case EK::Func: return FunctionType(e, sc);
    }
    return Type::Unknown;
  }

  // Looks the function up, checks its arguments, types them and derives the result type. The
  // checks come first because both the code below and EmitFunction follow the argument links
  // without testing for null.
  Type FunctionType(Expr* e, Scope* sc) {
    const FunctionSpec* f = FindFunction(e->text);
    if (!f) Fail("undefined function '" + std::string(e->text) + "'", e->pos);
    int n = 0;
    for (Expr* a = e->list; a; a = a->next) {
      if (a->kind == EK::Star && f->special != FnSpecial::Count) Fail("* is allowed only in Count", a->pos);
      ++n;
    }
    // A negative maxArgs means no upper limit. Switch takes condition and value pairs, so an odd
    // count is refused; EmitFunction steps two arguments at a time and would run off the list
    // otherwise.
    if (n < f->minArgs || (f->maxArgs >= 0 && n > f->maxArgs) ||
        (f->special == FnSpecial::Switch && n % 2 != 0))
      Fail("wrong number of arguments to '" + std::string(e->text) + "'", e->pos);
    if (e->distinct && !f->aggregate) Fail("Distinct is allowed only in aggregates", e->pos);
    TypeList(e->list, sc);
    // Rewrites the node in place: the argument moves from the list to the operand slot, so the
    // rest of the translator treats the call exactly like the Is Null operator and EmitFunction
    // does not meet it.
    if (f->special == FnSpecial::IsNull) {  // becomes x Is Null
      e->kind = EK::IsNull;
      e->a = e->list;
      e->a->next = nullptr;
      return Type::Bool;
    }
    switch (f->result) {
      case FnResult::Text: return Type::Text;
      case FnResult::Number: return Type::Number;
      case FnResult::Bool: return Type::Bool;
      case FnResult::SameAsArg: break;
    }
    Expr* a0 = e->list;
    switch (f->special) {
      case FnSpecial::IIf: return Agree(a0->next->type, a0->next->next->type);
      case FnSpecial::Nz: return Agree(a0->type, a0->next->type);
      case FnSpecial::Choose: {
        Type t = Type::Null;
        for (Expr* a = a0->next; a; a = a->next) t = Agree(t, a->type);
        return t;
      }
      case FnSpecial::Switch: {
        Type t = Type::Null;
        // Values sit in the second place of each pair: in Switch(c1, v1, c2, v2) only v1 and v2
        // are compared, the conditions have no say in the result type.
        for (Expr* a = a0; a && a->next; a = a->next->next) t = Agree(t, a->next->type);
        return t;
      }
      // The argument is emitted in Value context and is thus already negated to -1 or 0. Keeping
      // the type Bool would make EmitExpr negate the call a second time.
      default: return a0->type == Type::Bool ? Type::Number : a0->type;
    }
  }

  // Gives each member of a union its own scope, which stays attached to the member for expanding *
  // later. Sort keys are typed in the first member's scope; a key that names an alias matches no
  // table column there and is left Unknown.
  void ResolveSelect(Select* s, Scope* outer) {
    for (Select* m = s; m; m = m->unionNext) {
      m->scope = BuildScope(m->from, outer);
      for (Item* it = m->items; it; it = it->next) TypeOf(it->e, m->scope);
      if (m->where) TypeOf(m->where, m->scope);
      TypeList(m->groupBy, m->scope);
      if (m->having) TypeOf(m->having, m->scope);
    }
    for (OrderKey* k = s->order; k; k = k->next) TypeOf(k->e, s->scope);
  }

  // ---------------------------------------------------------------- naming
  // The Jet name of a select item: its alias, a plain column's name, or Expr1000 + position.
  static std::string ResultName(const Item* it, int pos) {
    if (!it->alias.empty()) return std::string(it->alias);
    if (it->e->kind == EK::Column) return std::string(it->e->text);
    return ExprName(pos);
  }

  // The columns a * (or t.*) stands for, when the schema knows them.
  template <class F>
  bool ForEachStarColumn(const Select* m, const Expr* star, F&& f) {
    // The scope is set by ResolveSelect, so a select that has not been resolved has nothing to
    // expand.
    if (!m->scope) return false;
    for (ScopeTable* t = m->scope->tables; t; t = t->next) {
      if (!star->qual.empty() && !Matches(t, star->qual)) continue;
      if (t->columns) {
        for (const ColumnInfo& c : *t->columns) f(c.name, &c, Type::Unknown);
      } else if (t->derived) {
        int pos = 0;
        for (Item* it = t->derived->items; it; it = it->next, ++pos) {
          if (it->e->kind == EK::Star) return false;
          f(ResultName(it, pos), it->e->column, it->e->type);
        }
      } else {
        // The callback has already run for the tables before this one. A caller has to discard
        // those results, as CollectResultNames does, or refuse the statement.
        return false;
      }
    }
    return true;
  }

  // Uses the first select, which names the columns of a union. A * counts as one position however
  // many columns it stands for, so in "t.*, a+b" the sum is Expr1001. EmitCoreHead counts the same
  // way, which keeps these names equal to the emitted aliases.
  void CollectResultNames(const Select* s) {
    int pos = 0;
    for (Item* it = s->items; it; it = it->next, ++pos) {
      if (it->e->kind == EK::Star) {
        std::size_t before = result_.resultNames.size();
        bool ok = ForEachStarColumn(s, it->e, [&](const std::string& n, const ColumnInfo*, Type) {
          result_.resultNames.push_back(n);
        });
        if (!ok) {
          result_.resultNames.resize(before);
          result_.resultNames.emplace_back("*");
        }
      } else {
        result_.resultNames.push_back(ResultName(it, pos));
      }
    }
  }

  // ---------------------------------------------------------------- expressions
  int Prec(Expr* e, Ctx ctx) {
    // This function must describe exactly what the emitting code writes, or EmitOperand will leave
    // out parentheses that are needed. A truth value used as a value is written with a leading
    // minus, so it ranks as a unary form whatever its operator.
    if (ctx == Ctx::Value && e->type == Type::Bool) return kUnary;
    switch (e->kind) {
      case EK::Unary:
        // A unary plus is not written at all, so the operand's own precedence is what shows.
        if (e->op == Op::Plus) return Prec(e->a, ctx);
        if (e->op == Op::Not) return e->a->type == Type::Bool ? kNot : kUnary;
        return kUnary;
      case EK::Binary:
        switch (e->op) {
          case Op::Add:
            // Only the two operator forms have a precedence of their own; the jet_add form is a
            // call and binds like a primary.
            return e->addForm == AddForm::Concat ? kConcat : e->addForm == AddForm::Numeric ? kAdd : kPrimary;
          case Op::Sub: return kAdd;
          case Op::Mul: return kMul;
          case Op::And: return kAnd;
          case Op::Or: return kOr;
          default: return kPrimary;
        }
      case EK::Compare: case EK::Between: case EK::InList: case EK::InSelect: case EK::IsNull:
        return kCompare;
      case EK::Like: return e->negated ? kNot : kPrimary;
      default: return kPrimary;
    }
  }

  void EmitExpr(Expr* e, Ctx ctx) {
    if (ctx == Ctx::Value && e->type == Type::Bool) {
      // Jet's true is -1: a truth value used as a value keeps Jet's number (and sort order).
      if (e->kind == EK::Paren) {
        // A parenthesised condition brings its own pair, so (a = b) becomes -(a = b) rather than
        // -((a = b)). Switching to Cond for the inside keeps the negation from being applied again
        // further down.
        Out('-');
        EmitRaw(e, Ctx::Cond);
      } else {
        Out("-(");
        EmitRaw(e, Ctx::Cond);
        Out(')');
      }
      return;
    }
    EmitRaw(e, ctx);
  }

  void EmitOperand(Expr* child, int parentPrec, bool right, Ctx ctx, bool concatParent = false) {
    int p = Prec(child, ctx);
    // At equal precedence the right operand gets parentheses, because a - b - c groups from the
    // left and would change the meaning of a - (b - c). An operand that is itself a comparison
    // gets them on either side.
    bool paren = p < parentPrec || (p == parentPrec && (right || parentPrec == kCompare));
    // || binds tighter than every arithmetic operator in SQLite: a concatenation used as an
    // operand is always parenthesised (except as the left side of another one).
    if (!paren && ctx == Ctx::Value && IsConcat(child) && !(concatParent && !right)) paren = true;
    if (paren) {
      Out('(');
      EmitExpr(child, ctx);
      Out(')');
    } else {
      EmitExpr(child, ctx);
    }
  }

  void EmitCollated(Expr* e) {
    // COLLATE binds tighter than || in SQLite: without the parentheses only the last piece of a ||
    // b would carry the collation. JETTEXT has to be registered on the connection that runs the
    // text.
    if (Prec(e, Ctx::Value) < kPrimary) {
      Out('(');
      EmitExpr(e, Ctx::Value);
      Out(')');
    } else {
      EmitExpr(e, Ctx::Value);
    }
    Out(" COLLATE JETTEXT");
  }

  // Value of a sort key, group or Distinct item: text expressions compare like Jet.
  void EmitKey(Expr* e) {
    if (IsTextExpression(e)) EmitCollated(e);
    else EmitExpr(e, Ctx::Value);
  }

  // The left operand of a comparison; collated when no operand is a plain text column and
  // one of them is text.
  void EmitCompareLeft(Expr* left, bool collate) {
    // An explicit COLLATE on one operand governs the whole comparison in SQLite, so marking the
    // left one is enough.
    if (collate) EmitCollated(left);
    else EmitOperand(left, kCompare, false, Ctx::Value);
  }
  // One plain text column is enough to answer false, because its own collation then applies. Two
  // literals such as 'a' = 'A' do need the clause, since neither brings a collation. Null pointers
  // in the list are skipped.
  static bool NeedsCollate(std::initializer_list<Expr*> operands) {
    bool text = false;
    for (Expr* e : operands) {
      if (!e) continue;
      if (IsPlainTextColumn(e)) return false;
      text = text || e->type == Type::Text;
    }
    return text;
  }

  static const char* CompareText(Op op) {
    switch (op) {
      case Op::Eq: return " = ";
      case Op::Ne: return " <> ";
      case Op::Lt: return " < ";
      case Op::Gt: return " > ";
      case Op::Le: return " <= ";
      default: return " >= ";
    }
  }

  void EmitFunctionCall(const char* name, Expr* args) {
    Out(name);
    Out('(');
    for (Expr* a = args; a; a = a->next) {
      if (a != args) Out(", ");
      EmitExpr(a, Ctx::Value);
    }
    Out(')');
  }

  void EmitBinaryFunction(const char* name, Expr* e) {
    Out(name);
    Out('(');
    EmitExpr(e->a, Ctx::Value);
    Out(", ");
    EmitExpr(e->b, Ctx::Value);
    Out(')');
  }

  void EmitRaw(Expr* e, Ctx ctx) {
    switch (e->kind) {
      case EK::Number: Out(e->text); return;
      case EK::Hex: Out(std::to_string(e->value)); return;
      case EK::String: Out(e->text); return;  // already a '...' literal; contents untouched
      case EK::DqString: AppendDoubleQuotedAsLiteral(*o_, e->text); return;
      case EK::Date: AppendDayNumber(*o_, *DayNumberOfDateLiteral(e->text)); return;
      case EK::BoolLit: Out(e->truth ? "-1" : "0"); return;
      case EK::Null: Out("NULL"); return;
      case EK::Star:
        if (!e->qual.empty()) {
          AppendName(*o_, e->qual);
          Out('.');
        }
        Out('*');
        return;
      case EK::Column:
        if (!e->qual.empty()) {
          AppendName(*o_, e->qual);
          Out('.');
        }
        AppendName(*o_, e->text);
        return;
      case EK::Paren:
        Out('(');
        // A Bool content arrives here with Cond, since EmitExpr has already written the minus and
        // switched the context; passing the context on therefore does not negate twice.
        EmitExpr(e->a, ctx);
        Out(')');
        return;
      case EK::Unary:
        switch (e->op) {
          case Op::Plus: EmitExpr(e->a, ctx); return;
          case Op::Neg: {
            Out('-');
            std::size_t at = o_->size();
            EmitOperand(e->a, kUnary, true, Ctx::Value);
            // The emitted text is inspected rather than the node, because a minus can also come
            // from a literal: True is written as -1, so -True would give "--1", which SQLite reads
            // as the start of a comment. The inserted space makes it "- -1".
            if (o_->size() > at && (*o_)[at] == '-') o_->insert(at, 1, ' ');  // never "--"
            return;
          }
          default:
            if (e->a->type == Type::Bool) {
              // NOT ranks below comparisons in SQLite, so NOT a = b already means NOT (a = b) and
              // only And and Or operands need parentheses.
              Out("NOT ");
              EmitOperand(e->a, kNot, false, Ctx::Cond);
            } else {
              // Jet's Not on a number is bitwise (Not 1 = -2).
              Out('~');
              EmitOperand(e->a, kUnary, true, Ctx::Value);
            }
            return;
        }
      case EK::Binary: EmitBinary(e); return;
      case EK::Compare: {
        EmitCompareLeft(e->a, NeedsCollate({e->a, e->b}));
        Out(CompareText(e->op));
        EmitOperand(e->b, kCompare, true, Ctx::Value);
        return;
      }
      case EK::Like:
        if (e->negated) Out("NOT ");
        EmitBinaryFunction("jet_like", e);
        return;
      case EK::Between:
        EmitCompareLeft(e->a, NeedsCollate({e->a, e->b, e->c}));
        Out(e->negated ? " NOT BETWEEN " : " BETWEEN ");
        EmitOperand(e->b, kCompare, true, Ctx::Value);
        Out(" AND ");
        EmitOperand(e->c, kCompare, true, Ctx::Value);
        return;
      case EK::InList: {
        // For a value list SQLite takes the collation from the left side alone, so columns inside
        // the list do not matter here, unlike in NeedsCollate. A left side that is not text is
        // still collated when the list holds a text.
        bool collate = !IsPlainTextColumn(e->a) && e->a->type == Type::Text;
        if (!IsPlainTextColumn(e->a) && !collate) {
          for (Expr* x = e->list; x; x = x->next) collate = collate || x->type == Type::Text;
        }
        EmitCompareLeft(e->a, collate);
        Out(e->negated ? " NOT IN (" : " IN (");
        for (Expr* x = e->list; x; x = x->next) {
          if (x != e->list) Out(", ");
          EmitExpr(x, Ctx::Value);
        }
        Out(')');
        return;
      }
      case EK::InSelect:
        // SQLite compares x IN (SELECT y ...) like x = y, so a plain text column as the subquery's
        // first item supplies the collation just as one on the left does.
        EmitCompareLeft(e->a, NeedsCollate({e->a, e->sub->items->e}));
        Out(e->negated ? " NOT IN (" : " IN (");
        EmitSelect(e->sub, false);
        Out(')');
        return;
      case EK::IsNull:
        EmitOperand(e->a, kCompare, false, Ctx::Value);
        Out(e->negated ? " IS NOT NULL" : " IS NULL");
        return;
      case EK::Exists:
        Out("EXISTS (");
        EmitSelect(e->sub, false);
        Out(')');
        return;
      case EK::Subquery:
        Out('(');
        EmitSelect(e->sub, false);
        Out(')');
        return;
      case EK::Func: EmitFunction(e); return;
    }
  }

  void EmitBinary(Expr* e) {
    switch (e->op) {
      case Op::Add:
        if (e->addForm == AddForm::Concat) {
          EmitOperand(e->a, kConcat, false, Ctx::Value, true);
          Out(" || ");
          EmitOperand(e->b, kConcat, true, Ctx::Value, true);
        } else if (e->addForm == AddForm::Numeric) {
          EmitOperand(e->a, kAdd, false, Ctx::Value);
          Out(" + ");
          EmitOperand(e->b, kAdd, true, Ctx::Value);
        } else {
          EmitBinaryFunction("jet_add", e);
        }
        return;
      case Op::Sub:
        EmitOperand(e->a, kAdd, false, Ctx::Value);
        Out(" - ");
        EmitOperand(e->b, kAdd, true, Ctx::Value);
        return;
      case Op::Mul:
        EmitOperand(e->a, kMul, false, Ctx::Value);
        Out(" * ");
        EmitOperand(e->b, kMul, true, Ctx::Value);
        return;
      // These operators become calls because SQLite's own would differ or do not exist: there 7 /
      // 2 is the integer 3, and ^ is not an operator. The functions must be registered on the
      // connection that runs the statement.
      case Op::Div: EmitBinaryFunction("jet_div", e); return;
      case Op::IDiv: EmitBinaryFunction("jet_idiv", e); return;
      case Op::Mod: EmitBinaryFunction("jet_mod", e); return;
      case Op::Pow: EmitBinaryFunction("jet_pow", e); return;
      case Op::Cat: EmitBinaryFunction("jet_cat", e); return;
      case Op::And:
      case Op::Or: {
        int p = e->op == Op::And ? kAnd : kOr;
        EmitOperand(e->a, p, false, Ctx::Cond);
        Out(e->op == Op::And ? " AND " : " OR ");
        EmitOperand(e->b, p, true, Ctx::Cond);
        return;
      }
      default: return;
    }
  }

  void EmitFunction(Expr* e) {
    const FunctionSpec* f = FindFunction(e->text);  // checked while typing
    Expr* a0 = e->list;
    switch (f->special) {
      case FnSpecial::IIf:
        Out("iif(");
        // Only the first argument is a condition. The branches are values, so IIf(x, a = b, 0)
        // becomes iif(x, -(a = b), 0) and yields Jet's -1 for a true comparison.
        EmitExpr(a0, Ctx::Cond);
        Out(", ");
        EmitExpr(a0->next, Ctx::Value);
        Out(", ");
        EmitExpr(a0->next->next, Ctx::Value);
        Out(')');
        return;
      case FnSpecial::Choose: {
        // Choose(2, 'a', 'b') becomes CASE 2 WHEN 1 THEN 'a' WHEN 2 THEN 'b' END, which gives 'b'.
        // There is no ELSE, so an index of 0 or 3 gives NULL.
        Out("CASE ");
        EmitExpr(a0, Ctx::Value);
        int i = 1;
        for (Expr* a = a0->next; a; a = a->next, ++i) {
          Out(" WHEN ");
          Out(std::to_string(i));
          Out(" THEN ");
          EmitExpr(a, Ctx::Value);
        }
        Out(" END");
        return;
      }
      case FnSpecial::Switch:
        // The first true condition wins and later ones are not reached; with none true the missing
        // ELSE gives NULL.
        Out("CASE");
        for (Expr* a = a0; a; a = a->next->next) {
          Out(" WHEN ");
          EmitExpr(a, Ctx::Cond);
          Out(" THEN ");
          EmitExpr(a->next, Ctx::Value);
        }
        Out(" END");
        return;
      case FnSpecial::Count:
        Out("count(");
        if (e->distinct) Out("DISTINCT ");
        if (a0->kind == EK::Star) Out('*');
        else EmitExpr(a0, Ctx::Value);
        Out(')');
        return;
      case FnSpecial::MinMax:
        Out(f->sqlName);
        Out('(');
        if (e->distinct) Out("DISTINCT ");
        // Which text is smallest or largest depends on the collation, so the argument is written
        // as a key rather than as a plain value.
        EmitKey(a0);
        Out(')');
        return;
      default:
        if (f->aggregate && e->distinct) {
          Out(f->sqlName);
          Out("(DISTINCT ");
          EmitExpr(a0, Ctx::Value);
          Out(')');
          return;
        }
        EmitFunctionCall(f->sqlName, a0);
        return;
    }
  }

  // ---------------------------------------------------------------- selects
  void EmitTableRef(TableRef* t) {
    switch (t->kind) {
      case TableRef::Table:
        AppendName(*o_, t->name);
        break;
      case TableRef::Derived:
        Out('(');
        EmitSelect(t->sub, false);
        Out(')');
        break;
      case TableRef::Join:
        if (t->parens) Out('(');
        EmitTableRef(t->left);
        Out(t->join == JoinType::Left ? " LEFT JOIN " : t->join == JoinType::Right ? " RIGHT JOIN " : " INNER JOIN ");
        EmitTableRef(t->right);
        Out(" ON ");
        EmitExpr(t->on, Ctx::Cond);
        if (t->parens) Out(')');
        return;
    }
    if (!t->alias.empty()) {
      Out(" AS ");
      AppendName(*o_, t->alias);
    }
  }

  void EmitFromList(TableRef* from) {
    for (TableRef* t = from; t; t = t->next) {
      if (t != from) Out(", ");
      EmitTableRef(t);
    }
  }

  // A derived table counts as single too, so a caller that needs a real table has to check the
  // kind as well.
  static bool IsSingleTable(const TableRef* from) {
    return from && !from->next && from->kind != TableRef::Join;
  }

  // SELECT [DISTINCT] items
  void EmitCoreHead(Select* m, bool naming) {
    if (m->distinctRow && !m->distinct && m->from && !IsSingleTable(m->from))
      Fail("DistinctRow with more than one table is not supported", m->pos);
    // DistinctRow over a single table, or beside Distinct, adds nothing to the text.
    Out(m->distinct ? "SELECT DISTINCT " : "SELECT ");
    int pos = 0;
    for (Item* it = m->items; it; it = it->next, ++pos) {
      if (it != m->items) Out(", ");
      Expr* e = it->e;
      // DISTINCT judges duplicates by collation, so computed texts get Jet's here; a plain column
      // uses its table's.
      if (m->distinct && IsTextExpression(e)) EmitCollated(e);
      else EmitExpr(e, Ctx::Value);
      if (!it->alias.empty()) {
        Out(" AS ");
        AppendName(*o_, it->alias);
      } else if (naming && e->kind != EK::Column && e->kind != EK::Star) {
        // Unnamed expressions need the same name that ResultName reports. EmitTop depends on it,
        // because its outer select addresses the inner columns by those names.
        Out(" AS ");
        Out(ExprName(pos));
      }
    }
  }

  // FROM ... WHERE ... GROUP BY ... HAVING ...
  void EmitCoreTail(Select* m) {
    if (m->from) {
      Out(" FROM ");
      EmitFromList(m->from);
    }
    if (m->where) {
      Out(" WHERE ");
      EmitExpr(m->where, Ctx::Cond);
    }
    if (m->groupBy) {
      Out(" GROUP BY ");
      for (Expr* g = m->groupBy; g; g = g->next) {
        if (g != m->groupBy) Out(", ");
        EmitKey(g);
      }
    }
    if (m->having) {
      Out(" HAVING ");
      EmitExpr(m->having, Ctx::Cond);
    }
  }

  void EmitOrderBy(OrderKey* order) {
    if (!order) return;
    Out(" ORDER BY ");
    for (OrderKey* k = order; k; k = k->next) {
      if (k != order) Out(", ");
      EmitKey(k->e);
      if (k->desc) Out(" DESC");
    }
  }

  void EmitSelect(Select* s, bool naming) {
    for (Select* m = s->unionNext; m; m = m->unionNext)
      if (m->hasTop) Fail("Top in a Union is not supported", m->topPos);
    if (s->hasTop) {
      if (s->unionNext) Fail("Top in a Union is not supported", s->topPos);
      EmitTop(s, naming);
      return;
    }
    for (Select* m = s; m; m = m->unionNext) {
      EmitCoreHead(m, naming);
      EmitCoreTail(m);
      if (m->unionNext) Out(m->unionAll ? " UNION ALL " : " UNION ");
    }
    // The sort keys hang on the first select but belong to the whole union; SQLite accepts ORDER
    // BY only after the last member.
    EmitOrderBy(s->order);
  }

  // Top n keeps every row tied with the n-th (rank over the sort keys); without sort keys
  // it is a plain LIMIT. Percent counts the rows with a window.
  void EmitTop(Select* s, bool naming) {
    bool whole = true;
    for (char c : s->top) whole = whole && c >= '0' && c <= '9';
    // The text of the number is copied into the SQL as written, so a row count may hold digits
    // only. Percent skips this test and may carry a fraction.
    if (!s->topPercent && !whole) Fail("Top needs a whole number", s->topPos);
    if (!s->topPercent && !s->order) {
      EmitCoreHead(s, naming);
      EmitCoreTail(s);
      Out(" LIMIT ");
      Out(s->top);
      return;
    }
    // Outer list: the names of the items.
    Out("SELECT ");
    // Columns are listed by name instead of with *, which keeps the helper columns jet_rank,
    // jet_count and jet_key1 onwards out of the result.
    int pos = 0;
    bool first = true;
    for (Item* it = s->items; it; it = it->next, ++pos) {
      if (it->e->kind == EK::Star) {
        bool ok = ForEachStarColumn(s, it->e, [&](const std::string& n, const ColumnInfo*, Type) {
          if (!first) Out(", ");
          first = false;
          AppendName(*o_, n);
        });
        if (!ok) Fail("Top with * needs the table's columns", it->e->pos);
        continue;
      }
      if (!first) Out(", ");
      first = false;
      AppendName(*o_, ResultName(it, pos));
    }
    // Top 2 a From t Order By b gives: SELECT a FROM (SELECT a, rank() OVER (ORDER BY b) AS
    // jet_rank, b AS jet_key1 FROM t) WHERE jet_rank <= 2 ORDER BY jet_key1. The key travels along
    // because the outer select can no longer see t.
    Out(" FROM (");
    int keyNo = 0;
    if (s->distinct) {
      // Rows are made distinct before they are ranked: rank the distinct rows by the
      // columns the sort keys name.
      for (OrderKey* k = s->order; k; k = k->next)
        if (!OuterKeyName(s, k)) Fail("with Distinct and Top, Order By must name columns of the list", k->e->pos);
      // SQLite evaluates window functions before DISTINCT within one select, so duplicates would
      // be ranked and counted. The extra level ranks only the rows the innermost select has
      // already reduced, and extra key columns are ruled out since they would change which rows
      // are equal.
      Out("SELECT *");
      EmitTopWindow(s, true);
      Out(" FROM (");
      EmitCoreHead(s, true);
      EmitCoreTail(s);
      Out(')');
    } else {
      EmitCoreHead(s, true);
      EmitTopWindow(s, false);
      // Sort keys that are not plain columns of the list travel as extra columns.
      for (OrderKey* k = s->order; k; k = k->next) {
        if (OuterKeyName(s, k)) continue;
        Out(", ");
        EmitKey(k->e);
        Out(" AS jet_key");
        Out(std::to_string(++keyNo));
      }
      EmitCoreTail(s);
    }
    Out(") WHERE ");
    if (s->topPercent) {
      // Rounds a partial row up: with 10 rows and 25 percent the bound is 250, ranks 1 to 3 give
      // 0, 100 and 200 and stay, rank 4 gives 300 and goes. Tied rows share a rank and stay or go
      // together.
      Out("(jet_rank - 1) * 100 < ");
      Out(s->top);
      Out(" * jet_count");
    } else {
      // For keys 1, 2, 2, 3 the ranks are 1, 2, 2, 4, so Top 2 returns three rows.
      Out("jet_rank <= ");
      Out(s->top);
    }
    if (s->order) {
      Out(" ORDER BY ");
      // Restarts the numbering and skips the same keys as the loop that wrote the extra columns,
      // so each jet_key number meets the key it was given to.
      keyNo = 0;
      for (OrderKey* k = s->order; k; k = k->next) {
        if (k != s->order) Out(", ");
        if (OuterKeyName(s, k)) {
          AppendName(*o_, k->e->text);
        } else {
          Out("jet_key");
          Out(std::to_string(++keyNo));
        }
        if (k->desc) Out(" DESC");
      }
    }
  }

  // ", rank() OVER (ORDER BY keys) AS jet_rank[, count(*) OVER () AS jet_count]"
  void EmitTopWindow(Select* s, bool keysByName) {
    if (s->topPercent && !s->order) {
      // Without sort keys rank() would treat the rows as one big tie, all with rank 1, and Percent
      // would keep everything; row numbers make the cut possible.
      Out(", row_number() OVER () AS jet_rank");
    } else {
      Out(", rank() OVER (ORDER BY ");
      for (OrderKey* k = s->order; k; k = k->next) {
        if (k != s->order) Out(", ");
        if (keysByName) AppendName(*o_, k->e->text);
        else EmitKey(k->e);
        if (k->desc) Out(" DESC");
      }
      Out(") AS jet_rank");
    }
    if (s->topPercent) Out(", count(*) OVER () AS jet_count");
  }

  // Whether a sort key is a plain column that the select list passes on under its name.
  bool OuterKeyName(Select* s, const OrderKey* k) {
    // Only a bare column can be addressed by name from the outer select; other keys have to travel
    // as extra columns.
    if (k->e->kind != EK::Column) return false;
    for (const Item* it = s->items; it; it = it->next) {
      const Expr* e = it->e;
      if (e->kind == EK::Star) {
        bool found = false;
        ForEachStarColumn(s, e, [&](const std::string& n, const ColumnInfo*, Type) {
          found = found || EqualsNoCase(n, k->e->text);
        });
        if (found) return true;
        continue;
      }
      // An item with an alias does not qualify, as the outer select would know it under the alias
      // only. Qualifiers matter when both are given: a.Code in the list does not stand for the key
      // b.Code.
      if (it->alias.empty() && e->kind == EK::Column && EqualsNoCase(e->text, k->e->text) &&
          (k->e->qual.empty() || e->qual.empty() || EqualsNoCase(e->qual, k->e->qual)))
        return true;
    }
    return false;
  }

  // ---------------------------------------------------------------- statements
  void RunSelect(Select* s) {
    ResolveSelect(s, nullptr);
    if (!s->into.text.empty()) {
      RunMakeTable(s);
      return;
    }
    result_.readOnly = true;
    EmitSelect(s, true);
    CollectResultNames(s);
  }

  // Select ... Into t: a table with the mapped types of the result columns, then the rows.
  void RunMakeTable(Select* s) {
    if (s->unionNext) Fail("Select Into with Union is not supported", s->into.pos);
    result_.changesSchema = true;
    Out("CREATE TABLE ");
    AppendName(*o_, s->into.text);
    Out('(');
    // Collects the column names in the order they are declared, so that the INSERT below fills
    // exactly the columns just created.
    std::string names;
    bool first = true;
    auto column = [&](const std::string& name, const ColumnInfo* info, Expr* e) {
      if (!first) {
        Out(", ");
        names += ", ";
      }
      first = false;
      // The name is cut back out of the output after writing, so that the column list and the type
      // declaration use the same quoting as the CREATE TABLE text.
      std::size_t at = o_->size();
      AppendName(*o_, name);
      std::string quoted = o_->substr(at);
      names += quoted;
      ColumnKind kind = ColumnKind::Unknown;
      int size = 0;
      if (info) {
        kind = KindOf(*info, &size);
        // An auto-increment column is copied as plain whole numbers; the new table does not go on
        // counting.
        if (kind == ColumnKind::Counter) kind = ColumnKind::Long;
      } else if (e) {
        if (e->type == Type::Text) {
          kind = ColumnKind::Text;
          size = 255;
        } else if (e->type == Type::Number || e->type == Type::Bool) {
          // Computed numbers become Double because they may have fractions; only Count is known to
          // be whole and becomes Long. A Null or untyped expression keeps kind Unknown and its
          // column is declared without a type.
          Expr* x = SkipParens(e);
          bool count = x->kind == EK::Func && FindFunction(x->text)->special == FnSpecial::Count;
          kind = count ? ColumnKind::Long : ColumnKind::Double;
        }
      }
      if (kind != ColumnKind::Unknown) {
        Out(' ');
        AppendDeclaredType(*o_, quoted, kind, size);
      }
    };
    int pos = 0;
    for (Item* it = s->items; it; it = it->next, ++pos) {
      if (it->e->kind == EK::Star) {
        bool ok = ForEachStarColumn(s, it->e, [&](const std::string& n, const ColumnInfo* c, Type) {
          column(n, c, nullptr);
        });
        if (!ok) Fail("Select * Into needs the table's columns", it->e->pos);
        continue;
      }
      Expr* x = SkipParens(it->e);
      // Parentheses are ignored for the type but not for the name: (Code) as the first item takes
      // the declared type of Code, yet is named Expr1000.
      column(ResultName(it, pos), x->kind == EK::Column ? x->column : nullptr, it->e);
    }
    Out(')');
    o_ = &NewStatement();
    Out("INSERT INTO ");
    AppendName(*o_, s->into.text);
    Out('(');
    Out(names);
    Out(") ");
    EmitSelect(s, true);
  }

  void RunInsert(Stmt* s) {
    Scope* sc = NewScope(nullptr);
    if (s->select) {
      ResolveSelect(s->select, nullptr);
      if (!s->select->into.text.empty()) Fail("Into is not allowed here", s->select->into.pos);
    } else {
      TypeList(s->values, sc);
    }
    // OR IGNORE skips rows refused by unique, Not Null or check constraints. A foreign key
    // violation still fails in SQLite, even with it.
    Out(options_.failOnError ? "INSERT INTO " : "INSERT OR IGNORE INTO ");
    AppendName(*o_, s->table.text);
    if (s->columns) {
      Out('(');
      for (Name* n = s->columns; n; n = n->next) {
        if (n != s->columns) Out(", ");
        AppendName(*o_, n->text);
      }
      Out(')');
    }
    if (s->select) {
      Out(' ');
      EmitSelect(s->select, false);
      return;
    }
    Out(" VALUES(");
    for (Expr* v = s->values; v; v = v->next) {
      if (v != s->values) Out(", ");
      EmitExpr(v, Ctx::Value);
    }
    Out(')');
  }

  // The leftmost table of a join tree, and the other tables with their join conditions.
  void FlattenJoin(TableRef* t, TableRef** target, TableRef** others, int& otherCount, Expr** conds,
                   int& condCount, std::uint32_t pos) {
    // Walks the tree from the left, so the first leaf reached is the updated table. Three joined
    // tables give one target, two others and two conditions; arrays with one slot per table are
    // therefore large enough.
    if (t->kind != TableRef::Join) {
      if (!*target) *target = t;
      else others[otherCount++] = t;
      return;
    }
    // The On conditions are moved into WHERE, which means the same only for inner joins; an outer
    // join would lose its unmatched rows.
    if (t->join != JoinType::Inner) Fail("only inner joins can be updated", t->pos);
    FlattenJoin(t->left, target, others, otherCount, conds, condCount, pos);
    FlattenJoin(t->right, target, others, otherCount, conds, condCount, pos);
    conds[condCount++] = t->on;
  }
  static int CountTables(const TableRef* t) {
    return t->kind == TableRef::Join ? CountTables(t->left) + CountTables(t->right) : 1;
  }

  void RunUpdate(Stmt* s) {
    Scope* sc = BuildScope(s->from, nullptr);
    for (Assign* a = s->sets; a; a = a->next) TypeOf(a->value, sc);
    if (s->where) TypeOf(s->where, sc);
    int n = CountTables(s->from);
    TableRef* target = nullptr;
    TableRef** others = static_cast<TableRef**>(arena_.Alloc(sizeof(TableRef*) * static_cast<std::size_t>(n)));
    Expr** conds = static_cast<Expr**>(arena_.Alloc(sizeof(Expr*) * static_cast<std::size_t>(n)));
    int otherCount = 0, condCount = 0;
    FlattenJoin(s->from, &target, others, otherCount, conds, condCount, s->pos);
    if (target->kind != TableRef::Table) Fail("the updated table must be a table", target->pos);
    Out(options_.failOnError ? "UPDATE " : "UPDATE OR IGNORE ");
    AppendName(*o_, target->name);
    if (!target->alias.empty()) {
      Out(" AS ");
      AppendName(*o_, target->alias);
    }
    Out(" SET ");
    for (Assign* a = s->sets; a; a = a->next) {
      // The qualifier may be the target's name or its alias. It is checked here and then dropped,
      // since SET in SQLite takes a bare column name.
      if (!a->qual.empty() && !EqualsNoCase(a->qual, target->name) &&
          !(!target->alias.empty() && EqualsNoCase(a->qual, target->alias)))
        Fail("only columns of the first table can be updated", a->pos);
      if (a != s->sets) Out(", ");
      AppendName(*o_, a->column);
      Out(" = ");
      EmitExpr(a->value, Ctx::Value);
    }
    // Update a Inner Join b On a.x = b.x Set a.y = b.y becomes UPDATE a SET y = b.y FROM b WHERE
    // (a.x = b.x).
    if (otherCount > 0) {
      Out(" FROM ");
      for (int i = 0; i < otherCount; ++i) {
        if (i) Out(", ");
        EmitTableRef(others[i]);
      }
    }
    if (condCount == 0) {
      if (s->where) {
        Out(" WHERE ");
        EmitExpr(s->where, Ctx::Cond);
      }
      return;
    }
    Out(" WHERE ");
    for (int i = 0; i < condCount; ++i) {
      if (i) Out(" AND ");
      Out('(');
      EmitExpr(conds[i], Ctx::Cond);
      Out(')');
    }
    if (s->where) {
      // Without the parentheses an Or in the statement's own condition would bypass the join
      // conditions and update rows that have no partner.
      Out(" AND (");
      EmitExpr(s->where, Ctx::Cond);
      Out(')');
    }
  }

  static TableRef* FindTable(TableRef* t, std::string_view qual) {
    if (t->kind == TableRef::Join) {
      if (TableRef* r = FindTable(t->left, qual)) return r;
      return FindTable(t->right, qual);
    }
    if (t->kind != TableRef::Table) return nullptr;
    // Without a qualifier the leftmost real table is taken; derived tables were passed over above
    // because their rows cannot be deleted.
    if (qual.empty()) return t;
    if (EqualsNoCase(t->alias, qual) || EqualsNoCase(t->name, qual)) return t;
    return nullptr;
  }

  void RunDelete(Stmt* s) {
    Scope* sc = BuildScope(s->from, nullptr);
    if (s->where) TypeOf(s->where, sc);
    if (IsSingleTable(s->from)) {
      TableRef* t = s->from;
      if (t->kind != TableRef::Table) Fail("rows can only be deleted from a table", t->pos);
      Out("DELETE FROM ");
      AppendName(*o_, t->name);
      if (!t->alias.empty()) {
        Out(" AS ");
        AppendName(*o_, t->alias);
      }
      if (s->where) {
        Out(" WHERE ");
        EmitExpr(s->where, Ctx::Cond);
      }
      return;
    }
    // Joins: delete the target's rows that the join selects.
    TableRef* target = nullptr;
    for (TableRef* t = s->from; t && !target; t = t->next) target = FindTable(t, s->deleteQual);
    if (!target) Fail("no table to delete from", s->pos);
    Out("DELETE FROM ");
    AppendName(*o_, target->name);
    // DELETE has no join form in SQLite, so the whole From list is repeated in a subquery that
    // yields the target's rowids. Inside it an aliased table is known by its alias only, hence the
    // choice of name. A row matched several times is still deleted once.
    Out(" WHERE rowid IN (SELECT ");
    AppendName(*o_, target->alias.empty() ? target->name : target->alias);
    Out(".rowid FROM ");
    EmitFromList(s->from);
    if (s->where) {
      Out(" WHERE ");
      EmitExpr(s->where, Ctx::Cond);
    }
    Out(')');
  }

  // Transform agg Select ... Pivot p [In (...)]: one aggregate column per pivot value.
  void RunTransform(Stmt* s) {
    Select* sel = s->select;
    ResolveSelect(sel, nullptr);
    if (sel->unionNext || sel->hasTop || !sel->into.text.empty())
      Fail("Transform needs a plain Select", sel->pos);
    Expr* agg = s->transformAgg;
    // The aggregate and the pivot are written outside the select's item list, so ResolveSelect has
    // not typed them; they share its scope.
    TypeOf(agg, sel->scope);
    TypeOf(s->pivot, sel->scope);
    TypeList(s->pivotIn, sel->scope);
    const FunctionSpec* f = agg->kind == EK::Func ? FindFunction(agg->text) : nullptr;
    if (!f || !f->aggregate)
      Fail("Transform needs an aggregate function", agg->pos);
    result_.readOnly = true;

    struct Value {
      std::string literal;  // as emitted on the right of "="; empty for Null
      std::string name;
    };
    std::vector<Value> values;
    if (s->pivotIn) {
      for (Expr* v = s->pivotIn; v; v = v->next) {
        Value val;
        // Lends the output pointer to a local string so that the usual emit functions write the
        // literal there. It must be put back before that string is moved or goes out of scope.
        std::string* saved = o_;
        o_ = &val.literal;
        EmitExpr(v, Ctx::Value);
        o_ = saved;
        if (v->kind == EK::String || v->kind == EK::DqString) {
          // The token still has its outer quotes, and an inner quote is doubled. Skipping the
          // first of each pair turns 'It''s' into the column name It's.
          std::string_view in = v->text.substr(1, v->text.size() - 2);
          char q = v->text[0];
          for (std::size_t i = 0; i < in.size(); ++i) {
            if (in[i] == q) ++i;
            val.name += in[i];
          }
        } else if (v->kind == EK::Null) {
          val.literal.clear();
          val.name = "<>";
        } else {
          val.name = val.literal;
        }
        values.push_back(std::move(val));
      }
    } else {
      if (!schema_) Fail("Transform needs the database to read the pivot values", s->pos);
      std::string query;
      std::string* saved = o_;
      o_ = &query;
      Out("SELECT DISTINCT ");
      EmitKey(s->pivot);
      if (sel->from) {
        Out(" FROM ");
        EmitFromList(sel->from);
      }
      if (sel->where) {
        Out(" WHERE ");
        EmitExpr(sel->where, Ctx::Cond);
      }
      Out(" ORDER BY 1");
      o_ = saved;
      // The query runs during translation, so the set of columns is fixed at this moment: a pivot
      // value stored later appears only after the statement is translated again. ORDER BY 1 above
      // puts the columns in key order.
      for (auto& v : schema_->QueryColumn(query)) {
        Value val;
        if (!v) {
          val.name = "<>";
        } else {
          val.name = *v;
          char* end = nullptr;
          // A value is written bare only when the pivot is numeric and the whole text reads as a
          // number; anything else is quoted. So 12.5 stays 12.5, while a stray text in a number
          // column becomes a text literal.
          bool numeric = s->pivot->type == Type::Number && !v->empty() &&
                         (std::strtod(v->c_str(), &end), end && *end == '\0');
          val.literal = numeric ? *v : QuoteLiteral(*v);
        }
        values.push_back(std::move(val));
      }
    }

    // Transform Sum(q) Select c From t Group By c Pivot m In (1, 2) gets two added columns, each
    // the aggregate over iif(m = 1, q, NULL) or iif(m = 2, q, NULL). Rows of other pivot values
    // supply NULL, which aggregates pass over.
    EmitCoreHead(sel, true);
    bool collate = !IsPlainTextColumn(s->pivot) && s->pivot->type == Type::Text;
    for (const Value& v : values) {
      Out(", ");
      Out(f->sqlName);
      Out("(iif(");
      if (v.literal.empty()) {
        EmitOperand(s->pivot, kCompare, false, Ctx::Value);
        Out(" IS NULL");
      } else {
        EmitCompareLeft(s->pivot, collate);
        Out(" = ");
        Out(v.literal);
      }
      Out(", ");
      Expr* arg = agg->list;
      // Count(*) has no argument to pass on, so a constant 1 marks each matching row and the NULL
      // of the others is not counted.
      if (!arg || arg->kind == EK::Star) Out('1');
      else EmitExpr(arg, Ctx::Value);
      Out(", NULL)) AS ");
      AppendQuotedName(*o_, v.name);
    }
    EmitCoreTail(sel);
    EmitOrderBy(sel->order);
    CollectResultNames(sel);
    for (const Value& v : values) result_.resultNames.push_back(v.name);
  }

  // ---------------------------------------------------------------- data definition
  struct MappedType {
    ColumnKind kind;
    int size;
  };
  MappedType MapColumnType(const ColumnDef* c) {
    ColumnKind kind = KindOfJetTypeName(c->typeName);
    if (kind == ColumnKind::Unknown) Fail("unknown data type '" + std::string(c->typeName) + "'", c->typePos);
    int size = 0;
    if (kind == ColumnKind::Text || kind == ColumnKind::Binary) {
      size = c->size.empty() ? 255 : 0;
      for (char d : c->size) {
        // The limit is tested before each further digit, so a long number cannot overflow: 99999
        // stops at the fourth digit, when size is already 999. A size such as 300 ends the loop
        // and is caught by the check below.
        if (d < '0' || d > '9' || size > 255) Fail("invalid field size", c->typePos);
        size = size * 10 + (d - '0');
      }
      if (size < 1 || size > 255) Fail("invalid field size", c->typePos);
    }
    return {kind, size};
  }

  void EmitColumnDef(ColumnDef* c, bool tableHasCounter) {
    MappedType t = MapColumnType(c);
    std::size_t at = o_->size();
    AppendName(*o_, c->name.text);
    std::string name = o_->substr(at);
    Out(' ');
    // A Bool column cannot hold Null; a row inserted without a value for it gets 0 unless the
    // definition names another default.
    if (t.kind == ColumnKind::Bool) {
      Out("BIT NOT NULL");
      if (!c->defaultValue) Out(" DEFAULT 0");
    } else {
      AppendDeclaredType(*o_, name, t.kind, t.size);
      if (c->notNull) Out(" NOT NULL");
    }
    // SQLite allows one primary key per table and the auto-increment column takes it. A key
    // declared on another column is then kept as NOT NULL UNIQUE.
    if (c->primaryKey && t.kind != ColumnKind::Counter) Out(tableHasCounter ? " NOT NULL UNIQUE" : " PRIMARY KEY");
    // UNIQUE in SQLite accepts any number of NULLs, so a key that was turned into UNIQUE needs NOT
    // NULL on its columns to behave like a key.
    if (!c->notNull && !c->primaryKey && InKeyOfCountedTable(c->name.text)) Out(" NOT NULL");
    if (c->unique) Out(" UNIQUE");
    if (c->defaultValue) {
      // There is no table to look names up in, hence the null scope. The parentheses written below
      // are needed because SQLite accepts an unparenthesised default only for simple constants.
      TypeOf(c->defaultValue, nullptr);
      Out(" DEFAULT (");
      EmitExpr(c->defaultValue, Ctx::Value);
      Out(')');
    }
    if (!c->refTable.empty()) {
      Out(" REFERENCES ");
      AppendName(*o_, c->refTable);
      EmitNameList(c->refColumns);
    }
  }

  void EmitNameList(Name* n) {
    // Without a list nothing is written, so REFERENCES t points at the primary key of t.
    if (!n) return;
    Out('(');
    for (Name* x = n; x; x = x->next) {
      if (x != n) Out(", ");
      AppendName(*o_, x->text);
      if (x->desc) Out(" DESC");
    }
    Out(')');
  }

  // With an auto-increment column, a table's own primary key becomes a unique key whose
  // columns stay Not Null.
  bool InKeyOfCountedTable(std::string_view column) const {
    if (!countedTableKey_) return false;
    for (Name* n = countedTableKey_; n; n = n->next)
      if (EqualsNoCase(n->text, column)) return true;
    return false;
  }

  void RunCreateTable(Stmt* s) {
    result_.changesSchema = true;
    bool hasCounter = false;
    // Has to be known before the first column is written, because a counter further down the list
    // changes how earlier key columns are declared.
    for (ColumnDef* c = s->columnDefs; c; c = c->next) hasCounter = hasCounter || MapColumnType(c).kind == ColumnKind::Counter;
    if (hasCounter) {
      for (TableConstraint* k = s->constraints; k; k = k->next)
        if (k->kind == TableConstraint::PrimaryKey) countedTableKey_ = k->columns;
    }
    Out("CREATE TABLE ");
    AppendName(*o_, s->table.text);
    Out('(');
    bool first = true;
    for (ColumnDef* c = s->columnDefs; c; c = c->next) {
      if (!first) Out(", ");
      first = false;
      EmitColumnDef(c, hasCounter);
    }
    for (TableConstraint* k = s->constraints; k; k = k->next) {
      if (!first) Out(", ");
      first = false;
      if (!k->name.empty()) {
        Out("CONSTRAINT ");
        AppendName(*o_, k->name);
        Out(' ');
      }
      switch (k->kind) {
        // The auto-increment column is the table's key in SQLite; another key stays unique.
        case TableConstraint::PrimaryKey: Out(hasCounter ? "UNIQUE " : "PRIMARY KEY "); break;
        case TableConstraint::Unique: Out("UNIQUE "); break;
        case TableConstraint::ForeignKey: Out("FOREIGN KEY "); break;
      }
      EmitNameList(k->columns);
      if (k->kind == TableConstraint::ForeignKey) {
        Out(" REFERENCES ");
        AppendName(*o_, k->refTable);
        EmitNameList(k->refColumns);
      }
    }
    Out(')');
  }

  void RunCreateIndex(Stmt* s) {
    result_.changesSchema = true;
    if (s->indexWith == Kw::Disallow) Fail("Disallow Null is not supported", s->index.pos);
    // An index declared Primary is created as a plain unique index.
    Out(s->unique || s->indexWith == Kw::Primary ? "CREATE UNIQUE INDEX " : "CREATE INDEX ");
    // Index names are per table in Jet and per database in SQLite.
    AppendIndexName(s->table.text, s->index.text);
    Out(" ON ");
    AppendName(*o_, s->table.text);
    EmitNameList(s->columns);
    // Ignore Null becomes a partial index: a row with NULL in any of the indexed columns is left
    // out, and with it out of the uniqueness check.
    if (s->indexWith == Kw::Ignore) {
      Out(" WHERE ");
      for (Name* n = s->columns; n; n = n->next) {
        if (n != s->columns) Out(" AND ");
        AppendName(*o_, n->text);
        Out(" IS NOT NULL");
      }
    }
  }

  Schema* schema_;
  const TranslateOptions& options_;
  Arena& arena_;
  Translation& result_;
  // Where the output helpers write: normally a statement of the result, for a while a local string
  // in RunTransform.
  std::string* o_ = nullptr;
  // The columns of the key constraint of a table that also has an auto-increment column, otherwise
  // null. RunCreateTable sets it before the columns are written, and EmitColumnDef reads it
  // through InKeyOfCountedTable.
  Name* countedTableKey_ = nullptr;
};

}  // namespace

// When a Failure is thrown the result may be half written; Translate catches it and empties the
// result.
void TranslateStatement(Stmt* stmt, Schema* schema, const TranslateOptions& options, Arena& arena,
                        Translation& out) {
  Translator t(schema, options, arena, out);
  t.Run(stmt);
}

}  // namespace jetsql::detail

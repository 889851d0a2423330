/*
 * Annotates a parsed select with scopes and types before SQL text is emitted. ResolveSelect builds
 * a scope from the From list of each union member, then types its expressions against that scope;
 * TypeOf stores the result in the node and ComputeType recurses through the operands. Nested
 * selects come back to ResolveSelect with the current scope as their outer one, which is how
 * correlated names are found. Typing also changes the tree: it binds columns, picks the form of +
 * and rewrites IsNull calls. CollectResultNames needs the scopes to be in place to expand a star.
 */
#include "foundation/jetsql/jet_translator.h"

#include "foundation/jetsql/jet_function_map.h"
#include "foundation/jetsql/jet_names.h"
#include "foundation/jetsql/jet_types.h"

namespace jetsql::detail {

namespace {

bool StartsNoCase(std::string_view name, std::string_view head) {
  return name.size() >= head.size() && EqualsNoCase(name.substr(0, head.size()), head);
}

// The two prefixes cover whole families of names, such as sqlite_master; the other names must
// match in full.
bool IsEngineTable(std::string_view name) {
  return StartsNoCase(name, "sqlite_") || StartsNoCase(name, "pragma_") || EqualsNoCase(name, "dbstat") ||
         EqualsNoCase(name, "QvDbKey") || EqualsNoCase(name, "json_each") || EqualsNoCase(name, "json_tree");
}

}  // namespace

Scope* Translator::NewScope(Scope* outer) {
  Scope* s = arena_.New<Scope>();
  s->outer = outer;
  return s;
}

// Pushes each table to the front of the scope, so the list is in reverse order until BuildScope
// turns it round. A join adds its two sides to the same scope and has no entry of its own.
void Translator::AddTable(Scope* sc, TableRef* t, Scope* outer) {
  switch (t->kind) {
    case TableRef::Table: {
      // The engine's own tables (its schema listing, its page statistics, the pragma
      // tables) and the layer's key table are not the program's data.
      if (IsEngineTable(t->name)) Fail("数据表“" + std::string(t->name) + "”不对 SQL 开放", t->pos);
      ScopeTable* st = arena_.New<ScopeTable>();
      st->name = t->name;
      st->alias = t->alias;
      // Without a schema the columns stay null: names looked up in this table get type Unknown,
      // and a star over it cannot be expanded.
      st->columns = schema_ ? schema_->Columns(t->name) : nullptr;
      st->next = sc->tables;
      sc->tables = st;
      return;
    }
    case TableRef::Derived: {
      // Resolved against the outer scope, not sc, so a derived table does not see its neighbours
      // in the From list. This comes before the table is entered because ColumnType reads the item
      // types from the subselect.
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

void Translator::TypeJoinConditions(TableRef* t, Scope* sc) {
  if (t->kind != TableRef::Join) return;
  TypeJoinConditions(t->left, sc);
  TypeJoinConditions(t->right, sc);
  TypeOf(t->on, sc);
}

Scope* Translator::BuildScope(TableRef* from, Scope* outer) {
  Scope* sc = NewScope(outer);
  for (TableRef* t = from; t; t = t->next) AddTable(sc, t, outer);
  // Tables were pushed to the front; restore the written order for * and lookups.
  ScopeTable* rev = nullptr;
  // Reverses the links in place: tables written A, B, C were pushed as C, B, A and come out as A,
  // B, C.
  for (ScopeTable* t = sc->tables; t;) {
    ScopeTable* n = t->next;
    t->next = rev;
    rev = t;
    t = n;
  }
  sc->tables = rev;
  // Runs only after all tables are entered, so that an On condition can name any table of the From
  // list.
  for (TableRef* t = from; t; t = t->next) TypeJoinConditions(t, sc);
  return sc;
}

// An aliased table answers to both names: with Orders As o, o.x and Orders.x both match. An empty
// qualifier matches every table.
bool Translator::Matches(const ScopeTable* t, std::string_view qual) {
  if (qual.empty()) return true;
  if (!t->alias.empty() && EqualsNoCase(t->alias, qual)) return true;
  return !t->name.empty() && EqualsNoCase(t->name, qual);
}

// Searches from the innermost scope outwards and takes the first hit. Only a schema column is
// bound to e->column; a derived table's column yields just its type. A name that is not found is
// no error here and becomes Unknown.
Type Translator::ColumnType(Expr* e, Scope* sc) {
  for (Scope* s = sc; s; s = s->outer) {
    for (ScopeTable* t = s->tables; t; t = t->next) {
      if (!Matches(t, e->qual)) continue;
      if (t->columns) {
        for (const ColumnInfo& c : *t->columns) {
          if (EqualsNoCase(c.name, e->text)) {
            e->column = &c;
            int size = 0;
            return TypeOfKind(KindOf(c, &size));
          }
        }
      } else if (t->derived) {
        int pos = 0;
        for (Item* it = t->derived->items; it; it = it->next, ++pos) {
          // Unnamed items are matched by their generated names, so Expr1002 finds the third item
          // when it has no alias and is not a plain column.
          if (EqualsNoCase(ResultName(it, pos), e->text)) return it->e->type;
        }
      }
      // A qualifier settles the table, so the search ends at the first match even if the column is
      // missing there. An unqualified name goes on to the other tables and the outer scopes.
      if (!e->qual.empty()) return Type::Unknown;
    }
  }
  return Type::Unknown;
}

void Translator::TypeList(Expr* e, Scope* sc) {
  for (; e; e = e->next) TypeOf(e, sc);
}

Type Translator::TypeOf(Expr* e, Scope* sc) {
  e->type = ComputeType(e, sc);
  return e->type;
}

Type Translator::ComputeType(Expr* e, Scope* sc) {
  switch (e->kind) {
    case EK::Number: case EK::Hex: case EK::BoolLit: return Type::Number;
    case EK::Date:
      // The literal is checked here so that a bad date fails with its position before any text is
      // emitted.
      if (!DayNumberOfDateLiteral(e->text)) Fail("日期常量无效", e->pos);
      return Type::Number;
    case EK::String: case EK::DqString: return Type::Text;
    case EK::Null: return Type::Null;
    case EK::Star: return Type::Unknown;
    case EK::Param: return Type::Unknown;  // known only when the statement runs
    case EK::Column: return ColumnType(e, sc);
    case EK::Paren: return TypeOf(e->a, sc);
    case EK::Unary: {
      Type t = TypeOf(e->a, sc);
      // Not keeps a truth value a truth value; on anything else the result is typed as a number.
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
          // Null fits both sides, so the other operand decides: Text + Null concatenates and
          // Number + Null adds. Null + Null has no text operand, so it falls through to the
          // numeric form and is typed Null. Text + Number, or any Unknown operand, leaves the form
          // open.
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
        // On truth values And and Or are logical; a number operand makes them bitwise.
        case Op::And: case Op::Or: return IsTruth(a) && IsTruth(b) ? Type::Bool : Type::Number;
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
      // The first union member's first item gives the type, which is set only once ResolveSelect
      // has run.
      return e->sub->items->e->type;
    case EK::Func: return FunctionType(e, sc);
  }
  return Type::Unknown;
}

Type Translator::FunctionType(Expr* e, Scope* sc) {
  const FunctionSpec* f = FindFunction(e->text);
  if (!f) Fail("未定义的函数“" + std::string(e->text) + "”", e->pos);
  int n = 0;
  for (Expr* a = e->list; a; a = a->next) {
    if (a->kind == EK::Star && f->special != FnSpecial::Count) Fail("只有 Count 中才能用 *", a->pos);
    ++n;
  }
  // A negative maxArgs means no upper limit. Switch takes condition and value pairs, so an odd
  // count is refused.
  if (n < f->minArgs || (f->maxArgs >= 0 && n > f->maxArgs) ||
      (f->special == FnSpecial::Switch && n % 2 != 0))
    Fail("函数“" + std::string(e->text) + "”的参数个数不对", e->pos);
  if (e->distinct && !f->aggregate) Fail("只有汇总函数中才能用 Distinct", e->pos);
  TypeList(e->list, sc);
  if (f->special == FnSpecial::IsNull) {  // becomes x Is Null
    // The call node is turned into the operator node in place, so later steps meet a single form.
    // Clearing next detaches the operand from the argument list.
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
      // Null is the neutral start, because Agree returns the other type for it. Once two values
      // disagree, as Number and Text do, the result stays Unknown.
      Type t = Type::Null;
      for (Expr* a = a0->next; a; a = a->next) t = Agree(t, a->type);
      return t;
    }
    case FnSpecial::Switch: {
      Type t = Type::Null;
      // Steps over pairs: a is the condition and a->next the value, and only the values decide the
      // type.
      for (Expr* a = a0; a && a->next; a = a->next->next) t = Agree(t, a->next->type);
      return t;
    }
    // A truth value passed through as a value is a number, Jet's -1 or 0.
    default: return a0->type == Type::Bool ? Type::Number : a0->type;
  }
}

// Every union member gets its own scope under the same outer one, so members do not see each
// other's tables.
void Translator::ResolveSelect(Select* s, Scope* outer) {
  for (Select* m = s; m; m = m->unionNext) {
    m->scope = BuildScope(m->from, outer);
    for (Item* it = m->items; it; it = it->next) TypeOf(it->e, m->scope);
    if (m->where) TypeOf(m->where, m->scope);
    TypeList(m->groupBy, m->scope);
    if (m->having) TypeOf(m->having, m->scope);
  }
  // The sort keys hang on the first member and are typed in its scope. That scope holds tables,
  // not select aliases, so a key naming only an alias is typed Unknown.
  for (OrderKey* k = s->order; k; k = k->next) TypeOf(k->e, s->scope);
}

// The position starts at 0 and counts all items, not just the unnamed ones: Select a, b+1, c*2
// gives a, Expr1001, Expr1002.
std::string Translator::ResultName(const Item* it, int pos) {
  if (!it->alias.empty()) return std::string(it->alias);
  if (it->e->kind == EK::Column) return std::string(it->e->text);
  return ExprName(pos);
}

void Translator::CollectResultNames(const Select* s) {
  int pos = 0;
  for (Item* it = s->items; it; it = it->next, ++pos) {
    if (it->e->kind == EK::Star) {
      // Expansion can fail after some names were added, for example when the second of two tables
      // has unknown columns. The list is then cut back to this size and a single * stands for the
      // whole star.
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

}  // namespace jetsql::detail

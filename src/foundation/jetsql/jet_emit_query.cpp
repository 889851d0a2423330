/*
 * Writes whole Jet queries as SQLite statements: plain and union selects, Top, Select Into and
 * Transform. The Run methods resolve names and types first and then emit, since emission reads the
 * types and scopes that resolving fills in. EmitSelect joins the head and tail of each union
 * member, or hands a Top query to EmitTop, which ranks rows in an inner query and filters them in
 * an outer one. Text goes to the string behind o_, which is redirected when a piece is needed
 * separately or a second statement begins.
 */
#include "foundation/jetsql/jet_translator.h"

#include <cstdlib>
#include <vector>

#include "foundation/jetsql/jet_function_map.h"
#include "foundation/jetsql/jet_names.h"
#include "foundation/jetsql/jet_types.h"
#include "foundation/numbers.h"

namespace jetsql::detail {

void Translator::EmitTableRef(TableRef* t) {
  switch (t->kind) {
    case TableRef::Table:
      AppendName(*o_, t->name);
      break;
    case TableRef::Derived:
      // The outer query compares the derived columns as plain columns, so they must
      // carry the text collation themselves.
      for (Select* m = t->sub; m; m = m->unionNext) m->derived = true;
      Out('(');
      EmitSelect(t->sub, false);
      Out(')');
      break;
    case TableRef::Join:
      if (t->parens) Out('(');
      EmitTableRef(t->left);
      Out(t->join == JoinType::Left    ? " LEFT JOIN "
          : t->join == JoinType::Right ? " RIGHT JOIN "
                                       : " INNER JOIN ");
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

void Translator::EmitFromList(TableRef* from) {
  for (TableRef* t = from; t; t = t->next) {
    if (t != from) Out(", ");
    EmitTableRef(t);
  }
}

bool Translator::IsSingleTable(const TableRef* from) {
  return from && !from->next && from->kind != TableRef::Join;
}

// Writes SELECT and the items of one union member. DistinctRow on a single table adds nothing to
// the SQL. The position counter moves on for each item, named or not, so a generated name depends
// on where the item stands in the list.
void Translator::EmitCoreHead(Select* m, bool naming) {
  if (m->distinctRow && !m->distinct && m->from && !IsSingleTable(m->from))
    Fail("多个表不支持 DistinctRow", m->pos);
  Out(m->distinct ? "SELECT DISTINCT " : "SELECT ");
  int pos = 0;
  for (Item* it = m->items; it; it = it->next, ++pos) {
    if (it != m->items) Out(", ");
    Expr* e = it->e;
    // SQLite removes duplicates by the collation of each result column, so without this, texts
    // equal under JETTEXT would stay separate rows.
    if ((m->distinct || m->derived) && IsTextExpression(e)) EmitCollated(e);
    else EmitExpr(e, Ctx::Value);
    if (!it->alias.empty()) {
      Out(" AS ");
      AppendName(*o_, it->alias);
    } else if (naming && e->kind != EK::Column && e->kind != EK::Star) {
      Out(" AS ");
      Out(ExprName(pos));
    }
  }
}

void Translator::EmitCoreTail(Select* m) {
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
      // GROUP BY also reads a whole number as a column position, so it needs the same key form as
      // ORDER BY.
      EmitSortKey(g);
    }
  }
  if (m->having) {
    Out(" HAVING ");
    EmitExpr(m->having, Ctx::Cond);
  }
}

void Translator::EmitOrderBy(OrderKey* order) {
  if (!order) return;
  Out(" ORDER BY ");
  for (OrderKey* k = order; k; k = k->next) {
    if (k != order) Out(", ");
    EmitSortKey(k->e);
    if (k->desc) Out(" DESC");
  }
}

void Translator::EmitSelect(Select* s, bool naming) {
  for (Select* m = s->unionNext; m; m = m->unionNext)
    if (m->hasTop) Fail("Union 中不支持 Top", m->topPos);
  if (s->hasTop) {
    if (s->unionNext) Fail("Union 中不支持 Top", s->topPos);
    EmitTop(s, naming);
    return;
  }
  for (Select* m = s; m; m = m->unionNext) {
    EmitCoreHead(m, naming);
    EmitCoreTail(m);
    if (m->unionNext) Out(m->unionAll ? " UNION ALL " : " UNION ");
  }
  // The order list of the first member sorts the whole union.
  EmitOrderBy(s->order);
}

// Without sort keys a row count is a plain LIMIT. With keys, rows are ranked inside and filtered
// outside, so rows tied with the last one are kept: for keys 10, 20, 20, 30 the ranks are 1, 2, 2,
// 4, and Top 2 returns three rows.
void Translator::EmitTop(Select* s, bool naming) {
  bool whole = true;
  for (char c : s->top) whole = whole && c >= '0' && c <= '9';
  if (!s->topPercent && !whole) Fail("Top 后面须是整数", s->topPos);
  if (!s->topPercent && !s->order) {
    EmitCoreHead(s, naming);
    EmitCoreTail(s);
    Out(" LIMIT ");
    Out(s->top);
    return;
  }
  // Outer list: the names of the items.
  Out("SELECT ");
  int pos = 0;
  bool first = true;
  for (Item* it = s->items; it; it = it->next, ++pos) {
    if (it->e->kind == EK::Star) {
      // A star must be spelled out as column names here, because an outer * would also return the
      // helper columns jet_rank, jet_count and jet_keyN.
      bool ok = ForEachStarColumn(s, it->e, [&](const std::string& n, const ColumnInfo*, Type) {
        if (!first) Out(", ");
        first = false;
        AppendName(*o_, n);
      });
      if (!ok) Fail("Top 与 * 同用时须能读出表的字段", it->e->pos);
      continue;
    }
    if (!first) Out(", ");
    first = false;
    AppendName(*o_, ResultName(it, pos));
  }
  Out(" FROM (");
  int keyNo = 0;
  if (s->distinct) {
    // Rows are made distinct before they are ranked: rank the distinct rows by the
    // columns the sort keys name.
    for (OrderKey* k = s->order; k; k = k->next)
      if (!OuterKeyName(s, k)) Fail("Distinct 与 Top 同用时，Order By 只能用选出的字段", k->e->pos);
    // Window functions run before DISTINCT within one select, so ranking there would count
    // duplicates: for 5, 5, 7 the 7 would get rank 3 instead of 2.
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
    // A fraction of a row rounds up. Top 25 percent of 10 rows tests (rank - 1) * 100 < 250: rank
    // 3 gives 200 and passes, rank 4 gives 300 and does not, so three rows remain.
    Out("(jet_rank - 1) * 100 < ");
    Out(s->top);
    Out(" * jet_count");
  } else {
    Out("jet_rank <= ");
    Out(s->top);
  }
  if (s->order) {
    Out(" ORDER BY ");
    // Numbering restarts and walks the same keys with the same OuterKeyName test as the inner
    // query, so each jet_keyN here meets the column written there.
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

// Appends the ranking columns to an item list already begun, hence the leading commas. A row count
// without sort keys never gets here, as EmitTop has answered it with LIMIT, so the ORDER BY inside
// rank() is not empty.
void Translator::EmitTopWindow(Select* s, bool keysByName) {
  if (s->topPercent && !s->order) {
    Out(", row_number() OVER () AS jet_rank");
  } else {
    Out(", rank() OVER (ORDER BY ");
    for (OrderKey* k = s->order; k; k = k->next) {
      if (k != s->order) Out(", ");
      if (keysByName) AppendName(*o_, k->e->text);
      else EmitSortKey(k->e);
      if (k->desc) Out(" DESC");
    }
    Out(") AS jet_rank");
  }
  if (s->topPercent) Out(", count(*) OVER () AS jet_count");
}

// Tells whether the inner query already delivers the key under its own name, through a star or an
// item without alias. Qualifiers must agree only if both are given: x matches t.x, but u.x does
// not. Other keys need an extra jet_keyN column.
bool Translator::OuterKeyName(Select* s, const OrderKey* k) {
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
    if (it->alias.empty() && e->kind == EK::Column && EqualsNoCase(e->text, k->e->text) &&
        (k->e->qual.empty() || e->qual.empty() || EqualsNoCase(e->qual, k->e->qual)))
      return true;
  }
  return false;
}

void Translator::RunSelect(Select* s) {
  ResolveSelect(s, nullptr);
  if (!s->into.text.empty()) {
    RunMakeTable(s);
    return;
  }
  result_.readOnly = true;
  EmitSelect(s, true);
  CollectResultNames(s);
}

// Select Into becomes two statements: CREATE TABLE with declared columns, then INSERT from the
// select. The names are collected once and used in both, in item order, so each selected value
// lands in its own column.
void Translator::RunMakeTable(Select* s) {
  if (s->unionNext) Fail("Select Into 不支持 Union", s->into.pos);
  result_.changesSchema = true;
  Out("CREATE TABLE ");
  AppendName(*o_, s->into.text);
  Out('(');
  std::string names;
  bool first = true;
  auto column = [&](const std::string& name, const ColumnInfo* info, Expr* e) {
    if (!first) {
      Out(", ");
      names += ", ";
    }
    first = false;
    std::size_t at = o_->size();
    AppendName(*o_, name);
    std::string quoted = o_->substr(at);
    names += quoted;
    ColumnKind kind = ColumnKind::Unknown;
    int size = 0;
    if (info) {
      kind = KindOf(*info, &size);
      // The new column takes the copied numbers as ordinary values and is not a counter itself.
      if (kind == ColumnKind::Counter) kind = ColumnKind::Long;
    } else if (e) {
      if (e->type == Type::Text) {
        kind = ColumnKind::Text;
        size = 255;
      } else if (e->type == Type::Number || e->type == Type::Bool) {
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
      if (!ok) Fail("Select * Into 须能读出表的字段", it->e->pos);
      continue;
    }
    Expr* x = SkipParens(it->e);
    // A bare column, even in parentheses, keeps its declared type; other items are typed from the
    // expression.
    column(ResultName(it, pos), x->kind == EK::Column ? x->column : nullptr, it->e);
  }
  Out(')');
  // From here on output goes to a second statement, which relies on the table made by the first.
  o_ = &NewStatement();
  Out("INSERT INTO ");
  AppendName(*o_, s->into.text);
  Out('(');
  Out(names);
  Out(") ");
  EmitSelect(s, true);
}

// Builds a crosstab: the select's own columns, then one aggregate per pivot value over iif(pivot =
// value, argument, NULL). Aggregates skip NULL, so each column sees only its own rows. The values
// come from the In list or, without one, from a query run during translation, which fixes the
// headings to the data found then.
void Translator::RunTransform(Stmt* s) {
  Select* sel = s->select;
  ResolveSelect(sel, nullptr);
  if (sel->unionNext || sel->hasTop || !sel->into.text.empty())
    Fail("Transform 后面须是简单的 Select", sel->pos);
  Expr* agg = s->transformAgg;
  TypeOf(agg, sel->scope);
  TypeOf(s->pivot, sel->scope);
  TypeList(s->pivotIn, sel->scope);
  const FunctionSpec* f = agg->kind == EK::Func ? FindFunction(agg->text) : nullptr;
  if (!f || !f->aggregate)
    Fail("Transform 须有汇总函数", agg->pos);
  result_.readOnly = true;

  struct Value {
    std::string literal;  // as emitted on the right of "="; empty for Null
    std::string name;
  };
  std::vector<Value> values;
  if (s->pivotIn) {
    for (Expr* v = s->pivotIn; v; v = v->next) {
      Value val;
      std::string* saved = o_;
      o_ = &val.literal;
      EmitExpr(v, Ctx::Value);
      o_ = saved;
      if (v->kind == EK::String || v->kind == EK::DqString) {
        std::string_view in = v->text.substr(1, v->text.size() - 2);
        char q = v->text[0];
        for (std::size_t i = 0; i < in.size(); ++i) {
          // A doubled quote stands for one: the first is skipped and the second is kept, so
          // 'it''s' gives the heading it's.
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
    if (!schema_) Fail("Transform 须有数据库才能读出列标题的值", s->pos);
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
    for (auto& v : schema_->QueryColumn(query)) {
      Value val;
      if (!v) {
        val.name = "<>";
      } else {
        val.name = *v;
        char* end = nullptr;
        // A value is written bare only if the pivot is numeric and the parse stops at the end of
        // the text; otherwise it becomes a quoted literal.
        bool numeric = s->pivot->type == Type::Number && !v->empty() &&
                       (StrToDoubleC(v->c_str(), &end), end && *end == '\0');
        val.literal = numeric ? *v : QuoteLiteral(*v);
      }
      values.push_back(std::move(val));
    }
  }

  EmitCoreHead(sel, true);
  bool collate = !IsPlainTextColumn(s->pivot) && s->pivot->type == Type::Text;
  for (const Value& v : values) {
    Out(", ");
    Out(f->sqlName);
    Out("(iif(");
    // An equals test against NULL is never true, so the Null column needs IS NULL.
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
    // Count(*) has no argument to pass on; a constant 1 for matching rows makes count see exactly
    // those.
    if (!arg || arg->kind == EK::Star) Out('1');
    else EmitExpr(arg, Ctx::Value);
    Out(", NULL)");
    // Max / Min of texts compare like Jet (the iif hides the column's collation).
    if (f->special == FnSpecial::MinMax && arg && arg->type == Type::Text) Out(" COLLATE JETTEXT");
    Out(") AS ");
    AppendQuotedName(*o_, v.name);
  }
  EmitCoreTail(sel);
  EmitOrderBy(sel->order);
  CollectResultNames(sel);
  for (const Value& v : values) result_.resultNames.push_back(v.name);
}

}  // namespace jetsql::detail

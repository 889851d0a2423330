/*
 * Writes the SQLite text for parsed Jet statements that change data or the schema. Run resets the
 * caller's Translation, points o_ at its first statement and hands over to the routine for the
 * statement's kind, which appends its text piece by piece. Names and types are resolved before the
 * expressions that use them are written. Where Jet allows a form that SQLite lacks, such as a join
 * in UPDATE or DELETE, the statement is recast. Errors go to Fail, and the code after such a call
 * relies on it not returning.
 */
#include "foundation/jetsql/jet_translator.h"

#include "foundation/jetsql/jet_function_map.h"
#include "foundation/jetsql/jet_names.h"
#include "foundation/jetsql/jet_types.h"

namespace jetsql::detail {

namespace {
constexpr std::size_t kKeepOutputBytes = 1 << 16;
}  // namespace

// The result fields are set to the values for a data change first; the schema branches then raise
// changesSchema.
void Translator::Run(Stmt* s) {
  result_.resultNames.clear();
  result_.readOnly = false;
  result_.changesSchema = false;
  result_.parameters = s->parameters;
  // Keep the first text's buffer when the caller reuses its Translation (unless a long
  // text made it large).
  result_.statements.resize(1);
  // clear() alone would keep the large buffer, so the string is replaced by a fresh one.
  if (result_.statements[0].capacity() > kKeepOutputBytes) result_.statements[0] = std::string();
  result_.statements[0].clear();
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
      // For this statement the parser's index name holds the column to drop.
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

// Leaves o_ as it is: text keeps going to the former statement until the caller points o_ at the
// new one.
std::string& Translator::NewStatement() {
  result_.statements.emplace_back();
  result_.statements.back().reserve(256);
  return result_.statements.back();
}

// Joins table and index name, so "ByDate" on "Orders" becomes Orders__ByDate. CREATE INDEX and
// DROP INDEX must both use this, or an index could not be found again by its Jet name.
void Translator::AppendIndexName(std::string_view table, std::string_view index) {
  std::string n;
  n.reserve(table.size() + index.size() + 2);
  n.append(table).append("__").append(index);
  AppendQuotedName(*o_, n);
}

void Translator::RunInsert(Stmt* s) {
  Scope* sc = NewScope(nullptr);
  // The source is either a query or a list of values, and it is resolved before any text is
  // written. A query that has its own Into target is refused here.
  if (s->select) {
    ResolveSelect(s->select, nullptr);
    if (!s->select->into.text.empty()) Fail("此处不能用 Into", s->select->into.pos);
  } else {
    TypeList(s->values, sc);
  }
  // With OR IGNORE, SQLite skips a row that breaks a uniqueness or NOT NULL rule and goes on with
  // the others, instead of failing the statement.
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

// Takes a join tree apart from left to right. The leftmost table becomes the target, the rest go
// to others, and the ON conditions to conds. (A join B on x) join C on y gives target A, others B
// and C, conditions x and y.
void Translator::FlattenJoin(TableRef* t, TableRef** target, TableRef** others, int& otherCount,
                             Expr** conds, int& condCount) {
  if (t->kind != TableRef::Join) {
    if (!*target) *target = t;
    else others[otherCount++] = t;
    return;
  }
  // The ON conditions end up in WHERE, which means the same only for inner joins; an outer join
  // would lose its unmatched rows.
  if (t->join != JoinType::Inner) Fail("只有内联接才能修改", t->pos);
  FlattenJoin(t->left, target, others, otherCount, conds, condCount);
  FlattenJoin(t->right, target, others, otherCount, conds, condCount);
  conds[condCount++] = t->on;
}

int Translator::CountTables(const TableRef* t) {
  return t->kind == TableRef::Join ? CountTables(t->left) + CountTables(t->right) : 1;
}

// A joined update becomes SQLite's UPDATE ... FROM: the target is named once after UPDATE, the
// other tables follow in FROM, and the join conditions move into WHERE.
void Translator::RunUpdate(Stmt* s) {
  Scope* sc = BuildScope(s->from, nullptr);
  for (Assign* a = s->sets; a; a = a->next) TypeOf(a->value, sc);
  if (s->where) TypeOf(s->where, sc);
  int n = CountTables(s->from);
  TableRef* target = nullptr;
  // A tree with n tables has n - 1 joins, so n slots are enough for both arrays.
  TableRef** others = static_cast<TableRef**>(arena_.Alloc(sizeof(TableRef*) * static_cast<std::size_t>(n)));
  Expr** conds = static_cast<Expr**>(arena_.Alloc(sizeof(Expr*) * static_cast<std::size_t>(n)));
  int otherCount = 0, condCount = 0;
  FlattenJoin(s->from, &target, others, otherCount, conds, condCount);
  if (target->kind != TableRef::Table) Fail("要修改的必须是表", target->pos);
  Out(options_.failOnError ? "UPDATE " : "UPDATE OR IGNORE ");
  AppendName(*o_, target->name);
  if (!target->alias.empty()) {
    Out(" AS ");
    AppendName(*o_, target->alias);
  }
  Out(" SET ");
  for (Assign* a = s->sets; a; a = a->next) {
    // The qualifier may be the target's name or its alias, in any case. It is checked here and
    // then dropped, because SQLite takes only a bare column name on the left of SET.
    if (!a->qual.empty() && !EqualsNoCase(a->qual, target->name) &&
        !(!target->alias.empty() && EqualsNoCase(a->qual, target->alias)))
      Fail("只能修改第一个表的字段", a->pos);
    if (a != s->sets) Out(", ");
    AppendName(*o_, a->column);
    Out(" = ");
    EmitExpr(a->value, Ctx::Value);
  }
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
    // Each condition is bracketed, since AND binds tighter than OR: without brackets "a OR b"
    // joined to c would read as a OR (b AND c).
    Out('(');
    EmitExpr(conds[i], Ctx::Cond);
    Out(')');
  }
  if (s->where) {
    Out(" AND (");
    EmitExpr(s->where, Ctx::Cond);
    Out(')');
  }
}

// Searches depth first, left before right. An empty qualifier takes the first real table, and a
// source that is not a table never matches.
TableRef* Translator::FindTable(TableRef* t, std::string_view qual) {
  if (t->kind == TableRef::Join) {
    if (TableRef* r = FindTable(t->left, qual)) return r;
    return FindTable(t->right, qual);
  }
  if (t->kind != TableRef::Table) return nullptr;
  if (qual.empty()) return t;
  if (EqualsNoCase(t->alias, qual) || EqualsNoCase(t->name, qual)) return t;
  return nullptr;
}

void Translator::RunDelete(Stmt* s) {
  Scope* sc = BuildScope(s->from, nullptr);
  if (s->where) TypeOf(s->where, sc);
  // A single table needs no subquery and keeps its alias in the DELETE itself.
  if (IsSingleTable(s->from)) {
    TableRef* t = s->from;
    if (t->kind != TableRef::Table) Fail("只能从表中删除记录", t->pos);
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
  // The FROM list may hold several items separated by commas, each perhaps a join; the first match
  // wins.
  for (TableRef* t = s->from; t && !target; t = t->next) target = FindTable(t, s->deleteQual);
  if (!target) Fail("没有指明从哪个表删除", s->pos);
  Out("DELETE FROM ");
  AppendName(*o_, target->name);
  // SQLite's DELETE takes no join, so the join runs in a subquery that yields the target's rowids.
  // A row matched by several partners appears more than once there but is deleted once.
  Out(" WHERE rowid IN (SELECT ");
  // Inside the subquery an aliased table answers only to its alias.
  AppendName(*o_, target->alias.empty() ? target->name : target->alias);
  Out(".rowid FROM ");
  EmitFromList(s->from);
  if (s->where) {
    Out(" WHERE ");
    EmitExpr(s->where, Ctx::Cond);
  }
  Out(')');
}

// Text and binary columns without a size get 255, and a given size must be 1 to 255. Other kinds
// report size 0.
Translator::MappedType Translator::MapColumnType(const ColumnDef* c) {
  ColumnKind kind = KindOfJetTypeName(c->typeName);
  if (kind == ColumnKind::Unknown) Fail("未知的数据类型“" + std::string(c->typeName) + "”", c->typePos);
  int size = 0;
  if (kind == ColumnKind::Text || kind == ColumnKind::Binary) {
    size = c->size.empty() ? 255 : 0;
    for (char d : c->size) {
      // Testing size before the next digit is added keeps it below 2560, so a long run of digits
      // cannot overflow.
      if (d < '0' || d > '9' || size > 255) Fail("字段长度无效", c->typePos);
      size = size * 10 + (d - '0');
    }
    if (size < 1 || size > 255) Fail("字段长度无效", c->typePos);
  }
  return {kind, size};
}

void Translator::EmitColumnDef(ColumnDef* c, bool tableHasCounter) {
  MappedType t = MapColumnType(c);
  std::size_t at = o_->size();
  AppendName(*o_, c->name.text);
  // The name is read back as AppendName wrote it. It has to be a copy, because the output it came
  // from grows while the type is appended.
  std::string name = o_->substr(at);
  Out(' ');
  if (t.kind == ColumnKind::Bool) {
    // A Jet yes/no column holds no Null, so without a default of its own it starts as 0.
    Out("BIT NOT NULL");
    if (!c->defaultValue) Out(" DEFAULT 0");
  } else {
    AppendDeclaredType(*o_, name, t.kind, t.size);
    if (c->notNull) Out(" NOT NULL");
  }
  // SQLite allows one primary key per table, and a counter column takes that place. Another key
  // column is then declared NOT NULL UNIQUE to keep the same rule.
  if (c->primaryKey && t.kind != ColumnKind::Counter) Out(tableHasCounter ? " NOT NULL UNIQUE" : " PRIMARY KEY");
  // A key written as a table constraint turns into UNIQUE beside a counter, and UNIQUE lets Nulls
  // in. Its columns therefore get NOT NULL here.
  if (!c->notNull && !c->primaryKey && InKeyOfCountedTable(c->name.text)) Out(" NOT NULL");
  if (c->unique) Out(" UNIQUE");
  if (c->defaultValue) {
    TypeOf(c->defaultValue, nullptr);
    // SQLite requires the brackets when the default is an expression and not a plain constant.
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

// Writes nothing for a missing list. After REFERENCES, SQLite then takes the primary key of the
// other table.
void Translator::EmitNameList(Name* n) {
  if (!n) return;
  Out('(');
  for (Name* x = n; x; x = x->next) {
    if (x != n) Out(", ");
    AppendName(*o_, x->text);
    if (x->desc) Out(" DESC");
  }
  Out(')');
}

bool Translator::InKeyOfCountedTable(std::string_view column) const {
  if (!countedTableKey_) return false;
  for (Name* n = countedTableKey_; n; n = n->next)
    if (EqualsNoCase(n->text, column)) return true;
  return false;
}

void Translator::RunCreateTable(Stmt* s) {
  result_.changesSchema = true;
  bool hasCounter = false;
  // A first pass over the columns, because a counter further down already changes how the columns
  // before it are written.
  for (ColumnDef* c = s->columnDefs; c; c = c->next)
    hasCounter = hasCounter || MapColumnType(c).kind == ColumnKind::Counter;
  if (hasCounter) {
    // Kept for EmitColumnDef, which needs the key's columns before the constraint itself is
    // written.
    for (TableConstraint* k = s->constraints; k; k = k->next)
      if (k->kind == TableConstraint::PrimaryKey) countedTableKey_ = k->columns;
  }
  Out("CREATE TABLE ");
  AppendName(*o_, s->table.text);
  Out('(');
  // Shared by both loops, so the comma between the last column and the first constraint comes out
  // right.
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

void Translator::RunCreateIndex(Stmt* s) {
  result_.changesSchema = true;
  if (s->indexWith == Kw::Disallow) Fail("不支持 Disallow Null", s->index.pos);
  // A primary index is written as a unique one, since SQLite cannot add a primary key to an
  // existing table.
  Out(s->unique || s->indexWith == Kw::Primary ? "CREATE UNIQUE INDEX " : "CREATE INDEX ");
  // Index names are per table in Jet and per database in SQLite.
  AppendIndexName(s->table.text, s->index.text);
  Out(" ON ");
  AppendName(*o_, s->table.text);
  EmitNameList(s->columns);
  // Ignore Null becomes a partial index: a row with Null in any of the indexed columns stays out
  // of it, and out of its uniqueness check.
  if (s->indexWith == Kw::Ignore) {
    Out(" WHERE ");
    for (Name* n = s->columns; n; n = n->next) {
      if (n != s->columns) Out(" AND ");
      AppendName(*o_, n->text);
      Out(" IS NOT NULL");
    }
  }
}

void TranslateStatement(Stmt* stmt, Schema* schema, const TranslateOptions& options, Arena& arena,
                        Translation& out) {
  // Each statement gets its own Translator, so state such as the key columns kept by
  // RunCreateTable does not reach the next one.
  Translator t(schema, options, arena, out);
  t.Run(stmt);
}

}  // namespace jetsql::detail

/*
 * Turns typed Jet expression trees into SQLite SQL, appended to the string that o_ points to.
 * EmitExpr is the usual entry: it decides whether a truth value must become Jet's number, then
 * calls EmitRaw, which recurses through EmitOperand, EmitBinary and EmitFunction. Prec predicts
 * how tightly the text from EmitRaw will bind, so the two must change together or parentheses go
 * missing. Ctx says whether a result is used as a value or only as a condition. Node types must be
 * set before emission, since many choices here read them.
 */
#include "foundation/jetsql/jet_translator.h"

#include "foundation/jetsql/jet_function_map.h"
#include "foundation/jetsql/jet_names.h"

namespace jetsql::detail {

// Rates the SQL that will be written, not the Jet operator: what becomes a function call, such as
// jet_mod(a, b), is primary and needs no parentheses. A truth value used as a value rates kUnary
// because EmitExpr puts a minus in front of it.
int Translator::Prec(Expr* e, Ctx ctx) {
  if (ctx == Ctx::Value && e->type == Type::Bool) return kUnary;
  switch (e->kind) {
    case EK::Unary:
      if (e->op == Op::Plus) return Prec(e->a, ctx);
      if (e->op == Op::Not) return e->a->type == Type::Bool ? kNot : kPrimary;
      return kUnary;
    case EK::Binary:
      switch (e->op) {
        case Op::Add:
          return e->addForm == AddForm::Concat ? kConcat : e->addForm == AddForm::Numeric ? kAdd : kPrimary;
        case Op::Sub: return kAdd;
        case Op::Mul: return kMul;
        case Op::And: return IsBitwise(e, ctx) ? kPrimary : kAnd;
        case Op::Or: return IsBitwise(e, ctx) ? kPrimary : kOr;
        default: return kPrimary;
      }
    case EK::Compare: case EK::Between: case EK::InList: case EK::InSelect: case EK::IsNull:
      return kCompare;
    case EK::Like: return e->negated ? kNot : kPrimary;
    default: return kPrimary;
  }
}

void Translator::EmitExpr(Expr* e, Ctx ctx) {
  if (ctx == Ctx::Value && e->type == Type::Bool) {
    // Jet's true is -1: a truth value used as a value keeps Jet's number (and sort order).
    if (e->kind == EK::Paren) {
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

// Writes child inside a parent of precedence parentPrec, with parentheses where the text would
// otherwise group differently. On equal precedence a left operand stays bare and a right one is
// wrapped, so a - (b - c) keeps its meaning; under a comparison both sides are wrapped.
void Translator::EmitOperand(Expr* child, int parentPrec, bool right, Ctx ctx, bool concatParent) {
  int p = Prec(child, ctx);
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

// COLLATE binds tighter than ||, so a bare a || b COLLATE JETTEXT would apply to b alone; anything
// below primary is wrapped first. The connection must have the JETTEXT collation registered.
void Translator::EmitCollated(Expr* e) {
  if (Prec(e, Ctx::Value) < kPrimary) {
    Out('(');
    EmitExpr(e, Ctx::Value);
    Out(')');
  } else {
    EmitExpr(e, Ctx::Value);
  }
  Out(" COLLATE JETTEXT");
}

void Translator::EmitKey(Expr* e) {
  if (IsTextExpression(e)) EmitCollated(e);
  else EmitExpr(e, Ctx::Value);
}

void Translator::EmitSortKey(Expr* e) {
  // Signs and parentheses are stripped only for the test below; the key itself is written whole,
  // so -(2) becomes -(2) + 0.
  Expr* x = SkipParens(e);
  while (x->kind == EK::Unary && (x->op == Op::Neg || x->op == Op::Plus)) x = SkipParens(x->a);
  if (x->kind == EK::Number || x->kind == EK::Hex || x->kind == EK::BoolLit) {
    // SQLite reads a whole number here as a column position; Jet sorts by the constant.
    EmitOperand(e, kAdd, false, Ctx::Value);
    Out(" + 0");
    return;
  }
  EmitKey(e);
}

void Translator::EmitCompareLeft(Expr* left, bool collate) {
  if (collate) EmitCollated(left);
  else EmitOperand(left, kCompare, false, Ctx::Value);
}

// Tells whether a comparison needs an explicit collation on its left side. One plain text column
// among the operands is enough for false, whatever the others are, because a column brings its own
// collation. Null entries are skipped.
bool Translator::NeedsCollate(std::initializer_list<Expr*> operands) {
  bool text = false;
  for (Expr* e : operands) {
    if (!e) continue;
    if (IsPlainTextColumn(e)) return false;
    text = text || e->type == Type::Text;
  }
  return text;
}

// Callers pass a comparison operator; whatever is not listed comes out as >=.
const char* Translator::CompareText(Op op) {
  switch (op) {
    case Op::Eq: return " = ";
    case Op::Ne: return " <> ";
    case Op::Lt: return " < ";
    case Op::Gt: return " > ";
    case Op::Le: return " <= ";
    default: return " >= ";
  }
}

void Translator::EmitFunctionCall(const char* name, Expr* args) {
  Out(name);
  Out('(');
  // Follows the next links, so a lone operand passed as args, as for jet_not, must have no
  // successor.
  for (Expr* a = args; a; a = a->next) {
    if (a != args) Out(", ");
    EmitExpr(a, Ctx::Value);
  }
  Out(')');
}

void Translator::EmitBinaryFunction(const char* name, Expr* e) {
  Out(name);
  Out('(');
  EmitExpr(e->a, Ctx::Value);
  Out(", ");
  EmitExpr(e->b, Ctx::Value);
  Out(')');
}

void Translator::EmitRaw(Expr* e, Ctx ctx) {
  switch (e->kind) {
    case EK::Number: Out(e->text); return;
    case EK::Hex: Out(std::to_string(e->value)); return;
    case EK::String: Out(e->text); return;  // already a '...' literal; contents untouched
    case EK::DqString: AppendDoubleQuotedAsLiteral(*o_, e->text); return;
    case EK::Date: AppendDayNumber(*o_, *DayNumberOfDateLiteral(e->text)); return;
    case EK::BoolLit: Out(e->truth ? "-1" : "0"); return;
    case EK::Null: Out("NULL"); return;
    case EK::Param:
      // Numbered placeholders let one parameter appear several times and still bind to one value,
      // as when Transform repeats the pivot expression for each column.
      Out('?');
      Out(std::to_string(e->value));
      return;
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
      EmitExpr(e->a, ctx);
      Out(')');
      return;
    case EK::Unary:
      switch (e->op) {
        case Op::Plus: EmitExpr(e->a, ctx); return;
        case Op::Neg: {
          Out('-');
          // Remembers where the operand starts. Its text can begin with a minus even when no
          // parentheses were added, and two minus signs in a row would start an SQL comment.
          std::size_t at = o_->size();
          EmitOperand(e->a, kUnary, true, Ctx::Value);
          if (o_->size() > at && (*o_)[at] == '-') o_->insert(at, 1, ' ');  // never "--"
          return;
        }
        default:
          if (e->a->type == Type::Bool) {
            Out("NOT ");
            EmitOperand(e->a, kNot, false, Ctx::Cond);
          } else {
            // Jet's Not on a number is bitwise (Not 1 = -2).
            EmitFunctionCall("jet_not", e->a);
          }
          return;
      }
    case EK::Binary: EmitBinary(e, ctx); return;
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
      // SQLite compares an IN list with the collation of the left operand alone, so a plain text
      // column inside the list does not help and NeedsCollate is not used here. If the left side
      // is not typed as text, one text element is enough to ask for the collation.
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
      // With a subquery SQLite compares as for x = y, so the collation of the first selected item
      // can count as well.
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

bool Translator::IsBitwise(const Expr* e, Ctx ctx) {
  if (e->type == Type::Bool) return false;  // both operands are truth values
  // As a value the bits themselves matter: 6 And 3 is 2, while SQL's AND would give 1.
  if (ctx == Ctx::Value) return true;
  // As a condition only the result's truth counts: a bitwise Or is true exactly when the
  // logical one is, and so is an And with a truth value on either side (-1 And x = x,
  // 0 And x = 0). Only an And of two numbers needs the bits (6 And 1 is 0, false).
  return e->op == Op::And && !IsTruth(e->a->type) && !IsTruth(e->b->type);
}

void Translator::EmitBinary(Expr* e, Ctx ctx) {
  switch (e->op) {
    case Op::Add:
      if (e->addForm == AddForm::Concat) {
        // The last argument marks a concatenation parent, so a left-hand chain stays flat: a || b
        // || c.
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
    case Op::Div: EmitBinaryFunction("jet_div", e); return;
    case Op::IDiv: EmitBinaryFunction("jet_idiv", e); return;
    case Op::Mod: EmitBinaryFunction("jet_mod", e); return;
    case Op::Pow: EmitBinaryFunction("jet_pow", e); return;
    case Op::Cat: EmitBinaryFunction("jet_cat", e); return;
    case Op::And:
    case Op::Or: {
      if (IsBitwise(e, ctx)) {
        EmitBinaryFunction(e->op == Op::And ? "jet_and" : "jet_or", e);
        return;
      }
      int p = e->op == Op::And ? kAnd : kOr;
      // Operands are conditions too, so a nested comparison is written without the minus that a
      // value would get.
      EmitOperand(e->a, p, false, Ctx::Cond);
      Out(e->op == Op::And ? " AND " : " OR ");
      EmitOperand(e->b, p, true, Ctx::Cond);
      return;
    }
    default: return;
  }
}

void Translator::EmitFunction(Expr* e) {
  const FunctionSpec* f = FindFunction(e->text);  // checked while typing
  Expr* a0 = e->list;
  switch (f->special) {
    case FnSpecial::IIf:
      Out("iif(");
      EmitExpr(a0, Ctx::Cond);
      Out(", ");
      EmitExpr(a0->next, Ctx::Value);
      Out(", ");
      EmitExpr(a0->next->next, Ctx::Value);
      Out(')');
      return;
    case FnSpecial::Choose: {
      Out("CASE ");
      EmitExpr(a0, Ctx::Value);
      // Choices count from 1, and an index without a matching WHEN gives Null because there is no
      // ELSE. Choose(2, 'a', 'b') becomes CASE 2 WHEN 1 THEN 'a' WHEN 2 THEN 'b' END.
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
      Out("CASE");
      // Arguments come in pairs of condition and value, so the list must have an even length. The
      // first true condition wins; if none is true the result is Null.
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
      // The collation decides which text is the largest or smallest, so the argument is written as
      // a key.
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

}  // namespace jetsql::detail

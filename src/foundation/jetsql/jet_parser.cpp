/*
 * Turns the text of one SQL statement into a tree of nodes allocated in the caller's arena. The
 * parser is a recursive descent: one cursor moves forward through the tokens, a few tokens of
 * lookahead settle the unclear cases, and each precedence level of an expression is a method that
 * calls the next tighter one. Sub-selects lead from expressions and table lists back into the
 * select methods, so all of them share one nesting budget and one parameter counter. The first
 * error throws a Failure with a message and a text position, so a caller gets a complete tree or
 * none.
 */
#include "foundation/jetsql/jet_parser.h"

#include <string>

namespace jetsql::detail {
namespace {

// Reads a single statement and is then discarded: the cursor, the parameter count and the refusal
// flag are not reset. Methods expect the cursor on their first token and leave it on the first
// token they did not use.
class Parser {
 public:
  Parser(TokenStream& t, Arena& a) : t_(t), a_(a), cur_(&t[0]) {}

  // The first token is copied because its position is needed after the cursor has moved on. The
  // Select branch consumes nothing itself, as SelectCore expects the word; the other statement
  // methods skip their own keyword.
  Stmt* Statement() {
    Stmt* s = nullptr;
    const Token first = Cur();
    // A token that is not a plain identifier counts as Kw::None and ends in the default branch, so
    // a bracketed [Select] does not start a statement.
    switch (first.kind == Tok::Ident ? first.kw : Kw::None) {
      case Kw::Select: s = New<Stmt>(); s->kind = StmtKind::Select; s->select = SelectStmt(); break;
      case Kw::Insert: s = Insert(); break;
      case Kw::Update: s = Update(); break;
      case Kw::Delete: s = Delete(); break;
      // A value bound later cannot define a table nor name the columns of a crosstab.
      case Kw::Create: paramsRefused_ = true; s = Create(); break;
      case Kw::Alter: paramsRefused_ = true; s = Alter(); break;
      case Kw::Drop: s = Drop(); break;
      case Kw::Transform: paramsRefused_ = true; s = Transform(); break;
      case Kw::Parameters: Fail("不支持参数声明", first.pos);
      default: Fail("不是一条 SQL 语句", first.pos);
    }
    s->pos = first.pos;
    // Read after the whole statement is parsed, so the count includes parameters inside
    // sub-selects.
    s->parameters = params_;
    if (AcceptKw(Kw::With)) {  // With OwnerAccess Option: has no meaning here
      ExpectKw(Kw::OwnerAccess);
      ExpectKw(Kw::Option);
    }
    Accept(Tok::Semi);
    // One closing semicolon is allowed; anything after it, even a second semicolon, is refused.
    if (Cur().kind != Tok::End) Fail("一次只能执行一条语句", Cur().pos);
    return s;
  }

 private:
  template <class T>
  T* New() { return a_.New<T>(); }
  const Token& Cur() const { return *cur_; }
  const Token& Peek(std::size_t k = 1) const { return t_[i_ + k]; }
  // i_ and cur_ must change together, as Peek counts from i_ while Cur reads cur_.
  void Advance(std::size_t n = 1) {
    i_ += n;
    cur_ = &t_[i_];
  }
  bool Is(Tok k) const { return Cur().kind == k; }
  // Tests the token kind as well as the keyword, so a bracketed name is not mistaken for a
  // keyword.
  bool IsKw(Kw k) const { return Cur().kind == Tok::Ident && Cur().kw == k; }
  bool Accept(Tok k) {
    if (!Is(k)) return false;
    Advance();
    return true;
  }
  bool AcceptKw(Kw k) {
    if (!IsKw(k)) return false;
    Advance();
    return true;
  }
  [[noreturn]] void Fail(const std::string& msg, std::uint32_t pos) { throw Failure{msg, pos}; }
  // Quotes at most the first 20 characters of the token, so a long literal does not swamp the
  // message. At the end of the text there is nothing to quote, hence the separate message.
  [[noreturn]] void Unexpected() {
    const Token& c = Cur();
    if (c.kind == Tok::End) Fail("语句不完整", c.pos);
    Fail("语法错误，出错处：“" + std::string(c.text.substr(0, 20)) + "”", c.pos);
  }
  void Expect(Tok k) {
    if (!Accept(k)) Unexpected();
  }
  void ExpectKw(Kw k) {
    if (!AcceptKw(k)) Unexpected();
  }

  // A name: bare (not a keyword that ends a clause) or [bracketed].
  bool IsNameToken() const {
    if (Is(Tok::Bracketed)) return true;
    return Is(Tok::Ident) && !IsReserved(Cur().kw);
  }
  // The words listed here may also serve as bare names, since the grammar tells them apart by
  // their place; Kw::None is an ordinary identifier. A keyword added later is reserved through the
  // default branch until it is listed here.
  static bool IsReserved(Kw k) {
    switch (k) {
      case Kw::None: case Kw::Column: case Kw::Key: case Kw::Index: case Kw::Table:
      case Kw::Option: case Kw::Add: case Kw::Percent: case Kw::Default: case Kw::Ignore:
      case Kw::Disallow: case Kw::OwnerAccess: case Kw::Foreign: case Kw::References:
      case Kw::Primary: case Kw::Constraint: case Kw::Unique: case Kw::Alter:
        return false;
      default:
        return true;
    }
  }
  Name ExpectName() {
    if (!IsNameToken()) Unexpected();
    Name n;
    n.text = Cur().text;
    n.pos = Cur().pos;
    Advance();
    return n;
  }
  // Reads a parenthesized list of at least one name; "()" fails in ExpectName. tail points at the
  // link to fill next, so names are appended in text order without a special case for the first.
  Name* NameList(bool allowOrder) {
    Expect(Tok::LParen);
    Name* head = nullptr;
    Name** tail = &head;
    do {
      Name* n = New<Name>();
      *n = ExpectName();
      // Without allowOrder a following Asc or Desc is left unread and the closing parenthesis
      // check reports it.
      if (allowOrder) {
        if (AcceptKw(Kw::Desc)) n->desc = true;
        else AcceptKw(Kw::Asc);
      }
      *tail = n;
      tail = &n->next;
    } while (Accept(Tok::Comma));
    Expect(Tok::RParen);
    return head;
  }
  // Only In followed by a string literal names an external database; any other In is left for the
  // caller.
  void RefuseExternal() {
    if (IsKw(Kw::In) && (Peek().kind == Tok::Str || Peek().kind == Tok::DqStr))
      Fail("不支持外部数据库", Cur().pos);
  }

  // ---- Select ----
  Select* SelectStmt() {
    // The selects of a Union form a list through unionNext. The unionAll flag sits on the left one
    // of each pair: in "A Union All B Union C" it is true on A and false on B.
    Select* first = SelectCore();
    Select* cur = first;
    while (IsKw(Kw::Union)) {
      Advance();
      cur->unionAll = AcceptKw(Kw::All);
      if (!IsKw(Kw::Select)) Unexpected();
      cur->unionNext = SelectCore();
      cur = cur->unionNext;
    }
    if (AcceptKw(Kw::Order)) {
      ExpectKw(Kw::By);
      // An Order By after the last select applies to the whole union, so its keys hang on the
      // first select, the one returned.
      OrderKey** tail = &first->order;
      do {
        OrderKey* k = New<OrderKey>();
        k->e = Expression();
        if (AcceptKw(Kw::Desc)) k->desc = true;
        else AcceptKw(Kw::Asc);
        *tail = k;
        tail = &k->next;
      } while (Accept(Tok::Comma));
    }
    return first;
  }

  Select* SelectCore() {
    Depth d(*this);
    Select* s = New<Select>();
    s->pos = Cur().pos;
    ExpectKw(Kw::Select);
    while (true) {  // predicates, repeated words collapse
      if (AcceptKw(Kw::Distinct)) s->distinct = true;
      else if (AcceptKw(Kw::DistinctRow)) s->distinctRow = true;
      else if (AcceptKw(Kw::All)) {}
      else break;
    }
    // The count must be a literal number, so a parameter is refused here. Its text and position
    // are kept unconverted.
    if (IsKw(Kw::Top)) {
      Advance();
      if (!Is(Tok::Num)) Unexpected();
      s->hasTop = true;
      s->top = Cur().text;
      s->topPos = Cur().pos;
      Advance();
      // Percent may also be a bare name, but directly after the count it is taken as the modifier;
      // a column of that name needs brackets there.
      s->topPercent = AcceptKw(Kw::Percent);
    }
    Item** tail = &s->items;
    do {
      Item* it = New<Item>();
      it->e = SelectItemExpr();
      // An alias in the select list needs the word As, unlike a table alias.
      if (AcceptKw(Kw::As)) it->alias = ExpectName().text;
      *tail = it;
      tail = &it->next;
      ++s->itemCount;
    } while (Accept(Tok::Comma));
    if (AcceptKw(Kw::Into)) {
      s->into = ExpectName();
      RefuseExternal();
    }
    if (AcceptKw(Kw::From)) s->from = FromList();
    if (AcceptKw(Kw::Where)) s->where = Expression();
    if (AcceptKw(Kw::Group)) {
      ExpectKw(Kw::By);
      s->groupBy = ExprList();
    }
    if (AcceptKw(Kw::Having)) s->having = Expression();
    return s;
  }

  // Handles * and t.* before the general expression rules, which have no meaning for a star in
  // operand position. Two tokens of lookahead keep "a * b" apart from "a.*".
  Expr* SelectItemExpr() {
    if (Is(Tok::Star)) {
      Expr* e = New<Expr>();
      e->kind = EK::Star;
      e->pos = Cur().pos;
      Advance();
      return e;
    }
    if ((Is(Tok::Ident) || Is(Tok::Bracketed)) && (Peek().kind == Tok::Dot || Peek().kind == Tok::Bang) &&
        Peek(2).kind == Tok::Star) {
      Expr* e = New<Expr>();
      e->kind = EK::Star;
      e->pos = Cur().pos;
      e->qual = Cur().text;
      Advance(3);
      return e;
    }
    return Expression();
  }

  // Links the expressions through their own next field, so a node can be in one list only. At
  // least one expression is required; callers that allow an empty list test for it first.
  Expr* ExprList() {
    Expr* head = nullptr;
    Expr** tail = &head;
    do {
      Expr* e = Expression();
      *tail = e;
      tail = &e->next;
    } while (Accept(Tok::Comma));
    return head;
  }

  // A comma binds looser than a join: "a, b Inner Join c On x" gives two entries, a and the join
  // of b with c.
  TableRef* FromList() {
    TableRef* head = JoinChain();
    TableRef* cur = head;
    while (Accept(Tok::Comma)) {
      cur->next = JoinChain();
      cur = cur->next;
    }
    return head;
  }

  // Returns None without moving the cursor unless a complete join phrase follows. A bare Join
  // means Inner Join, and Outer is optional after Left or Right.
  JoinType JoinKeyword() {
    if (IsKw(Kw::Inner) && Peek().kw == Kw::Join) { Advance(2); return JoinType::Inner; }
    if (IsKw(Kw::Join)) { Advance(); return JoinType::Inner; }
    if (IsKw(Kw::Left) || IsKw(Kw::Right)) {
      if (Peek().kw != Kw::Join && !(Peek().kw == Kw::Outer && Peek(2).kw == Kw::Join)) return JoinType::None;
      JoinType j = IsKw(Kw::Left) ? JoinType::Left : JoinType::Right;
      Advance();
      AcceptKw(Kw::Outer);
      ExpectKw(Kw::Join);
      return j;
    }
    return JoinType::None;
  }

  // Joins group to the left: "a Join b On x Join c On y" becomes (a Join b) Join c. The right side
  // is a single primary, so grouping to the right needs parentheses.
  TableRef* JoinChain() {
    TableRef* left = TablePrimary();
    while (true) {
      std::uint32_t pos = Cur().pos;
      JoinType j = JoinKeyword();
      if (j == JoinType::None) return left;
      TableRef* r = TablePrimary();
      ExpectKw(Kw::On);
      TableRef* jn = New<TableRef>();
      jn->kind = TableRef::Join;
      jn->pos = pos;
      jn->join = j;
      jn->left = left;
      jn->right = r;
      jn->on = Expression();
      left = jn;
    }
  }

  // Reads a table name, a sub-select or a parenthesized join. The last returns early, so it takes
  // no alias; the parens flag is set on the inner node itself, which for "(t)" is the plain table
  // t.
  TableRef* TablePrimary() {
    Depth d(*this);
    TableRef* t = nullptr;
    if (Is(Tok::LParen)) {
      Advance();
      if (IsKw(Kw::Select)) {
        t = New<TableRef>();
        t->kind = TableRef::Derived;
        t->pos = Cur().pos;
        t->sub = SelectStmt();
        Expect(Tok::RParen);
      } else {
        t = JoinChain();
        Expect(Tok::RParen);
        t->parens = true;
        return t;
      }
    } else {
      t = New<TableRef>();
      Name n = ExpectName();
      t->name = n.text;
      t->pos = n.pos;
      // A table of the engine's own named by its database ("main.x") or a table-valued
      // function ("pragma_table_info('x')"): none is a table of the program.
      if (Is(Tok::Dot) && (Peek().kind == Tok::Ident || Peek().kind == Tok::Bracketed))
        Fail("数据表“" + std::string(n.text) + "." + std::string(Peek().text) + "”不对 SQL 开放", n.pos);
      if (Is(Tok::LParen)) Fail("数据表“" + std::string(n.text) + "”不对 SQL 开放", n.pos);
      RefuseExternal();
    }
    // As is optional here. Words such as Where, Inner or Set are reserved, so IsNameToken does not
    // take them for an alias.
    if (AcceptKw(Kw::As)) t->alias = ExpectName().text;
    else if (IsNameToken()) t->alias = ExpectName().text;
    return t;
  }

  // ---- expressions ----
  // Nesting is bounded so that no text can exhaust the stack of the passes that recurse.
  // A nesting level (parentheses, sub-selects) counts kLevel, each operator of a chain one.
  class Depth {
   public:
    // Charges the weight on entry and the destructor gives it back on every return path. If the
    // charge itself fails, the exception ends the parse, so the count left behind does not matter.
    explicit Depth(Parser& p, int weight = kLevel) : p_(p), weight_(weight) { p_.Deeper(weight_); }
    ~Depth() { p_.depth_ -= weight_; }
    // Adds to weight_ too, so that the destructor releases the operators of the chain as well.
    void Chain() {  // one more operator in a left-deep chain
      p_.Deeper(1);
      ++weight_;
    }

   private:
    Parser& p_;
    int weight_;
  };
  // At 5 a level, 200 nested levels alone fill the budget of 1000. A total of exactly 1000 still
  // passes.
  static constexpr int kLevel = 5;
  static constexpr int kMaxDepth = 1000;
  void Deeper(int w) {
    depth_ += w;
    if (depth_ > kMaxDepth) Fail("语句嵌套层次太多", Cur().pos);
  }

  Expr* Expression() {
    // Each nested expression passes through here, so parentheses, function arguments and list
    // items are all charged a level.
    Depth d(*this);
    // A lone literal (the bulk of Values lists) needs no trip down the precedence levels.
    if ((Is(Tok::Str) || Is(Tok::Num)) && (Peek().kind == Tok::Comma || Peek().kind == Tok::RParen))
      return Leaf(Is(Tok::Str) ? EK::String : EK::Number);
    Expr* e = OrExpr();
    // OrExpr stops in front of these operators, so testing here gives a message that names the
    // operator instead of a general syntax error.
    if (IsKw(Kw::Xor) || IsKw(Kw::Eqv) || IsKw(Kw::Imp))
      Fail("不支持运算符“" + std::string(Cur().text) + "”", Cur().pos);
    return e;
  }
  // Unary nodes and the In and Is Null forms pass null for b; callers fill in c, list or sub
  // afterwards where the kind needs them.
  Expr* Bin(EK kind, Op op, Expr* a, Expr* b, std::uint32_t pos) {
    Expr* e = New<Expr>();
    e->kind = kind;
    e->op = op;
    e->a = a;
    e->b = b;
    e->pos = pos;
    return e;
  }
  // The pattern of the binary levels: the chain starts at weight 0, so a level without an operator
  // costs nothing, and each operator wraps the tree built so far as its left operand. "a Or b Or
  // c" becomes (a Or b) Or c.
  Expr* OrExpr() {
    Depth chain(*this, 0);
    Expr* e = AndExpr();
    while (IsKw(Kw::Or)) {
      chain.Chain();
      std::uint32_t p = Cur().pos;
      Advance();
      e = Bin(EK::Binary, Op::Or, e, AndExpr(), p);
    }
    return e;
  }
  Expr* AndExpr() {
    Depth chain(*this, 0);
    Expr* e = NotExpr();
    while (IsKw(Kw::And)) {
      chain.Chain();
      std::uint32_t p = Cur().pos;
      Advance();
      e = Bin(EK::Binary, Op::And, e, NotExpr(), p);
    }
    return e;
  }
  // Not binds looser than comparison, so "Not a = b" negates the whole comparison. It recurses for
  // "Not Not x", and each Not is charged a full level.
  Expr* NotExpr() {
    if (IsKw(Kw::Not)) {
      Depth d(*this);
      std::uint32_t p = Cur().pos;
      Advance();
      Expr* e = Bin(EK::Unary, Op::Not, NotExpr(), nullptr, p);
      return e;
    }
    return CompareExpr();
  }
  static Op CompareOp(Tok k) {
    switch (k) {
      case Tok::Eq: return Op::Eq;
      case Tok::Ne: return Op::Ne;
      case Tok::Lt: return Op::Lt;
      case Tok::Gt: return Op::Gt;
      case Tok::Le: return Op::Le;
      case Tok::Ge: return Op::Ge;
      default: return Op::None;
    }
  }
  // Applies comparisons and the Like, Between, In and Is Null forms from left to right, so "a = b
  // = c" is (a = b) = c. The chain is charged once per pass, including the last pass that finds no
  // operator.
  Expr* CompareExpr() {
    Depth chain(*this, 0);
    Expr* e = CatExpr();
    while (true) {
      chain.Chain();
      std::uint32_t p = Cur().pos;
      Op op = CompareOp(Cur().kind);
      if (op != Op::None) {
        Advance();
        if ((IsKw(Kw::Any) || IsKw(Kw::Some) || IsKw(Kw::All)) && Peek().kind == Tok::LParen)
          Fail("不支持 Any、Some 和 All", Cur().pos);
        e = Bin(EK::Compare, op, e, CatExpr(), p);
        // Skips the assignment to negated below, which belongs only to the forms that can take
        // Not.
        continue;
      }
      bool neg = false;
      // Not is consumed only when Like, In or Between follows, so any other Not stays unread. The
      // kind test keeps a bracketed name from matching.
      if (IsKw(Kw::Not) && (Peek().kw == Kw::Like || Peek().kw == Kw::In || Peek().kw == Kw::Between) &&
          Peek().kind == Tok::Ident) {
        neg = true;
        Advance();
      }
      if (AcceptKw(Kw::Like)) {
        e = Bin(EK::Like, Op::None, e, CatExpr(), p);
      } else if (AcceptKw(Kw::Between)) {
        // Both bounds stop below And, so the first And belongs to Between: "x Between 1 And 2 And
        // y = 3" is (x Between 1 And 2) And (y = 3). The lower bound goes to b, the upper to c.
        Expr* lo = CatExpr();
        ExpectKw(Kw::And);
        e = Bin(EK::Between, Op::None, e, lo, p);
        e->c = CatExpr();
      } else if (AcceptKw(Kw::In)) {
        Expect(Tok::LParen);
        if (IsKw(Kw::Select)) {
          Expr* x = Bin(EK::InSelect, Op::None, e, nullptr, p);
          x->sub = SelectStmt();
          e = x;
        } else {
          Expr* x = Bin(EK::InList, Op::None, e, nullptr, p);
          x->list = ExprList();
          e = x;
        }
        Expect(Tok::RParen);
      } else if (!neg && IsKw(Kw::Is)) {
        Advance();
        // The Not of "Is Not Null" comes after Is; it reuses neg so that the shared assignment at
        // the end of the loop records it.
        neg = AcceptKw(Kw::Not);
        ExpectKw(Kw::Null);
        e = Bin(EK::IsNull, Op::None, e, nullptr, p);
      } else {
        if (neg) Unexpected();
        return e;
      }
      e->negated = neg;
    }
  }
  // & binds looser than + and -, so "a & 1 + 2" joins a with 3. Comparisons take their operands at
  // this level.
  Expr* CatExpr() {
    Depth chain(*this, 0);
    Expr* e = AddExpr();
    while (Is(Tok::Amp)) {
      chain.Chain();
      std::uint32_t p = Cur().pos;
      Advance();
      e = Bin(EK::Binary, Op::Cat, e, AddExpr(), p);
    }
    return e;
  }
  Expr* AddExpr() {
    Depth chain(*this, 0);
    Expr* e = ModExpr();
    while (Is(Tok::Plus) || Is(Tok::Minus)) {
      chain.Chain();
      std::uint32_t p = Cur().pos;
      Op op = Is(Tok::Plus) ? Op::Add : Op::Sub;
      Advance();
      e = Bin(EK::Binary, op, e, ModExpr(), p);
    }
    return e;
  }
  Expr* ModExpr() {
    Depth chain(*this, 0);
    Expr* e = IDivExpr();
    while (IsKw(Kw::Mod)) {
      chain.Chain();
      std::uint32_t p = Cur().pos;
      Advance();
      e = Bin(EK::Binary, Op::Mod, e, IDivExpr(), p);
    }
    return e;
  }
  Expr* IDivExpr() {
    Depth chain(*this, 0);
    Expr* e = MulExpr();
    while (Is(Tok::Backslash)) {
      chain.Chain();
      std::uint32_t p = Cur().pos;
      Advance();
      e = Bin(EK::Binary, Op::IDiv, e, MulExpr(), p);
    }
    return e;
  }
  Expr* MulExpr() {
    Depth chain(*this, 0);
    Expr* e = UnaryExpr();
    while (Is(Tok::Star) || Is(Tok::Slash)) {
      chain.Chain();
      std::uint32_t p = Cur().pos;
      Op op = Is(Tok::Star) ? Op::Mul : Op::Div;
      Advance();
      e = Bin(EK::Binary, op, e, UnaryExpr(), p);
    }
    return e;
  }
  // A sign binds looser than ^, so "-2 ^ 2" is -(2 ^ 2), which is -4.
  Expr* UnaryExpr() {
    if (Is(Tok::Minus) || Is(Tok::Plus)) {
      Depth d(*this);
      std::uint32_t p = Cur().pos;
      Op op = Is(Tok::Minus) ? Op::Neg : Op::Plus;
      Advance();
      return Bin(EK::Unary, op, UnaryExpr(), nullptr, p);
    }
    return PowExpr();
  }
  // Allows a sign right after ^, as in "2 ^ -1". It covers just the next primary: "2 ^ -1 ^ 2" is
  // (2 ^ -1) ^ 2, which is 0.25.
  Expr* PowOperand() {
    if (Is(Tok::Minus) || Is(Tok::Plus)) {
      Depth d(*this);
      std::uint32_t p = Cur().pos;
      Op op = Is(Tok::Minus) ? Op::Neg : Op::Plus;
      Advance();
      return Bin(EK::Unary, op, PowOperand(), nullptr, p);
    }
    return Primary();
  }
  // Powers group to the left: "2 ^ 3 ^ 2" is 8 ^ 2 = 64, not 2 ^ 9.
  Expr* PowExpr() {
    Depth chain(*this, 0);
    Expr* e = Primary();
    while (Is(Tok::Caret)) {
      chain.Chain();
      std::uint32_t p = Cur().pos;
      Advance();
      e = Bin(EK::Binary, Op::Pow, e, PowOperand(), p);
    }
    return e;
  }

  Expr* Leaf(EK kind) {
    Expr* e = New<Expr>();
    e->kind = kind;
    e->pos = Cur().pos;
    e->text = Cur().text;
    e->value = Cur().value;
    Advance();
    return e;
  }

  // The order of the tests decides what a word means: literal words and Exists first, then any
  // name followed by "(" as a call, then reserved words as errors, and what remains as a column.
  Expr* Primary() {
    const Token& t = Cur();
    switch (t.kind) {
      case Tok::Num: return Leaf(EK::Number);
      case Tok::Hex: return Leaf(EK::Hex);
      case Tok::Str: return Leaf(EK::String);
      case Tok::DqStr: return Leaf(EK::DqString);
      case Tok::Date: return Leaf(EK::Date);
      case Tok::Param: {
        if (paramsRefused_) Fail("这种语句中不能有参数", t.pos);
        Expr* e = Leaf(EK::Param);
        // Parameters are numbered from 1 in text order across all sub-selects, replacing the value
        // copied from the token.
        e->value = ++params_;
        return e;
      }
      case Tok::LParen: {
        std::uint32_t p = t.pos;
        Advance();
        Expr* e = New<Expr>();
        e->pos = p;
        if (IsKw(Kw::Select)) {
          e->kind = EK::Subquery;
          e->sub = SelectStmt();
        } else {
          // Parentheses stay in the tree as a node of their own instead of being dropped.
          e->kind = EK::Paren;
          e->a = Expression();
        }
        Expect(Tok::RParen);
        return e;
      }
      // A bracketed name goes straight to a column, so it is neither a literal word nor a function
      // name.
      case Tok::Bracketed: return ColumnRef();
      case Tok::Ident: break;
      default: Unexpected();
    }
    switch (t.kw) {
      case Kw::Null: return Leaf(EK::Null);
      case Kw::True: case Kw::Yes: case Kw::On: {
        Expr* e = Leaf(EK::BoolLit);
        e->truth = true;
        return e;
      }
      case Kw::False: case Kw::No: case Kw::Off: return Leaf(EK::BoolLit);
      case Kw::Exists: {
        Expr* e = Leaf(EK::Exists);
        Expect(Tok::LParen);
        if (!IsKw(Kw::Select)) Unexpected();
        e->sub = SelectStmt();
        Expect(Tok::RParen);
        return e;
      }
      default: break;
    }
    // Tested before the reserved words, so a keyword such as Left can still be called as a
    // function.
    if (Peek().kind == Tok::LParen) return Call();
    if (IsReserved(t.kw)) Unexpected();
    return ColumnRef();
  }

  Expr* ColumnRef() {
    Expr* e = New<Expr>();
    e->kind = EK::Column;
    e->pos = Cur().pos;
    e->text = Cur().text;
    Advance();
    // One qualifier at most, after a dot or an exclamation mark. The first name is stored as the
    // column and moves to qual when a second follows. That second name is not checked for reserved
    // words, so t.Order works without brackets.
    if ((Is(Tok::Dot) || Is(Tok::Bang)) && (Peek().kind == Tok::Ident || Peek().kind == Tok::Bracketed)) {
      Advance();
      e->qual = e->text;
      e->text = Cur().text;
      Advance();
    }
    return e;
  }

  Expr* Call() {
    Expr* e = New<Expr>();
    e->kind = EK::Func;
    e->pos = Cur().pos;
    e->text = Cur().text;
    Advance(2);  // name and "("
    // A call without arguments leaves the list null; "f(*)" gets a list with a single Star node.
    if (Accept(Tok::RParen)) return e;
    if (Is(Tok::Star)) {
      Expr* s = New<Expr>();
      s->kind = EK::Star;
      s->pos = Cur().pos;
      Advance();
      e->list = s;
    } else {
      e->distinct = AcceptKw(Kw::Distinct);
      e->list = ExprList();
    }
    Expect(Tok::RParen);
    return e;
  }

  // ---- data changes ----
  Stmt* Insert() {
    Stmt* s = New<Stmt>();
    s->kind = StmtKind::Insert;
    Advance();
    ExpectKw(Kw::Into);
    s->table = ExpectName();
    RefuseExternal();
    // The column list is optional; without it columns stays unset.
    if (Is(Tok::LParen)) s->columns = NameList(false);
    // Takes one parenthesized row. A comma after it is left over and makes Statement fail.
    if (AcceptKw(Kw::Values)) {
      Expect(Tok::LParen);
      s->values = ExprList();
      Expect(Tok::RParen);
    } else if (IsKw(Kw::Select)) {
      s->select = SelectStmt();
    } else {
      Unexpected();
    }
    return s;
  }

  Stmt* Update() {
    Stmt* s = New<Stmt>();
    s->kind = StmtKind::Update;
    Advance();
    // The target may be a join but not a comma list, since JoinChain stops at a comma and Set is
    // then required.
    s->from = JoinChain();
    ExpectKw(Kw::Set);
    Assign** tail = &s->sets;
    do {
      Assign* as = New<Assign>();
      Name n = ExpectName();
      as->pos = n.pos;
      as->column = n.text;
      if ((Is(Tok::Dot) || Is(Tok::Bang))) {
        Advance();
        as->qual = as->column;
        as->column = ExpectName().text;
      }
      // Only the first "=" is the assignment. In "a = b = 1" the value given to a is the
      // comparison b = 1.
      Expect(Tok::Eq);
      as->value = Expression();
      *tail = as;
      tail = &as->next;
    } while (Accept(Tok::Comma));
    if (AcceptKw(Kw::Where)) s->where = Expression();
    return s;
  }

  Stmt* Delete() {
    Stmt* s = New<Stmt>();
    s->kind = StmtKind::Delete;
    Advance();
    // "Delete *" and plain "Delete From" name no table, so deleteQual stays unset.
    if (Accept(Tok::Star)) {
    } else if (!IsKw(Kw::From)) {
      // Delete t.* [, u.*] From ...: the first names the table rows are deleted from.
      bool first = true;
      do {
        Name n = ExpectName();
        if (first) s->deleteQual = n.text;
        first = false;
        // The ".*" is optional: "Delete t From ..." is accepted too.
        if (Accept(Tok::Dot) || Accept(Tok::Bang)) Expect(Tok::Star);
      } while (Accept(Tok::Comma));
    }
    ExpectKw(Kw::From);
    s->from = FromList();
    if (AcceptKw(Kw::Where)) s->where = Expression();
    return s;
  }

  Stmt* Transform() {
    Stmt* s = New<Stmt>();
    s->kind = StmtKind::Transform;
    Advance();
    s->transformAgg = Expression();
    if (!IsKw(Kw::Select)) Unexpected();
    // SelectStmt stops at Pivot, which none of its clauses can use, so the crosstab's select may
    // have its own Group By and Order By.
    s->select = SelectStmt();
    ExpectKw(Kw::Pivot);
    s->pivot = CatExpr();  // not a comparison: "In (...)" lists the pivot values
    if (AcceptKw(Kw::In)) {
      Expect(Tok::LParen);
      s->pivotIn = ExprList();
      Expect(Tok::RParen);
    }
    return s;
  }

  // ---- data definition ----
  Stmt* Create() {
    Stmt* s = New<Stmt>();
    Advance();
    if (AcceptKw(Kw::Table)) {
      s->kind = StmtKind::CreateTable;
      s->table = ExpectName();
      Expect(Tok::LParen);
      // Columns and table constraints may be mixed in the text; two tails keep each kind in its
      // own list in text order.
      ColumnDef** ctail = &s->columnDefs;
      TableConstraint** ttail = &s->constraints;
      do {
        // Primary, Unique and Foreign are also valid column names, so the next token decides:
        // "Primary Key" starts a constraint, "Primary Integer" a column. Constraint is not looked
        // at further and needs brackets as a column name.
        if (IsKw(Kw::Constraint) || (IsKw(Kw::Primary) && Peek().kw == Kw::Key) ||
            (IsKw(Kw::Unique) && Peek().kind == Tok::LParen) || (IsKw(Kw::Foreign) && Peek().kw == Kw::Key)) {
          TableConstraint* c = TableConstraintDef();
          *ttail = c;
          ttail = &c->next;
        } else {
          ColumnDef* c = ColumnDefinition();
          *ctail = c;
          ctail = &c->next;
        }
      } while (Accept(Tok::Comma));
      Expect(Tok::RParen);
      return s;
    }
    s->unique = AcceptKw(Kw::Unique);
    ExpectKw(Kw::Index);
    s->kind = StmtKind::CreateIndex;
    s->index = ExpectName();
    ExpectKw(Kw::On);
    s->table = ExpectName();
    s->columns = NameList(true);
    // One option at most; without With, indexWith keeps its initial value.
    if (AcceptKw(Kw::With)) {
      if (AcceptKw(Kw::Primary)) s->indexWith = Kw::Primary;
      else if (AcceptKw(Kw::Disallow)) { ExpectKw(Kw::Null); s->indexWith = Kw::Disallow; }
      else if (AcceptKw(Kw::Ignore)) { ExpectKw(Kw::Null); s->indexWith = Kw::Ignore; }
      else Unexpected();
    }
    return s;
  }

  TableConstraint* TableConstraintDef() {
    TableConstraint* c = New<TableConstraint>();
    if (AcceptKw(Kw::Constraint)) c->name = ExpectName().text;
    if (AcceptKw(Kw::Primary)) {
      ExpectKw(Kw::Key);
      c->kind = TableConstraint::PrimaryKey;
      c->columns = NameList(false);
    } else if (AcceptKw(Kw::Unique)) {
      c->kind = TableConstraint::Unique;
      c->columns = NameList(false);
    } else if (AcceptKw(Kw::Foreign)) {
      ExpectKw(Kw::Key);
      c->kind = TableConstraint::ForeignKey;
      c->columns = NameList(false);
      ExpectKw(Kw::References);
      c->refTable = ExpectName().text;
      // The referenced columns may be left out, and refColumns then stays unset.
      if (Is(Tok::LParen)) c->refColumns = NameList(false);
    } else {
      Unexpected();
    }
    return c;
  }

  ColumnDef* ColumnDefinition() {
    ColumnDef* c = New<ColumnDef>();
    c->name = ExpectName();
    if (!Is(Tok::Ident)) Unexpected();
    // Any identifier is accepted as the type and kept as text with its position; it is not checked
    // against a list of types here.
    c->typeName = Cur().text;
    c->typePos = Cur().pos;
    Advance();
    if (Accept(Tok::LParen)) {
      if (!Is(Tok::Num)) Unexpected();
      c->size = Cur().text;
      Advance();
      if (Accept(Tok::Comma)) {  // COUNTER(seed, increment), DECIMAL(p, s): extra part ignored
        if (!Is(Tok::Num)) Unexpected();
        Advance();
      }
      Expect(Tok::RParen);
    }
    // Attributes may come in any order and may repeat; the first token that fits none ends the
    // column, normally a comma or the closing parenthesis. A plain Null is accepted and records
    // nothing.
    while (true) {
      if (IsKw(Kw::Not) && Peek().kw == Kw::Null) {
        Advance(2);
        c->notNull = true;
      } else if (AcceptKw(Kw::Null)) {
      } else if (AcceptKw(Kw::Primary)) {
        ExpectKw(Kw::Key);
        c->primaryKey = true;
      } else if (AcceptKw(Kw::Unique)) {
        c->unique = true;
      } else if (AcceptKw(Kw::Constraint)) {
        c->constraintName = ExpectName().text;
      } else if (AcceptKw(Kw::References)) {
        c->refTable = ExpectName().text;
        if (Is(Tok::LParen)) c->refColumns = NameList(false);
      } else if (AcceptKw(Kw::Default)) {
        // Takes a signed value, a power or a parenthesized expression. Looser operators need
        // parentheses: "Default 1 + 2" stops after the 1 and fails at the plus sign.
        c->defaultValue = UnaryExpr();
      } else {
        return c;
      }
    }
  }

  Stmt* Alter() {
    Stmt* s = New<Stmt>();
    Advance();
    ExpectKw(Kw::Table);
    s->table = ExpectName();
    if (AcceptKw(Kw::Add)) {
      // Must come before the column is read, because these words would pass as column names and
      // the error would be a misleading one.
      if (IsKw(Kw::Constraint) || IsKw(Kw::Primary) || IsKw(Kw::Foreign) ||
          (IsKw(Kw::Unique) && Peek().kind == Tok::LParen))
        Fail("不支持增加约束", Cur().pos);
      // The word Column is optional, so a column that is itself called Column has to be bracketed.
      AcceptKw(Kw::Column);
      s->kind = StmtKind::AlterAdd;
      s->columnDefs = ColumnDefinition();
      return s;
    }
    if (AcceptKw(Kw::Drop)) {
      if (IsKw(Kw::Constraint)) Fail("不支持删除约束", Cur().pos);
      AcceptKw(Kw::Column);
      s->kind = StmtKind::AlterDrop;
      s->index = ExpectName();  // the column
      return s;
    }
    if (IsKw(Kw::Alter)) Fail("不支持修改字段", Cur().pos);
    Unexpected();
  }

  Stmt* Drop() {
    Stmt* s = New<Stmt>();
    Advance();
    if (AcceptKw(Kw::Table)) {
      s->kind = StmtKind::DropTable;
      s->table = ExpectName();
      return s;
    }
    ExpectKw(Kw::Index);
    s->kind = StmtKind::DropIndex;
    s->index = ExpectName();
    // The table is required even though the index is already named.
    ExpectKw(Kw::On);
    s->table = ExpectName();
    return s;
  }

  TokenStream& t_;
  Arena& a_;
  std::size_t i_ = 0;
  const Token* cur_;  // token i_, read once per step
  int depth_ = 0;
  int params_ = 0;
  // Set before the statement's body is read, so Primary refuses a parameter at any depth.
  bool paramsRefused_ = false;
};

}  // namespace

// The token stream and the parser end with this call, while the nodes belong to the arena and must
// not be used after it is gone. Bad text throws Failure; the result is not null.
Stmt* ParseStatement(std::string_view text, Arena& arena) {
  TokenStream tokens(text);
  Parser p(tokens, arena);
  return p.Statement();
}

}  // namespace jetsql::detail

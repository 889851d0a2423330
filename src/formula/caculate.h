#pragma once
// The formula evaluator. Every formula of the system - report fetch and audit formulas,
// column formulas of table documents, formula variables, the data relation check and
// the calculator - is a short expression that this class turns into a result.
//
// Every value is a text together with a type code; a number is the text of the number
// in the plain number form (at most six decimals, no trailing zeros, zero as the empty
// text). Users exchange formulas between units, so results and error codes must be the
// same everywhere: numbers are read and printed in the C locale, texts compare and
// count by their GBK bytes.
//
// Derived evaluators add variables and functions through the virtual hooks
// (GetVariable, CallFunction, CopyContext, CopyError, Prepare, GetError) and must
// override CreateObject, because nested evaluations (function arguments, variables)
// run in fresh objects of the caller's own class.

#include <memory>
#include <string>
#include <string_view>

// Type codes of values, arguments and variables.
inline constexpr int kTypeNumber = 4;
inline constexpr int kTypeText = 5;
inline constexpr int kTypeAny = 100;  // result: the statement held nothing; variable: no type check

// Error codes of the evaluator. Derived evaluators and module functions use their own.
namespace calc_error {
inline constexpr int kBracket = -1;         // "括号出错！"
inline constexpr int kDivideByZero = -2;    // "除数为零！"
inline constexpr int kNumber = -3;          // "数字出错！" (a result out of the range of numbers)
inline constexpr int kIllegalName = -4;     // "函数名或变量名中有非法字符！"
inline constexpr int kNoCloseBracket = -5;  // "函数无右括号！"
inline constexpr int kVariable = -6;        // "变量名出错！"
inline constexpr int kFunction = -7;        // "函数名出错！"
inline constexpr int kSymbol = -8;          // "符号出错！"
inline constexpr int kOperator = -9;        // "运算符号出错！"
inline constexpr int kPower = -10;          // "幂运算出错！"
inline constexpr int kTooFewArgs = -11;     // "函数参数数目过少！"
inline constexpr int kTooManyArgs = -12;    // "函数参数数目过多！"
inline constexpr int kQuote = -13;          // "引号不配对！"
inline constexpr int kType = -14;           // "数据类型不匹配！"
inline constexpr int kDomain = -15;         // "数学函数的定义域出错！"
inline constexpr int kDayYear = -16;        // "取月末日函数据的年参数出错！"
inline constexpr int kDayMonth = -17;       // "取月末日函数据的月参数出错！"
inline constexpr int kTooDeep = -18;        // "公式嵌套层数过多！" (brackets, calls or variables)
inline constexpr int kTooComplex = -19;     // "公式运算量过大！" (runaway work or text size)
}  // namespace calc_error

class CCaculate {
 public:
  CCaculate();
  virtual ~CCaculate();
  CCaculate(const CCaculate&) = delete;
  CCaculate& operator=(const CCaculate&) = delete;

  // Evaluates one expression. On success result and type hold the value; on failure the
  // error code is set (GetError) and result is unspecified.
  bool Evaluate(std::string& result, int& type, std::string_view expression);
  // Evaluate; a result that is not a number fails with -14; value = the number (0 for
  // the empty text).
  bool EvaluateNumber(std::string_view expression, double& value);

  // Settings the caller makes before evaluating. With statement mode on, comments
  // ("//", "/* */"), a note in braces and a leading label "n:" are processed first; with
  // the label filter on, a statement whose label is not the wanted one is skipped
  // (success, empty result; the caller recognises the skip by LabelRead()).
  void SetStatementMode(bool on) { statementMode_ = on; }
  bool StatementMode() const { return statementMode_; }
  void SetLabelFilter(bool on, int wantedLabel = 0) {
    labelFilter_ = on;
    wantedLabel_ = wantedLabel;
  }
  bool LabelFilter() const { return labelFilter_; }
  int WantedLabel() const { return wantedLabel_; }
  int LabelRead() const { return labelRead_; }  // 0 = the statement had no label

  // Error of the last evaluation: code, message ("<last name>：" + the code's text) and
  // the GBK byte offset in the evaluated text where the failure was detected. True when
  // the code is negative; a function may fail with code 0, then the message is the last
  // name alone and the result false.
  virtual bool GetError(int& code, std::string& text, int& position);
  int ErrorCode() const { return errorCode_; }
  // Functions of derived evaluators and modules set their own codes here.
  void SetErrorCode(int code) { errorCode_ = code; }
  const std::string& LastName() const { return lastName_; }
  const std::string& GetNote() const { return note_; }
  // The text of one of the evaluator's own codes (empty for another code).
  static std::string ErrorText(int code);

  // --- Hooks for derived evaluators ---
  // A variable "#name" (name includes "#"); the base knows none: -6.
  virtual bool GetVariable(const std::string& name, std::string& value, int& type);
  // A function the evaluator does not answer itself; arguments unevaluated. Base: -7.
  virtual bool CallFunction(const std::string& name, const std::string& arguments,
                            std::string& value, int& type);
  // Copies what nested evaluations need into a fresh evaluator; the base copies nothing.
  virtual void CopyContext(CCaculate& to) const;
  // Takes over the error of a nested evaluator: its code, and its last name and note
  // when they are not empty.
  virtual void CopyError(const CCaculate& from);
  // Called once before a run of evaluations; base: true.
  virtual bool Prepare();
  // A fresh object of this object's own class. Every derived class overrides it.
  virtual std::unique_ptr<CCaculate> CreateObject() const;

  // --- Statement processing (used by Evaluate in statement mode) ---
  // Drops "//" and the rest outside quoted texts; false with -13 for an unmatched quote.
  bool StripLineComments(std::string& text);
  // Drops "/* ... */" (braces false) or takes "{ ... }" out as the note (braces true).
  bool StripBlockComments(std::string& text, bool braces);
  // Removes leading blanks and a label of one or two digits before ":"; returns it or 0.
  static int ReadStatementLabel(std::string& text);

  // --- Argument helpers for function implementations ---
  // Number of arguments: 0 for a blank text, else the top-level commas plus 1.
  static int CountArguments(std::string_view arguments);
  // Raw (untrimmed) text of argument n from 0; start and end receive its byte offsets
  // (start -1 and the empty text when there is no such argument).
  static std::string GetArgument(std::string_view arguments, int n, int& start, int& end);
  static std::string GetArgument(std::string_view arguments, int n);
  // The argument count must be n: else -11 (fewer) or -12 (more).
  bool CheckArgCount(std::string_view arguments, int n);
  bool CheckArgCountRange(std::string_view arguments, int min, int max);
  // Evaluates text in a fresh object of this class that received CopyContext. With
  // numberMode the text must give a number and result is that number in the plain
  // form (type is not written). On failure the error is taken over with CopyError.
  bool EvaluateNested(std::string_view text, std::string& result, int* type, bool numberMode,
                      bool statementMode);
  // GetArgument, then EvaluateNested with both modes off.
  bool EvaluateArgument(std::string_view arguments, int n, std::string& result, int& type);

 protected:
  // The built-in "day" (a derived evaluator answers the name again when it is called
  // through CallFunction directly).
  bool CallBuiltinDay(const std::string& args, std::string& value, int& type) { return FnDay(args, value, type); }
  // Sets the error code and returns false, for "return Fail(code);".
  bool Fail(int code) {
    errorCode_ = code;
    return false;
  }

 private:
  enum class Token { Delimiter, Name, Call, Number, Text };
  struct Budget {
    long long nestedEvaluations = 0;
  };

  bool NextToken();
  bool ParseOr(std::string& value, int& type);
  bool ParseCompare(std::string& value, int& type);
  bool ParseAdd(std::string& value, int& type);
  bool ParseMultiply(std::string& value, int& type);
  bool ParsePower(std::string& value, int& type);
  bool ParsePrefix(std::string& value, int& type);
  bool ParseBracket(std::string& value, int& type);
  bool ParsePrimary(std::string& value, int& type);
  bool CallToken(std::string& value, int& type);
  bool Apply(int op, std::string& a, int& typeA, const std::string& b, int typeB);
  bool EnterLevel();
  bool CountNestedEvaluation();

  // Built-in functions (formula_builtins.cpp); false when the name is not one of them.
  bool CallBuiltin(const std::string& name, const std::string& args, std::string& value,
                   int& type, bool& handled);
  bool MathFunction(int which, const std::string& args, std::string& value, int& type);
  bool FnIif(const std::string& args, std::string& value, int& type);
  bool FnCase(bool progressive, const std::string& args, std::string& value, int& type);
  bool FnStrRepl(const std::string& args, std::string& value, int& type);
  bool FnFormatCode(const std::string& args, std::string& value, int& type);
  bool FnRound(const std::string& args, std::string& value, int& type);
  bool FnLenVal(bool len, const std::string& args, std::string& value, int& type);
  bool FnText(int which, const std::string& args, std::string& value, int& type);
  bool FnDate(const std::string& args, std::string& value, int& type);
  bool FnDay(const std::string& args, std::string& value, int& type);
  bool FnWords(int which, const std::string& args, std::string& value, int& type);
  bool EvaluateNumberArgument(std::string_view args, int n, double& number);

  int errorCode_ = 0;
  std::string lastName_;
  std::string note_;
  bool statementMode_ = false;
  bool labelFilter_ = false;
  int wantedLabel_ = 0;
  int labelRead_ = 0;
  int errorPosition_ = 0;

  // Scan state, valid while an evaluation runs.
  std::string expr_;
  std::size_t pos_ = 0;
  std::string token_;
  Token kind_ = Token::Name;
  int op_ = 0;  // the delimiter of the current token as one number; 0 for other tokens
  int brackets_ = 0;

  // Guards against runaway texts: the nesting depth (brackets, right-associative powers
  // and nested evaluations together) and the work of one top-level evaluation, shared
  // with every nested evaluator it creates.
  int CurrentDepth() const { return running_ ? depth_ : baseDepth_; }
  int baseDepth_ = 0;
  int depth_ = 0;
  bool running_ = false;
  Budget ownBudget_;
  Budget* budget_ = &ownBudget_;
};

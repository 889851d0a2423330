#pragma once
// The five kinds of indicator document (指标文书), their form entries and their indicator
// business codes (LB), and the pure rules shared by the document, its head form and its
// grid: handling numbers, dates typed in three edits, the operation-kind radio buttons
// and the 47 remembered parameter texts of a kind's template entry.
//
// Kind, entry and LB are distinct types so that one is never passed for another:
//   kind 0 收入预算编制 (template 220, entry 0), 1 上级指标文书 (221/0), 2 本级指标预留
//   (221/1), 3 支出指标文书（一） (222/0, transfer form 1), 4 支出指标文书（二） (222/2,
//   transfer form 3). LB 00 own budget, 11 superior, 22 reserve, 10 allocated from a
//   superior document, 20 allocated from the reserve.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace qvind {

enum class DocKind { Income = 0, Superior = 1, Reserve = 2, Expenditure = 3, SecondOperation = 4 };

/// The form entry (template number) that keys a document's stored form and window state.
struct FormEntry {
  int value = 0;
  bool operator==(const FormEntry&) const = default;
};

/// The indicator business code, 0..99, stored as two digits.
struct LbCode {
  int value = 0;
  bool operator==(const LbCode&) const = default;
  [[nodiscard]] bool IsAllocation() const { return value == 10 || value == 20; }
  /// "%d%d" of tens and units digit ("00", "10", ...).
  [[nodiscard]] std::string Text() const;
};

inline constexpr int kIncomeTemplate = 220;
inline constexpr int kSuperiorTemplate = 221;
inline constexpr int kExpenditureTemplate = 222;
inline constexpr int kIndicatorModule = 12;

/// The kind of a document from its template and entry; nothing for another template.
[[nodiscard]] std::optional<DocKind> KindOf(int templateNumber, int entry);
/// The listed entry of a kind (the one the template list shows): 0, 0, 1, 0, 2.
[[nodiscard]] FormEntry ListedEntry(DocKind kind);
/// Kinds 3 and 4: (1 when LB is not 00) + (2 for kind 4). Other kinds keep their listed entry.
[[nodiscard]] FormEntry EntryFor(DocKind kind, LbCode lb);
/// Entries 1 and 3 of template 222 are the transfer forms with a source-account column.
[[nodiscard]] bool IsTransferEntry(DocKind kind, FormEntry entry);
/// Module right of the kind: "51" .. "55".
[[nodiscard]] std::string RightCode(DocKind kind);
/// The LB a kind's head starts with (kind 0 and 3/4 00, kind 1 11, kind 2 22).
[[nodiscard]] LbCode InitialLb(DocKind kind);
/// Default form title: "收入预算表", "上级指标文书", "本级预留指标表", "支出指标明细表".
[[nodiscard]] std::string DefaultTitle(DocKind kind);
/// The handling-number series of the store (kind number).
[[nodiscard]] inline int Series(DocKind kind) { return static_cast<int>(kind); }

// ---- handling numbers and dates ------------------------------------------------------------

/// The head's handling number made canonical: all digits -> five digits; a capital letter
/// and digits -> the letter and four digits. False with the message: "单号不能为空！",
/// "单号错误！", "除首位外，单号应该是数字！", "单号的首位应该是一个大写字母！".
[[nodiscard]] bool NormalizeHandlingNumber(std::string& dh, std::string& message);
/// "%-4s%2s%2s" of year, month and day with every blank replaced by "0".
[[nodiscard]] std::string ComposeDate(const std::string& year, const std::string& month, const std::string& day);
/// A summary that may be stored: trimmed not empty ("摘要不能为空！") and without any of
/// "|[]'" ("摘要中有禁用字！"). True when it passes.
[[nodiscard]] bool CheckSummary(const std::string& summary, std::string& message);

// ---- operation kind (the four radio buttons of the head form) -------------------------------

/// The buttons in the order 年初预算, 分配上级, 分配本级预留, 预算调整.
using RadioStates = std::array<bool, 4>;
/// The buttons' states shown for a head (LB, OP).
[[nodiscard]] RadioStates RadiosFor(LbCode lb, int op);
/// What a click changed: the button that changed and what follows from it.
struct RadioDecision {
  int changed = -1;          ///< the first button whose state changed; -1 none
  bool clearsRows = false;   ///< not simply between 年初预算 and 预算调整
  bool mustAsk = false;      ///< clears rows while the grid holds a non-blank row
  LbCode lb;                 ///< the new LB (kinds 3 and 4; other kinds keep theirs)
  int op = 1;                ///< the new OP
};
/// The decision for a change from `before` to `after` of a document of the kind whose
/// head holds `lb`. Only kinds 3 and 4 change LB.
[[nodiscard]] RadioDecision DecideRadioChange(DocKind kind, LbCode lb, const RadioStates& before,
                                              const RadioStates& after, bool hasRows);

// ---- head form ------------------------------------------------------------------------------

/// Which controls of the head form are enabled for a document.
struct HeadFormStates {
  bool headEditable = false;     ///< date, handling number, summary
  bool plainRadiosVisible = true;  ///< 年初预算, 预算调整 (hidden in kind 1)
  bool radiosEnabled = false;    ///< the operation-kind buttons
  bool numberEditable = false;   ///< number word, number and body
  bool textsEditable = false;    ///< title, note, signer
  bool sourceEnabled = false;    ///< 指标来源 (分配上级 checked)
};
[[nodiscard]] HeadFormStates StatesFor(DocKind kind, bool readOnly, LbCode lb);
/// A generated text is made again when the edit gets the focus while it is empty or
/// still the last generated one; a text the user changed is kept.
[[nodiscard]] inline bool ShouldRegenerate(const std::string& current, const std::string& lastGenerated) {
  return current.empty() || current == lastGenerated;
}

// ---- remembered parameters ----------------------------------------------------------------

inline constexpr std::size_t kParameterCount = 47;
inline constexpr std::size_t kParameterPieceBytes = 196;

/// What a kind's template entry remembers from one document to the next.
struct DocParameters {
  std::string date;            // T
  std::string handlingNumber;  // DH
  std::string group;           // KNO0 of the head
  std::string summary;         // Mry
  bool abbreviated = false;
  int unreviewedFilter = 0;
  int reviewedFilter = 0;
  std::vector<std::string> openList;
  std::string department;      // KNO1 of the head
  std::string word;            // WNZ
  int number = 0;              // WNO
  int categoryIndex = 0;
  std::string departmentFilter;
  std::string wordFilter;
  LbCode lb;
  std::string monthFilter;
  bool showCode = true;
  std::string signer;          // OPNO3
  std::string note;            // CopyTo
  std::string body;            // Text
  int op = 0;
};

/// Reads the 47 texts. A list of any other length is first replaced by the defaults:
/// index 0 the year followed by today's "MMDD", indices 2, 4, 11 and 14 "0", index 16
/// "1", every other index empty. Numbers that are no numbers read as 0. A date that is no
/// day of `year` ("yyyymmdd") becomes the year followed by today's "MMDD", in `texts` too.
[[nodiscard]] DocParameters ReadDocParameters(std::vector<std::string>& texts, int year, const std::string& todayMmdd);
/// Writes the 47 texts; the note and body are line-break encoded and cut into 3 and 25
/// pieces of at most 196 GBK bytes, never splitting a character (more is dropped).
void WriteDocParameters(const DocParameters& p, std::vector<std::string>& texts);
/// The text cut into `count` pieces of at most `width` GBK bytes each (later ones empty).
[[nodiscard]] std::vector<std::string> CutPieces(const std::string& text, std::size_t width, std::size_t count);

// ---- generation lists -----------------------------------------------------------------------

/// A ";"-separated list of codes without group digit as full codes with the digit: empty
/// fields skipped, a code that begins with an already listed code skipped (a descendant
/// or a repeat). Only digits are kept; a field holding anything else is skipped.
[[nodiscard]] std::vector<std::string> ParseCodeList(const std::string& list, char digit);
/// Appends chosen codes to a typed list: ";" first unless the list is empty or ends with one.
[[nodiscard]] std::string AppendCodes(const std::string& list, const std::vector<std::string>& codes);

}  // namespace qvind

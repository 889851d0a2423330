#pragma once
// One indicator document header (YsZbDir) or one of its amount lines (YsZb), together
// with the document's two texts (YsZbFile0 to YsZbFile3), and the reads and writes of
// the three tables. The same class serves header and row; `Amounts` is for the
// indicator ledgers only.
//
// Conventions: values reach SQL bound; a Where text given by a caller is a complete
// clause ("Where ...") whose "?" take the given parameters. Widths count GBK bytes and
// are cut on character boundaries. Engine errors raise CQvDbException; queries never
// read an engine error as "no rows". The handling number DH keys header, rows and texts.

#include <string>
#include <vector>

#include "foundation/db/exec_options.h"
#include "foundation/db/sql_value.h"

class CQvDatabase;
class QV_Dbset;

namespace qvind {
/// The stored width of the document text (four tables of five 250-byte columns) and of
/// the copy-to text (two 250-byte columns), in GBK bytes.
inline constexpr std::size_t kTextWidth = 5000;
inline constexpr std::size_t kCopyToWidth = 500;
/// Line breaks are stored as these two characters, so a text holding them is refused at input.
inline constexpr char kStoredLineFeed = 0x14;
inline constexpr char kStoredReturn = 0x15;
}  // namespace qvind

class CIndicatorRecord {
 public:
  CIndicatorRecord() = default;
  virtual ~CIndicatorRecord() = default;
  CIndicatorRecord(const CIndicatorRecord&) = default;
  CIndicatorRecord& operator=(const CIndicatorRecord&) = default;

  /// Every text empty, WNO, LB, OP and MY zero, every amount zero (the list keeps its length).
  void Clear();
  /// Each element of this record's amount list becomes RoundTo(element + other's, 2);
  /// elements the other record lacks count as 0.
  void AddAmounts(const CIndicatorRecord& other);
  /// All texts equal byte-wise, WNO, LB and OP equal, amount lists of one length whose
  /// elements differ by at most 0.000001, MY by less than 0.001.
  [[nodiscard]] bool IsEqual(const CIndicatorRecord& other) const;

  /// KNO0 to KNO4 by index (0..4).
  std::string& Kno(int i);
  [[nodiscard]] const std::string& Kno(int i) const;

  // ---- column lists ----------------------------------------------------------
  [[nodiscard]] static std::string GetSelectColumns(bool header);
  [[nodiscard]] static std::string GetInsertColumns(bool header);

  // ---- reading ---------------------------------------------------------------
  /// Reads the current row of a recordset opened with GetSelectColumns(header) and bound
  /// as QueryHeaders / QueryRows bind it. Members not in the list keep their values.
  void ReadFromRecordset(bool header, const QV_Dbset& rs);
  /// "Select <header columns> From YsZbDir <where> <order>": appends one copy of this
  /// record per row read into it; returns the array's new size (not emptied first).
  int QueryHeaders(const std::string& where, const std::string& order, std::vector<CIndicatorRecord>& array,
                   CQvDatabase& db, const qvdb::SqlParams& params = {});
  /// The same over YsZb with the row columns; appended copies carry this record's
  /// Amounts, TP, texts and operators.
  int QueryRows(const std::string& where, const std::string& order, std::vector<CIndicatorRecord>& array,
                CQvDatabase& db, const qvdb::SqlParams& params = {});
  /// The rows of the document of the kind (two digits, "02" for 2) by line number.
  int QueryDocumentRows(int kind, const std::string& handlingNumber, std::vector<CIndicatorRecord>& array,
                        CQvDatabase& db);
  /// Loads the header of the handling number and its texts (tables 0, 1, ... up to the
  /// first without a row; Text with the second and later lines indented by four blanks,
  /// CopyTo without indent). False when there is no header.
  [[nodiscard]] bool LoadDocument(const std::string& handlingNumber, CQvDatabase& db);

  // ---- writing (statements bound; Mry, TP and WNZ cut to their widths) -------------
  /// Inserts this record as a header or as a row (line number, review mark MK, load mark
  /// JC for a row). Returns the rows the engine inserted (a statement run without
  /// dbFailOnError may skip a refused row).
  long Insert(bool header, int lineNumber, int reviewMark, int loadMark, CQvDatabase& db, ExecOptions options);
  /// Rewrites the header stored under the old handling number with this record's values.
  /// Returns the rows changed.
  long UpdateHeader(const std::string& oldHandlingNumber, CQvDatabase& db, ExecOptions options);
  /// Writes Text and CopyTo (trimmed, line breaks encoded) into the text tables: parts of
  /// 250 bytes, five per table, up to four tables; a copy-to of two parts in table 0.
  /// Text over 5000 and copy-to over 500 bytes are not stored; `textCut` / `copyToCut`
  /// tell whether that happened. The old text rows must have been deleted.
  void WriteTexts(CQvDatabase& db, bool* textCut = nullptr, bool* copyToCut = nullptr) const;

  // ---- document numbers (indicator_numbering.cpp) ----------------------------
  /// The handling number proposed for a new document of the series (0 income budget,
  /// 1 superior, 2 reserved own-level, 3 and 4 expenditure): five digits, or the
  /// series' letter and four digits. Empty (after the message "处理号已用完，不能再编号！")
  /// when the counter would pass 99999 (9999 after a letter).
  [[nodiscard]] static std::string NextHandlingNumber(CQvDatabase& db, int series);
  /// "WNZ〔year〕WNO号" with the brackets of the kind and the year of the open year file;
  /// "WNZWNO" for a kind below 0; "" without a word.
  [[nodiscard]] std::string FormatDocumentNumber(int bracketKind) const;
  /// Splits a whole document number kept in WNZ ("ABC〔2004〕12号") into WNZ and WNO.
  void SplitDocumentNumber();

  // ---- notice texts (indicator_doc_text.cpp) ----------------------------------
  /// Builds the body text of the document from its head and rows: "<units>：", the
  /// source document of a kind-10 head ("根据…文件，"), "现下达…<sum>万元", the common
  /// account's path, "其中：" with one line per row when units or accounts differ, the
  /// closing, the issuing unit (when the print settings ask for it) and the date in
  /// Chinese numerals; normalised with indent. Stores it in Text and returns it. The
  /// head may be this record. Engine errors raise.
  std::string GenerateText(const CIndicatorRecord& head, const std::vector<CIndicatorRecord>& rows, CQvDatabase& db);
  /// "抄送：\r\n<unit name of the year file><20 blanks><y>年<m>月<d>日印发" of the head's
  /// date; stores it in CopyTo and returns it. Engine errors raise.
  std::string GenerateCopyTo(const CIndicatorRecord& head, CQvDatabase& db);

  // ---- storing (indicator_store.cpp) -----------------------------------------
  /// Saves the document whole or not at all: the header (insert, or update of the
  /// header stored under `savedHandlingNumber` when `exists`), the old rows and texts
  /// deleted, the texts, the rows (their DH set to the header's) and, for kinds 10 and
  /// 20, the transfer rows, all in one transaction. The checks (handling-number rules of
  /// the series, the handling number used by another document "该处理号已被使用！",
  /// a closed month "该会计月已结账！") and the question "该文号已被使用，继续吗？" come first;
  /// inside the transaction they are checked again and a change since refuses without a
  /// second question. A text holding 0x14 or 0x15 is refused ("正文或抄送中有不能保存的控制字符！").
  /// Refusals show their message and write nothing (false). A text cut
  /// to its width is told after the save. Engine errors raise with nothing written.
  [[nodiscard]] bool SaveHeader(CQvDatabase& db, int series, bool exists, const std::string& savedHandlingNumber,
                                const std::vector<CIndicatorRecord>& rows);

  // ---- from the department budget (indicator_from_budget.cpp) ------------------
  /// Clears this record and appends one row per (unit, account) of the department budget
  /// table under the unit prefix: MY the sum of the formula ("235:0;3+236:1", see
  /// CDeptBudgetRecord::TranslateFormula), KNO4 the unit, KNO0 the account, KNO2 the
  /// category; sums below 0.000001 are left out. An empty formula: true, no rows. False
  /// for a formula that does not translate or an engine error (no message).
  [[nodiscard]] bool BuildFromDeptBudget(const std::string& unitPrefix, const std::string& category,
                                         const std::string& formula, std::vector<CIndicatorRecord>& rows,
                                         CQvDatabase& db);

  // ---- balances (indicator_balance.cpp) --------------------------------------
  /// Appends the headers of the Where text (which must fit YsZbDir and YsZb; "Opno2=''"
  /// and "Opno2<>''" are read as the rows' review marks), each with MY the amount still
  /// free: its rows less the kind 10 rows drawing on it. Headers with |MY| <= 0.001 are
  /// left out. Returns the array's new size.
  int QueryHeadersWithRemainder(const std::string& where, const std::string& order,
                                std::vector<CIndicatorRecord>& headers, CQvDatabase& db,
                                const qvdb::SqlParams& params = {});

  std::string T;
  std::string TT;
  std::string DH;
  std::string DM;
  std::string DK;
  std::string WNZ;
  int WNO = 0;
  std::string Mry;
  std::string KNO0;
  std::string KNO1;
  std::string KNO2;
  std::string KNO3;
  std::string KNO4;
  int LB = 0;
  int OP = 0;
  double MY = 0;
  std::vector<double> Amounts;
  std::string TP;
  std::string Text;
  std::string CopyTo;
  std::string OPNO0;
  std::string OPNO1;
  std::string OPNO2;
  std::string OPNO3;
};

namespace qvind {

/// The kind as stored: two digits ("02" for 2).
[[nodiscard]] std::string KindText(int kind);

/// Inserts the rows whose |MY| is at least 0.0001, in order, with line numbers counting
/// the inserted rows from 0, fail-on-error.
void InsertIndicatorRows(int reviewMark, int loadMark, std::vector<CIndicatorRecord>& rows, CQvDatabase& db);
/// Deletes the text rows and the amount rows of the handling number (not the header).
void DeleteRowsAndTexts(const std::string& handlingNumber, CQvDatabase& db);

// ---- text helpers (indicator_text.cpp) ------------------------------------------

/// Tabs removed, blanks at both ends removed, every CR LF line trimmed at its start; with
/// `indent` each line but the first begins with four blanks.
[[nodiscard]] std::string NormalizeText(const std::string& text, bool indent);
/// The text (normalised without indent) cut into five pieces of at most `width` GBK bytes
/// each, on character boundaries; pieces after the end are empty.
void SplitText(const std::string& text, std::size_t width, std::string pieces[5]);
/// Encoding: LF -> 0x14, CR -> 0x15; decoding the reverse.
[[nodiscard]] std::string EncodeLineBreaks(const std::string& text, bool encode);
/// True when a typed text may be stored: it holds neither 0x14 nor 0x15.
[[nodiscard]] bool IsStorableText(const std::string& text);

}  // namespace qvind

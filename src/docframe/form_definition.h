#pragma once
// The stored structure of a table document's form (文档结构): its name, the columns of its
// body, the blocks of its column heads and the note fields above and below the body. A
// definition is keyed by the document kind (nFlag) and the template number within the
// kind (nForm) and lives in QvFormList, QvFormFormula, QvFormTopWord and QvFormHeadNote
// of the year data file. Statements bind their values; database errors raise
// CQvDbException to the caller.

#include <string>
#include <vector>

#include "docframe/form_column.h"
#include "docframe/form_note.h"

class CQvDatabase;

/// Stored text limits, in GBK bytes.
inline constexpr int kFormNameLimit = 200;     // sFna, with the TAB of a marked name
inline constexpr int kFormSpecLimit = 200;     // CFormColumn::sFormula
inline constexpr int kTopWordLimit = 100;      // CFormTopWord::sWords
inline constexpr int kNoteNameLimit = 20;      // CFormHeadNote::sNote
inline constexpr int kNoteWordsLimit = 200;    // CFormHeadNote::sWords
/// Note rows at or beyond this row (and negative rows) belong to no area: a damaged row
/// number cannot make a document build millions of note rows.
inline constexpr int kMaxNoteRows = 100;

class CFormDefinition {
 public:
  CFormDefinition() = default;
  CFormDefinition(CQvDatabase* db, int kind, int number) { SetKey(db, kind, number); }
  virtual ~CFormDefinition() = default;
  CFormDefinition(const CFormDefinition&) = default;
  CFormDefinition& operator=(const CFormDefinition&) = default;

  /// Sets the key (database, kind, template number); touches nothing else.
  void SetKey(CQvDatabase* db, int kind, int number);
  [[nodiscard]] CQvDatabase* Database() const { return db_; }

  /// Empties the name, nOpen, nTopNum and the mark, then reads the QvFormList row of the
  /// key: the name trimmed at both ends (a leading TAB sets the mark and is dropped),
  /// nOpen and nTopNum. False when no row is stored (not an error: the caller builds
  /// defaults).
  [[nodiscard]] bool ReadListRow();
  /// Replaces the columns, blocks or notes by the stored rows of the key: columns by nCol,
  /// blocks by nCol1 then nRow1, notes by bIsTail, nRow and position. Texts are trimmed.
  /// Returns the count.
  int LoadColumns();
  int LoadTopWords();
  int LoadHeadNotes();
  /// The three loads.
  void LoadParts();

  /// Each writes one part of the definition: the stored rows of the key are replaced by
  /// the record's, in one transaction. A text over its limit is refused with a message and
  /// nothing is written (false); a database error rolls back and raises.
  [[nodiscard]] bool InsertListRow();
  [[nodiscard]] bool SaveColumns();
  [[nodiscard]] bool SaveTopWords();
  [[nodiscard]] bool SaveHeadNotes();
  /// The whole definition (list row, columns, blocks, notes) in one transaction: on a
  /// refusal or an error the stored form stays as it was.
  [[nodiscard]] bool SaveWhole();
  /// The message for the first text over its limit ("" when every text fits).
  [[nodiscard]] std::string CheckTextLengths() const;

  /// Deletes a stored form: its rows of QvFormList, QvFormFormula, QvFormTopWord and
  /// QvFormHeadNote, then its print settings (FIELDWIDTH, QVPAGESET and QVFONT under the
  /// kind and the number as text), in one transaction.
  static void DeleteStored(int kind, int number, CQvDatabase* db);

  /// Settles the current template of a kind shown without a document and sets nForm to it:
  /// no stored form of the kind writes this definition as template 0 with nOpen 1; none
  /// marked open marks template 0; several marked keep only the first.
  void ResolveOpenForm();
  /// ResolveOpenForm, then ReadListRow (the caller loads the parts).
  void ReadOpenForm();

  /// One more than the largest nRow among the notes of the area (foot when tail), counting
  /// only notes in use unless countAll; 0 when there are none. Rows outside 0 to
  /// kMaxNoteRows - 1 are not counted.
  [[nodiscard]] int CountNoteRows(bool tail, bool countAll) const;
  /// The input fields (system notes) of one row of the area, as indexes into `notes`,
  /// from left to right: by their position on the line, notes at the same place in
  /// their stored order. The order in which clicks find a field and keys move between
  /// them, whatever order the notes were defined in.
  [[nodiscard]] std::vector<int> InputNotesOfRow(bool tail, int row) const;

  /// Kind, number, name, nOpen, nTopNum, mark and every column, block and note equal (the
  /// database is not compared).
  [[nodiscard]] bool Equals(const CFormDefinition& other) const;
  bool operator==(const CFormDefinition& other) const { return Equals(other); }
  bool operator!=(const CFormDefinition& other) const { return !Equals(other); }

  int nFlag = 0;              // document kind
  int nForm = 0;              // template number within the kind
  std::string sFna;           // the form's name (title)
  int nOpen = 0;              // the kind's current template / listed as a template of its own
  int nTopNum = 0;            // column-head rows
  bool marked = false;        // stored as a TAB in front of sFna
  std::vector<CFormColumn> columns;
  std::vector<CFormTopWord> topWords;
  std::vector<CFormHeadNote> notes;

 private:
  // The stored name: the mark's TAB in front of the name.
  [[nodiscard]] std::string StoredName() const;
  void WriteListRow();
  void WriteColumns();
  void WriteTopWords();
  void WriteHeadNotes();

  CQvDatabase* db_ = nullptr;
};

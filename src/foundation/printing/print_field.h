#pragma once
// One print field of a print layout: a text placed at a fixed position on the paper, in
// tenths of a millimetre from the top-left corner of the printable area. Layouts are how
// forms are printed onto pre-printed stationery (slips, bank forms). A layout is stored
// as the SysCsTab rows of one code (the layout code): row 0 holds the paper size
// ("纸张尺寸", "%d %d" width and length), rows 1 and up the fields ("%d %d %d %d %d %d %s":
// x, y, height, weight, italic, underline + 10 x wrap width, face).

#include <string>
#include <vector>

class CQvDatabase;
class CSysParam;

class CPrintField {
 public:
  /// Fields numbered from this up print their caption; the others print their value.
  static constexpr int kFirstCaptionId = 1000;
  /// Bytes of a stored face name.
  static constexpr std::size_t kFaceBytes = 31;

  CPrintField() { Reset(); }

  /// Empty caption and value, id 0, at (0, 0), no wrapping; the font of the program's
  /// default font (height 14, weight 400, "宋体").
  void Reset();
  /// The field of one stored row: id = CsN, caption = CsNa, the rest read from CsVal
  /// number by number up to the blank after each; reading stops at the first number
  /// that is missing or not a number (the rest keeps its reset values); the text after
  /// the sixth number is the face.
  void FromRow(const CSysParam& row);
  /// CsN = id, CsNa = caption, CsVal = the stored text (Cs is left to the caller).
  void ToRow(CSysParam& row) const;
  /// The stored text of CsVal.
  [[nodiscard]] std::string StoredText() const;

  /// Loads field `id` of the layout: 1 found, 0 no such row, -1 no database.
  int Load(int layoutCode, int id, CQvDatabase* db);
  /// Appends every field of the layout (rows 1 and up, by id) to `fields`; returns the
  /// number of fields in `fields` afterwards (those it held before count too).
  static int LoadAll(int layoutCode, std::vector<CPrintField>& fields, CQvDatabase* db);
  /// Inserts the field's row into the layout (the caller deletes an old row first).
  /// Engine errors raise CQvDbException.
  void Save(int layoutCode, CQvDatabase* db) const;

  /// The text the field prints: its caption from kFirstCaptionId up, else its value.
  [[nodiscard]] const std::string& PrintedText() const { return id >= kFirstCaptionId ? caption : value; }
  /// The printed lines: the printed text cut every `wrapWidth` GBK bytes (no wrapping
  /// when 0 or less; a width of 1 counts as 2). A two-byte character is never split: a
  /// line that would end in its middle ends one byte early. An empty text gives one
  /// empty line. Returns the number of lines.
  int SplitLines(std::vector<std::string>& lines) const;

  std::string caption;
  std::string value;  // filled in by the printing module, never stored
  int id = 0;
  int x = 0;  // 0.1 mm from the left of the printable area
  int y = 0;  // 0.1 mm from its top; the field's lines are centred on it
  int height = 0;  // font height in hundredths of an inch
  int weight = 0;  // 400 normal, 700 bold
  int italic = 0;
  int underline = 0;
  int wrapWidth = 0;  // GBK bytes per printed line; 0 or less: one line
  std::string face;
};

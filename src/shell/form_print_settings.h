#pragma once
// The print settings of one printable form (a grid document kind, identified by a
// number and a text key): page values, the fonts of the four regions and the column
// widths, kept in the year-file tables QVPAGESET, QVFONT and FIELDWIDTH.
//
// Lengths are tenths of a millimetre. On disk the paper width and length always
// describe the paper upright; in memory they are exchanged while the page is turned
// (PageCopies 0), so the record holds what the printed page looks like.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/database.h"
#include "foundation/qv_log_font.h"

class CFormPrintSettings {
 public:
  // Page values in the order of the QVPAGESET columns.
  enum PageValue {
    AllPage, SelectPage, MaxPage, FromPage, ToPage, PageRow, PageWidth, PageLength, PageLeft,
    PageTop, PageRight, PageBottom,
    PageCopies,  // the orientation: 1 portrait, 0 landscape (not a number of copies)
    TopicColor, HeadColor, TextColor, TailColor, OutBox, FormLine,
    PageValueCount
  };
  // Font regions.
  enum Region { Title, Head, Body, Tail, RegionCount };

  CFormPrintSettings() { Reset(); }
  CFormPrintSettings(const CFormPrintSettings&) = default;
  CFormPrintSettings& operator=(const CFormPrintSettings&) = default;
  virtual ~CFormPrintSettings() = default;

  // The initial values: A4 portrait, 20 mm margins, 2.5 mm line spacing, the desktop's
  // window-text colour, the default fonts, no column widths.
  void Reset();
  // Reset, then the owning module's defaults for the form (through the application,
  // when there is one). The modules give the paper upright; a form they turn
  // (PageCopies 0) is then held in its in-memory orientation, width and length exchanged.
  void LoadDefaults(int form, const std::string& formKey);
  // Replaces the column widths; an empty list changes nothing. Returns the count set.
  int SetFieldWidths(const std::vector<int>& widths);
  // True unless page values, column widths and all four fonts are equal (the form key
  // is not compared).
  bool Differs(const CFormPrintSettings& other) const;
  bool IsLandscape() const { return page[PageCopies] == 0; }
  // The page values as stored: width and length of the upright paper.
  std::array<std::int32_t, PageValueCount> StoredPageValues() const;
  // Takes stored page values into the record (turning width and length for a turned page).
  void SetStoredPageValues(const std::array<std::int32_t, PageValueCount>& stored);

  // Storage in a year file. Statements run with fail-on-error and without a transaction
  // of their own; database errors reach the caller.
  void Load(CQvDatabase& db, int form, const std::string& formKey);
  void Save(CQvDatabase& db, int form, const std::string& formKey) const;
  // The page-set row; without one the form's defaults. Either way the record is then in
  // its in-memory orientation. A row of a turned form that holds its defaults turned
  // twice (written while defaults were taken unturned) is read as the defaults.
  void LoadPageSet(CQvDatabase& db, int form, const std::string& formKey);
  // The regions' fonts in one reading (the first row of a region counts); a region
  // without a row keeps its font as it was.
  void LoadFonts(CQvDatabase& db, int form, const std::string& formKey);
  void LoadFieldWidths(CQvDatabase& db, int form, const std::string& formKey);
  void SaveFieldWidths(CQvDatabase& db, int form, const std::string& formKey) const;
  void InsertPageSet(CQvDatabase& db, int form, const std::string& formKey) const;
  static void InsertFont(CQvDatabase& db, int form, const std::string& formKey, int region, const QvLogFont& font);

  std::array<std::int32_t, PageValueCount> page{};
  std::array<QvLogFont, RegionCount> fonts;
  std::string formKey;  // the key of the last column-width load
  std::vector<int> fieldWidths;
};

// Column lists of the two tables, as the creation and select statements use them.
extern const char* const kPageSetColumns;
extern const char* const kFontColumns;
// The creation statements of QVPAGESET, FIELDWIDTH and QVFONT.
std::string PageSetCreateSql();
std::string FieldWidthCreateSql();
std::string FontCreateSql();
// Creates QVPAGESET and FIELDWIDTH; creates QVFONT.
void CreatePageSetTables(CQvDatabase& db);
void CreateFontTable(CQvDatabase& db);

/*
 * Holds the in-memory side of a form's print settings: initial values, module defaults, comparison
 * and the turning of the paper between its stored and its held form. Reset fills the record, and
 * LoadDefaults builds on it and passes the result through SetStoredPageValues. StoredPageValues
 * does the reverse on a copy. The column lists here also produce the creation statements, so table
 * layout and value order come from one place.
 */
#include "shell/form_print_settings.h"

#include <utility>

#include "foundation/qv_color.h"
#include "foundation/qv_tool.h"
#include "foundation/text_helpers.h"
#include "shell/qv_app.h"

// After the two key columns the order must be that of PageValue, since values are read and written
// by that index.
const char* const kPageSetColumns =
    "nFlag,sFieldMode,"
    "AllPage,SelectPage,MaxPage,FromPage,ToPage,"
    "PageRow,PageWidth,PageLength,PageLeft,PageTop,"
    "PageRight,PageBottom,PageCopies,TopicColor,HeadColor,"
    "TextColor,TailColor,OutBox,FormLine";

const char* const kFontColumns =
    "nFlag,sFieldMode,nOrd,"
    "lfHeight,lfWidth,lfEscapement,lfOrientation,"
    "lfWeight,lfItalic,lfUnderline,lfStrikeOut,"
    "lfCharSet,lfOutPrecision,lfClipPrecision,"
    "lfQuality,lfPitchAndFamily,"
    "lfFaceName";

namespace {

// Every column LONG, the form key CHAR(20); the last column's type is added by the caller.
std::string TypedColumns(const char* columns) {
  // The comma drives the replacement: "nFlag,sFieldMode,nOrd" becomes "nFlag LONG,sFieldMode
  // CHAR(20),nOrd", with the last name still untyped.
  return ReplaceText(ReplaceText(columns, ",", " LONG,"), "sFieldMode LONG", "sFieldMode CHAR(20)");
}

}  // namespace

std::string PageSetCreateSql() { return "CREATE TABLE QVPAGESET(" + TypedColumns(kPageSetColumns) + " LONG)"; }

std::string FieldWidthCreateSql() {
  return "CREATE TABLE FIELDWIDTH(NFLAG LONG,SFIELDMODE CHAR(20),NFIELD LONG,NWIDTH LONG)";
}

std::string FontCreateSql() { return "CREATE TABLE QVFONT(" + TypedColumns(kFontColumns) + " CHAR(60))"; }

void CFormPrintSettings::Reset() {
  page[AllPage] = 1;
  page[SelectPage] = 0;
  page[MaxPage] = 5;
  page[FromPage] = 1;
  page[ToPage] = 1;
  page[PageRow] = 25;
  page[PageWidth] = 2100;
  page[PageLength] = 2970;
  page[PageLeft] = page[PageTop] = page[PageRight] = page[PageBottom] = 200;
  page[PageCopies] = 1;
  for (PageValue colour : {TopicColor, HeadColor, TextColor, TailColor, OutBox, FormLine})
    page[colour] = static_cast<std::int32_t>(SystemWindowTextColor());

  // The defaults go in first, as the lines below change only some members; Body keeps the default
  // face.
  for (auto& f : fonts) CQvTool().GetDefaultFont(f);
  fonts[Title].height = -29;
  fonts[Title].faceName = "黑体";
  for (Region r : {Head, Tail}) {
    fonts[r].height = -14;
    fonts[r].faceName = "楷体_GB2312";
  }
  fonts[Body].height = -14;
  fieldWidths.clear();
}

void CFormPrintSettings::LoadDefaults(int form, const std::string& key) {
  Reset();
  if (!HasApp()) return;
  // The modules give their paper upright, as it is stored; a form they turn is held as
  // it prints.
  GetApp().GetDefaultPageSetup(form, key, *this);
  // Passing page to itself is harmless: the assignment changes nothing, then a landscape 2100 by
  // 2970 becomes 2970 by 2100. A second call would turn it back.
  SetStoredPageValues(page);
}

int CFormPrintSettings::SetFieldWidths(const std::vector<int>& widths) {
  if (widths.empty()) return 0;
  fieldWidths = widths;
  return static_cast<int>(fieldWidths.size());
}

bool CFormPrintSettings::Differs(const CFormPrintSettings& other) const {
  return page != other.page || fieldWidths != other.fieldWidths || fonts != other.fonts;
}

std::array<std::int32_t, CFormPrintSettings::PageValueCount> CFormPrintSettings::StoredPageValues() const {
  auto stored = page;
  if (IsLandscape()) std::swap(stored[PageWidth], stored[PageLength]);
  return stored;
}

void CFormPrintSettings::SetStoredPageValues(const std::array<std::int32_t, PageValueCount>& stored) {
  // The assignment must come first, because IsLandscape reads the orientation from page.
  page = stored;
  if (IsLandscape()) std::swap(page[PageWidth], page[PageLength]);
}

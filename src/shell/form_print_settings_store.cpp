// The print settings of a form in the year file's tables QVPAGESET, QVFONT, FIELDWIDTH.
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/gbk.h"
#include "foundation/jetsql/jet_translate.h"
#include "shell/form_print_settings.h"
#include "foundation/db/scoped_transaction.h"

namespace {

constexpr std::size_t kFaceBytes = 60;  // the face column's width

std::vector<std::string> SplitColumns(const std::string& list) {
  std::vector<std::string> names;
  std::size_t pos = 0;
  while (pos <= list.size()) {
    std::size_t end = list.find(',', pos);
    if (end == std::string::npos) end = list.size();
    names.push_back(list.substr(pos, end - pos));
    pos = end + 1;
  }
  return names;
}

// The columns after the key columns, as the loaders select them.
std::vector<std::string> ValueColumns(const char* list, std::size_t keys) {
  auto names = SplitColumns(list);
  names.erase(names.begin(), names.begin() + static_cast<long>(keys));
  return names;
}

std::string Join(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& n : names) text += (text.empty() ? "" : ",") + n;
  return text;
}

// "nFlag=<form> AND <column>" compared with the key, trimmed (selects) or as it is (deletes).
std::string KeyCondition(int form, const std::string& key, bool trimmed, const char* keyColumn = "sFieldMode") {
  std::string column = trimmed ? std::string("Trim(") + keyColumn + ")" : std::string(keyColumn);
  return "nFlag=" + std::to_string(form) + " AND " + column + "=" + jetsql::QuoteLiteral(key);
}

}  // namespace

void CreatePageSetTables(CQvDatabase& db) {
  db.Execute(PageSetCreateSql(), dbFailOnError);
  db.Execute(FieldWidthCreateSql(), dbFailOnError);
}

void CreateFontTable(CQvDatabase& db) { db.Execute(FontCreateSql(), dbFailOnError); }

void CFormPrintSettings::Load(CQvDatabase& db, int form, const std::string& key) {
  LoadPageSet(db, form, key);
  LoadFonts(db, form, key);
  LoadFieldWidths(db, form, key);
}

void CFormPrintSettings::Save(CQvDatabase& db, int form, const std::string& key) const {
  // The form's rows are replaced as a whole or not at all.
  ScopedTransaction trans(db);
  db.Execute("DELETE FROM QVPAGESET WHERE " + KeyCondition(form, key, false), dbFailOnError);
  db.Execute("DELETE FROM QVFONT WHERE " + KeyCondition(form, key, false), dbFailOnError);
  InsertPageSet(db, form, key);
  for (int region = 0; region < RegionCount; ++region) InsertFont(db, form, key, region, fonts[region]);
  SaveFieldWidths(db, form, key);
  trans.Commit();
}

void CFormPrintSettings::LoadPageSet(CQvDatabase& db, int form, const std::string& key) {
  const auto columns = ValueColumns(kPageSetColumns, 2);
  QV_Dbset rs(PageValueCount, 0, 0, &db);
  for (int i = 0; i < PageValueCount; ++i) rs.m_lNames[i] = columns[i];
  rs.Open("SELECT " + Join(columns) + " FROM QVPAGESET WHERE " + KeyCondition(form, key, true));
  if (rs.IsEOF()) {
    // The form's defaults, already in their in-memory orientation.
    LoadDefaults(form, key);
    return;
  }
  std::array<std::int32_t, PageValueCount> stored{};
  for (int i = 0; i < PageValueCount; ++i) stored[i] = rs.m_lValues[i];
  // A form its module turns, whose defaults were written (a new year file's, or the page
  // setup confirmed as it came) while they were taken without being turned: the row holds
  // the defaults as they are held in memory, the paper turned twice, which would print
  // upright under "横向". It stands for the defaults and is read as them.
  CFormPrintSettings defaults;
  defaults.LoadDefaults(form, key);
  if (defaults.IsLandscape() && defaults.page[PageWidth] != defaults.page[PageLength] && stored == defaults.page) {
    page = defaults.page;
    return;
  }
  SetStoredPageValues(stored);
}

void CFormPrintSettings::LoadFonts(CQvDatabase& db, int form, const std::string& key) {
  auto columns = ValueColumns(kFontColumns, 3);
  columns.back() = "rtrim(lfFaceName)";
  columns.insert(columns.begin(), "nOrd");
  QV_Dbset rs(14, 0, 1, &db);
  for (int i = 0; i < 14; ++i) rs.m_lNames[i] = columns[i];
  rs.m_strNames[0] = "Expr1014";
  rs.Open("SELECT " + Join(columns) + " FROM QVFONT WHERE " + KeyCondition(form, key, true) + " AND nOrd>=0 AND nOrd<" +
          std::to_string(RegionCount));
  std::array<bool, RegionCount> read{};
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const auto& v = rs.m_lValues;
    const int region = v[0];
    if (region < 0 || region >= RegionCount || read[region]) continue;
    read[region] = true;
    auto byte = [](std::int32_t x) { return static_cast<std::uint8_t>(x); };
    QvLogFont& font = fonts[region];
    font.height = v[1];
    font.width = v[2];
    font.escapement = v[3];
    font.orientation = v[4];
    font.weight = v[5];
    font.italic = v[6] != 0;
    font.underline = v[7] != 0;
    font.strikeOut = v[8] != 0;
    font.charSet = byte(v[9]);
    font.outPrecision = byte(v[10]);
    font.clipPrecision = byte(v[11]);
    font.quality = byte(v[12]);
    font.pitchAndFamily = byte(v[13]);
    font.faceName = rs.m_strValues[0];
  }
}

void CFormPrintSettings::LoadFieldWidths(CQvDatabase& db, int form, const std::string& key) {
  formKey = key;
  fieldWidths.clear();
  QV_Dbset rs(1, 0, 0, &db);
  rs.m_lNames[0] = "NWIDTH";
  rs.Open("SELECT NWIDTH FROM FIELDWIDTH WHERE NFLAG=" + std::to_string(form) +
          " AND Trim(SFIELDMODE)=" + jetsql::QuoteLiteral(key) + " ORDER BY NFIELD");
  for (; !rs.IsEOF(); rs.MoveNext()) fieldWidths.push_back(rs.m_lValues[0]);
}

void CFormPrintSettings::SaveFieldWidths(CQvDatabase& db, int form, const std::string& key) const {
  ScopedTransaction trans(db);
  db.Execute("DELETE FROM FIELDWIDTH WHERE " + KeyCondition(form, key, false, "SFIELDMODE"), dbFailOnError);
  const std::string prefix =
      "INSERT INTO FIELDWIDTH(NFLAG,SFIELDMODE,NFIELD,NWIDTH) VALUES(" + std::to_string(form) + "," +
      jetsql::QuoteLiteral(key) + ",";
  for (std::size_t i = 0; i < fieldWidths.size(); ++i)
    db.Execute(prefix + std::to_string(i) + "," + std::to_string(fieldWidths[i]) + ")", dbFailOnError);
  trans.Commit();
}

void CFormPrintSettings::InsertPageSet(CQvDatabase& db, int form, const std::string& key) const {
  std::string sql = std::string("INSERT INTO QVPAGESET(") + kPageSetColumns + ") VALUES(" + std::to_string(form) +
                    "," + jetsql::QuoteLiteral(key);
  for (std::int32_t v : StoredPageValues()) sql += "," + std::to_string(v);
  db.Execute(sql + ")", dbFailOnError);
}

void CFormPrintSettings::InsertFont(CQvDatabase& db, int form, const std::string& key, int region,
                                    const QvLogFont& f) {
  std::string sql = std::string("INSERT INTO QVFONT(") + kFontColumns + ") VALUES(" + std::to_string(form) + "," +
                    jetsql::QuoteLiteral(key) + "," + std::to_string(region);
  // The one-byte members are stored as unsigned numbers, the flags as 0 or 1.
  for (long v : {long(f.height), long(f.width), long(f.escapement), long(f.orientation), long(f.weight),
                 long(f.italic), long(f.underline), long(f.strikeOut), long(f.charSet), long(f.outPrecision),
                 long(f.clipPrecision), long(f.quality), long(f.pitchAndFamily)})
    sql += "," + std::to_string(v);
  db.Execute(sql + "," + jetsql::QuoteLiteral(gbk::Cut(f.faceName, kFaceBytes)) + ")", dbFailOnError);
}

/*
 * Turns print fields and forms into list texts and back, and checks what the person typed before
 * it is stored or returned. NextUserFieldId proposes an id, and SaveField tests the id again
 * before it writes. Refusals show their message here and return a reason or an empty value, so the
 * caller has only to react.
 */
#include "shell/special_print.h"

#include <charconv>

#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/sys_param.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/printing/paper_text.h"
#include "foundation/text_helpers.h"

namespace qvspecial {

namespace {
constexpr int kSmallestPaper = 500;
}

std::vector<std::string> FieldRowTexts(const CPrintField& f) {
  return {std::to_string(f.id),     f.caption,
          FormatString("(%d,%d)", f.x, f.y),
          std::to_string(f.height), std::to_string(f.weight),
          f.italic ? "是" : "否",   f.underline ? "有" : "无",
          f.face,                   std::to_string(f.wrapWidth)};
}

std::string FormEntryText(int code, const std::string& name) { return FormatString("%-5d%s", code, name.c_str()); }

int FormCodeOfEntry(const std::string& entry) {
  // The digits at the start: a short code is followed by blanks, a long one runs on
  // into the name.
  int code = 0;
  // Parsing stops at the first non-digit, so "42   X" gives 42. Without a leading digit, code
  // keeps its 0.
  std::from_chars(entry.data(), entry.data() + entry.size(), code);
  return code;
}

int NextUserFieldId(CQvDatabase& db, int formCode) {
  // The iif turns a form without rows into 0, which the lower bound then lifts to the first
  // caption id. A highest id of 1004 gives 1005.
  const long highest =
      SqlLong(&db, FormatString("Select iif(Count(*)>0,Max(CsN),0) From SysCsTab Where Cs=%d", formCode));
  return std::max(static_cast<int>(highest) + 1, CPrintField::kFirstCaptionId);
}

std::optional<FieldRefusal> SaveField(CQvDatabase& db, int formCode, bool isNew, int oldId, const CPrintField& field) {
  if (isNew && field.id < CPrintField::kFirstCaptionId) {
    ShowMessage("用户自定义字域的序号应不小于1000！", MessageIcon::Warning);
    return FieldRefusal::IdTooSmall;
  }
  // An edited field that keeps its id skips this check, because its own row would count as the
  // duplicate.
  if ((isNew || field.id != oldId) &&
      SqlLong(&db, FormatString("Select Count(*) From SysCsTab Where Cs=%d And CsN=%d", formCode, field.id)) > 0) {
    ShowMessage("字域序号重复！", MessageIcon::Warning);
    return FieldRefusal::IdInUse;
  }
  ScopedTransaction trans(db);
  // Deletes by the old id: renumbering 1003 to 1007 must remove row 1003, or the field would exist
  // twice.
  if (!isNew) CSysParam().Delete(formCode, oldId, &db);
  field.Save(formCode, &db);
  trans.Commit();
  return std::nullopt;
}

std::optional<PaperSize> TakeFormPaperText(const std::string& text) {
  const std::optional<qvprint::TypedPaper> typed = qvprint::ReadPaperText(text);
  if (!typed) {
    ShowMessage("未录入有效的纸张宽度！", MessageIcon::Error);
    return std::nullopt;
  }
  const PaperSize size{typed->width, typed->length.value_or(0)};
  // The limit itself passes: 500 by 500 is accepted, 499 by 500 is not.
  if (size.width < kSmallestPaper || size.length < kSmallestPaper) {
    ShowMessage("纸张太小！", MessageIcon::Error);
    return std::nullopt;
  }
  return size;
}

}  // namespace qvspecial

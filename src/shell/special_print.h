#pragma once
// The rules of the special print settings, without widgets: the overlay-print layouts of
// the modules' forms (SysCsTab rows of the form's code in the year data file, see
// CPrintField), their fields as the field list shows them, the numbering and checks of
// fields the user adds, and the paper size typed for a form.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/printing/print_field.h"

class CQvDatabase;

namespace qvspecial {

/// The texts of one row of the field list: id, caption, "(x,y)", height, weight,
/// "是"/"否" italic, "有"/"无" underline, face, wrap width.
[[nodiscard]] std::vector<std::string> FieldRowTexts(const CPrintField& field);

/// The entry of a form in the form box: "%-5d%s" (code, name).
[[nodiscard]] std::string FormEntryText(int code, const std::string& name);
/// The form code of an entry: the number at its start.
[[nodiscard]] int FormCodeOfEntry(const std::string& entry);

/// The id a new user field of the form gets: one above the highest id of the form's
/// rows, at least CPrintField::kFirstCaptionId.
[[nodiscard]] int NextUserFieldId(CQvDatabase& db, int formCode);

/// The control a refused field is sent back to.
enum class FieldRefusal { IdTooSmall, IdInUse };

/// Saves a field from the field dialog. New fields need an id of 1000 or more
/// ("用户自定义字域的序号应不小于1000！"); a new id, or a changed one, must not be used by
/// another row of the form, the paper row 0 included ("字域序号重复！"). A changed field
/// replaces its old row (oldId) in one transaction. The message has been shown when a
/// refusal is returned. Engine errors raise CQvDbException.
[[nodiscard]] std::optional<FieldRefusal> SaveField(CQvDatabase& db, int formCode, bool isNew, int oldId,
                                                    const CPrintField& field);

/// A paper size typed for a form: refused texts show "未录入有效的纸张宽度！" (no number at
/// the start) or "纸张太小！" (width or length below 500, a missing length counting 0).
struct PaperSize {
  int width = 0;
  int length = 0;
};
[[nodiscard]] std::optional<PaperSize> TakeFormPaperText(const std::string& text);

}  // namespace qvspecial

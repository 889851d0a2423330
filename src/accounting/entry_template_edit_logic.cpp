/*
 * Holds the input checks and the saving behind two dialogs, one for a template's directory row and
 * one for a single template line. Each constructor fills the public fields from a start object,
 * and for a new record proposes the next number. Save then checks the fields in a fixed order; the
 * first failure goes through Refuse, which shows the message and remembers the control for the
 * focus. When all checks pass, the record is inserted or updated, kept in saved_ and logged.
 */
#include "accounting/entry_template_edit_logic.h"

#include "accounting/voucher_class_logic.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "shell/log_entry.h"

namespace qvacc {

namespace {

constexpr int kLogModule = 1;
constexpr int kLogTemplates = 3;  // 分录模板

bool HasForbidden(const std::string& text) { return text.find_first_of("|[]'") != std::string::npos; }

std::string CheckNumber(const std::string& text, int& number, const char* emptyText, const char* rangeText) {
  const std::string trimmed = TrimChars(text, " ");
  if (trimmed.empty()) return emptyText;
  // At most three digits means that stoi cannot fail and the value cannot exceed 999. This is
  // stricter than ParseEntryTemplateNumber, since "0007" is refused here.
  if (trimmed.size() > 3 || trimmed.find_first_not_of("0123456789") != std::string::npos) return rangeText;
  number = std::stoi(trimmed);
  return std::string();
}

}  // namespace

std::string CheckTemplateNumber(const std::string& text, int& number) {
  return CheckNumber(text, number, "模板序号不能为空，请重输!", "模板序号必须是0～999的整数，请重输!");
}

std::string CheckTemplateLineNumber(const std::string& text, int& number) {
  return CheckNumber(text, number, "分录序号不能为空，请重输!", "分录序号必须是0～999的整数，请重输!");
}

// A flag outside 0..9 starts as 0. For a new template the name and flag of start are still taken
// over, but its number is not.
TemplateDirEditLogic::TemplateDirEditLogic(CQvDatabase& db, const CEntryTemplate& start, bool isNew)
    : name(start.NA), flagIndex(start.bz >= 0 && start.bz <= 9 ? start.bz : 0), db_(db), isNew_(isNew) {
  if (isNew) {
    numberText = std::to_string(NextEntryTemplateNumber(db));
  } else {
    // The number may be edited in the dialog, so the old one is kept to find the row in
    // UpdateEntryTemplate.
    previous_ = start.N;
    numberText = std::to_string(start.N);
  }
  caption_ = isNew ? "增加自动凭证模板目录..." : "修改自动凭证模板目录...";
}

bool TemplateDirEditLogic::Refuse(const std::string& text, int control) {
  ShowMessage(text, MessageIcon::Warning, kProgramCaption);
  focus_ = control;
  return false;
}

bool TemplateDirEditLogic::Save() {
  // Clears the control left by an earlier refusal.
  focus_ = 0;
  int number = 0;
  const std::string numberError = CheckTemplateNumber(numberText, number);
  if (!numberError.empty()) return Refuse(numberError, kEditNumber);
  if (name.empty()) return Refuse("模板名称不能为空，请重输!", kEditName);
  // The NA column is CHAR(40) and a Chinese character takes two bytes in GBK, so 20 of them fill
  // it.
  if (gbk::Length(name) > 40 || HasForbidden(name) || name.find('"') != std::string::npos)
    return Refuse("模板名称最多40个字节，且不能含有| [ ] ' \"，请重输!", kEditName);
  CEntryTemplate t;
  t.N = number;
  t.NA = name;
  // Any other value would make the store functions return false, which is reported below as a
  // number already taken.
  t.bz = flagIndex >= 0 && flagIndex <= 9 ? flagIndex : 0;
  const bool stored = isNew_ ? InsertEntryTemplate(t, db_) : UpdateEntryTemplate(previous_, t, db_);
  if (!stored) return Refuse("模板序号已存在，请重输!", kEditNumber);
  saved_ = t;
  CQvLogEntry(kLogModule, kLogTemplates, std::string(isNew_ ? "增加" : "修改") + "凭证分录模板");
  return true;
}

TemplateLineEditLogic::TemplateLineEditLogic(CQvDatabase& db, int templateNumber, const CEntryTemplateLine& start,
                                             bool isNew)
    : summary(start.MRY),
      account(start.KNO),
      debit(start.F != -1),
      amountFormula(start.FML),
      quantityFormula(start.FMLNU),
      db_(db),
      template_(templateNumber),
      isNew_(isNew) {
  // Any nonzero flag counts as used; Save writes it back as exactly 1.
  for (std::size_t i = 0; i < used.size(); ++i) used[i] = start.used[i] != 0;
  if (isNew) {
    numberText = std::to_string(NextEntryTemplateLineNumber(templateNumber, db));
  } else {
    previous_ = start.RN;
    numberText = std::to_string(start.RN);
  }
  caption_ = std::string(isNew ? "增加模板(" : "修改模板(") + std::to_string(templateNumber) + ")分录取数公式...";
}

bool TemplateLineEditLogic::Refuse(const std::string& text, int control) {
  ShowMessage(text, MessageIcon::Warning, kProgramCaption);
  focus_ = control;
  return false;
}

// Empty fields are reported before lengths and characters are checked, so an overlong summary with
// no account first gets the message about the account. The quantity formula has no such test and
// may stay empty.
bool TemplateLineEditLogic::Save() {
  focus_ = 0;
  int number = 0;
  const std::string numberError = CheckTemplateLineNumber(numberText, number);
  if (!numberError.empty()) return Refuse(numberError, kEditNumber);
  if (summary.empty()) return Refuse("分录摘要不能为空，请重输!", kEditSummary);
  if (account.empty()) return Refuse("会计科目不能为空，请重输!", kEditAccount);
  if (amountFormula.empty()) return Refuse("分录金额取数公式不能为空，请重输!", kEditAmount);
  if (gbk::Length(summary) > 40 || HasForbidden(summary))
    return Refuse("分录摘要最多40个字节，且不能含有| [ ] '，请重输!", kEditSummary);
  if (gbk::Length(account) > 200) return Refuse("会计科目最多200个字节，请重输!", kEditAccount);
  if (gbk::Length(amountFormula) > 250 || HasForbidden(amountFormula))
    return Refuse("取数公式最多250个字节，且不能含有| [ ] '，请重输!", kEditAmount);
  if (gbk::Length(quantityFormula) > 250 || HasForbidden(quantityFormula))
    return Refuse("取数公式最多250个字节，且不能含有| [ ] '，请重输!", kEditQuantity);
  CEntryTemplateLine line;
  line.RN = number;
  line.MRY = summary;
  line.KNO = account;
  // The direction is stored as 1 or -1 only, so a line loaded with 0 is saved as a debit.
  line.F = debit ? 1 : -1;
  line.FML = amountFormula;
  line.FMLNU = quantityFormula;
  for (std::size_t i = 0; i < used.size(); ++i) line.used[i] = used[i] ? 1 : 0;
  // previous_ selects the row and line.RN carries the new number, so changing 3 to 5 renumbers the
  // line instead of adding one.
  const bool stored = isNew_ ? InsertEntryTemplateLine(template_, line, db_)
                             : UpdateEntryTemplateLine(template_, previous_, line, db_);
  if (!stored) return Refuse("分录序号已存在，请重输!", kEditNumber);
  saved_ = line;
  CQvLogEntry(kLogModule, kLogTemplates, std::string(isNew_ ? "增加" : "修改") + "凭证分录模板记录");
  return true;
}

}  // namespace qvacc

/*
 * Checks and stores the entity texts of the year file, and switches the operation log on or off.
 * CheckYearFileTexts only reports the first refusal, with the field it concerns; SaveYearFileTexts
 * does not repeat the check, so it has to be passed beforehand.
 */
#include "shell/year_file_info.h"

#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/text_helpers.h"
#include "shell/log_entry.h"
#include "shell/operation_log.h"
#include "shell/qv_environment.h"

namespace qvinfo {

namespace {

struct Rule {
  const std::string YearFileTexts::*text;
  InfoField field;
  const char* label;
  int bytes;
  bool mayBeEmpty;
};

// The order of the rows decides which refusal is reported when several texts fail.
constexpr Rule kRules[] = {
    {&YearFileTexts::unitName, InfoField::UnitName, "主体", kUnitNameBytes, false},
    {&YearFileTexts::legalRepresentative, InfoField::LegalRepresentative, "法人代表", kPersonBytes, false},
    {&YearFileTexts::supervisor, InfoField::Supervisor, "业务主管", kPersonBytes, false},
    {&YearFileTexts::identificationCode, InfoField::IdentificationCode, "标识码", kIdentificationBytes, true},
};

}  // namespace

std::optional<InfoRefusal> CheckYearFileTexts(const YearFileTexts& texts) {
  // Blank texts are looked for in all fields before any width, so an empty supervisor is reported
  // ahead of a unit name that is too long.
  for (const Rule& rule : kRules) {
    const std::string& text = texts.*rule.text;
    if (!rule.mayBeEmpty && TrimChars(text, " \n\t\r").empty())
      return InfoRefusal{FormatString("%s名不能为空！", rule.label), rule.field};
  }
  for (const Rule& rule : kRules) {
    // Measured in GBK bytes, two for a Chinese character: 40 bytes hold 20 characters or 40
    // letters.
    if (gbk::Length(texts.*rule.text) > static_cast<std::size_t>(rule.bytes))
      return InfoRefusal{FormatString("%s最多%d个汉字或%d个字母！", rule.label, rule.bytes / 2, rule.bytes), rule.field};
  }
  return std::nullopt;
}

void SaveYearFileTexts(CQvEnvironment& env, const YearFileTexts& texts) {
  // Values are bound by position, so the list must keep the column order: NA, AN, KJ, T1.
  env.GetDatabase()->Execute("Update Systab Set NA=?,AN=?,KJ=?,T1=?",
                             {texts.unitName, texts.identificationCode, texts.supervisor, texts.legalRepresentative},
                             dbFailOnError);
  // T13 is not edited here; its present value is handed back unchanged.
  env.SetSysTabTexts(texts.unitName, texts.supervisor, texts.legalRepresentative, env.GetSysTabT13());
  env.SetIdentificationCode(texts.identificationCode);
  CQvLogEntry::Write(kLogYearFileInfo, "修改主体及主管名为：" + texts.unitName + " 和 " + texts.supervisor);
}

bool SetLogSwitch(CQvOperationLog& log, CQvDatabase* parameterDb, bool on) {
  if (log.IsOn() == on) return true;
  // With no parameter database the switch changes only in the log object.
  if (parameterDb != nullptr) CQvOperationLog::StoreSwitch(parameterDb, on);
  if (!on) {
    log.EndWork(std::string());
    log.SetOn(false);
    return true;
  }
  log.SetOn(true);
  // If this gives false, the switch nevertheless stays on.
  return log.StartWork(std::string());
}

}  // namespace qvinfo

#pragma once
// The year file's entity texts (unit name, legal representative, supervisor,
// identification code in the SYSTAB row) and the switch of the operation log, as the
// year-file information dialog changes them.

#include <optional>
#include <string>

class CQvDatabase;
class CQvEnvironment;
class CQvOperationLog;

namespace qvinfo {

// Log operation of changed entity texts.
inline constexpr int kLogYearFileInfo = 2;

// Widths of the SYSTAB columns in GBK bytes.
inline constexpr int kUnitNameBytes = 40;
inline constexpr int kPersonBytes = 8;
inline constexpr int kIdentificationBytes = 10;

struct YearFileTexts {
  std::string unitName;
  std::string legalRepresentative;
  std::string supervisor;
  std::string identificationCode;
};

enum class InfoField { UnitName, LegalRepresentative, Supervisor, IdentificationCode };

struct InfoRefusal {
  std::string message;
  InfoField field = InfoField::UnitName;
};

/// Unit name, legal representative and supervisor must not be blank (blanks, line
/// feeds, tabs and carriage returns), in this order; the identification code may be
/// empty. Each text must fit its SYSTAB column. nullopt when the texts may be written.
[[nodiscard]] std::optional<InfoRefusal> CheckYearFileTexts(const YearFileTexts& texts);

/// Writes checked texts into the SYSTAB row of the environment's year file (values
/// bound), then gives them to the environment and logs the change. An engine error
/// raises with the environment and the log unchanged.
void SaveYearFileTexts(CQvEnvironment& env, const YearFileTexts& texts);

/// Turns the operation log on or off when that differs from its switch: the switch is
/// stored in the parameter database; turning it off ends the work task (its end row is
/// written while the log is still on), turning it on starts a new one. False when the
/// log database could not be had for the new task.
bool SetLogSwitch(CQvOperationLog& log, CQvDatabase* parameterDb, bool on);

}  // namespace qvinfo

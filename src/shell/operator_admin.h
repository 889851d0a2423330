#pragma once
// Keeping the operators of a year file: adding, changing, renumbering and deleting an
// operator, granting and withdrawing rights, and an operator changing his own password.
// The dialogs move values between their controls and these functions. Every change
// that writes more than one statement runs in one transaction; each change is logged
// as a system operation once it is written. Values reach SQL bound, and a typed
// password is hashed before anything is written: it never reaches SQL, a log row or a
// message.

#include <optional>
#include <string>
#include <vector>

#include "shell/qv_operator.h"

class CQvApp;
class CQvDatabase;

namespace qvopr {

// Column OPR.NA holds 8 GBK bytes.
inline constexpr int kNameBytes = 8;
// The administrator's number; numbers below it are refused.
inline constexpr int kAdministratorNumber = 101;
// Log operation of operator changes and of password changes.
inline constexpr int kLogOperators = 10;
inline constexpr int kLogPassword = 3;

// The control a refused entry sends the focus to.
enum class EntryField { Number, Name };

struct EntryRefusal {
  std::string message;
  EntryField field = EntryField::Number;
};

// What the operator dialog hands over at OK.
struct OperatorChange {
  bool add = true;
  std::string number;     // as typed
  std::string name;       // as typed
  std::string oldNumber;  // modify mode: the operator being changed
  std::string oldName;
};

/// The checks of the operator dialog, in this order: the number is three digits at
/// least 101 (compared as a number, so "99" and "099" are refused); the administrator
/// keeps his number; the name is not blank and takes at most kNameBytes GBK bytes; the
/// number is not another operator's. nullopt when the entry may be written. Engine
/// errors raise.
[[nodiscard]] std::optional<EntryRefusal> CheckOperatorChange(CQvDatabase& db, const OperatorChange& change);

enum class SaveOutcome { Added, Changed, Unchanged };

/// Writes an entry that passed CheckOperatorChange. Adding inserts the operator without
/// a password. A new number moves his PWR rows, every module reference of kind "OPR"
/// (CQvApp::RenameReferences) and his OPR row in one transaction: on an engine error
/// (raised to the caller) none of the three has changed. The log row follows the
/// successful write; an unchanged entry writes nothing.
[[nodiscard]] SaveOutcome SaveOperatorChange(CQvApp& app, CQvDatabase& db, const OperatorChange& change);

/// The number the add dialog proposes: the highest number read as an integer (a
/// number that is not one counts as 0) plus one, in three digits; "101" for none.
[[nodiscard]] std::string NextOperatorNumber(const std::vector<CQvOperator>& operators);

enum class DeleteOutcome { Deleted, Administrator, Referenced };

/// Deletes an operator and his rights in one transaction, then logs it. The
/// administrator is never deleted, nor an operator some module row still names.
[[nodiscard]] DeleteOutcome DeleteOperator(CQvApp& app, CQvDatabase& db, const CQvOperator& op);
/// The message of a refused deletion ("" for Deleted).
[[nodiscard]] std::string DeleteRefusalText(DeleteOutcome outcome);

/// Grants (grant) or withdraws the right of an operator, then logs it with the right's
/// name. The administrator's rights never change: false and nothing written.
[[nodiscard]] bool SetRightGranted(CQvDatabase& db, const std::string& number, const std::string& code,
                                   const std::string& rightName, bool grant);

enum class PasswordOutcome { Unchanged, Set, Cleared };

/// Gives the operator the new password: nothing is written when it is the password the
/// current stored value holds (Unchanged); otherwise PSD takes its hashed form (empty
/// for an empty password), newStored receives that value and the log says that the
/// password was set or removed, never the password.
[[nodiscard]] PasswordOutcome ChangePassword(CQvDatabase& db, const std::string& number,
                                             const std::string& currentStored, const std::string& newPassword,
                                             std::string& newStored);
/// The information shown after a change ("" for Unchanged).
[[nodiscard]] std::string PasswordOutcomeText(PasswordOutcome outcome);

}  // namespace qvopr

#pragma once
// Voucher classes (CERCLS): every voucher number of the year begins with the code of
// its class, followed by the serial within the class, zero-padded so that code and
// serial fill four GBK bytes. All class codes of a year have one length, that of the
// first class in code order (0 without classes: a number is then only a serial).

#include <string>
#include <vector>

#include "shell/database.h"

/// A code and a name; one voucher class.
class CCodeNamePair {
 public:
  CCodeNamePair() = default;
  CCodeNamePair(std::string c, std::string n) : code(std::move(c)), name(std::move(n)) {}
  void Copy(const CCodeNamePair& other) { *this = other; }
  /// Both texts equal byte for byte.
  bool operator==(const CCodeNamePair& other) const = default;

  std::string code;  ///< CNO, trimmed on the right
  std::string name;  ///< NA, trimmed on the right
};

namespace qvacc {

/// The rule key under which modules list the rows that follow a voucher's number.
inline constexpr const char* kRenumberRule = "CERDIR_UPDATE_CER";

/// The class of the code: the pair gets the code in any case and the name found. False
/// when there is no such class. Engine errors raise (as everywhere in this file).
bool LoadVoucherClass(const std::string& code, CCodeNamePair& pair, CQvDatabase& db);
/// Every class in code order; the count.
int LoadVoucherClasses(std::vector<CCodeNamePair>& pairs, CQvDatabase& db);
/// The code when it is a class, else the first class's code, else "".
[[nodiscard]] std::string GetVoucherClassOrDefault(const std::string& code, CQvDatabase& db);
/// The name of a class; "" when there is none.
[[nodiscard]] std::string GetVoucherClassName(const std::string& code, CQvDatabase& db);
/// The first class (in code order) whose code begins the number, letters without
/// regard to case; "" when none. The number never acts as a pattern.
[[nodiscard]] std::string FindVoucherClassOfNumber(const std::string& number, CQvDatabase& db);
/// Brings a typed number into its stored form: the class code (the first c GBK bytes,
/// which must be a class exactly when there are classes), then the serial read as a
/// whole number (1 when it is not above 0), zero-padded to 4 - c digits and cut to its
/// last 4 - c digits. "" on success; else the number is emptied and the answer is
/// "未录入有效分类号！".
[[nodiscard]] std::string NormalizeVoucherNumber(std::string& number, CQvDatabase& db);
/// Adds a class while the year has no voucher and the code is new; false (nothing
/// changed) otherwise.
bool AddVoucherClass(const CCodeNamePair& pair, CQvDatabase& db);
/// Changes a class's code and name. A new code is carried, in the same transaction,
/// into every stored voucher number of the class: CERDIR, P0, PM and the rows every
/// module lists under the rule "CERDIR_UPDATE_CER". False, with nothing changed, when
/// the old class does not exist, the new code is another class's, or the new code has
/// another length while the class numbers vouchers.
bool RenameVoucherClass(const std::string& oldCode, const CCodeNamePair& pair, CQvDatabase& db);
/// The index of the first pair with the code; 0 when none.
[[nodiscard]] int FindCodeNamePairIndex(const std::string& code, const std::vector<CCodeNamePair>& pairs);

}  // namespace qvacc

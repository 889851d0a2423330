#include "shell/operator_password.h"

#include <sodium.h>
#include <strings.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/jetsql/jet_translate.h"
#include "shell/year_schema.h"

namespace {

constexpr std::string_view kHashMark = "$argon2id$";
constexpr char kOldMark = '\x08';

unsigned long long g_opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
std::size_t g_memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void InitSodium() {
  if (sodium_init() < 0) throw std::runtime_error("密码函数库无法初始化");
}

// Compares without an early exit, so the time taken tells nothing about the value.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Re-creates PSD with the needed width. Jet SQL cannot change a column, so the values
// go through a helper column; PSD keeps its place as the last column of OPR.
void WidenPasswordColumn(CQvDatabase* db) {
  const std::string width = std::to_string(kPasswordColumnWidth);
  ScopedTransaction tx(db);
  db->Execute("Alter Table OPR Add Column QvPsdWide Char(" + width + ")", dbFailOnError);
  db->Execute("Update OPR Set QvPsdWide=PSD", dbFailOnError);
  db->Execute("Alter Table OPR Drop Column PSD", dbFailOnError);
  db->Execute("Alter Table OPR Add Column PSD Char(" + width + ")", dbFailOnError);
  db->Execute("Update OPR Set PSD=QvPsdWide", dbFailOnError);
  db->Execute("Alter Table OPR Drop Column QvPsdWide", dbFailOnError);
  tx.Commit();
}

}  // namespace

bool IsHashedPassword(std::string_view stored) { return stored.substr(0, kHashMark.size()) == kHashMark; }

bool CheckOperatorPassword(const std::string& stored, const std::string& typed) {
  if (IsHashedPassword(stored)) {
    InitSodium();
    return crypto_pwhash_str_verify(stored.c_str(), typed.data(), typed.size()) == 0;
  }
  if (SameText(stored, typed)) return true;
  return !stored.empty() && stored[0] == kOldMark && SameText(std::string_view(stored).substr(1), typed);
}

std::string MakeStoredPassword(const std::string& typed) {
  if (typed.empty()) return {};
  InitSodium();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, typed.data(), typed.size(), g_opsLimit, g_memLimit) != 0)
    throw std::runtime_error("无法生成口令的存储值");
  std::string stored(out);
  sodium_memzero(out, sizeof out);
  return stored;
}

void SetPasswordHashCost(unsigned long long opsLimit, std::size_t memLimit) {
  g_opsLimit = opsLimit < crypto_pwhash_OPSLIMIT_MIN ? crypto_pwhash_OPSLIMIT_MIN : opsLimit;
  g_memLimit = memLimit < crypto_pwhash_MEMLIMIT_MIN ? crypto_pwhash_MEMLIMIT_MIN : memLimit;
}

void ResetPasswordHashCost() {
  g_opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
  g_memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

int ConvertStoredPasswords(CQvDatabase* db) {
  const auto* columns = db->Columns("OPR");
  if (columns == nullptr) throw CQvDbException("表 OPR 不存在");
  for (const auto& c : *columns) {
    if (strcasecmp(c.name.c_str(), "PSD") == 0 && c.size > 0 && c.size < kPasswordColumnWidth) WidenPasswordColumn(db);
  }

  struct Clear {
    std::string number;
    std::string password;
  };
  std::vector<Clear> clear;
  {
    QV_Dbset rs(0, 0, 2, db);
    rs.m_strNames[0] = "Expr1000";
    rs.m_strNames[1] = "Expr1001";
    rs.Open("SELECT RTrim(Opno),RTrim(Psd) FROM Opr Order By Opno");
    std::set<std::string> seen;
    while (!rs.IsEOF()) {
      const std::string& number = rs.m_strValues[0];
      const std::string& value = rs.m_strValues[1];
      // Rows are addressed by number only, so the clear value never enters an SQL text;
      // a number listed twice takes its first row's password.
      if (seen.insert(number).second && !value.empty() && !IsHashedPassword(value))
        clear.push_back({number, value[0] == kOldMark ? value.substr(1) : value});
      rs.MoveNext();
    }
  }
  for (Clear& c : clear) {
    const std::string stored = MakeStoredPassword(c.password);
    db->Execute("Update Opr Set Psd=" + jetsql::QuoteLiteral(stored) + " Where RTrim(Opno)=" +
                    jetsql::QuoteLiteral(c.number),
                dbFailOnError);
    sodium_memzero(c.password.data(), c.password.size());
  }
  return static_cast<int>(clear.size());
}

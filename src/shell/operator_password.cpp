#include "shell/operator_password.h"

#include <sodium.h>
#include <strings.h>

#include <algorithm>
#include <map>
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

namespace {

// Reads "<name>=<decimal>" at pos (at most ten digits) and moves pos past it.
bool ReadParameter(std::string_view text, std::size_t& pos, std::string_view name, unsigned long long& value) {
  if (text.substr(pos, name.size()) != name || text.substr(pos + name.size(), 1) != "=") return false;
  pos += name.size() + 1;
  std::size_t digits = 0;
  value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 11) {
    value = value * 10 + static_cast<unsigned>(text[pos] - '0');
    ++pos;
    ++digits;
  }
  return digits > 0 && digits <= 10;
}

// Number and stored value of every operator, the first row of a number listed twice.
std::map<std::string, std::string> ReadStoredValues(CQvDatabase* db) {
  std::map<std::string, std::string> values;
  QV_Dbset rs(0, 0, 2, db);
  rs.m_strNames[0] = "Expr1000";
  rs.m_strNames[1] = "Expr1001";
  rs.Open("SELECT RTrim(Opno),RTrim(Psd) FROM Opr Order By Opno");
  for (; !rs.IsEOF(); rs.MoveNext()) values.emplace(rs.m_strValues[0], rs.m_strValues[1]);
  return values;
}

}  // namespace

bool IsHashCostAcceptable(std::string_view stored) {
  // "$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt>$<hash>"
  if (!IsHashedPassword(stored)) return false;
  std::size_t pos = kHashMark.size();
  unsigned long long version = 0, memKiB = 0, ops = 0, lanes = 0;
  if (!ReadParameter(stored, pos, "v", version) || stored.substr(pos, 1) != "$") return false;
  ++pos;
  if (!ReadParameter(stored, pos, "m", memKiB) || stored.substr(pos, 1) != ",") return false;
  ++pos;
  if (!ReadParameter(stored, pos, "t", ops) || stored.substr(pos, 1) != ",") return false;
  ++pos;
  if (!ReadParameter(stored, pos, "p", lanes) || stored.substr(pos, 1) != "$") return false;
  const unsigned long long ownOps = std::max<unsigned long long>(g_opsLimit, crypto_pwhash_OPSLIMIT_INTERACTIVE);
  const unsigned long long ownKiB = std::max<std::size_t>(g_memLimit, crypto_pwhash_MEMLIMIT_INTERACTIVE) / 1024;
  return ops <= kHashCostFactor * ownOps && memKiB <= kHashCostFactor * ownKiB && lanes >= 1 &&
         lanes <= kHashCostFactor;
}

bool IsHashedPassword(std::string_view stored) { return stored.substr(0, kHashMark.size()) == kHashMark; }

bool CheckOperatorPassword(const std::string& stored, const std::string& typed) {
  if (IsHashedPassword(stored)) {
    if (!IsHashCostAcceptable(stored)) return false;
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

int ConvertStoredPasswords(CQvDatabase* db, const ProgressCallback* progress) {
  const auto* columns = db->Columns("OPR");
  if (columns == nullptr) throw CQvDbException("表 OPR 不存在");
  for (const auto& c : *columns) {
    if (strcasecmp(c.name.c_str(), "PSD") == 0 && c.size > 0 && c.size < kPasswordColumnWidth) WidenPasswordColumn(db);
  }

  struct Clear {
    std::string number;
    std::string stored;  // the value as read
    std::string password;
  };
  std::vector<Clear> clear;
  // Rows are addressed by number only, so the clear value never enters an SQL text;
  // a number listed twice takes its first row's password.
  for (auto& [number, value] : ReadStoredValues(db))
    if (!value.empty() && !IsHashedPassword(value))
      clear.push_back({number, value, value[0] == kOldMark ? value.substr(1) : value});
  if (clear.empty()) return 0;
  // The hashes take long (a fraction of a second each): made before the transaction,
  // so that other programs on the file are not kept waiting meanwhile.
  std::vector<std::string> hashes;
  if (progress) progress->Begin(static_cast<int>(clear.size()));
  try {
    for (Clear& c : clear) {
      hashes.push_back(MakeStoredPassword(c.password));
      sodium_memzero(c.password.data(), c.password.size());
      if (progress) progress->Step();
    }
  } catch (...) {
    if (progress) progress->End();
    throw;
  }
  if (progress) progress->End();
  ScopedTransaction tr(*db);
  const std::map<std::string, std::string> now = ReadStoredValues(db);
  int converted = 0;
  for (std::size_t i = 0; i < clear.size(); ++i) {
    // A value changed meanwhile (another program converted it, or set a new password)
    // is left as it is now.
    if (auto it = now.find(clear[i].number); it == now.end() || it->second != clear[i].stored) continue;
    db->Execute("Update Opr Set Psd=? Where RTrim(Opno)=?", {hashes[i], clear[i].number}, dbFailOnError);
    ++converted;
  }
  tr.Commit();
  for (Clear& c : clear) sodium_memzero(c.stored.data(), c.stored.size());
  return converted;
}

/*
 * Picks the folder proposed for exchanged files and makes text fit for file names. The
 * ExchangeFolder without an argument finds the session's environment and hands over to the other,
 * which takes the first folder that is set, from the most specific to the default.
 */
#include "shell/exchange_folder.h"

#include "foundation/qv_path.h"
#include "shell/app_session.h"
#include "shell/qv_environment.h"

namespace qvshell {

namespace {

// The size test keeps a lone "/" from becoming an empty path.
std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

}  // namespace

std::string ExchangeFolder(const CQvEnvironment& env) {
  if (env.IsOpen() && !env.GetFolder().empty()) return WithoutTrailingSlash(env.GetFolder());
  if (!env.GetDataRoot().empty()) return WithoutTrailingSlash(env.GetDataRoot());
  return WithoutTrailingSlash(GetDefaultDataFolder());
}

std::string ExchangeFolder() {
  if (CQvSession* session = GetSession()) return ExchangeFolder(session->Environment());
  return WithoutTrailingSlash(GetDefaultDataFolder());
}

std::string SafeFileNamePart(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool leading = true;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    const bool bad = u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                     c == '"' || c == '<' || c == '>' || c == '|' || (leading && c == '.');
    out += bad ? '_' : c;
    // Only the unbroken run of dots at the start is replaced: "..a.b" becomes "__a.b".
    if (c != '.') leading = false;
  }
  return out;
}

}  // namespace qvshell

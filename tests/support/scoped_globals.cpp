/*
 * Each constructor saves the current process-wide value before it installs the new one, and the
 * destructor puts the saved value back. Objects of one kind may therefore nest, as long as they
 * end in the reverse order of their making.
 */
#include "scoped_globals.h"

#include <clocale>
#include <cstdlib>

#include "foundation/system_helpers.h"

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
  const std::lock_guard<std::mutex> lock(EnvironmentLock());
  // The text is copied before setenv runs, which may invalidate what getenv points to. An unset
  // variable leaves old_ without a value, which is not the same as a variable set to an empty
  // text.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  if (value)
    setenv(name_.c_str(), value->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  const std::lock_guard<std::mutex> lock(EnvironmentLock());
  if (old_)
    setenv(name_.c_str(), old_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedDbPasswords::ScopedDbPasswords(const DbPasswordList& list) : old_(DbPasswords()) { SetDbPasswords(list); }
ScopedDbPasswords::~ScopedDbPasswords() { SetDbPasswords(old_); }

ScopedCommaLocale::ScopedCommaLocale() {
  // A null name only asks for the current locale. The answer is copied because later setlocale
  // calls may overwrite it.
  const char* old = std::setlocale(LC_ALL, nullptr);
  old_ = old ? old : "C";
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE"}) {
    if (std::setlocale(LC_ALL, name) != nullptr && std::string(std::localeconv()->decimal_point) == ",") {
      name_ = name;
      return;
    }
  }
  // A candidate may have been set and then rejected for its decimal point, so the old locale is
  // put back here.
  std::setlocale(LC_ALL, old_.c_str());
}

ScopedCommaLocale::~ScopedCommaLocale() { std::setlocale(LC_ALL, old_.c_str()); }

::testing::AssertionResult ScopedCommaLocale::Installed() const {
  if (!name_.empty()) return ::testing::AssertionSuccess() << name_;
  return ::testing::AssertionFailure() << "no locale with a decimal comma is installed (de_DE.UTF-8: the package "
                                          "locales-all, which scripts/deps.sh installs)";
}

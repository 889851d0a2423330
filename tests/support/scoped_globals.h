#pragma once
// Changes of process-wide state that a test takes back when it ends: an environment
// variable, the C library's locale and the database password list. Every test that changes such state holds
// one of these, so the next test starts from what the program had before.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "foundation/db/db_password.h"

// Sets (or with no value removes) an environment variable; the old value, or its
// absence, comes back when the object goes.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Installs a password list; the list installed before comes back when the object goes.
class ScopedDbPasswords {
 public:
  explicit ScopedDbPasswords(const DbPasswordList& list);
  ~ScopedDbPasswords();
  ScopedDbPasswords(const ScopedDbPasswords&) = delete;
  ScopedDbPasswords& operator=(const ScopedDbPasswords&) = delete;

 private:
  DbPasswordList old_;
};

// Makes a locale whose decimal mark is a comma the process's locale in every category,
// as the program's setlocale(LC_ALL, "") does for such a user; the locale before comes
// back when the object goes. A machine without one fails the test that asks for it
// (never skips it): scripts/deps.sh installs the locales.
class ScopedCommaLocale {
 public:
  ScopedCommaLocale();
  ~ScopedCommaLocale();
  ScopedCommaLocale(const ScopedCommaLocale&) = delete;
  ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

  // Success when such a locale is in force; use as ASSERT_TRUE(locale.Installed()).
  [[nodiscard]] ::testing::AssertionResult Installed() const;

 private:
  std::string old_;
  std::string name_;  // empty when none could be set
};

#pragma once
// Changes of process-wide state that a test takes back when it ends: an environment
// variable and the database password list. Every test that changes such state holds
// one of these, so the next test starts from what the program had before.

#include <optional>
#include <string>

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

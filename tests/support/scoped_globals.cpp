#include "scoped_globals.h"

#include <cstdlib>

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  if (value)
    setenv(name_.c_str(), value->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    setenv(name_.c_str(), old_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedDbPasswords::ScopedDbPasswords(const DbPasswordList& list) : old_(DbPasswords()) { SetDbPasswords(list); }
ScopedDbPasswords::~ScopedDbPasswords() { SetDbPasswords(old_); }

/*
 * Points the XDG configuration and data variables at folders inside a temporary directory before
 * each test and gives the process its earlier values back afterwards. HOME is only saved and
 * restored, so a test may change it itself. A derived fixture that overrides SetUp or TearDown has
 * to call these versions too.
 */
#pragma once
// A fresh configuration and data folder for one test: the settings store and the
// desktop files then start empty.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "temp_dir.h"

class FreshUserFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    Keep("XDG_CONFIG_HOME", oldConfig_);
    Keep("XDG_DATA_HOME", oldData_);
    Keep("HOME", oldHome_);
    setenv("XDG_CONFIG_HOME", dir_.File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", dir_.File("data").c_str(), 1);
  }
  void TearDown() override {
    Restore("XDG_CONFIG_HOME", oldConfig_);
    Restore("XDG_DATA_HOME", oldData_);
    Restore("HOME", oldHome_);
  }
  std::string SettingsFile() const { return dir_.File("config") + "/Quvane/settings.db"; }

  TempDir dir_;

 private:
  // Copies the text at once, because a later setenv may invalidate the pointer from getenv. An
  // unset variable is kept as an empty string, which Restore turns back into unset.
  static void Keep(const char* name, std::string& to) {
    const char* v = std::getenv(name);
    to = v ? v : "";
  }
  static void Restore(const char* name, const std::string& v) {
    if (v.empty()) unsetenv(name);
    else setenv(name, v.c_str(), 1);
  }
  std::string oldConfig_, oldData_, oldHome_;
};

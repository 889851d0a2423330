// Points the per-user configuration and data folders of the whole test program at a
// scratch folder, so no test can touch the real user's settings or desktop files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "temp_dir.h"

namespace {

class UserFoldersGuard : public ::testing::Environment {
 public:
  void SetUp() override {
    dir_ = std::make_unique<TempDir>();
    setenv("XDG_CONFIG_HOME", dir_->File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", dir_->File("data").c_str(), 1);
  }
  void TearDown() override { dir_.reset(); }

 private:
  std::unique_ptr<TempDir> dir_;
};

[[maybe_unused]] auto* const g_guard =
    ::testing::AddGlobalTestEnvironment(new UserFoldersGuard);

}  // namespace

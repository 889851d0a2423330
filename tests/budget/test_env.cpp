/*
 * Registers a GoogleTest environment during static initialization, so the folder variables and
 * password list are set before the first test runs.
 */
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "foundation/db/db_password.h"
#include "temp_dir.h"

namespace {

std::unique_ptr<TempDir> g_dir;

class UserFolders : public ::testing::Environment {
 public:
  void SetUp() override {
    g_dir = std::make_unique<TempDir>();
    setenv("XDG_CONFIG_HOME", g_dir->File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", g_dir->File("data").c_str(), 1);
    // std::filesystem::temp_directory_path fails if TMPDIR names a missing folder.
    std::filesystem::create_directories(g_dir->File("tmp"));
    setenv("TMPDIR", g_dir->File("tmp").c_str(), 1);
    SetDbPasswords(DbPasswordList{"test-current", "test-older", "test-legacy"});
  }
  void TearDown() override { g_dir.reset(); }
};

// GoogleTest takes ownership and deletes it.
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new UserFolders);

}  // namespace

// Valid only between SetUp and TearDown; g_dir is null otherwise.
std::string TestUserFolder() { return g_dir->Path().string(); }

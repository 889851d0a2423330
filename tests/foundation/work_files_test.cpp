// Work files a killed program left behind go at the next look into their folder, and
// only those: never one whose process still runs, never a file of another form.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "foundation/work_files.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

TEST(WorkFiles, LeftOversOfEndedProcessesGoAndNothingElse) {
  TempDir dir;
  const pid_t ended = fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) _exit(0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  const std::string gone = std::to_string(ended);
  const std::string running = std::to_string(getpid());
  const struct {
    std::string name;
    bool removed;
  } cases[] = {
      {"2026.bmd.new" + gone, true},
      {"2026.bmd.restore" + gone, true},
      {"2026.BMD.copy" + gone, true},
      {"2026_bmd.slg.new" + gone, true},
      {"单位20261214_2026_bmd.bak.part" + gone + "-a1B2c3", true},
      {"2026.bmd.new" + gone + "-journal", true},
      {"2026.bmd.new" + running, false},        // still being made
      {"2026.bmd.part1-a1B2c3", false},          // process 1 always runs
      {"notes.new" + gone, false},               // no file of the program
      {"2026.doc.restore" + gone, false},
      {"2026.bmd.old" + gone, false},            // no work name
      {"2026.bmd.new", false},
      {"2026.bmd.new12x", false},
      {"2026.bmd.new" + gone + "-abc", false},
      {"2026.bmd", false},
  };
  for (const auto& c : cases) std::ofstream(dir.File(c.name)) << "x";
  fs::create_directory(dir.File("2026.bmd.copy" + gone + "0"));     // a folder stays
  fs::create_symlink(dir.File("2026.bmd"), dir.File("2026.bmd.restore" + gone + "1"));  // so does a link

  const std::vector<std::string> removed = qvfiles::RemoveLeftoverWorkFiles(dir.Path().string(), {"bmd", "slg", "bak"});
  for (const auto& c : cases) EXPECT_EQ(!fs::exists(dir.File(c.name)), c.removed) << c.name;
  EXPECT_EQ(removed.size(), 6u);
  EXPECT_TRUE(fs::is_directory(dir.File("2026.bmd.copy" + gone + "0")));
  EXPECT_TRUE(fs::is_symlink(dir.File("2026.bmd.restore" + gone + "1")));
}

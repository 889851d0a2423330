// Feeds any bytes to the summary program as its source-report generating program and as
// its source list: parsing and block expansion over a small folder tree (nested folders,
// a symbolic link back to the top, year-named files that are no databases) must end with
// sources or a line-numbered message, within bounded work, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/interface_services.h"
#include "report/report_summary.h"

namespace {

class QuietServices : public HeadlessServices {
 public:
  void Message(const std::string&, const std::string&, MessageIcon) override {}
};

std::string Tree() {
  namespace fs = std::filesystem;
  const fs::path top = fs::temp_directory_path() / "qv_summary_fuzz";
  std::error_code ec;
  fs::create_directories(top / "a" / "b", ec);
  fs::create_directories(top / "c", ec);
  fs::create_directory_symlink(top, top / "a" / "loop", ec);
  for (const char* name : {"2026.bmd", "a/2025.bmd", "a/b/2019.bmd", "c/2020.BMD"})
    std::ofstream(top / name) << "not a database";
  return top.string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietServices services;
  static const std::string top = Tree();
  static std::unique_ptr<qvbb::SummaryFiles> files = qvbb::MakeDiskSummaryFiles();
  InstallServices(&services);
  const std::string text(reinterpret_cast<const char*>(data), size);
  const qvbb::SummaryTarget target{top + "/2026.bmd", "bmd", 4, "01\\02"};
  std::vector<std::string> sources;
  const qvbb::ParseOutcome outcome = qvbb::ParseSummaryProgram(text, target, *files, sources);
  if (!outcome.ok && outcome.message.rfind("第", 0) != 0) std::abort();
  std::vector<std::string> lines = qvbb::SplitSourceLines(text);
  qvbb::RemoveDuplicateSources(lines);
  const qvbb::SummaryProgram program = qvbb::ReadSummaryProgram(text);
  (void)qvbb::StoredSummaryProgram(program, "bmd");
  InstallServices(nullptr);
  return 0;
}

#pragma once
// Several files replaced together: a report file and its sub-table files are either all
// written or all left as they were.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "report/bb_types.h"

namespace qvbb {

class FileBatch {
 public:
  /// Adds a file to write (the bytes as they go to disk). Files are replaced in the order
  /// added: the report last.
  void Add(std::string path, std::string bytes);
  [[nodiscard]] bool Empty() const { return files_.empty(); }
  [[nodiscard]] std::size_t Size() const { return files_.size(); }

  /// Writes every file into a new temporary file beside its target (synced); only when
  /// all are written are they renamed over their targets, each old file first moved
  /// aside. Any failure puts every target back as it was (old files restored, files
  /// that did not exist removed) and removes the temporary files; the result then names
  /// the file and the reason. A target that is a symbolic link has the file it points
  /// to replaced.
  [[nodiscard]] Result Commit();

  /// For tests: asked before each rename with the file's index (of every batch of the
  /// process); false makes that rename fail as the file system would. Empty otherwise.
  [[nodiscard]] static std::function<bool(std::size_t index)>& FaultBeforeRename();

 private:
  struct File {
    std::string path;
    std::string bytes;
  };
  std::vector<File> files_;
};

}  // namespace qvbb

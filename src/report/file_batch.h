#pragma once
// Several files replaced together: a report file and its sub-table files are either all
// written or all left as they were, even when the program is killed half way.
//
// Every target is replaced by one rename of a finished file over it, so no name is ever
// without a whole file. A small journal beside the last file (the report) names the new
// files and the old ones kept aside; it is placed before anything is written and marked
// committed once every new file is on the disk. From that mark on the batch is rolled
// forward: a save killed half way is finished by the next open of the report or of its
// folder (RecoverFileBatches); one killed before the mark is undone there.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "report/bb_types.h"

namespace qvbb {

class FileBatch {
 public:
  /// Adds a file to write (the bytes as they go to disk). Files are replaced in the order
  /// added: the report last; the journal lies beside the last one.
  void Add(std::string path, std::string bytes);
  [[nodiscard]] bool Empty() const { return files_.empty(); }
  [[nodiscard]] std::size_t Size() const { return files_.size(); }

  /// Writes the batch: the journal, every new file beside its target and the old ones
  /// kept aside (all synced), the commit mark, then one rename per target. A failure
  /// before the mark, or a rename refused after it, puts every target back as it was
  /// and removes the files of the batch; the result then names the file and the reason.
  /// A target that is a symbolic link has the file it points to replaced. A batch of
  /// another program still running on the same report is waited for by nobody: the
  /// save is refused with a message.
  [[nodiscard]] Result Commit();

  /// For tests: asked before each rename with the file's index (of every batch of the
  /// process); false makes that rename fail as the file system would. Empty otherwise.
  [[nodiscard]] static std::function<bool(std::size_t index)>& FaultBeforeRename();
  /// For tests: false leaves out the flushes to the disk (a killed process loses
  /// nothing the kernel already holds; only a power cut needs them). True by default.
  [[nodiscard]] static bool& SyncToDisk();

 private:
  struct File {
    std::string path;
    std::string bytes;
  };
  std::vector<File> files_;
};

/// Finishes or undoes the batches a killed program left in the folder: a committed one
/// is rolled forward (every new file renamed over its target), one not yet committed
/// is undone (its new files and kept copies removed). Batches of programs still running
/// are left alone. Returns the messages of batches that could not be finished (each
/// names the report); empty when there was nothing to do or all went well.
[[nodiscard]] std::vector<std::string> RecoverFileBatches(const std::string& folder);

}  // namespace qvbb

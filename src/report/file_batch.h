#pragma once
// Several files replaced together: a report file and its sub-table files are either all
// written or all left as they were, even when the program is killed half way.
//
// Every target is replaced by one rename of a finished file over it, so no name is ever
// without a whole file. A small journal beside the last file (the report) names the new
// files and the old ones kept aside; it is placed before anything is written and marked
// committed once every new file is on the disk. From that mark on the batch is rolled
// forward: a save killed half way is finished by the next open of the report
// (RecoverFileBatch); one killed before the mark is undone there.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "report/bb_types.h"

namespace qvbb {

class ReportFolder;

class FileBatch {
 public:
  /// What a file of the batch may replace.
  enum class Replace {
    Any,          // the file there, if any
    NothingThere  // nothing: the name must still be free when the file takes it
  };

  /// Adds a file to write (the bytes as they go to disk). Files are replaced in the order
  /// added: the report last; the journal lies beside the last one. A file added with
  /// Replace::NothingThere is refused (nothing of the batch written) when something has
  /// that name by the time of the save, however late it came.
  void Add(std::string path, std::string bytes, Replace replace = Replace::Any);
  /// The report's folder, held by the report since it was opened (report/report_folder.h;
  /// the caller keeps it for the Commit): every file is read, made, renamed and removed
  /// through it, so nothing goes into another folder whatever its name points to, and the
  /// save is refused, nothing written, when the folder no longer stands at its name
  /// (moved away, or another folder or a link in its place; a new number of the same
  /// folder is no refusal). Every path added must then lie below the folder's path, the
  /// report's own last. Not called: the folder of the report's path, opened by the
  /// Commit, any folder under the name.
  void InFolder(const ReportFolder& folder) { held_ = &folder; }
  [[nodiscard]] bool Empty() const { return files_.empty(); }
  [[nodiscard]] std::size_t Size() const { return files_.size(); }

  /// Writes the batch: the journal, every new file beside its target and the old ones
  /// kept aside (all synced), the commit mark, then one rename per target. A failure
  /// before the mark, or a rename refused after it, puts every target back as it was
  /// and removes the files of the batch; the result then names the file and the reason.
  /// A target that is a symbolic link has the file it points to replaced; every target
  /// must be of the report's own set in the report's folder (the report's, its
  /// "<title>.BSJ" beside it, those below its folder "<title>"), else nothing is written.
  /// Every file is created, renamed and removed through descriptors of its folder opened
  /// once from the report's folder without following a link: a folder on the way that is
  /// a link refuses the save (nothing written), and one swapped for a link during the
  /// save changes nothing of where the files go.
  /// A batch of another program still running on the same report is waited for by
  /// nobody: the save is refused with a message, as it is when the journal's place holds
  /// something recovery must leave alone (a link, a folder, a file of another user or
  /// not of the program), which the message names.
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
    Replace replace = Replace::Any;
  };
  std::vector<File> files_;
  const ReportFolder* held_ = nullptr;
};

/// Finishes or undoes the batch a killed program left for the report at reportPath (its
/// journal ".<report>.batch" beside it): a committed one is rolled forward (every new
/// file renamed over its target), one not yet committed is undone (its new files and kept
/// copies removed); a batch of a program still running is left alone. Only the report's
/// own journal is looked at, and it is acted on only when it is a regular file of this
/// user naming the report's own set (report/file_batch_journal.h), every file it names
/// a regular file of this user or absent, reached through no link, every new file of
/// one name (or sharing it with its own target only), and when the file system keeps
/// the writers' locks (else nobody can tell a writer at work from a killed one):
/// otherwise it is left as it is, with everything it names. Then the work files of journals whose writer was
/// killed before they had their name go. Returns the message for the person, naming the
/// report and the journal: why a journal was left alone, or why a batch could not be
/// finished; "" when there was nothing to do or all went well.
[[nodiscard]] std::string RecoverFileBatch(const std::string& reportPath);
/// The same for the report whose folder is held (its journal found through the folder).
[[nodiscard]] std::string RecoverFileBatch(const ReportFolder& folder);

}  // namespace qvbb

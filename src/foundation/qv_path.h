#pragma once
// A path the user typed: checked, split into its parts, and its missing folders
// created. The outcome is a code with a message (GetErrorText) for the dialogs that
// accept folders.
//
// Paths are POSIX paths; "\" is accepted as a separator too. An absolute path's top
// folder ("/home/" of "/home/u/x") stands where a drive stands on other systems: it is
// the root, it must exist (else code 4), and its name is the volume. Names stay
// portable: the characters : ? * | < > and the double quote are refused everywhere,
// and a relative path may start with "." only as "./", "../", "." or "..".

#include <string>

class CQvPath {
 public:
  // Check codes; the class sets kEmpty, kCorrect, kExists, kBadRoot, kNoRoot,
  // kBadCharacters and kCreateFailed, the others are for callers.
  static constexpr int kEmpty = 0;
  static constexpr int kCorrect = 1;
  static constexpr int kExists = 2;
  static constexpr int kNotLocal = 3;
  static constexpr int kBadRoot = 4;
  static constexpr int kNoRoot = 5;
  static constexpr int kFolderExists = 6;
  static constexpr int kBadCharacters = -1;
  static constexpr int kNoCurrentPath = -2;
  static constexpr int kNoParentFolder = -3;
  static constexpr int kSyntaxError = -4;
  static constexpr int kDiskFull = -5;
  static constexpr int kFileNotFolder = -20;
  static constexpr int kCreateFailed = -21;

  CQvPath() = default;
  explicit CQvPath(const std::string& path);
  virtual ~CQvPath() = default;

  // Stores the path, sets the code to kCorrect, splits it (Parse) and takes the title
  // and extension of its last component.
  void SetPath(const std::string& path);
  // Splits a path into its root ("/top/", "./", "../", "..") and the rest, setting the
  // code on a fault, and the volume.
  void Parse(const std::string& path, std::string& root, std::string& rest);
  // With the code kCorrect: kExists when the stored path names an existing entry that
  // is not a folder.
  void CheckExists();
  // Creates every missing folder of the path; returns the code (kCorrect on success,
  // kExists when the stored path is an existing file, kCreateFailed when a folder
  // cannot be made or a file stands where a folder must be).
  int CreateFolders(const std::string& path);
  // The message of the code in text (empty for an unknown code); returns the code.
  int GetErrorText(std::string& text) const;

  const std::string& Path() const { return path_; }
  const std::string& Extension() const { return extension_; }
  const std::string& Title() const { return title_; }
  const std::string& Volume() const { return volume_; }
  const std::string& Server() const { return server_; }  // always empty here
  const std::string& Root() const { return root_; }
  const std::string& Rest() const { return rest_; }
  int Code() const { return code_; }

 private:
  std::string path_;
  std::string extension_;
  std::string title_;
  std::string volume_;
  std::string server_;
  std::string root_;
  std::string rest_;
  int code_ = kEmpty;
};

// The default folder of the account-set folders and backups: "Quvane数据" in the
// user's home folder; empty when no home folder is known.
std::string GetDefaultDataFolder();

#pragma once
// Files that belong "next to the program": background pictures and the help document.
// They are looked up in the per-user data folder ($XDG_DATA_HOME or ~/.local/share, then
// Quvane/) and then in the program's folder, which holds what was installed with the
// program and is only read: files the user changes go to his own folder, so they are his
// alone and an installed program's folder is never written.

#include <filesystem>
#include <optional>
#include <string>

namespace qvui {

class ProgramFiles {
 public:
  // programFile: the full path of the running program.
  ProgramFiles(std::filesystem::path programFile, std::filesystem::path userDataFolder);

  // The places of the running program (set once at start-up; before that, the current
  // folder and the default user data folder).
  static ProgramFiles& Current();
  static void SetCurrent(const std::filesystem::path& programFile);
  // $XDG_DATA_HOME/Quvane, or ~/.local/share/Quvane.
  static std::filesystem::path DefaultUserDataFolder();

  const std::filesystem::path& ProgramFile() const { return program_; }
  std::filesystem::path ProgramFolder() const { return program_.parent_path(); }
  const std::filesystem::path& UserDataFolder() const { return userData_; }
  // The program's name without a ".exe" ending: the stem of files named after it.
  std::string ProgramStem() const;

  // The file in the user data folder, else in the program's folder; nullopt when neither has it.
  std::optional<std::filesystem::path> Find(const std::string& fileName) const;
  // Where a file the user changes is written: the user data folder (created when missing).
  std::filesystem::path WritablePath(const std::string& fileName) const;

  // "<stem>_Dlg<id>.bmp" when present, else "<stem>_Dlg.bmp" when present.
  std::optional<std::filesystem::path> DialogPicture(int dialogId) const;
  std::string DialogPictureName(int dialogId) const;

 private:
  std::filesystem::path program_;
  std::filesystem::path userData_;
};

enum class PictureChange { Unchanged, Copied, Failed };

// Makes the chosen file the dialog's own picture by copying it over the writable target.
// Choosing the target itself changes nothing. A failed copy shows "拷贝文件失败！".
PictureChange ChangeDialogPicture(const ProgramFiles& files, int dialogId,
                                  const std::filesystem::path& chosen, std::filesystem::path* target = nullptr);

}  // namespace qvui

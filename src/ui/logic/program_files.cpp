/*
 * Finds files by name in the user's folder and then the program's, and directs writes to the
 * user's folder alone. One shared ProgramFiles object holds both places; SetCurrent replaces its
 * contents once the program's path is known. ChangeDialogPicture copies a chosen picture to the
 * name that DialogPicture looks for first, so the copy takes effect at the next lookup.
 */
#include "foundation/text_helpers.h"
#include "ui/logic/program_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "foundation/interface_services.h"
#include "foundation/regular_file.h"
#include "foundation/user_folders.h"
#include "ui/logic/bitmap_file.h"
#include "ui/logic/find_history.h"

namespace fs = std::filesystem;

namespace qvui {

ProgramFiles::ProgramFiles(fs::path programFile, fs::path userDataFolder)
    : program_(std::move(programFile)), userData_(std::move(userDataFolder)) {}

ProgramFiles& ProgramFiles::Current() {
  static ProgramFiles current = [] {
    // An unreadable current folder falls back to "/" and does not throw.
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    return ProgramFiles((ec ? fs::path("/") : here) / "qvbm", DefaultUserDataFolder());
  }();
  return current;
}

void ProgramFiles::SetCurrent(const fs::path& programFile) {
  // Assigns into the shared object, so references already taken from Current() see the new places.
  Current() = ProgramFiles(programFile, DefaultUserDataFolder());
}

fs::path ProgramFiles::DefaultUserDataFolder() {
  std::string data = userdirs::ProgramDataFolder();
  // With no data folder known, the files go below the temporary folder.
  return data.empty() ? fs::path(userdirs::TempFolder()) / "Quvane" : fs::path(data);
}

std::string ProgramFiles::ProgramStem() const {
  std::string name = program_.filename().string();
  // "QVBM.EXE" gives "QVBM"; a name that is only ".exe" is kept, so the stem does not become
  // empty.
  if (name.size() > 4 && EqualsNoCase(name.substr(name.size() - 4), ".exe")) name.resize(name.size() - 4);
  return name;
}

std::optional<fs::path> ProgramFiles::Find(const std::string& fileName) const {
  // With an error code, a folder that cannot be examined counts as not having the file and raises
  // no exception.
  std::error_code ec;
  // The user's own file stands before the one installed with the program.
  for (const fs::path& folder : {userData_, ProgramFolder()}) {
    fs::path p = folder / fileName;
    if (fs::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

fs::path ProgramFiles::WritablePath(const std::string& fileName) const {
  std::error_code ec;
  // A failure to create the folder is not reported here; it shows when the returned path is
  // opened.
  fs::create_directories(userData_, ec);
  return userData_ / fileName;
}

std::string ProgramFiles::DialogPictureName(int dialogId) const {
  return ProgramStem() + "_Dlg" + std::to_string(dialogId) + ".bmp";
}

std::optional<fs::path> ProgramFiles::DialogPicture(int dialogId) const {
  if (auto p = Find(DialogPictureName(dialogId))) return p;
  return Find(ProgramStem() + "_Dlg.bmp");
}

PictureChange ChangeDialogPicture(const ProgramFiles& files, int dialogId, const fs::path& chosen, fs::path* target) {
  fs::path t = files.WritablePath(files.DialogPictureName(dialogId));
  // Set before any return, so the caller learns the path whatever the result.
  if (target) *target = t;
  std::error_code ec;
  // The same file under any spelling of its path (names are case-sensitive here).
  if (fs::equivalent(chosen, t, ec) && !ec) return PictureChange::Unchanged;
  ec.clear();
  // The chosen file is read without waiting: a pipe or a device is refused with its name.
  std::string bytes;
  qvfiles::FileRefusal why;
  // The whole source is in memory before the target is opened with O_TRUNC, so a refused source
  // leaves the existing picture untouched.
  if (!qvfiles::ReadRegularFile(chosen.string(), bytes, &why, kMaxBitmapFileBytes)) {
    ShowMessage(why.error != 0 ? std::string("拷贝文件失败！") : "拷贝文件失败！\n" + why.Message(chosen.string()),
                MessageIcon::Error);
    return PictureChange::Failed;
  }
  const int out = qvfiles::OpenRegularFile(t.string(), O_WRONLY | O_CREAT | O_TRUNC);
  bool copied = out >= 0 && qvfiles::WriteWhole(out, bytes);
  // Some write errors surface only at close, so a failing close counts as a failed copy.
  if (out >= 0 && ::close(out) != 0) copied = false;
  if (!copied) {
    ShowMessage("拷贝文件失败！", MessageIcon::Error);
    return PictureChange::Failed;
  }
  return PictureChange::Copied;
}

}  // namespace qvui

/*
 * Builds a MIME package and a desktop entry as text, compares them and the icon with the stored
 * files, and writes them and refreshes the desktop's caches only on a difference. RegisterFileType
 * drives it all: it checks the extension and path first, because they go into file names and the
 * Exec line, then makes the folders, writes the files and lastly runs the tools that read them.
 * The helpers escape text for one format each or do one file or process step.
 */
#include "foundation/file_association.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "foundation/regular_file.h"
#include "foundation/user_folders.h"

extern char** environ;

namespace {

// Plain ASCII arithmetic instead of tolower: the locale cannot change the result, and the bytes of
// UTF-8 characters pass unchanged.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The extension goes unescaped into file names, the MIME type and the glob pattern, so a dot,
// slash, space or non-ASCII byte is refused.
bool IsSafeExtension(const std::string& ext) {
  if (ext.empty()) return false;
  for (char c : ext)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

bool HasControlCharacter(const std::string& s) {
  // Read as unsigned, since a UTF-8 byte from 0x80 up could be negative as a char and count as
  // less than 0x20.
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

std::string XmlText(const std::string& s) {
  std::string r;
  for (char c : s) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      // XML 1.0 does not allow most control characters even as references, so each becomes a
      // space.
      default: r += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
  }
  return r;
}

// A string value of a desktop entry: backslashes escaped, control characters blanked.
std::string DesktopString(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '\\') r += "\\\\";
    else r += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  }
  return r;
}

// The program as the first word of an Exec line: in double quotes, with the quote,
// backquote, dollar and backslash escaped and "%" doubled, so no character of the path
// is taken as a field code or by a shell.
std::string ExecProgram(const std::string& path) {
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  // The value is escaped twice, as a reader undoes it in two steps: first the string value, then
  // the quoting. One backslash in the path thus ends up as four, and a dollar sign gets two
  // backslashes before it.
  return DesktopString(quoted);
}

bool MakeFolders(const std::string& folder) {
  // Makes every level in turn: for "/a/b" the prefixes are "/a" and "/a/b". Starting at 1 passes
  // over the leading slash, which would give an empty prefix.
  for (std::size_t i = 1; i <= folder.size(); ++i) {
    if (i != folder.size() && folder[i] != '/') continue;
    if (mkdir(folder.substr(0, i).c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  // EEXIST also comes when a plain file has the name, so the last level is checked to be a folder.
  struct stat st {};
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes the file through a temporary one beside it, so a reader never sees half.
bool WriteFile(const std::string& path, const std::string& content) {
  std::string tmp = path + ".tmp";
  const int fd = qvfiles::OpenRegularFile(tmp, O_WRONLY | O_CREAT | O_TRUNC, nullptr, 0644);
  FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "wb");
  if (!f) {
    // A failed fdopen does not take over the descriptor; after a successful one fclose closes it.
    if (fd >= 0) ::close(fd);
    return false;
  }
  bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
  // fclose stands before "&& ok" so that it runs after a short write too. It also flushes the
  // buffer, so a full disk may show only here.
  ok = std::fclose(f) == 0 && ok;
  if (ok && std::rename(tmp.c_str(), path.c_str()) == 0) return true;
  std::remove(tmp.c_str());
  return false;
}

// The whole file, or nullopt when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path) {
  std::string content;
  // A file that cannot be read gives nullopt, which equals no string, so RegisterFileType sees a
  // missing file as a changed one.
  if (!qvfiles::ReadRegularFile(path, content)) return std::nullopt;
  return content;
}

std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    // Empty and relative entries of PATH depend on the current folder and are passed over.
    if (!dir.empty() && dir[0] == '/') {
      std::string full = dir + "/" + program;
      if (access(full.c_str(), X_OK) == 0) return full;
    }
    // After the last entry this is dirs.size() + 1, which ends the loop.
    start = end + 1;
  }
  return {};
}

// Runs an installed tool with a fixed argument vector (never through a shell), its
// output discarded, and waits for it. A missing or failing tool is ignored.
void RunToolIfPresent(const std::string& program, const std::string& argument) {
  std::string full = FindOnPath(program);
  if (full.empty()) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The first argument is the tool's own path by convention, and the null pointer ends the vector.
  std::vector<char*> argv{full.data(), const_cast<char*>(argument.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, full.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    // A signal can interrupt the wait; it is repeated so that the child is reaped and the tool has
    // finished before the caller goes on.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace

std::string DataFileMimeType(const std::string& extension) {
  return "application/x-quvane-" + Lower(extension);
}

bool RegisterFileType(const std::string& extension, const std::string& typeDescription,
                      const std::string& programPath, const std::string& iconSvg) {
  if (!IsSafeExtension(extension) || programPath.empty() || programPath[0] != '/' ||
      HasControlCharacter(programPath))
    return false;
  std::string data = userdirs::DataHome();
  // With an empty base the paths below would begin at the root of the file system.
  if (data.empty()) return false;
  const std::string ext = Lower(extension);
  const std::string mime = DataFileMimeType(ext);
  const std::string iconName = "quvane-" + ext;
  const std::string mimeFolder = data + "/mime";
  const std::string appFolder = data + "/applications";
  const std::string iconFolder = data + "/icons/hicolor/scalable/apps";

  std::string package =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" + mime + "\">\n"
      "    <comment>" + XmlText(typeDescription) + "</comment>\n" +
      (iconSvg.empty() ? std::string() : "    <icon name=\"" + iconName + "\"/>\n") +
      "    <glob pattern=\"*." + ext + "\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n";
  // The path begins with a slash, so rfind finds one: "/opt/x/prog" gives "prog".
  std::string programName = programPath.substr(programPath.rfind('/') + 1);
  // The field code %f, replaced by the path of the opened file, stays outside the quotes, as field
  // codes do not belong in a quoted argument.
  std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=" + DesktopString(programName) + "\n"
      "Comment=" + DesktopString(typeDescription) + "\n"
      "Exec=" + ExecProgram(programPath) + " %f\n" +
      (iconSvg.empty() ? std::string() : "Icon=" + iconName + "\n") +
      "MimeType=" + mime + ";\n"
      "NoDisplay=true\n"
      "Terminal=false\n";
  const std::string packagePath = mimeFolder + "/packages/quvane-" + ext + ".xml";
  const std::string entryPath = appFolder + "/quvane-" + ext + ".desktop";
  const std::string iconPath = iconFolder + "/" + iconName + ".svg";

  // The stored association is this program's already: nothing to write, no cache to
  // rebuild (the tools take long and run on every start otherwise).
  if (ReadFile(packagePath) == package && ReadFile(entryPath) == entry &&
      (iconSvg.empty() || ReadFile(iconPath) == iconSvg))
    return true;

  if (!MakeFolders(mimeFolder + "/packages") || !MakeFolders(appFolder)) return false;
  // The icon is written before the package and the entry that name it. After a failure the files
  // already written stay; the next call finds a difference and writes the whole set again.
  if (!iconSvg.empty() && (!MakeFolders(iconFolder) || !WriteFile(iconPath, iconSvg))) return false;
  if (!WriteFile(packagePath, package) || !WriteFile(entryPath, entry)) return false;

  // This tool takes the folder above "packages", the other one the folder of the entries
  // themselves.
  RunToolIfPresent("update-mime-database", mimeFolder);
  RunToolIfPresent("update-desktop-database", appFolder);
  return true;
}

#pragma once
// Opening the year data file named on the clipboard when codes are pasted from another
// year file. The shell installs an opener that opens the file only when it is an existing
// year data file that the signed-in operator may open; until then, and whenever the
// opener refuses, the paste is refused with "打开源数据库：<name> 失败！".

#include <string>

class CQvDatabase;

namespace qvlist {

class PasteSourceOpener {
 public:
  virtual ~PasteSourceOpener() = default;
  // The open database of the named file, or nullptr to refuse. The opener keeps it
  // until Close.
  virtual CQvDatabase* OpenForPaste(const std::string& fileName) = 0;
  virtual void Close(CQvDatabase* database) = 0;
};

// Refuses every file.
class RefusingPasteSourceOpener : public PasteSourceOpener {
 public:
  CQvDatabase* OpenForPaste(const std::string&) override { return nullptr; }
  void Close(CQvDatabase*) override {}
};

// The installed opener; nullptr restores the refusing default.
void SetPasteSourceOpener(PasteSourceOpener* opener);
PasteSourceOpener& GetPasteSourceOpener();

}  // namespace qvlist

#pragma once
// Opening the year data file named on the clipboard when codes are pasted from another
// year file. The shell installs an opener that opens the file only when it is an existing
// year data file that the signed-in operator may open; until then, and whenever the
// opener refuses, the paste is refused with "打开源数据库：<name> 失败！".

#include <functional>
#include <map>
#include <memory>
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

// Opens an existing database file read-only through the database layer (with the
// configured database passwords) when the permit says the signed-in operator may open it
// as a year data file. The shell installs one with its own permit.
class YearFilePasteOpener : public PasteSourceOpener {
 public:
  using Permit = std::function<bool(const std::string& fileName)>;
  explicit YearFilePasteOpener(Permit permit);
  ~YearFilePasteOpener() override;
  CQvDatabase* OpenForPaste(const std::string& fileName) override;
  void Close(CQvDatabase* database) override;

 private:
  Permit permit_;
  std::map<CQvDatabase*, std::unique_ptr<CQvDatabase>> open_;
};

// The installed opener; nullptr restores the refusing default.
void SetPasteSourceOpener(PasteSourceOpener* opener);
PasteSourceOpener& GetPasteSourceOpener();

}  // namespace qvlist

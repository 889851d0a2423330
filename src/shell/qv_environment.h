#pragma once
// The operating environment: the open year data file and the operator working in it.
// The application holds one for the whole run and opens it at sign-in; dialogs that
// look into another year file hold one of their own, so the running one is never
// disturbed. It also carries the per-user settings of the last file, operator and data
// root between the settings store and the sign-in.

#include <functional>
#include <string>

#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"
#include "shell/year_file_lock.h"

class CQvApp;
class CQvDbException;

namespace qvshell {
struct DbFileProblem;
}

// Open error codes (ShowOpenError gives each its message).
namespace openerr {
constexpr int kNoFile = -1;
constexpr int kEmptyName = -2;
constexpr int kFolder = -4;
constexpr int kReadOnly = -5;
constexpr int kSystem = -6;
constexpr int kHidden = -7;
constexpr int kBadYearName = -8;
constexpr int kNoSysTab = -9;
constexpr int kYearMismatch = -10;
constexpr int kNoOperators = -11;
constexpr int kNoSuchOperator = -12;
constexpr int kCannotOpen = -13;
// Faults of the file itself; their messages name the file and the cause.
constexpr int kDamaged = -14;      // the engine reports it corrupt or not a database
constexpr int kNotYearFile = -15;  // empty, another program's database, or without the year tables
constexpr int kUnreadable = -16;   // no permission, an I/O error and the like
constexpr int kBusy = -17;         // another program holds a lock on it beyond the busy timeout
constexpr int kInUse = -18;        // another program is deleting, restoring or compacting it
constexpr int kBadSysTabYear = -19;  // SYSTAB holds no valid year (its message names the file)
// The person stopped the wait for another program's lock with 取消: his choice, told
// with the information picture in the words of the other waits (nothing was written).
constexpr int kStopped = -20;
}  // namespace openerr

// Whether an open error code is a fault of the file itself (damaged, not a year data
// file, unreadable, locked, or a wait for its lock stopped): such a file is refused
// wherever it is chosen, with a message that names it and the cause (or says that the
// wait was stopped).
[[nodiscard]] bool IsFileFault(int code);

class CQvEnvironment {
 public:
  CQvEnvironment();
  virtual ~CQvEnvironment();
  CQvEnvironment(const CQvEnvironment&) = delete;
  CQvEnvironment& operator=(const CQvEnvironment&) = delete;

  // ---- opening and closing ----
  // Opens a year data file for an operator (an unknown or empty number falls back to
  // the default operator). showErrors: a failed check shows its message. The rights are
  // not loaded here (LoadRights). After a failure in the table checks the database may
  // stay open with IsOpen() false. Never raises: a damaged or foreign file is a failed
  // check like the others (LastOpenError tells which). While the database is open the
  // environment holds the file's shared lock (YearFileLock).
  bool Open(const std::string& path, const std::string& operatorNo, bool showErrors,
            const std::string& extension);
  // The file checks alone, on a database object of its own: completes the extension of
  // the path, and gives the folder (without trailing "/") and the year of the name.
  // The file must open as a database of this program holding the year tables.
  bool CheckDataFile(std::string& path, std::string& folder, int& year, bool showErrors);
  // These three never raise either: an engine error fails them with a file fault.
  bool ReadSysTab(bool showErrors);
  bool FindOperator(bool showErrors);
  bool FindDefaultOperator(bool showErrors);
  bool LoadRights();
  // Closes the year database when it is open and releases the file's lock; every
  // other field stays.
  void Close();
  bool IsOpen() const { return opened_ != 0; }
  // The code of the last failed check (0 after a successful open) and its message as
  // it is shown (also when the check ran without messages).
  int LastOpenError() const { return lastError_; }
  const std::string& LastOpenErrorText() const { return lastErrorText_; }
  // The message of a file fault: the file and the cause (a phrase without closing mark;
  // a lock, kBusy, is said without it).
  static std::string FileFaultText(int code, const std::string& path, const std::string& cause);
  // The message of an engine error met while working on the year file at path (a wait
  // the person stopped: the sentence that says so, without the file).
  static std::string DbFaultText(const CQvDbException& e, const std::string& path);
  // The picture an open error's message is shown with: information for a stopped wait,
  // the error sign for the other faults of the file, else the warning sign.
  [[nodiscard]] static MessageIcon MessageIconOf(int code);
  // The shared lock held on the open year file (deleting, restoring and compacting it
  // change this one to exclusive).
  qvshell::CYearFileLock& YearFileLock() { return lock_; }
  // Shows the message of an open error code when showErrors is set; always false.
  static bool ShowOpenError(int code, bool showErrors, int year = 0, const std::string& extension = {});
  // The message of an open error code ("" for an unknown code).
  static std::string OpenErrorText(int code, int year = 0, const std::string& extension = {});

  // ---- reading (reread: ReadSysTab first, without messages) ----
  std::string GetUnitName(bool reread = false);
  std::string GetSupervisorName(bool reread = false);
  std::string GetIdentificationCode(bool reread = false);
  std::string GetLegalRepresentative(bool reread = false);
  std::string GetSysTabT13(bool reread = false);
  int GetYear(bool reread = false);
  int GetMonth(bool reread = false);
  // The month as two digits ("00" in a new file, "12" after twelve closings).
  std::string GetMonthText(bool reread = false);
  std::string GetFolder() const { return folder_; }
  std::string GetDataFilePath() const { return dataFile_; }
  std::string GetOperatorNo() const { return operatorNo_; }
  std::string GetOperatorName() const { return operatorName_; }
  std::string GetOperatorPassword() const { return password_; }
  std::string GetRights() const { return rights_; }
  std::string GetExtension() const { return extension_; }
  std::string GetDataRoot() const { return dataRoot_; }
  int GetFileDialogMode() const { return fileDialogMode_; }
  int GetListStyle() const { return listStyle_; }
  // The year file of the year before (previous) or after, when it exists; else "".
  std::string GetAdjacentYearFile(bool previous) const;
  // The year database (GetYearDatabase of the application hands it out).
  CQvDatabase* GetDatabase() { return &db_; }

  // ---- writing (only this object; the callers write the tables) ----
  void SetSysTabTexts(const std::string& unitName, const std::string& supervisor,
                      const std::string& legalRepresentative, const std::string& t13);
  void SetIdentificationCode(const std::string& code) { identification_ = code; }
  void SetOperatorName(const std::string& name) { operatorName_ = name; }
  void SetOperatorPassword(const std::string& value) { password_ = value; }
  void SetPathAndOperator(const std::string& path, const std::string& operatorNo);
  void SetDataRoot(const std::string& root) { dataRoot_ = root; }
  void SetFileDialogMode(int mode) { fileDialogMode_ = mode; }
  void SetListStyle(int style) { listStyle_ = style; }

  // ---- per-user settings (use only their arguments) ----
  // The last sign-in of one kind of year file (its extension: the variants of a program
  // share its key, and each proposes its own last file): kept in the key's sub key named
  // by the extension. Without a sub key of the kind, the key itself is read (the settings
  // of earlier versions), and taken only when its file is of this kind.
  // True only when the key and all five values were read; the outputs are changed only then.
  static bool LoadSessionSettings(std::string& dataFile, std::string& operatorNo, const std::string& internalName,
                                  const std::string& versionName, std::string& dataRoot, int& fileDialogMode,
                                  int& listStyle, const std::string& extension = {});
  // Writes the five values as one change (all or none).
  static bool SaveSessionSettings(const std::string& dataFile, const std::string& operatorNo,
                                  const std::string& internalName, const std::string& versionName,
                                  const std::string& dataRoot, int fileDialogMode, int listStyle,
                                  const std::string& extension = {});
  // The settings key of a product: "Software\RoZuziv\<internal name>\<version name>".
  static std::string SessionSettingsKey(const std::string& internalName, const std::string& versionName);

  // ---- backup settings (per user and product) and the automatic backup ----
  // Automatic backups on (any mode but 0), their frequency (0 daily, 1 weekly, 2
  // monthly) and folder. Reading starts from automatic, weekly and DefaultBackupFolder;
  // a stored number that is not one counts as 0, a blank folder as the default.
  static void ReadBackupSettings(int productNumber, const std::string& versionName, int& mode, int& frequency,
                                 std::string& folder);
  // Stores only what differs from the defaults (settings equal to them leave no value).
  static void WriteBackupSettings(int productNumber, const std::string& versionName, int mode, int frequency,
                                  const std::string& folder);
  // "Software\DoDezi\<product number>\<version name>".
  static std::string BackupSettingsKey(int productNumber, const std::string& versionName);
  // The default data folder followed by "/备份".
  static std::string DefaultBackupFolder();
  // The automatic backup after a sign-in, when it is due: the first time only today's
  // date is recorded in the year file; later an archive is written into the backup
  // folder once the frequency's days have passed since that date, and the date moves
  // on. True when it made an archive or recorded the first date. Tells the person the
  // outcome of a backup it made; never raises. wait(true/false) shows the wait box.
  bool AutoBackup(const CQvApp& app, const std::function<void(bool)>& wait = {});

 private:
  bool Fail(int code, bool showErrors, const std::string& text);
  bool FailFile(int code, bool showErrors, const std::string& path, const std::string& cause);
  bool FailDb(const CQvDbException& e, bool showErrors);
  // A file that could not be opened: its fault, or the person's stop of the wait.
  bool FailProblem(const qvshell::DbFileProblem& p, bool showErrors, const std::string& path);
  // The two halves of CheckDataFile: the path and name, then the year tables on an open
  // connection to the file.
  bool CheckFileName(std::string& path, std::string& folder, int& year, bool showErrors);
  bool CheckYearTables(CQvDatabase& db, const std::string& path, bool showErrors);

  CQvDatabase db_;
  qvshell::CYearFileLock lock_;
  int lastError_ = 0;
  std::string lastErrorText_;
  std::string checkedPath_;  // the file the checks are about
  std::string dataRoot_;
  int fileDialogMode_ = 1;
  int listStyle_ = 0;
  std::string folder_;
  std::string dataFile_;
  int opened_ = 0;
  std::string unitName_;
  std::string supervisor_;
  int year_ = 0;
  int month_ = 0;
  std::string operatorNo_;
  std::string operatorName_;
  std::string identification_;
  std::string password_;
  std::string rights_;
  std::string extension_ = "CWD";
  std::string legalRepresentative_;
  std::string t13_;
};

#pragma once
// A new year data file in an account-set folder: which years the folder holds, whether
// a year may be created, the folder as typed made sound, and the creation itself, which
// takes the entity, the framework and module base tables and the calendar over from
// the nearest existing year. A file that cannot be finished is removed again, so a
// folder never keeps a half-made year file.

#include <functional>
#include <string>
#include <vector>

#include "shell/database.h"

class CQvApp;

// Operation code of the log: a new year data file.
inline constexpr int kNewYearFileLogCode = 5;

// Whether a file is a year data file of this program (opens, its entity row names the
// year of its name, it has an operator).
using YearFileTest = std::function<bool(const std::string& path)>;

// The years of the folder's year data files, ascending, each once: names of four
// characters and the extension, regular files the user may write that are not hidden,
// and that pass the test.
std::vector<std::string> ListYearFiles(const std::string& folder, const std::string& extension,
                                       const YearFileTest& isYearFile);

// A year may be created when it is four digits, not before 1990 and not listed.
bool IsNewYearAllowed(const std::string& year, const std::vector<std::string>& listed);

// The year to take over from: the greatest listed year before the new one; when every
// listed year is later, the earliest. "" when nothing is listed.
std::string ChooseSourceYear(const std::vector<std::string>& listed, const std::string& newYear);

// The folder as typed with a leading "~" (alone or before "/") standing for the user's
// home folder, as in a shell; any other text unchanged.
std::string ExpandHomeFolder(const std::string& typed);

// The folder as typed (after ExpandHomeFolder) made sound: an absolute path whose first folder exists, without
// the characters * ? " < > | : \ and without an empty folder name ("//"), ending with
// "/". False for anything else (a network path "//server/..." among them).
bool NormaliseAccountFolder(const std::string& typed, std::string& folder);

// Creates the folders of the path that do not exist yet; false when one cannot be made.
bool CreateAccountFolders(const std::string& folder);

// An eight-digit date "yyyymmdd" moved by whole years (the month and day kept); other
// texts unchanged.
std::string ShiftDateYears(const std::string& date, int years);

// Takes the entity row (with the new year and month 0), the framework's and modules'
// base tables and the calendar moved to the new year over from the source; the saved
// form states (code 9000) and the rows of code 6 stay behind. False when the source has
// no entity row or a table could not be copied. log(note) writes the log row.
bool CopyYearInfo(CQvApp& app, CQvDatabase& source, CQvDatabase& target, int newYear,
                  const std::function<void(const std::string&)>& log = {});

struct NewYearHooks {
  YearFileTest isYearFile;
  // The wait box on (true) and off (false).
  std::function<void(bool)> wait;
  // The log row of a new file.
  std::function<void(const std::string& note)> log;
  // The log row of the carry-over into it ("转账：<source year>到<new year>", the
  // year-end transfer's).
  std::function<void(const std::string& note)> transferLog;
};

struct NewYearResult {
  bool created = false;
  std::string folder;  // normalised, ending with "/"
  std::string year;
};

// Creates the year in the folder after asking, with every message of the dialog. The
// carry-over of the modules' data is offered when an earlier year was taken over.
NewYearResult CreateYearFileIn(CQvApp& app, const std::string& typedFolder, const std::string& year,
                               const std::vector<std::string>& listed, const NewYearHooks& hooks);

// Deletes a year data file after asking. adminConfirmed(path) must hold first: only
// the administrator "101" with his password may delete a year file (it shows its own
// messages). True when the file is gone.
bool DeleteYearFile(const std::string& path, const std::function<bool(const std::string&)>& adminConfirmed);
// The same from the new-year dialog's list, with its own question and error texts.
bool DeleteListedYearFile(const std::string& folder, const std::string& year, const std::string& extension,
                          const std::function<bool(const std::string&)>& adminConfirmed);

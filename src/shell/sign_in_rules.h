#pragma once
// The window-free rules of signing in on a year data file: the version stamp a year
// file carries (SysCsTab code 9133) and whether this program may open it, the check of
// the business-month calendar, when a password may be skipped, and the small path rules
// of the sign-in dialog (its data root, the chain of tree labels down to a file, the
// operator proposed in the list).

#include <string>
#include <vector>

#include "shell/database.h"

class CQvApp;

// Code of the version stamp rows: number 1 holds the version ("%-4d%d" of major and
// minor, name = database-format mark), number 2 the product text.
inline constexpr int kVersionStampCode = 9133;

struct FileVersionStamp {
  int formatMark = -1;  // the name of row 1 as a number; -1 without the row
  int major = -1;
  int minor = -1;
  std::string productText;  // value of row 2 ("" without row 1)
};

// Reads the stamp of an open year file.
FileVersionStamp ReadVersionStamp(CQvDatabase& db);

enum class VersionVerdict { Same, Older, Newer };
VersionVerdict CompareFileVersion(const FileVersionStamp& stamp, int major, int minor);

// Whether the sign-in may go on with a file of this stamp: a newer file is refused with
// an error, an older one opens only when the person answers Yes to the upgrade
// question. A file of another database format gets a notice before it opens.
bool AcceptFileVersion(const FileVersionStamp& stamp, int major, int minor);

// The product text stamped into year files: title, "（", long version, "版）".
std::string ProductVersionText(const CQvApp& app);

// Stamps the open year file with the program's version and product text, both rows in
// one transaction (never a file left without its stamp).
void StampYearFileVersion(CQvDatabase& db, const CQvApp& app);

// Rebuilds the calendar with the default of the year when it does not hold exactly 13
// dates. True when it was rebuilt.
bool EnsureWholeCalendar(CQvDatabase& db, int year);

// An operator already signed in: number, name, stored password value and the file.
struct SignedInOperator {
  std::string number;
  std::string name;
  std::string password;
  std::string file;
};

// Whether the password may be skipped: the field was left empty and the operator is the
// very one signed in before, on the very same file.
bool MaySkipPassword(const SignedInOperator& previous, const SignedInOperator& chosen, const std::string& typed);

// The dialog's data root for a proposed file: a file outside the root moves the root to
// the file's folder; a trailing "/" is dropped.
std::string SignInDataRoot(const std::string& dataRoot, const std::string& path);

// The labels from the root down to the path, as the folder tree shows them: the root
// itself, then every existing folder by name, a year file as "yyyy 年". The walk stops
// at the first part that does not exist or is another file. Empty when the path does
// not lie under the root.
std::vector<std::string> TreeLabelsForPath(const std::string& dataRoot, const std::string& path,
                                           const std::string& extension);

// The operator item to select: the first item beginning with the operator text; else
// the second when there are at least two; else none (-1).
int ChooseOperatorItem(const std::vector<std::string>& items, const std::string& operatorText);

// The folder of a year file path ("" when the path is not "<folder>/yyyy.<ext>").
std::string FolderOfYearFile(const std::string& path, const std::string& extension);
// The year of a year file path: the four characters before ".<ext>" ("" when too short).
std::string YearOfYearFile(const std::string& path, const std::string& extension);

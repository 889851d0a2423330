#pragma once
// The account-set folders (an account set is a folder holding the year data files of
// one entity, named "yyyy.<ext>"): the folder tree under a data root, in which only
// folders that hold year files at some depth appear, and the search for account sets
// in a folder or everywhere the user keeps data.

#include <functional>
#include <string>
#include <vector>

// One folder of the tree: its year files (four digits) and the subfolders that hold
// year files, both in GBK byte order.
struct BookFolder {
  std::string name;
  std::string path;
  std::vector<std::string> years;
  std::vector<BookFolder> folders;
};

// Fills the node of a folder: its year files (not opened, only their names looked at)
// and, depth first, every subfolder that holds year files somewhere below; folders
// without any are left out. True when anything was found.
bool FillBookFolder(const std::string& folder, const std::string& extension, BookFolder& node);

// The full path of a selection given as tree labels (root first): the labels joined by
// "/", a last label "yyyy 年" becoming "yyyy.<ext>".
std::string PathOfTreeLabels(const std::vector<std::string>& labels, const std::string& extension);

// The year file of the folder as it is spelt on disk (the extension in whatever case
// it has); folder/yyyy.<ext> when there is none.
std::string FindYearFile(const std::string& folder, const std::string& year, const std::string& extension);

// Whether the file opens as a year data file of this program: its name is the year,
// its entity row holds that year and it has operators.
bool IsYearDataFile(const std::string& path, const std::string& extension);

// The places "all drives" stands for: the data root, the home folder and the folders
// of mounted media (/media, /mnt, /run/media), those that exist, without one that lies
// inside another listed one.
std::vector<std::string> AllDrivesRoots(const std::string& dataRoot, const std::string& home);

// Whether a folder lies on a file system that is not searched: the kernel's own
// (/proc, /sys, /dev) and network file systems.
bool IsSkippedFileSystem(const std::string& folder);

// Whether a text may stand in the search location: any path of the system, but no NUL
// and no control character (C0, DEL, C1).
bool IsSearchLocationText(const std::string& text);

// Why a typed search location cannot be searched: "" when it is an existing folder
// given by its full path (or is empty, which means every place); otherwise the message.
std::string SearchLocationProblem(const std::string& location);

struct AccountSetSearch {
  std::string extension;
  std::function<bool(const std::string& path)> isYearFile;  // default: IsYearDataFile
  // Told of every folder entered; false leaves the search.
  std::function<bool(const std::string& folder)> progress;
};

// Searches the folders, depth first, for account sets: every folder with at least one
// year data file, once, in the order found. Symbolic links are not followed. False
// when the search was left before it ended (the folders found so far are kept).
bool SearchAccountSets(const std::vector<std::string>& roots, const AccountSetSearch& search,
                       std::vector<std::string>& found);

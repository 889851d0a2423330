#pragma once
// Small path and text comparisons of the account-set folders: ASCII letters compared
// without regard to case (file extensions, folder prefixes), and year file names.

#include <string>

#include "foundation/text_helpers.h"

// ASCII letters in upper case; every other byte kept.
std::string AsciiUpper(const std::string& text);
// Whether the path is the folder or lies below it (case ignored, whole names only).
bool StartsWithFolder(const std::string& path, const std::string& folder);
// Two spellings of one file: equal after making them normal (".", "..", doubled "/").
bool SamePath(const std::string& a, const std::string& b);
// The four digits of a year file name "yyyy.<ext>" (extension in any case); "" for any
// other name.
std::string YearOfFileName(const std::string& name, const std::string& extension);
// "yyyy 年", as trees and lists show a year file, and back ("" when it is not one).
std::string YearLabel(const std::string& year);
std::string YearOfLabel(const std::string& label);

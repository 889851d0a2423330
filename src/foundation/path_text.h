#pragma once
// Text-only helpers for paths and report designations. They accept "/" and "\" alike;
// the ones that return a path return it with "\" separators, the form the report
// designations ("<year file>\<report>\<level>...") are written in. ToSlashes turns a
// result back into a file-system path.

#include <string>
#include <string_view>

namespace pathtext {

std::string ToBackslashes(std::string_view path);
std::string ToSlashes(std::string_view path);

// The folder part without a trailing separator; empty when the path has no folder part
// ("a\b" gives "a", "a\" and "name" give "", "\a" gives "").
std::string ParentFolder(std::string_view path);
// The last component ("a\b.txt" gives "b.txt"; the whole text when it has no separator).
std::string LastComponent(std::string_view path);
// The extension of the last component, without the dot, in upper case; empty when none.
std::string Extension(std::string_view path);
// The last component without its extension.
std::string BaseName(std::string_view path);
// The path without the extension of its last component.
std::string WithoutExtension(std::string_view path);

// Number of separators outside quotes plus one (the quote character 0 for none).
int CountFields(std::string_view text, char separator, char quote);

bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace pathtext

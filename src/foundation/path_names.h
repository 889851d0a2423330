#pragma once
// Pieces of file paths. Paths are "/" separated; a "\" is accepted as a separator too,
// so designations typed in the Windows style ("C:\a\b.txt") still parse.

#include <string>
#include <string_view>

// The extension after the last ".", upper case, without the dot; empty when there is no
// dot or the last dot lies in a folder name ("c:/old.dir/name" gives "").
std::string GetFileExtension(std::string_view path);
// The file name without folder and extension ("/a/b.txt" gives "b").
std::string GetFileBaseName(std::string_view path);
// The folder part without a trailing separator: "/a/b" gives "/a", "C:\a" gives "C:";
// empty when the path has no folder part ("name.txt", "/a", "C:\").
std::string GetParentFolder(std::string_view path);
// The path relative to the base folder with "./" and "../" steps; a path that is not
// absolute, or that shares nothing with the base but the root, comes back unchanged.
// POSIX paths compare case-sensitively; Windows-style ones ("C:\", "\\server") ignore
// case and get "\" steps.
std::string MakeRelativePath(std::string_view path, std::string_view base);

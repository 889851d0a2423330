#pragma once
// The copy of the open year data file to a place the user chooses. The file is open
// while it is copied, so the copy is taken through the database engine's online copy
// (never by copying the file's bytes), written beside the target first and then put in
// its place, so a failed copy never leaves half a file under the chosen name.

#include <string>

class CQvDatabase;

// The parameter row of the year file that remembers the last copy target.
constexpr int kCopyTargetCode = 9006;
constexpr int kCopyTargetRow = 60;

// A name as one part of a path: a "/" or control character becomes "_" (it would name
// another folder or an unreadable file).
std::string FileNamePart(const std::string& name);

// The proposed target: the folder of the last copy (from the year file), then the unit
// name and the data-file extension ("<folder>/<unit>.<ext>"). A "/" or control character
// of the unit name becomes "_"; without a unit name the year file's own name is used.
std::string ProposedCopyPath(CQvDatabase& yearDb, const std::string& unitName, const std::string& extension);

// Replaces the remembered target row by the chosen path (one transaction).
void RememberCopyTarget(CQvDatabase& yearDb, const std::string& target);

// Copies the open database into the target file, replacing it. False with the reason (a
// phrase without closing mark, as qvdb::EngineErrorCause words an engine error).
bool CopyOpenDatabase(CQvDatabase& db, const std::string& target, std::string& reason);

// The whole command after the user chose the target: remembers it, copies the file and
// tells the user the outcome.
bool CopyYearFile(CQvDatabase& yearDb, const std::string& target);

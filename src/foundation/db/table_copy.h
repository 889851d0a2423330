#pragma once
// Copying tables between two database files. Values travel as they are stored: NULLs
// stay NULL and doubles keep every digit; texts lose their trailing blanks.

#include <functional>
#include <string>
#include <vector>

class CQvDatabase;

// Called once per source row before it is written: the key values of the row as they
// would be written in SQL, each followed by two blanks ("" without keys). Progress
// displays advance one step per call.
using CopyProgress = std::function<void(const std::string& keyText)>;

// Copies every row of a table into the same table of another database. Only Integer,
// Long, Double and Text columns can be copied; any other column refuses the whole copy.
// With key columns, a row whose key values already exist in the target is skipped.
// False when a table is missing, a column cannot be copied, the source cannot be read,
// or the target refuses a row (the rows written before it stay). An engine error of the
// key test raises CQvDbException.
bool CopyTable(CQvDatabase* source, CQvDatabase* target, const std::string& table,
               const CopyProgress& progress = {}, const std::vector<std::string>& keys = {});

// Copies every user table of one file into another, both opened here and closed again.
// "" on success, else the message to show.
std::string CopyDatabaseTables(const std::string& sourcePath, const std::string& targetPath);

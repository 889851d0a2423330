#pragma once
// The remembered texts of the grid's find dialog in the year database's SysCsTab: code
// 1000 the find texts of Find, 1001 those of Replace, 1002 the replace texts (numbers 0
// to 50, 0 the newest), 1003 number 0 the "全部匹配" box ("1" or "0").

#include <string>
#include <vector>

class CQvDatabase;

namespace docframe {

inline constexpr int kFindHistoryCode = 1000;
inline constexpr int kReplaceFindHistoryCode = 1001;
inline constexpr int kReplaceWithHistoryCode = 1002;
inline constexpr int kMatchWholeCellCode = 1003;
inline constexpr int kHistoryLast = 50;  // numbers 0..50: at most 51 texts

/// The texts of a code, newest first. Database errors raise CQvDbException.
[[nodiscard]] std::vector<std::string> LoadHistory(CQvDatabase& db, int code);
/// Adds a text as the newest of a code: nothing when listed (the texts the dialog shows)
/// already holds exactly that text; otherwise every number moves up by one, numbers
/// above 50 go and the text comes in as number 0, all in one transaction. True when
/// something was written.
bool AddToHistory(CQvDatabase& db, int code, const std::string& text, const std::vector<std::string>& listed);
/// The stored "全部匹配" state; false when none is stored.
[[nodiscard]] bool LoadMatchWholeCell(CQvDatabase& db);
/// Replaces the stored "全部匹配" state (one transaction).
void SaveMatchWholeCell(CQvDatabase& db, bool match);

}  // namespace docframe

#pragma once
// Document-number words (文号字): the registered words an indicator document's number
// begins with, kept in SysCsTab code 9134 (CsN 0, CsNa empty, CsVal the word). A word is
// unique, at most 40 GBK bytes, and holds none of "|", "[", "]", "'" (nor the stored
// line-break characters 0x14 and 0x15).
//
// Each change is one transaction; a refusal shows its message (error box) and leaves
// the words as they were. Engine errors raise CQvDbException.

#include <string>
#include <vector>

class CQvDatabase;

namespace qvind {

/// The widest word, in GBK bytes (the width of WNZ).
inline constexpr std::size_t kDocNumberWordWidth = 40;

/// The edit check of a typed word: blanks, tabs and line breaks at both ends removed
/// into `word`; false with `message` "文号字中有禁用字！" or "文号字字数太多！". An empty
/// result passes here (the store refuses it).
[[nodiscard]] bool PrepareDocNumberWord(const std::string& typed, std::string& word, std::string& message);
/// Registers a word; false after "文号字不能为空！", "该文号字与其它文号字重复！" or a
/// refusal of PrepareDocNumberWord.
[[nodiscard]] bool InsertDocNumberWord(const std::string& word, CQvDatabase& db);
/// Renames a word and, in the same transaction, every header and row that used it.
/// True at once when the words are equal.
[[nodiscard]] bool RenameDocNumberWord(const std::string& newWord, const std::string& oldWord, CQvDatabase& db);
/// Deletes a word no header uses; false after "该文号字已被使用！" (an empty word: false
/// without a message).
[[nodiscard]] bool DeleteDocNumberWord(const std::string& word, CQvDatabase& db);
/// The registered words in order.
[[nodiscard]] std::vector<std::string> ListDocNumberWords(CQvDatabase& db);
/// Replaces `items` by the registered words; returns their number.
int FillDocNumberWordCombo(std::vector<std::string>& items, CQvDatabase& db);

}  // namespace qvind

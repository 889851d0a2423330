#pragma once
// The phrases of a phrase combo box: rows of the parameter table (code 9007), one list
// per pair of key numbers, saved and deleted at once from the combo box's menu.

#include <memory>
#include <string>
#include <vector>

namespace qvui {

inline constexpr int kPhraseCode = 9007;

// Where the phrase rows live. The combo box is given one per database.
class PhraseStore {
 public:
  virtual ~PhraseStore() = default;
  // The phrases of one list in stored order, trailing blanks trimmed.
  virtual std::vector<std::string> Load(int keyNumber, int keyNameNumber) = 0;
  virtual void Insert(int keyNumber, int keyNameNumber, const std::string& phrase) = 0;
  // Deletes every row of the list holding exactly this phrase.
  virtual void Delete(int keyNumber, int keyNameNumber, const std::string& phrase) = 0;
};

// Rows kept in memory (tests, and a program without a database).
class MemoryPhraseStore : public PhraseStore {
 public:
  struct Row {
    int keyNumber;
    std::string keyName;
    std::string value;
  };
  std::vector<std::string> Load(int keyNumber, int keyNameNumber) override;
  void Insert(int keyNumber, int keyNameNumber, const std::string& phrase) override;
  void Delete(int keyNumber, int keyNameNumber, const std::string& phrase) override;
  std::vector<Row> rows;
};

// The list of one combo box and its save and delete rules.
class PhraseList {
 public:
  void Init(int keyNumber, int keyNameNumber, PhraseStore* store);
  const std::vector<std::string>& Entries() const { return entries_; }
  // Stores the text unless an entry begins with it (ignoring case); returns the index of
  // the new entry, or -1 when nothing was stored.
  int Save(const std::string& text);
  // Removes the entry equal to the text (ignoring case) and its rows; returns the index
  // removed, or -1.
  int Delete(const std::string& text);

 private:
  int keyNumber_ = 0;
  int keyNameNumber_ = 0;
  PhraseStore* store_ = nullptr;
  std::vector<std::string> entries_;
};

}  // namespace qvui

class CQvDatabase;

namespace qvui {

// The phrase rows of SysCsTab in a database (not owned). Phrases are written into the
// statements as quoted literals; engine errors raise CQvDbException.
class SysCsTabPhraseStore : public PhraseStore {
 public:
  explicit SysCsTabPhraseStore(CQvDatabase* db) : db_(db) {}
  std::vector<std::string> Load(int keyNumber, int keyNameNumber) override;
  void Insert(int keyNumber, int keyNameNumber, const std::string& phrase) override;
  void Delete(int keyNumber, int keyNameNumber, const std::string& phrase) override;

 private:
  CQvDatabase* db_;
};

}  // namespace qvui

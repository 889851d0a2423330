#pragma once
// One row of the parameter table SysCsTab (Cs, CsN, CsNa, CsVal) together with the
// database it uses when an operation is given none, and every operation on the table.
// Texts are written into statements as Jet literals. Readers return -1 (or the text
// "\xFF" for GetValueByName) when neither a database nor a default is there; writers
// then do nothing. Writers run with fail-on-error unless given options; engine errors
// raise CQvDbException.

#include <string>
#include <vector>

#include "foundation/db/exec_options.h"

class CQvDatabase;

class CSysParam {
 public:
  CSysParam() = default;
  explicit CSysParam(CQvDatabase* db) : m_pDb(db) {}
  // A copy carries the row values only: it is bound to no database, and an assignment
  // keeps the target's own binding.
  CSysParam(const CSysParam& other);
  CSysParam& operator=(const CSysParam& other);
  bool operator==(const CSysParam& other) const;
  bool operator!=(const CSysParam& other) const { return !(*this == other); }

  void Set(int cs, int csN, const std::string& csNa, const std::string& csVal);
  void Clear();

  std::string GetValue(int cs, int csN);
  double GetDouble(int cs, int csN);
  int Load(int cs, int csN, CSysParam* out, CQvDatabase* db = nullptr);
  std::string GetValueByName(int cs, int csN, const std::string& csNa, CQvDatabase* db = nullptr);
  int LoadCode(int cs, std::vector<CSysParam>& rows, CQvDatabase* db = nullptr);
  int Query(const std::string& where, const std::string& order, std::vector<CSysParam>& rows,
            CQvDatabase* db = nullptr);
  void Insert(const CSysParam& row, CQvDatabase* db = nullptr, ExecOptions options = ExecOptions::None);
  void InsertAll(const std::vector<CSysParam>& rows, CQvDatabase* db = nullptr, ExecOptions options = ExecOptions::None);
  void Update(int cs, int csN, const std::string& value, CQvDatabase* db = nullptr);
  void Delete(int cs, int csN, CQvDatabase* db = nullptr);
  void DeleteCode(int cs, CQvDatabase* db = nullptr);
  int LoadList(int cs, int csN, int listNo, std::vector<std::string>& texts, CQvDatabase* db = nullptr);
  void SaveList(int cs, int csN, int listNo, const std::vector<std::string>& texts, CQvDatabase* db);
  void DeleteList(int cs, int csN, int listNo, CQvDatabase* db = nullptr);

  CQvDatabase* m_pDb = nullptr;
  int m_nCs = 0;
  int m_nCsN = 0;
  std::string m_strCsNa;
  std::string m_strCsVal;

 private:
  CQvDatabase* Db(CQvDatabase* db) const { return db ? db : m_pDb; }
};

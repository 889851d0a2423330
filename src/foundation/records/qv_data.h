#pragma once
// One record of one table whose shape the subclass describes: the table name and the
// field names, marked "#" key, "#<sep>#" code field of a code tree, "?" name, "|" level.
// From that description the record builds its own Select, Insert, Update and Delete
// texts, checks duplicates and references, and keeps code trees consistent.
//
// Fields are numbered in one sequence: the integer fields, then the doubles, then the
// texts; each is a database column of the same name.
//
// Code modes: 0 the key itself; 1 the code with all its descendants; 2 the direct
// children of the code.
//
// The statements a record runs carry its values as bound parameters, so a double keeps
// every bit (a key with many decimals is found again) and no text needs quoting.
// Engine errors are never taken for "no row": TryLoad and TryQuery report them apart,
// and the operations with checks stop, roll back and tell the user.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/db/exec_options.h"
#include "foundation/db/sql_value.h"
#include "foundation/records/load_result.h"
#include "foundation/records/qv_field_rule.h"

class CQvDatabase;

struct CQvFieldInfo {
  int nLongs = 0;
  int nDoubles = 0;
  int nTexts = 0;
  int nCodeField = -1;   // index among the text fields
  int nNameField = -1;   // index among the text fields
  int nLevelField = -1;  // index among the integer fields
};

// The whole description read from a record class.
struct CQvTableDesc {
  std::string table;
  CQvFieldInfo info;
  std::string separator;
  std::vector<std::string> names;
  std::vector<int> keyFlags;

  int Count() const { return info.nLongs + info.nDoubles + info.nTexts; }
  const std::string& CodeName() const { return names[info.nLongs + info.nDoubles + info.nCodeField]; }
  const std::string& LevelName() const { return names[info.nLevelField]; }
};

class CQvData {
 public:
  CQvData() = default;
  virtual ~CQvData() = default;
  CQvData(const CQvData& other) { CopyValues(other); }
  CQvData& operator=(const CQvData& other) {
    if (this != &other) CopyValues(other);
    return *this;
  }

  std::vector<std::int32_t> m_arLong;
  std::vector<double> m_arDouble;
  std::vector<std::string> m_arText;
  std::vector<std::int32_t> m_arFlag;  // carried along by copies, not read by the base

  // A new, empty record of this record's own class (the checked operations work on
  // temporary records of the same class). Subclasses derive from QvRecord<> below.
  virtual std::unique_ptr<CQvData> CreateNew() const { return std::make_unique<CQvData>(); }

  // --- what a subclass describes -------------------------------------------------
  virtual void Clear();
  // The table name and one name per field (names is already sized to the field count).
  virtual void GetTableInfo(std::string& table, std::vector<std::string>& names);
  // Sizes m_arLong, m_arDouble, m_arText.
  virtual void InitFieldCounts() {}
  // Appends texts "<table> Where <condition>" selecting rows of other tables that refer
  // to this record.
  virtual void GetReferenceQueries(std::vector<std::string>& queries);
  // Makes the rows that refer to old refer to this record instead.
  virtual void UpdateReferences(CQvDatabase* db, const CQvData& old);
  virtual void GetFieldRules(std::vector<CQvFieldRule>& rules);
  virtual void AdjustBatchMask(CQvDatabase* db, CQvData& mask, const CQvData& values);
  // 0 refuse (message filled), 1 delete with descendants, 2 merge into the parent.
  // Engine errors raise CQvDbException (never a refusal for a row that seems missing).
  virtual int CheckDelete(CQvDatabase* db, std::string& message);
  virtual bool SameKey(const CQvData& other) const;
  virtual bool CheckFieldRule(CQvFieldRule& rule);
  // The Where of the record's key in the code mode ("" without a condition). Without
  // params the values are written into the text as literals; with params each value is
  // a "?" and is appended to *params in text order.
  virtual std::string BuildWhere(const CQvFieldInfo& info, const std::string& separator,
                                 const std::vector<std::string>& names, const std::vector<int>& keyFlags,
                                 int codeMode, qvdb::SqlParams* params = nullptr) const;
  virtual std::string BuildOrderBy(int codeField, const std::string& separator,
                                   const std::vector<std::string>& names, int mode) const;
  virtual bool IsReferenced(CQvDatabase* db);
  virtual bool CountReferences(CQvDatabase* db, const std::vector<std::string>& skippedTables);

  // --- plain operations ----------------------------------------------------------
  void GetFieldInfo(std::string& table, CQvFieldInfo& info, std::string& separator,
                    std::vector<std::string>& names, std::vector<int>& keyFlags);
  CQvTableDesc Describe();
  void CopyValues(const CQvData& from);
  void CopyFlaggedFields(const CQvData& from, const std::vector<int>& keyFlags, int flag);
  static std::string JoinFieldNames(const std::vector<std::string>& names);
  // The values as literals joined with "," (the statements themselves bind them).
  std::string FormatValueList() const;

  /// Reads the record by its key in the code mode (ordered: in BuildOrderBy's order).
  /// Found: the record holds the first row and rows is the number of matching rows.
  /// NotFound and EngineError: the record is unchanged. Shows nothing.
  LoadResult TryLoad(CQvDatabase* db, int codeMode, bool ordered);
  /// Appends the matching rows to rows (not emptied first); the result's rows is the
  /// number appended (also on an engine error part way, which keeps those appended).
  /// where / order replace the built ones when not empty; params are the values of
  /// their "?" in text order (after the built Where's own values when where is empty).
  /// The record holds the last row read. Shows nothing.
  LoadResult TryQuery(CQvDatabase* db, std::vector<CQvData>& rows, int codeMode, const std::string& where = {},
                      const std::string& order = {}, const qvdb::SqlParams& params = {});
  // TryLoad as a count: 0 when none, and on an engine error after the error box
  // "错误1：" with the statement (a wait for another program that the person stopped:
  // the layer's sentence, with the information picture, as in Query).
  int Load(CQvDatabase* db, int codeMode, bool ordered);
  // TryQuery as a count: an error box "错误2：" when the statement cannot be opened,
  // "移动记录指针出错！" when reading stops part way.
  int Query(CQvDatabase* db, std::vector<CQvData>& rows, int codeMode, const std::string& where = {},
            const std::string& order = {}, const qvdb::SqlParams& params = {});
  // Inserts the record; the number of rows carrying its key afterwards (the record is
  // reloaded from the stored row). Engine errors raise CQvDbException.
  int Insert(ExecOptions options, CQvDatabase* db);
  // Gives the rows old's key selects in the mode this record's key and level fields.
  void Update(CQvDatabase* db, const CQvData& old, int codeMode);
  void Delete(ExecOptions options, int codeMode, CQvDatabase* db);

  // --- operations with checks ----------------------------------------------------
  // A refusal is a message (when show is set) and false, with nothing written. An
  // engine error stops the operation, rolls back what it began, is always reported
  // (error box "数据库出错，操作没有完成：" with the engine's text) and gives false;
  // Paste and ModifySelection are one transaction each: a row refused by its checks is
  // told and the others go on, an engine error in any row takes back the whole of it.
  bool Validate(bool show);
  bool InsertChecked(CQvDatabase* db, bool show);
  bool Modify(CQvDatabase* db, const CQvData& old, bool show);
  bool DeleteChecked(CQvDatabase* db, bool show);
  bool Paste(CQvDatabase* target, CQvDatabase* source, const CQvData& sourceRecord, bool show);
  void GetCommonValues(CQvDatabase* db, CQvData& mask, CQvData& values, std::vector<CQvData>& selection);
  void ModifySelection(CQvDatabase* db, const CQvData& mask, const CQvData& values,
                       std::vector<CQvData>& selection);

  // --- code trees ----------------------------------------------------------------
  static int GetAncestorCodes(std::vector<std::string>& codes, const std::string& code, char separator);
  int GetNamePath(CQvDatabase* db, std::string& path, std::vector<std::string>& codes,
                  std::vector<std::string>& names);
  std::string GetNextCode(CQvDatabase* db);
  long GetMaxCodeLength(CQvDatabase* db);
  void LoadDescendants(CQvDatabase* db, std::vector<CQvData>& rows);
  void LoadIndentedTree(CQvDatabase* db, std::vector<CQvData>& rows);

  // The level of a code: its parts between "-" (0 for the empty code).
  static int CodeLevel(const std::string& code);
  // The text before the last "-" ("" at the top level).
  static std::string ParentCode(const std::string& code);

  // Convenience for the described record.
  std::string Code();
  void SetCode(const std::string& code);

 protected:
  // The Where of this record's values in the mode, from its own description, with the
  // values appended to params.
  std::string WhereOf(const CQvTableDesc& d, int codeMode, qvdb::SqlParams& params) const;
  std::unique_ptr<CQvData> NewWithValues(const CQvData& values) const;
  void ReadRow(const class QV_Dbset& rs);
  // TryLoad that raises CQvDbException on an engine error; the number of rows.
  int LoadOrThrow(CQvDatabase* db, int codeMode, bool ordered);

 private:
  // The operations with checks; engine errors raise.
  bool InsertCheckedOrThrow(CQvDatabase* db, bool show);
  bool ModifyOrThrow(CQvDatabase* db, const CQvData& old, bool show);
  bool DeleteCheckedOrThrow(CQvDatabase* db, bool show);
  bool PasteOrThrow(CQvDatabase* target, CQvDatabase* source, const CQvData& sourceRecord, bool show);
  void ModifySelectionOrThrow(CQvDatabase* db, const CQvData& mask, const CQvData& values,
                              std::vector<CQvData>& selection);
};

// Base of record classes: makes a subclass creatable through CreateNew.
template <class Derived, class Base = CQvData>
class QvRecord : public Base {
 public:
  std::unique_ptr<CQvData> CreateNew() const override { return std::make_unique<Derived>(); }
};

#pragma once
// A small table module for tests and benchmarks: document kind 901 "演示单据" with the
// columns 品名, 数量, 单价, 运杂费 and the formula column 金额 = "#c2*#c3+#c4", a head field
// "单位" (not printed in overlay printing) and a foot field "制表" (printed), and its rows
// in a table of its own (QvDemoRows).

#include "docframe/module_api.h"

inline constexpr int kDemoModuleId = 90;
inline constexpr int kDemoKind = 901;
inline constexpr int kDemoResource = 9001;

class CDemoDoc : public CQvDoc {
 public:
  void InitDefaultTitle(CFormDefinition& definition) override;
  void InitDefaultColumns(CFormDefinition& definition) override;
  void InitDefaultNotes(CFormDefinition& definition) override;
  bool IsReadOnly() override { return readOnly; }
  // Documents opened while it is set may not be changed (as for an operator without the
  // right); off by default.
  static inline bool readOnly = false;
  // The rows of the template number, in row order.
  void LoadRows() override;
  // Replaces the stored rows of the template number by the rows that are not blank, in
  // one transaction.
  bool SaveToDatabase(int flag) override;
  bool HasChangesToSave(std::string& question) override;

  // Creates QvDemoRows when the database does not have it.
  static void CreateTable(CQvDatabase& db);
  // Creates a year data file at path for the framework's tests: the program's tables, the
  // unit "测试单位", operator 101 "管理员" without a password and, when rows > 0, the
  // demo table with that many rows of template 0 ("货品1"…, quantity n, price 2.5,
  // freight 1). False when the file cannot be created.
  [[nodiscard]] static bool MakeYearFile(const std::string& path, int rows);
  // Appends a row (name, quantity, price, freight as texts) to the document.
  void AddRow(const std::string& name, const std::string& quantity, const std::string& price,
              const std::string& freight);
};

// One totals row at the foot.
class CDemoView : public CForthView {
 public:
  void InitLayout() override;
};

class CDemoDataType : public CFormDataType {
 public:
  void RegisterTemplates() override;
  void OpenTables(CQvDatabase& db) override;
};

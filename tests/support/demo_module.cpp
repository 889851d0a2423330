/*
 * Provides a small editable table document whose rows travel between QvDemoRows and the text cells
 * of the grid. LoadRows turns stored numbers into text and hands them to AddRow; SaveToDatabase
 * reads the cells back through CellNumber and rewrites the rows under the same nForm. The table
 * has to exist before either runs, which OpenTables and MakeYearFile arrange through CreateTable.
 * The amount is a formula column and is not stored.
 */
#include "demo_module.h"

#include "formula/formula_numbers.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/year_schema.h"

namespace {

// Grouping commas are dropped first, so "1,234.50" reaches ReadNumber as "1234.50".
double CellNumber(const std::string& text) { return formula::ReadNumber(RemoveChars(text, ",")); }

}  // namespace

void CDemoDoc::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = "演示单据";
  definition.nTopNum = 1;
}

// The formula counts columns from 1, so #c2 is 数量, while CellText and the row vectors count from 0
// and find it at index 1. Quantity 2, price 2.5 and freight 1 give 2*2.5+1 = 6.
void CDemoDoc::InitDefaultColumns(CFormDefinition& definition) {
  definition.columns = {
      CFormColumn(101, 2040, 0, 0, "品名/STRING/LEFT/00/0/"),
      CFormColumn(102, 1012, 0, 2, "数量/NUMBER/RIGHT/10/0/"),
      CFormColumn(103, 1012, 2, 2, "单价/NUMBER/RIGHT/10/0/"),
      CFormColumn(104, 1012, 2, 2, "运杂费/NUMBER/RIGHT/10/0/"),
      CFormColumn(100, 1214, 2, 2, "金额/NUMBER/RIGHT/12/0/#c2*#c3+#c4"),
  };
  CQvDoc::InitDefaultColumns(definition);
}

void CDemoDoc::InitDefaultNotes(CFormDefinition& definition) {
  definition.notes = {
      CFormHeadNote(0, 0, 5, 0, 0, "单位标签", "单位："),
      CFormHeadNote(0, 0, 3012, 0, 1, "单位", "用户录入"),
      CFormHeadNote(1, 0, 60, 0, 0, "制表标签", "制表："),
      CFormHeadNote(1, 0, 1070, 1, 1, "制表", "用户录入"),
  };
}

void CDemoDoc::CreateTable(CQvDatabase& db) {
  // The name is compared without regard to case, and a table already there is left with its rows,
  // so calling this again does no harm.
  for (const std::string& table : db.TableNames())
    if (EqualsNoCase(table, "QvDemoRows")) return;
  db.Execute(
      "Create Table QvDemoRows(nForm Long,nRow Long,sName Char(40),dQty Double,dPrice Double,dFreight Double)");
}

bool CDemoDoc::MakeYearFile(const std::string& path, int rows) {
  CQvDatabase db;
  if (!CreateDatabase(&db, path)) return false;
  ScopedTransaction trans(db);
  for (const std::string& sql : YearTableStatementsBeforeStamp()) db.Execute(sql);
  for (const std::string& sql : YearTableStatementsAfterStamp()) db.Execute(sql);
  db.Execute("Insert Into SYSTAB(PY,MM,NA,KJ,AN,T1,T13) Values (2026,0,'测试单位','李四','1','王五','t')");
  db.Execute("Insert Into OPR(OPNO,NA,PSD) Values ('101','管理员','')");
  // With no rows asked for, the demo table is left out of the file and is first created by
  // OpenTables.
  if (rows > 0) {
    CreateTable(db);
    for (int row = 0; row < rows; ++row)
      db.Execute("Insert Into QvDemoRows(nForm,nRow,sName,dQty,dPrice,dFreight) Values(?,?,?,?,?,?)",
                 {0, row, "货品" + std::to_string(row + 1), row + 1.0, 2.5, 1.0});
  }
  trans.Commit();
  return true;
}

void CDemoDoc::AddRow(const std::string& name, const std::string& quantity, const std::string& price,
                      const std::string& freight) {
  docframe::Row row;
  std::string flags;
  MakeBlankRow(row, flags);
  const std::string cells[] = {name, quantity, price, freight};
  // The cells follow the column order; the amount at index 4 is not filled here. The second bound
  // covers a blank row with fewer than four cells.
  for (std::size_t i = 0; i < 4 && i < row.size(); ++i) row[i] = cells[i];
  // m_rows and m_rowFlags run in parallel, so a row and its flags are appended together.
  m_rows.push_back(std::move(row));
  m_rowFlags.push_back(std::move(flags));
}

void CDemoDoc::LoadRows() {
  m_rows.clear();
  m_rowFlags.clear();
  QV_Dbset rs(0, 3, 1, m_pDatabase);
  rs.m_dNames = {"dQty", "dPrice", "dFreight"};
  // Expr1000 stands for the unnamed expression RTrim(sName). Text and number fields are kept in
  // separate lists, so dQty is m_dValues[0] although it is the second field selected.
  rs.m_strNames = {"Expr1000"};
  rs.Open("Select RTrim(sName),dQty,dPrice,dFreight From QvDemoRows Where nForm=? Order By nRow", {m_entry.nForm});
  for (; !rs.IsEOF(); rs.MoveNext())
    AddRow(rs.m_strValues[0], formula::NumberText(rs.m_dValues[0]), formula::NumberText(rs.m_dValues[1]),
           formula::NumberText(rs.m_dValues[2]));
}

bool CDemoDoc::SaveToDatabase(int) {
  ScopedTransaction transaction(*m_pDatabase);
  m_pDatabase->Execute("Delete From QvDemoRows Where nForm=?", {m_entry.nForm});
  int number = 0;
  for (int i = 0; i < RowCount(); ++i) {
    // Only stored rows advance number, so nRow has no gaps: if the second of three rows is blank,
    // the third is saved as nRow 1.
    if (IsRowBlank(i)) continue;
    m_pDatabase->Execute("Insert Into QvDemoRows(nForm,nRow,sName,dQty,dPrice,dFreight) Values(?,?,?,?,?,?)",
                         {m_entry.nForm, number++, CellText(i, 0), CellNumber(CellText(i, 1)),
                          CellNumber(CellText(i, 2)), CellNumber(CellText(i, 3))});
  }
  transaction.Commit();
  return true;
}

bool CDemoDoc::HasChangesToSave(std::string& question) {
  // The question is left empty; the result rests on the modified state alone, asked after the
  // read-only state is brought up to date.
  question.clear();
  UpdateReadOnly();
  return IsViewModified();
}

void CDemoView::InitLayout() {
  m_nFormFootRows = 1;
  CForthView::InitLayout();
}

void CDemoDataType::RegisterTemplates() {
  moduleId_ = kDemoModuleId;
  label_ = "演示";
  CQvDocTemplate* docTemplate =
      AddDocTemplate(std::make_unique<CQvDocTemplate>(kDemoResource, docframe::MakeDocument<CDemoDoc>(),
                                                      "CFormChildFrm", docframe::MakeView<CDemoView>(), kDemoKind, true));
  docTemplate->AddEntry(0, "演示单据", "", false, "0001", 0, false);
  RegisterTemplate(nullptr);
  CFormDataType::RegisterTemplates();
}

void CDemoDataType::OpenTables(CQvDatabase& db) { CDemoDoc::CreateTable(db); }

// The department budget table document: the summed reading, the read-only rule, the
// data relation check, account codes typed into a unit's table, saving and reopening,
// structure changes and the catalogue.

#include "dept_budget_doc_fixture.h"
#include "docframe/doc_template.h"
#include "docframe/template_list_logic.h"
#include "foundation/db/sql_value.h"
#include "row_text.h"

namespace indtest {
namespace {

using docframe::RegionName;

// Uses the default extension "bmd", under which a table's structure is fixed; DeptBudgetStructure
// covers the other case.
class DeptBudgetDoc : public DeptBudgetTest {};

TEST_F(DeptBudgetDoc, SummedReadingHasParentRowsRoundedSumsAndDataRowTotals) {
  ShapeTable(1, {{0, ""}, {1, ""}});
  // 100.004 enters as 100, so 30101 shows 100 + 10 = 110 over both units, and its parent 301 shows
  // 110 + 50.5 = 160.5. A sum of zero is displayed as an empty cell, as in the second value column
  // of 302.
  AddRows({Row("901", 1, "30101", "", {100.004, 1}), Row("90101", 1, "30102", "", {50.5, 2}),
           Row("902", 1, "30101", "", {10, 3}), Row("902", 1, "30201", "甲", {5, 0}),
           Row("902", 1, "30201", "乙", {6.25, 0})});
  CBmYsDoc* doc = Open(1, "");
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->IsReadOnlyFlag());
  // Code, name, three items, 数值0, 数值1: parents 301 and 302, one header row for the
  // two items of 30201 carrying their sums.
  EXPECT_EQ(Grid(*doc),
            "01|工资福利支出||||160.5|6\n"
            "  01|基本工资||||110|4\n"
            "  02|津贴补贴||||50.5|2\n"
            "02|商品和服务支出||||11.25|\n"
            "  01|办公费||||11.25|\n"
            "||甲|||5|\n"
            "||乙|||6.25|\n");
  CBmYsView& view = ViewOf(*doc);
  std::vector<double> sums(static_cast<std::size_t>(doc->DisplayedCount()), 0.0);
  // The rows of 301, 302 and the header of 30201 repeat amounts of the rows below them, so
  // AccumulateTotals must skip them. What remains in the first value column is 110 + 50.5 + 5 +
  // 6.25 = 171.75; adding the parents too would count the same money again.
  for (int r = 0; r < doc->RowCount(); ++r) view.AccumulateTotals(r, sums);
  EXPECT_NEAR(sums[5], 100.0 + 50.5 + 10 + 5 + 6.25, 1e-9);  // data rows only
  EXPECT_NEAR(sums[6], 6.0, 1e-9);
}

TEST_F(DeptBudgetDoc, ReadOnlyRule) {
  struct Case {
    const char* what;
    int form;
    const char* rights;
    const char* unit;
    bool readOnlyChoice;
    bool checkAndStop;
    bool readOnly;
  };
  // Measured against "lowest-level unit", the six cases above it change one condition each, so
  // each condition is enough by itself to make the document read-only. The last case combines
  // missing rights, a unit with sub-units and the read-only choice, and still stays writable:
  // check-and-stop outranks them.
  const Case cases[] = {
      {"catalogue", 0, "1270 1271 ", "902", false, false, true},
      {"no right 71", 1, "1270 ", "902", false, false, true},
      {"read-only choice", 1, "1270 1271 ", "902", true, false, true},
      {"empty unit", 1, "1270 1271 ", "", false, false, true},
      {"group digit and one character", 1, "1270 1271 ", "90", false, false, true},
      {"unit with sub-units", 1, "1270 1271 ", "901", false, false, true},
      {"lowest-level unit", 1, "1270 1271 ", "902", false, false, false},
      {"check-and-stop without right", 1, "", "901", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app_->SetRightsText(c.rights);
    BoundBmYsDoc doc(db_, c.form);
    doc.SetUnit(c.unit, "", c.readOnlyChoice);
    doc.SetCheckAndStop(c.checkAndStop);
    EXPECT_EQ(doc.IsReadOnly(), c.readOnly);
  }
}

// Without a unit argument bmys adds up both units, 100 + 10 = 110, so a stored 10 fails ">=" and
// passes "<=". With 902 as the unit it gives 10. A formula that overflows or cannot be evaluated
// counts as a failed check, not as a skipped one.
TEST_F(DeptBudgetDoc, RelationCheckRoundsAndOperators) {
  struct Case {
    // The part after the backslash is the check. A leading operator compares the stored value with
    // the rest; without one the two must be equal, which is why bmys(1,0,#km,902) accepts a stored
    // 10.
    const char* formula;
    double stored;
    // Empty when the check holds. Rows and columns are counted from 1 here, so 第6栏 is index 5, the
    // first value column after code, name and three items.
    const char* message;
  };
  // Unit 902's 30101 holds `stored`; 901 holds 100 of the same account in table 1.
  const Case cases[] = {
      {"\\>=bmys(1,0,#km)", 10, "第2轮检测：第1行、第6栏数据不正确！"},
      {"\\<=bmys(1,0,#km)", 10, ""},
      {"\\<100", 100, "第2轮检测：第1行、第6栏数据不正确！"},
      {"\\<=100", 100, ""},
      {"\\!=100", 100, "第2轮检测：第1行、第6栏数据不正确！"},
      {"\\>99.99", 100, ""},
      {"\\bmys(1,0,#km,902)", 10, ""},
      {"\\bmys(1,0,#km,902)+1e308*10", 10, "第2轮检测：第1行、第6栏数据不正确！"},
      {"\\no_such_function(1)", 10, "第2轮检测：第1行、第6栏数据不正确！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    // Rows and structure are rebuilt for each case, and a new document does the check, so no case
    // sees values or formulas of the one before.
    db_.Execute("Delete From BmYs");
    ShapeTable(1, {{0, c.formula}});
    AddRows({Row("901", 1, "30101", "", {100}), Row("902", 1, "30101", "", {c.stored})});
    EXPECT_EQ(BoundBmYsDoc(db_, 1).CheckUnitTable("902", 1), c.message);
  }
  // The second part is compared; the empty first part leaves the cell editable, a
  // computed first part locks its column and is written into it.
  ShapeTable(1, {{0, "\\>=bmys(1,0,#km)"}, {1, "#c6*2"}});
  // The rows are still those of the last case, so unit 902 opens with 10 in 30101.
  CBmYsDoc* doc = Open(1, "902");
  ASSERT_NE(doc, nullptr);
  ASSERT_FALSE(doc->IsReadOnlyFlag());
  CBmYsView& view = ViewOf(*doc);
  EXPECT_TRUE(view.CanEditCell(0, 5, RegionName::TEXT));
  EXPECT_FALSE(view.CanEditCell(0, 6, RegionName::TEXT));
  EXPECT_FALSE(view.CanEditCell(0, 1, RegionName::TEXT));
  // #c6 counts columns from 1 and means index 5, so the computed cell is 10 * 2 = 20.
  EXPECT_EQ(doc->CellText(0, 6), "20");
  // The check message of the opening (its last failure: the stored 0 of the computed
  // column) was shown once and the view counts as changed.
  EXPECT_EQ(ui_.OnlyMessage(), "第1轮检测：第1行、第7栏数据不正确！");
  EXPECT_TRUE(view.IsModified());
}

TEST_F(DeptBudgetDoc, AccountCodesTypedIntoATable) {
  AddItems(db_, {{"401", "基金支出"}, {"40101", "基金办公费"}});
  ShapeTable(1, {{0, ""}});
  CBmYsDoc* doc = Open(1, "902");
  ASSERT_NE(doc, nullptr);
  CBmYsView& view = ViewOf(*doc);
  doc->AppendRows(3);
  struct Case {
    int row;
    const char* typed;
    const char* fullCode;
    const char* shown;
    const char* name;
    bool marked;
  };
  // A digit before "-" names the group, so "4-0101" becomes 40101; without it a new row falls into
  // group 3, and "0102" becomes 30102. The cell shows the code without its group digit. A code
  // that is missing or has accounts below it is kept in the row, but the cell is marked, the name
  // stays empty and one beep sounds.
  const Case cases[] = {
      {0, "4-0101", "40101", "0101", "基金办公费", false},
      {1, "0102", "30102", "0102", "津贴补贴", false},
      {2, "0199", "30199", "0199", "", true},
      {3, "01", "301", "01", "", true},  // not lowest-level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // beeps_ keeps growing over the cases, so each one is judged by the difference.
    const int before = beeps_;
    doc->SetCellText(c.row, 0, RegionName::TEXT, c.typed);
    // SetCellText alone leaves the typed text as it is; the commit is what expands the code, fills
    // in the name and sets the mark.
    view.OnCellCommitted(c.typed, c.row, 0, RegionName::TEXT);
    EXPECT_EQ(doc->RowCode(c.row), c.fullCode);
    EXPECT_EQ(doc->CellText(c.row, 0), c.shown);
    EXPECT_EQ(doc->CellText(c.row, 1), c.name);
    EXPECT_EQ(view.IsCellMarked(c.row, 0), c.marked);
    EXPECT_EQ(beeps_ - before, c.marked ? 1 : 0);
  }
  // A row keeps its group digit when its code is typed again.
  doc->SetCellText(0, 0, RegionName::TEXT, "0101");
  // Row 0 has held 40101 since the first case, so "0101" becomes 40101 again and not 30101, which
  // a new row would give.
  view.OnCellCommitted("0101", 0, 0, RegionName::TEXT);
  EXPECT_EQ(doc->RowCode(0), "40101");
}

TEST_F(DeptBudgetDoc, EnterAndPickOpenTheAccountPickerOnCodesThatNameNoLeaf) {
  ShapeTable(1, {{0, ""}});
  AddRows({Row("902", 1, "30101", "甲", {1})});
  CBmYsDoc* doc = Open(1, "902");
  ASSERT_NE(doc, nullptr);
  CBmYsView& view = ViewOf(*doc);
  doc->AppendRows(1);
  std::vector<std::string> asked;
  // Records mode and start code of each call, so the test can tell both that the picker ran and
  // where it was asked to begin.
  qvind::InstallSubAccountPicker([&](CQvDatabase&, int mode, const std::string& start, std::string& picked) {
    asked.push_back(std::to_string(mode) + ":" + start);
    picked = "30102";
    return true;
  });
  // Enter on a leaf account keeps its default meaning; on a new row's code it picks.
  view.GoToCell(0, 0, 0, RegionName::TEXT, 0, 0, false);
  EXPECT_FALSE(view.HandleEnterKey());
  view.GoToCell(1, 0, 0, RegionName::TEXT, 0, 0, false);
  doc->SetCellText(1, 0, RegionName::TEXT, "01");
  // The typed "01" was never committed, so Enter has to expand it by itself: the picker starts at
  // 301, a parent account. The picked 30102 is then shortened and named just like a typed code.
  EXPECT_TRUE(view.HandleEnterKey());
  EXPECT_EQ(asked, (std::vector<std::string>{"1:301"}));
  EXPECT_EQ(doc->RowCode(1), "30102");
  EXPECT_EQ(doc->CellText(1, 0), "0102");
  EXPECT_EQ(doc->CellText(1, 1), "津贴补贴");
  EXPECT_TRUE(view.IsModified());
  // F2 on an empty item copies the item above; on the name column nothing happens.
  view.GoToCell(1, 2, 0, RegionName::TEXT, 0, 0, false);
  view.PickCellValue();
  EXPECT_EQ(doc->CellText(1, 2), "甲");
  view.GoToCell(1, 1, 0, RegionName::TEXT, 0, 0, false);
  view.PickCellValue();
  // Still the single call made by Enter: neither F2 on the item nor F2 on the name reached the
  // picker.
  EXPECT_EQ(asked.size(), 1u);
  // The callback refers to the local list, so it must be removed before the test ends.
  qvind::InstallSubAccountPicker(nullptr);
}

// Common ground for the save tests: a table filled the way a user types it, and a reading of what
// BmYs holds afterwards, in order of nr.
class DeptBudgetSave : public DeptBudgetDoc {
 protected:
  // Types rows (code, item, 数值0) into unit 902's table 1.
  CBmYsDoc* TypeRows(const std::vector<std::array<const char*, 3>>& rows) {
    ShapeTable(1, {{0, ""}});
    CBmYsDoc* doc = Open(1, "902");
    EXPECT_NE(doc, nullptr);
    CBmYsView& view = ViewOf(*doc);
    // Rows loaded from the database are typed over, not kept: with one stored row and four typed
    // ones, three are appended and the stored row becomes the first typed one.
    doc->AppendRows(static_cast<int>(rows.size()) - doc->RowCount());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const int r = static_cast<int>(i);
      doc->SetCellText(r, 0, RegionName::TEXT, rows[i][0]);
      view.OnCellCommitted(rows[i][0], r, 0, RegionName::TEXT);
      doc->SetCellText(r, 2, RegionName::TEXT, rows[i][1]);
      doc->SetCellText(r, 5, RegionName::TEXT, rows[i][2]);
    }
    // Drops what opening and typing may have shown, so the tests see messages of the save alone.
    ui_.Clear();
    return doc;
  }
  std::string Stored() { return qvtest::QueryRows(db_, "Select DNO,nForm,nr,bs0,bs2,bd0 From BmYs Order By nr"); }
};

TEST_F(DeptBudgetSave, SaveDropsZeroRowsStoresBlankItemsEmptyAndKeepsGridPositions) {
  AddRows({Row("902", 1, "30201", "旧", {9})});
  CBmYsDoc* doc = TypeRows({{"0101", "办公", "1200.50"}, {"0102", "   ", "800"}, {"0101", "零", "0"},
                            {"0201", "", "3"}});
  // nr is the row's place in the grid, so the dropped zero row leaves a gap: 0, 1, 3. The item of
  // blanks is stored as empty text, and the old row with 9 is gone because the save replaces the
  // unit's rows.
  ASSERT_TRUE(doc->SaveToDatabase(0));
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_EQ(Stored(),
            "902|1|0|30101|办公|1200.5;"
            "902|1|1|30102||800;"
            "902|1|3|30201||3");
  // Closing first makes the grid below a new reading of the stored rows; the gap in nr does not
  // come back as an empty line.
  CloseAll();
  CBmYsDoc* again = Open(1, "902");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Grid(*again),
            "0101|基本工资|办公|||1200.5\n"
            "0102|津贴补贴||||800\n"
            "0201|办公费||||3\n");
}

TEST_F(DeptBudgetSave, RowsWithBadAccountsAreListedBeforeAnythingIsWritten) {
  AddRows({Row("902", 1, "30201", "旧", {9})});
  const std::string before = BmYsRows();
  CBmYsDoc* doc = TypeRows({{"0101", "", "5"}, {"0199", "", "6"}, {"01", "", "7"}});
  const std::string question =
      "第2行“0199”不存在\n第3行“01”不是最低级科目\n有以上错误，还存盘吗？";
  // The answer has to wait in the queue, because the save asks while it runs. No leaves the old
  // row in place; Yes, further down, writes the one valid row and drops the two listed ones.
  ui_.QueueAnswer(Answer::No);
  EXPECT_FALSE(doc->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), question);
  EXPECT_EQ(BmYsRows(), before);
  ui_.Clear();
  ui_.QueueAnswer(Answer::Yes);
  EXPECT_TRUE(doc->SaveToDatabase(0));
  EXPECT_EQ(Stored(), "902|1|0|30101||5");
}

TEST_F(DeptBudgetSave, AFailedInsertChangesNothingAndReportsFailure) {
  AddRows({Row("902", 1, "30201", "旧", {9})});
  const std::string before = BmYsRows();
  CBmYsDoc* doc = TypeRows({{"0101", "", "5"}, {"0102", "最后", "6"}});
  // Refuses just the row whose item is 最后, so the save fails although its other row is valid.
  // Unchanged rows afterwards prove that replacing the old row and inserting the new ones succeed
  // or fail together.
  db_.ExecNative("CREATE TRIGGER qv_test_fault BEFORE INSERT ON BmYs WHEN NEW.bs2='最后' "
                 "BEGIN SELECT RAISE(ABORT,'disk full'); END");
  doc->GetFirstView()->SetModified(true);
  EXPECT_FALSE(doc->DoFileSave());
  EXPECT_FALSE(ui_.OnlyMessage().empty());  // the engine's refusal
  EXPECT_EQ(ui_.shown.front().icon, MessageIcon::Error);
  EXPECT_EQ(BmYsRows(), before);
  // The changes are still unsaved, so the flag must survive the failure; clearing it would let the
  // document look saved.
  EXPECT_TRUE(doc->GetFirstView()->IsModified());
}

TEST_F(DeptBudgetSave, AReadOnlyDocumentRefusesToSave) {
  ShapeTable(1, {{0, ""}});
  CBmYsDoc* doc = Open(1, "901");  // a unit with sub-units
  ASSERT_NE(doc, nullptr);
  const std::string before = BmYsRows();
  EXPECT_FALSE(doc->SaveToDatabase(0));
  EXPECT_EQ(ui_.OnlyMessage(), "该文档是只读的，不能存盘！");
  EXPECT_EQ(BmYsRows(), before);
}

TEST_F(DeptBudgetDoc, StructureChangesAreRefusedInTheBudgetProgram) {
  BoundBmYsDoc doc(db_, 1);
  doc.LoadFormDefinition();
  EXPECT_FALSE(doc.ApproveDefinitionChange(1, DefinitionPart::Name, 0, doc.Definition(), doc.Definition()));
  EXPECT_EQ(ui_.OnlyMessage(), "不能修改文档属性！");
  ui_.Clear();
  // The refusal concerns tables; the catalogue, form 0, lets the same change pass.
  BoundBmYsDoc catalogue(db_, 0);
  EXPECT_TRUE(catalogue.ApproveDefinitionChange(1, DefinitionPart::Name, 0, doc.Definition(), doc.Definition()));
}

// With the extension "cwd" a table's structure may be changed, within limits set by the column's
// kind and by rows already stored.
class DeptBudgetStructure : public DeptBudgetTest {
 protected:
  DeptBudgetStructure() : DeptBudgetTest("cwd") {}
};

TEST_F(DeptBudgetStructure, ColumnTypesAndTablesWithData) {
  BoundBmYsDoc doc(db_, 1);
  doc.LoadFormDefinition();
  const CFormDefinition old = doc.Definition();
  struct Case {
    const char* what;
    DefinitionPart part;
    int column;
    const char* spec;
    int displayed;  // -1 keep
    bool withData;
    const char* message;
  };
  // Indexes 2 and 7 appear as 第3栏 and 第8栏 in the messages. Item columns must stay text and value
  // columns numbers. Once rows exist, the shown columns and the form number are frozen, while the
  // name may still change.
  const Case cases[] = {
      {"number among the texts", DefinitionPart::Columns, 2, "项目0/NUMBER/RIGHT/2/0/", -1, false, "第3栏应为文字型栏！"},
      {"text among the numbers", DefinitionPart::Columns, 7, "数值2/STRING/LEFT", -1, false, "第8栏应为数值型栏！"},
      {"shown on an empty table", DefinitionPart::Columns, 6, nullptr, 1, false, ""},
      {"shown on a table with data", DefinitionPart::Columns, 6, nullptr, 1, true, "该表已有数据，不能改变表栏选择！"},
      {"number of a table with data", DefinitionPart::Number, 0, nullptr, -1, true, "该表已有数据，不能修改表序号！"},
      {"name of a table with data", DefinitionPart::Name, 0, nullptr, -1, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db_.Execute("Delete From BmYs");
    if (c.withData) AddRows({Row("902", 1, "30101", "", {1})});
    CFormDefinition changed = old;
    CFormColumn& col = changed.columns[static_cast<std::size_t>(c.column)];
    if (c.spec != nullptr) col.sFormula = c.spec;
    // The hundreds of nType say whether the column is displayed; the remainder is carried over
    // unchanged.
    if (c.displayed == 1) col.nType = col.nType % 100 + 100;
    ui_.Clear();
    EXPECT_EQ(doc.ApproveDefinitionChange(1, c.part, c.column, old, changed), std::string(c.message).empty());
    EXPECT_EQ(ui_.LastMessage(), c.message);
  }
  // The last case left a row in the table, which is why removing a column is refused as a change
  // to a table with data.
  CFormDefinition fewer = old;
  fewer.columns.pop_back();
  ui_.Clear();
  EXPECT_FALSE(doc.ApproveDefinitionChange(1, DefinitionPart::Columns, -1, old, fewer));
  EXPECT_EQ(ui_.OnlyMessage(), "该表已有数据，不能增减表栏！");
}

TEST_F(DeptBudgetStructure, ACopyAddedOnTheCatalogueIsATable) {
  // The catalogue was never opened; forms 1 and 2 are stored but not listed.
  docframe::CTemplateListLogic logic(Module());
  // Entry 0 is the catalogue, yet its copy must become a table, with 30 columns instead of 14 and
  // nOpen 1. Forms 1 and 2 are already stored, so the copy has to take number 3 even though the
  // list does not show them.
  EXPECT_GE(logic.AddTemplate(0), 0);
  std::optional<docframe::StoredForm> copy = docframe::ReadStoredForm(db_, qvind::kDeptBudgetKind, 3);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->definition.sFna, "复件_部门预算表");
  EXPECT_EQ(copy->definition.nOpen, 1);
  ASSERT_EQ(copy->definition.columns.size(), 30u);
  EXPECT_EQ(copy->definition.columns[0].sFormula, "科目代码/STRING 0123456789-/LEFT");
  EXPECT_EQ(copy->definition.columns[5].sFormula, "数值0/NUMBER/RIGHT/2/0/");
  // The catalogue keeps its own structure, stored as its opening stores it.
  std::optional<docframe::StoredForm> catalogue = docframe::ReadStoredForm(db_, qvind::kDeptBudgetKind, 0);
  ASSERT_TRUE(catalogue);
  EXPECT_EQ(catalogue->definition.columns.size(), 14u);
  EXPECT_EQ(catalogue->definition.nOpen, 0);
}

TEST_F(DeptBudgetDoc, CatalogueListsUnitsWithRowsAndChecksThem) {
  // bmys gives 100 for unit 901, so 901 passes with 100 >= 100 and 902 fails with 10 >= 100.
  ShapeTable(1, {{0, "\\>=bmys(1,0,#km,901)"}});
  ShapeTable(2, {{0, ""}});
  // Table 2 has rows for 90101 alone, but 901 is marked there too: a unit's mark also covers its
  // sub-units. Form n stands in grid column n + 1, after code and name.
  AddRows({Row("901", 1, "30101", "", {100}), Row("90101", 2, "30101", "", {1}), Row("902", 1, "30101", "", {10})});
  CBmYsDoc* doc = Open(0);
  ASSERT_NE(doc, nullptr);
  // 903 holds no row and is not listed; 902's own rows fail their check.
  EXPECT_EQ(Grid(*doc),
            "01|一中|√|√||||||||||\n"
            "0101|一中分校||√||||||||||\n"
            "02|二中|×|||||||||||\n");
  CBmYsView& view = ViewOf(*doc);
  // Checking a cell of a unit without rows in that table marks it "√".
  view.GoToCell(2, 3, 0, RegionName::TEXT, 0, 0, true);
  view.OnCheckRelations();
  EXPECT_EQ(doc->CellText(2, 3), "√");
  // The check was limited to the selected cell, so the failed mark of table 1 stays.
  EXPECT_EQ(doc->CellText(2, 2), "×");
}

TEST_F(DeptBudgetDoc, CatalogueMenuAndDeletingTheMarkedTables) {
  ShapeTable(1, {{0, ""}});
  ShapeTable(2, {{0, ""}});
  AddRows({Row("901", 1, "30101", "", {100}), Row("90101", 1, "30102", "", {1}), Row("90101", 2, "30101", "", {1}),
           Row("902", 1, "30101", "", {10})});
  CBmYsDoc* doc = Open(0);
  ASSERT_NE(doc, nullptr);
  CBmYsView& view = ViewOf(*doc);
  std::vector<std::string> texts;
  for (const auto& item : view.ContextMenu().Items())
    if (!item.separator) texts.push_back(item.text);
  for (const char* wanted : {"刷新\tF5", "数据关系检测", "导入单位数据 ....", "删除数据"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), wanted), texts.end()) << wanted;
  // The menu offers kCmdDeleteData but not kCmdDelete; both commands still lead to the same
  // deletion below.
  EXPECT_LT(view.ContextMenu().Find(CBmYsView::kCmdDelete), 0);

  // Table 1 of unit 901 (with its sub-unit) is marked and selected.
  view.GoToCell(0, 2, 0, RegionName::TEXT, 0, 0, false);
  view.SyncEditCell();
  // Refuses the sub-unit's row only, so the deletion of 901 fails partway and must be undone as a
  // whole.
  db_.ExecNative("CREATE TRIGGER qv_test_fault BEFORE DELETE ON BmYs WHEN OLD.DNO='90101' "
                 "BEGIN SELECT RAISE(ABORT,'locked'); END");
  const std::string before = BmYsRows();
  ui_.QueueAnswer(Answer::Yes);
  // True means the command was handled, not that rows were deleted: here the question is followed
  // by an error and the rows stay.
  EXPECT_TRUE(view.RunModuleCommand(CBmYsView::kCmdDeleteData));
  EXPECT_EQ(BmYsRows(), before);
  ASSERT_EQ(ui_.shown.size(), 2u);
  EXPECT_EQ(ui_.shown[1].icon, MessageIcon::Error);
  db_.ExecNative("DROP TRIGGER qv_test_fault");
  ui_.Clear();
  ui_.QueueAnswer(Answer::No);
  EXPECT_TRUE(view.RunModuleCommand(CBmYsView::kCmdDelete));
  EXPECT_EQ(BmYsRows(), before);
  ui_.QueueAnswer(Answer::Yes);
  EXPECT_TRUE(view.RunModuleCommand(CBmYsView::kCmdDelete));
  EXPECT_EQ(ui_.Texts(), (std::vector<std::string>{"真的要删除这些数据吗？", "真的要删除这些数据吗？"}));
  // 90101 loses its row in table 1 together with 901 but keeps the one in table 2, because the
  // marked column limits the deletion to one table.
  EXPECT_EQ(Summary(), "90101|2|30101||1;902|1|30101||10");
  // The catalogue was read again.
  EXPECT_EQ(Grid(*doc),
            "01|一中||√||||||||||\n"
            "0101|一中分校||√||||||||||\n"
            "02|二中|√|||||||||||\n");
}

TEST_F(DeptBudgetDoc, ImportOfAFileWithAnUnknownUnitChangesNothing) {
  const std::string file = MakeUnitFile("unit.bmd", {Row("999", 1, "30101", "", {1})});
  CBmYsDoc* doc = Open(0);
  ASSERT_NE(doc, nullptr);
  CBmYsView& view = ViewOf(*doc);
  qvind::InstallBudgetFileChooser([&](const std::string&, std::string& chosen) {
    chosen = file;
    return true;
  });
  const std::string before = BmYsRows();
  EXPECT_TRUE(view.RunModuleCommand(CBmYsView::kCmdImport));
  qvind::InstallBudgetFileChooser(nullptr);
  // The whole file is refused because of one unknown unit. Its code 999 is listed without the
  // group digit, as the catalogue shows codes.
  EXPECT_EQ(ui_.OnlyMessage(), "报入数据中下列代码对应的单位不存在，不能导入数据！\n99\t");
  EXPECT_EQ(BmYsRows(), before);
}

TEST_F(DeptBudgetDoc, OpeningRules) {
  // File New makes no document; Cancel in dialog 936 makes none.
  CFormTemplateEntry entry = *Template().FindEntry(0);
  EXPECT_EQ(Template().OpenFormDocument(entry, false, false, false), nullptr);
  dialogOk_ = false;
  EXPECT_EQ(Open(1, "902"), nullptr);
  // One run, from the cancelled Open: File New was turned down before the dialog.
  EXPECT_EQ(dialogRuns_, 1);
  // The choice of dialog 936 is offered again to the next table.
  dialogOk_ = true;
  ASSERT_NE(Open(1, "902", true), nullptr);
  qvind::DeptBudgetOpenChoice offered;
  qvind::InstallDeptBudgetOpenDialog([&](CQvDatabase&, qvind::DeptBudgetOpenChoice& c) {
    offered = c;
    return false;
  });
  // Open sets choice_ to 901, but this dialog ignores it, so the 902 it is offered can only come
  // from the remembered choice.
  EXPECT_EQ(Open(2, "901"), nullptr);
  EXPECT_EQ(offered.unitCode, "902");
  EXPECT_TRUE(offered.readOnly);
  // The catalogue of a year file where nothing was prepared opens without a question.
  CloseAll();
  // The dialog installed above still answers Cancel, so a catalogue that opens shows that form 0
  // does not ask for a unit.
  ASSERT_NE(Open(0), nullptr);
  EXPECT_TRUE(ui_.shown.empty());
}

}  // namespace
}  // namespace indtest

// A module that overrides every hook a module may override, each recording its call and
// then doing what the framework does: it compiles against the module API as modules
// will be written, and shows the framework calling the hooks in their order.

#include "docframe_fixture.h"
#include "recording_painter.h"

namespace {

using docframe::CellInfo;
using docframe::CommandList;
using docframe::DrawContext;
using docframe::RegionName;
using docframe::Row;

// Hook overrides in the sample document and view put their names into this one list, and the tests
// compare it with the sequence expected. The list is global because the framework creates
// documents and views itself from the registered templates. A test clears it just before the step
// it examines, so the entries belong to that step. Hooks that only pass the call on are left out
// of the list, yet their override keyword still makes the build fail if a signature in the
// framework changes.
std::vector<std::string> g_calls;
// Used on the left of a comma, it records the name before the framework's own work starts, so
// nested hooks appear after the one that called them.
void Note(const char* name) { g_calls.emplace_back(name); }

// The expected sequences depend on these overrides passing the call on: a hook that dropped its
// base call would also remove the entries of the hooks nested in it.
class SampleDoc : public CDemoDoc {
 public:
  void BindTemplate() override { Note("BindTemplate"), CDemoDoc::BindTemplate(); }
  void ReadParameters() override { Note("ReadParameters"), CDemoDoc::ReadParameters(); }
  void LoadFormDefinition() override { Note("LoadFormDefinition"), CDemoDoc::LoadFormDefinition(); }
  void InitDefaultTitle(CFormDefinition& d) override { Note("InitDefaultTitle"), CDemoDoc::InitDefaultTitle(d); }
  void InitDefaultColumns(CFormDefinition& d) override { Note("InitDefaultColumns"), CDemoDoc::InitDefaultColumns(d); }
  void CompleteDefinition(CFormDefinition& d) override { Note("CompleteDefinition"), CDemoDoc::CompleteDefinition(d); }
  // The comma expression records the call and still returns the base result.
  int ApplyColumnVisibility(CFormDefinition& d) override {
    return Note("ApplyColumnVisibility"), CDemoDoc::ApplyColumnVisibility(d);
  }
  // Asked for one column at a time. The column with code 4 is hidden whatever the framework would
  // say, and the rest keep the default answer.
  ColumnVisibility GetColumnVisibility(const CFormDefinition& d, int column) override {
    Note("GetColumnVisibility");
    return d.columns[static_cast<std::size_t>(column)].Code() == 4 ? ColumnVisibility::Hide
                                                                    : CDemoDoc::GetColumnVisibility(d, column);
  }
  void InitDefaultNotes(CFormDefinition& d) override { Note("InitDefaultNotes"), CDemoDoc::InitDefaultNotes(d); }
  bool IsReadOnly() override { return Note("IsReadOnly"), CDemoDoc::IsReadOnly(); }
  bool SetParameters(const std::vector<std::string>& p) override {
    return Note("SetParameters"), CDemoDoc::SetParameters(p);
  }
  bool AskConditions(bool open) override { return Note("AskConditions"), CDemoDoc::AskConditions(open); }
  void InitNewDocument() override { Note("InitNewDocument"), CDemoDoc::InitNewDocument(); }
  void LoadRows() override { Note("LoadRows"), CDemoDoc::LoadRows(); }
  bool PrepareFormulas(CColumnCaculate& e, std::vector<int>& p, std::vector<std::string>& f) override {
    return Note("PrepareFormulas"), CDemoDoc::PrepareFormulas(e, p, f);
  }
  void ComputeRowFormulas(CColumnCaculate& e, const std::vector<int>& p, const std::vector<std::string>& f,
                          Row& row) override {
    Note("ComputeRowFormulas"), CDemoDoc::ComputeRowFormulas(e, p, f, row);
  }
  void ComputeFormulaColumns() override { Note("ComputeFormulaColumns"), CDemoDoc::ComputeFormulaColumns(); }
  void NormaliseNumbers() override { Note("NormaliseNumbers"), CDemoDoc::NormaliseNumbers(); }
  int MakeBlankRow(Row& row, std::string& flags) override {
    return Note("MakeBlankRow"), CDemoDoc::MakeBlankRow(row, flags);
  }
  void AppendBlankRow() override { Note("AppendBlankRow"), CDemoDoc::AppendBlankRow(); }
  // The value is replaced only when it is being fetched; a plain notice of a change leaves the
  // text as it is. The base is not called.
  void OnNoteChanged(int note, std::string& value, bool fetch) override {
    Note("OnNoteChanged");
    if (fetch) value = "note " + std::to_string(note);
  }
  // Replaces the default heads instead of adding to them. The blocks are cleared first, and three
  // codes then give the three blocks the test counts. SpanColumnHeads is called as a virtual, so
  // it is recorded as well.
  void InitDefaultColumnHeads(CFormDefinition& d) override {
    Note("InitDefaultColumnHeads");
    d.topWords.clear();
    SpanColumnHeads(d, {1, 2, 3});
  }
  void OnDefinitionLoaded(CFormDefinition& d) override { Note("OnDefinitionLoaded"), CDemoDoc::OnDefinitionLoaded(d); }
  void SpanColumnHeads(CFormDefinition& d, const std::vector<int>& codes) override {
    Note("SpanColumnHeads"), CDemoDoc::SpanColumnHeads(d, codes);
  }
  bool SaveToDatabase(int flag) override { return Note("SaveToDatabase"), CDemoDoc::SaveToDatabase(flag); }
  bool HasChangesToSave(std::string& q) override { return Note("HasChangesToSave"), CDemoDoc::HasChangesToSave(q); }
  bool CanEditProperties() override { return Note("CanEditProperties"), CDemoDoc::CanEditProperties(); }
  // Not recorded, so the expected lists do not depend on how often a cell is looked up.
  void GetCellInfo(int row, int col, RegionName region, CellInfo& info) override {
    CDemoDoc::GetCellInfo(row, col, region, info);
  }
  // The Doc:: prefix tells this entry from the view's hook of the same name, which runs just
  // before it.
  void SetCellText(int row, int col, RegionName region, const std::string& text) override {
    Note("Doc::SetCellText"), CDemoDoc::SetCellText(row, col, region, text);
  }
  void AppendRows(int count) override { Note("Doc::AppendRows"), CDemoDoc::AppendRows(count); }
  void InsertRows(int first, int last, int count) override {
    Note("Doc::InsertRows"), CDemoDoc::InsertRows(first, last, count);
  }
  // The comma binds weaker than &&, so the call is recorded first. A change of number is then
  // refused without asking the base; other parts get the base's answer.
  bool ApproveDefinitionChange(int step, DefinitionPart part, int item, const CFormDefinition& o,
                               const CFormDefinition& n) override {
    return Note("ApproveDefinitionChange"), part != DefinitionPart::Number &&
                                                CDemoDoc::ApproveDefinitionChange(step, part, item, o, n);
  }
  int FindTotalCaptionColumn() override { return Note("FindTotalCaptionColumn"), CDemoDoc::FindTotalCaptionColumn(); }
  void SetTitle(const std::string& t) override { Note("SetTitle"), CDemoDoc::SetTitle(t); }
  bool OnNewDocument() override { return Note("OnNewDocument"), CDemoDoc::OnNewDocument(); }
  bool OnOpenDocument(const std::string& p) override { return Note("OnOpenDocument"), CDemoDoc::OnOpenDocument(p); }
  void OnCloseDocument() override { Note("OnCloseDocument"), CDemoDoc::OnCloseDocument(); }
  bool SaveModified() override { return Note("SaveModified"), CDemoDoc::SaveModified(); }
  bool DoFileSave() override { return Note("DoFileSave"), CDemoDoc::DoFileSave(); }
  int GetCommandState(int id) override { return CDemoDoc::GetCommandState(id); }
  bool OnCommand(int id) override { return Note("Doc::OnCommand"), CDemoDoc::OnCommand(id); }
};

// Its recorded hooks show how user actions travel from the view to the document. The drawing hooks
// that are not recorded keep the sequences free of repaint detail.
class SampleView : public CForthView {
 public:
  // The foot row and the Enter direction are set before the base lays the view out, so that the
  // layout can take them into account.
  void InitLayout() override {
    Note("InitLayout");
    m_nFormFootRows = 1;
    m_bEnterMovesDown = true;
    CForthView::InitLayout();
  }
  void AppendRows(int n) override { Note("AppendRows"), CForthView::AppendRows(n); }
  void DrawExtras(DrawContext& dc) override { Note("DrawExtras"), CForthView::DrawExtras(dc); }
  void DrawCell(DrawContext& dc, int r, int c, RegionName g) override { Note("DrawCell"), CForthView::DrawCell(dc, r, c, g); }
  void GetCellInfo(int r, int c, RegionName g, CellInfo& i) override { CForthView::GetCellInfo(r, c, g, i); }
  void SetCellText(int r, int c, RegionName g, const std::string& t) override {
    // The entry differs while a deletion is under way, so a cell being cleared can be told from
    // one being typed into.
    Note(m_bDeleting ? "SetCellText deleting" : "SetCellText"), CForthView::SetCellText(r, c, g, t);
  }
  bool CanEditCell(int r, int c, RegionName g) override { return Note("CanEditCell"), CForthView::CanEditCell(r, c, g); }
  void OnCellCommitted(const std::string& t, int r, int c, RegionName g) override {
    Note("OnCellCommitted"), CForthView::OnCellCommitted(t, r, c, g);
  }
  void InsertRows(int a, int l, int n) override { Note("InsertRows"), CForthView::InsertRows(a, l, n); }
  void OnEnterCell(int r, int c, RegionName g) override { Note("OnEnterCell"), CForthView::OnEnterCell(r, c, g); }
  void OnLeaveCell(int r, int c, RegionName g) override { Note("OnLeaveCell"), CForthView::OnLeaveCell(r, c, g); }
  int GetRowsPerPage(bool p) override { return CForthView::GetRowsPerPage(p); }
  int GetColumnX(int c, bool p, RegionName g, int r, bool u) override { return CForthView::GetColumnX(c, p, g, r, u); }
  int GetColumnLineX(int c, bool p, RegionName g, int r) override { return CForthView::GetColumnLineX(c, p, g, r); }
  int GetRowY(int r, const DrawContext* dc, RegionName g) override { return CForthView::GetRowY(r, dc, g); }
  void DrawBody(DrawContext& dc) override { CForthView::DrawBody(dc); }
  void DrawGridLines(DrawContext& dc) override { CForthView::DrawGridLines(dc); }
  void DrawCellText(int r, DrawContext& dc, const std::string& t, std::string_view a, RegionName g) override {
    CForthView::DrawCellText(r, dc, t, a, g);
  }
  // Keeps text, format, region and column, joined by bars, before drawing. Cells that are skipped
  // earlier leave no entry, which is how the tests see that nothing was drawn.
  void DrawFormattedText(int r, int c, DrawContext& dc, const std::string& t, std::string_view f, RegionName g,
                         int y) override {
    drawn.push_back(t + "|" + std::string(f) + "|" + std::string(docframe::ToText(g)) + "|" + std::to_string(c));
    CForthView::DrawFormattedText(r, c, dc, t, f, g, y);
  }
  void ResetState() override { Note("ResetState"), CForthView::ResetState(); }
  void FreeGridState() override { CForthView::FreeGridState(); }
  void AppendRowIfFilled() override { CForthView::AppendRowIfFilled(); }
  bool CanAddRows() override { return CForthView::CanAddRows(); }
  void PreparePrintPages() override { CForthView::PreparePrintPages(); }
  bool CopySelection() override { return CForthView::CopySelection(); }
  bool CutSelection() override { return CForthView::CutSelection(); }
  void PasteClipboard() override { CForthView::PasteClipboard(); }
  void DrawFormHeadings(DrawContext& dc) override { CForthView::DrawFormHeadings(dc); }
  void DrawPageExtras(DrawContext& dc) override { Note("DrawPageExtras"), CForthView::DrawPageExtras(dc); }
  // Gives a fixed text to any note and does not consult the base.
  void GetHeadNoteValue(CFormHeadNote& n) override { n.sWords = "值"; }
  void OnViewReady() override { Note("OnViewReady"); }
  void OnViewReadyLate() override { Note("OnViewReadyLate"); }
  QvColor GetCellTextColor(int c, int r, RegionName g) override { return CForthView::GetCellTextColor(c, r, g); }
  void DrawTextAligned(int r, DrawContext& dc, const std::string& t, const std::string& a, RegionName g) override {
    CForthView::DrawTextAligned(r, dc, t, a, g);
  }
  void DrawFormattedAligned(int r, int c, DrawContext& dc, const std::string& t, const std::string& f, RegionName g,
                            int y) override {
    CForthView::DrawFormattedAligned(r, c, dc, t, f, g, y);
  }
  // Adds to the end of the menu, after the commands already there.
  void AddContextMenuCommands(CommandList& menu) override {
    menu.AppendSeparator();
    menu.Append(44001, "下一张(&N)");
  }
  // The module's own command is always off, and the others follow whether the view is editable.
  bool UpdateContextMenuCommands(int command) override { return command != 44001 && m_bEditable; }
  CFormDefinition* GetFormDefinition() override { return Note("GetFormDefinition"), CForthView::GetFormDefinition(); }
  bool HandleEnterKey() override { return CForthView::HandleEnterKey(); }
  void ExpandNoteMacros(DrawContext& dc, CFormHeadNote& n) override { CForthView::ExpandNoteMacros(dc, n); }
  void FormatPageNumber(DrawContext& dc, CFormHeadNote& n) override { CForthView::FormatPageNumber(dc, n); }
  void DrawHeadBlock(DrawContext& dc) override { Note("DrawHeadBlock"), CForthView::DrawHeadBlock(dc); }
  void PickCellValue() override { CForthView::PickCellValue(); }
  // Returning true claims the cell as drawn, and the default drawing is then skipped. Row 9 is
  // claimed without calling the base.
  bool CustomDrawCell(DrawContext& dc, int r, int c, RegionName g) override {
    return r == 9 || CForthView::CustomDrawCell(dc, r, c, g);
  }
  void DrawTotalsColumnLines(DrawContext& dc) override { Note("DrawTotalsColumnLines"), CForthView::DrawTotalsColumnLines(dc); }
  void DrawFootColumnLines(int c, DrawContext& dc) override { CForthView::DrawFootColumnLines(c, dc); }
  void DrawTotalsFrame(DrawContext& dc) override { Note("DrawTotalsFrame"), CForthView::DrawTotalsFrame(dc); }
  void DrawTotalsCaption(DrawContext& dc) override { CForthView::DrawTotalsCaption(dc); }
  void DrawTotals(DrawContext& dc) override { Note("DrawTotals"), CForthView::DrawTotals(dc); }
  void RedrawTotals() override { Note("RedrawTotals"), CForthView::RedrawTotals(); }
  void AccumulateTotals(int row, std::vector<double>& sums) override { CForthView::AccumulateTotals(row, sums); }
  void DrawTotalValues(int f, int l, const Row& t, DrawContext& dc) override { CForthView::DrawTotalValues(f, l, t, dc); }
  void OnInitialUpdate() override { Note("OnInitialUpdate"), CForthView::OnInitialUpdate(); }
  void OnUpdate() override { CForthView::OnUpdate(); }
  void OnDraw(DrawContext& dc) override { CForthView::OnDraw(dc); }
  void OnPrepareDC(DrawContext& dc, const qvprint::PrintInfo* i) override { CForthView::OnPrepareDC(dc, i); }
  bool OnPreparePrinting(qvprint::PrintInfo& i) override { return CForthView::OnPreparePrinting(i); }
  void OnBeginPrinting(DrawContext& dc, qvprint::PrintInfo& i) override { CForthView::OnBeginPrinting(dc, i); }
  void OnPrint(DrawContext& dc, qvprint::PrintInfo& i) override { CForthView::OnPrint(dc, i); }
  void OnEndPrinting(DrawContext& dc, qvprint::PrintInfo& i) override { CForthView::OnEndPrinting(dc, i); }
  void OnEndPrintPreview() override { CForthView::OnEndPrintPreview(); }

  // Test access to the state modules read.
  void SetOverlay(bool on) { m_bOverlayPrint = on; }
  // Wraps the longer call with fixed arguments, so a test names just the row and column of a body
  // cell.
  void MoveTo(int row, int col) { GoToCell(row, col, 0, RegionName::TEXT, 0, 0, true); }
  bool EnterMovesDown() const { return m_bEnterMovesDown; }
  // Belongs to one view, unlike the global list of calls.
  std::vector<std::string> drawn;
};

// Shows the three ways to change a hook: add to the base's work, extend its result, or replace it
// for one variant.
class SampleCardDoc : public CQvCardDoc {
 public:
  // The base adds its commands first, so the module's command comes after them.
  void ShowListContextMenu(CommandList& menu, int x, int y) override {
    CQvCardDoc::ShowListContextMenu(menu, x, y);
    menu.Append(45001, "增加卡片");
  }
  std::string GetCardTitle(int variant) override { return CQvCardDoc::GetCardTitle(variant) + "卡片"; }
  // Variant 1 gets a fixed height of 40; other variants keep the framework's, which is 30 for
  // variant 0 in the test.
  int GetTitleHeight(int variant) override { return variant == 1 ? 40 : CQvCardDoc::GetTitleHeight(variant); }
};

class SampleCardView : public CQvCardView {
 public:
  CCardPage& GetCardPage(CQvCardDoc& doc) override { return CQvCardView::GetCardPage(doc); }
};

// The form view has its own base class, so the same hook is overridden a second time to check that
// signature as well.
class SampleCardForm : public CQvCardFrmView {
 public:
  CCardPage& GetCardPage(CQvCardDoc& doc) override { return CQvCardFrmView::GetCardPage(doc); }
};

class SampleModule : public CFormDataType {
 public:
  void Initialize() override { CFormDataType::Initialize(); }
  // AddDocTemplate takes ownership and returns a pointer, which is used at once to add the entry.
  // Both templates therefore have an entry by the time the base registers its own, and the tests
  // open them through the first entry.
  void RegisterTemplates() override {
    moduleId_ = 92;
    AddDocTemplate(std::make_unique<CQvDocTemplate>(9002, docframe::MakeDocument<SampleDoc>(), "CFormChildFrm",
                                                    docframe::MakeView<SampleView>(), kDemoKind, true))
        ->AddEntry(0, "样例", "", false, "0001", 0, false);
    AddDocTemplate(std::make_unique<CQvDocTemplate>(9003, docframe::MakeDocument<SampleCardDoc>(), "CFormChildFrm",
                                                    docframe::MakeView<SampleCardView>(), 902, false))
        ->AddEntry(0, "固定资产", "", false, "0001", 0, false);
    RegisterTemplate(nullptr);
    CFormDataType::RegisterTemplates();
  }
  // One command is refused outright; for the others the base decides.
  bool IsCommandEnabled(int command) override { return command != 43007 && CFormDataType::IsCommandEnabled(command); }
  void BuildModuleMenu(CommandList& menu) const override { menu.Append(44500, "科目 ..."); }
};

// A control reduced to its rectangle, so placement can be checked without a window. The starting
// size of 50 by 20 matters: the height of 20 is kept when the control is aligned.
class RectControl : public docframe::CardControl {
 public:
  qvdraw::Rect Geometry() const override { return rect; }
  void SetGeometry(const qvdraw::Rect& r) override { rect = r; }
  qvdraw::Rect rect{0, 0, 50, 20};
};

class SampleModuleTest : public DocframeTest {
 protected:
  // Clearing comes after the module is created, so nothing recorded while it registers reaches a
  // test. The application owns the module and module_ only points to it.
  void SetUp() override {
    DocframeTest::SetUp();
    module_ = static_cast<SampleModule*>(app_.CreateModule(std::make_unique<SampleModule>()));
    g_calls.clear();
  }
  SampleModule* module_ = nullptr;
};

TEST_F(SampleModuleTest, DocumentHooksRunInTheirOrder) {
  // One stored row gives the formula hooks a row to work on, so ComputeRowFormulas appears once in
  // the list.
  StoreDemoRow(0, 0, "钢笔", 3, 2.5, 0);
  CQvDocTemplate* docTemplate = module_->FindTemplateByKind(kDemoKind);
  CQvDoc* doc = docTemplate->OpenFormDocument(docTemplate->Entries().front(), true, true, false);
  ASSERT_NE(doc, nullptr);
  // The definition is finished, from LoadFormDefinition to OnDefinitionLoaded, before the title is
  // set and rows are loaded, because rows depend on its columns. Formulas follow the loading and
  // numbers are normalised last. The repeated GetColumnVisibility entries come from inside
  // ApplyColumnVisibility, one per column asked.
  const std::vector<std::string> opening = {
      "BindTemplate", "ReadParameters", "AskConditions", "LoadFormDefinition", "InitDefaultTitle",
      "InitDefaultColumns", "ApplyColumnVisibility", "GetColumnVisibility", "GetColumnVisibility",
      "GetColumnVisibility", "GetColumnVisibility", "InitDefaultNotes", "CompleteDefinition",
      "InitDefaultColumnHeads", "SpanColumnHeads", "OnDefinitionLoaded", "SetTitle", "OnNewDocument", "LoadRows",
      "MakeBlankRow", "ComputeFormulaColumns", "PrepareFormulas", "ComputeRowFormulas", "NormaliseNumbers"};
  EXPECT_EQ(g_calls, opening);
  // 运杂费 (code 4) is hidden: the amount formula still reads #c4, now the amount itself.
  EXPECT_EQ(doc->DisplayedCount(), 4);
  EXPECT_EQ(doc->Definition().topWords.size(), 3u);
  // Passing true makes OnNoteChanged fetch values, so the override's texts land in the document:
  // note 1 in the head and note 3 in the foot.
  doc->NotifyAllNotes(true);
  EXPECT_EQ(doc->HeadValues()[0][0], "note 1");
  EXPECT_EQ(doc->FootValues()[0][0], "note 3");

  g_calls.clear();
  auto* view = static_cast<SampleView*>(doc->GetFirstView());
  // Opening did not run this, as the list above shows, so the test calls it. The recorded order
  // puts the reset before the layout and the two ready hooks last, when a module can count on the
  // grid being set up.
  view->OnInitialUpdate();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"OnInitialUpdate", "ResetState", "InitLayout", "IsReadOnly",
                                               "GetFormDefinition", "OnViewReady", "OnViewReadyLate"}));
  EXPECT_TRUE(view->IsEditable());
  EXPECT_TRUE(view->EnterMovesDown());
  EXPECT_EQ(view->FormFootRows(), 1);
  EXPECT_EQ(view->Columns(), 4);
  EXPECT_EQ(view->HeadCells(), (std::vector<CRegionRowCells>{{{120, 30}}}));
  const CommandList& menu = view->ContextMenu();
  ASSERT_GE(menu.Count(), 2u);
  EXPECT_EQ(menu.Items()[3].id, 57635);  // the grid's own items come first
  EXPECT_EQ(menu.Items().back().text, "下一张(&N)");
  // The override refuses this command even though the view is editable.
  EXPECT_FALSE(view->UpdateContextMenuCommands(44001));

  g_calls.clear();
  // The changed mark and the queued answer Yes lead the command through the save. Without the
  // queued answer the question would have nothing prepared to reply with.
  doc->GetFirstView()->SetModified(true);
  services_.QueueAnswer(Answer::Yes);
  EXPECT_TRUE(doc->OnCommand(57602));
  // Saving is finished before OnCloseDocument runs. IsReadOnly is asked twice, once before and
  // once after the check for changes.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Doc::OnCommand", "SaveModified", "IsReadOnly", "HasChangesToSave",
                                               "IsReadOnly", "DoFileSave", "SaveToDatabase", "OnCloseDocument"}));
  // Saving the loaded row again replaces it and does not add a second one.
  EXPECT_EQ(Count("Select Count(*) From QvDemoRows"), 1);
}

TEST_F(SampleModuleTest, ViewCallsReachTheDocumentThroughTheHooks) {
  CQvDocTemplate* docTemplate = module_->FindTemplateByKind(kDemoKind);
  CQvDoc* doc = docTemplate->OpenFormDocument(docTemplate->Entries().front(), false, true, false);
  doc->SetCellText(0, 0, RegionName::TEXT, "钢笔");
  doc->SetCellText(0, 1, RegionName::TEXT, "3");
  // Row 1 has to exist before the cell above it can be copied down.
  doc->AppendBlankRow();
  auto* view = static_cast<SampleView*>(doc->GetFirstView());
  view->OnInitialUpdate();

  g_calls.clear();
  // Moving accounts for the first two entries below, OnLeaveCell and OnEnterCell; the copy
  // accounts for the rest.
  view->MoveTo(1, 0);
  view->CopyCellFromAbove();
  EXPECT_EQ(doc->CellText(1, 0), "钢笔");
  EXPECT_TRUE(view->IsModified());
  // The copy goes the same way as typing: permission first, then the view's setter, the document's
  // setter and the commit. The closing OnEnterCell enters the cell again so that it shows the new
  // text.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"OnLeaveCell", "OnEnterCell", "CanEditCell", "SetCellText",
                                               "Doc::SetCellText", "OnCellCommitted", "OnEnterCell"}));

  // Drawing a body cell formats its number by the column and hands the alignment on;
  // a module's own drawing skips the default; an overlay print leaves out the head
  // fields whose notes are not printed.
  RecordingPainter painter;
  DrawContext dc(painter, false);
  // The cell holds 3 in a right-aligned column and gives the first entry, "3|RIGHT|TEXT|1". Row 9
  // after it gives none, because CustomDrawCell claims it.
  view->DrawCell(dc, 0, 1, RegionName::TEXT);
  view->DrawCell(dc, 9, 1, RegionName::TEXT);
  view->DrawCell(dc, 0, 0, RegionName::FOOT);
  view->SetOverlay(true);
  // Five cells are drawn but three entries are expected. With the overlay on, this head cell is
  // left out, while the foot cell after it is still drawn as before.
  view->DrawCell(dc, 0, 0, RegionName::HEAD);
  view->DrawCell(dc, 0, 0, RegionName::FOOT);
  EXPECT_EQ(view->drawn, (std::vector<std::string>{"3|RIGHT|TEXT|1", "|PERCENT|FOOT|700", "|PERCENT|FOOT|700"}));

  view->SetDirectPrint(true);
  // Nothing has been printed yet, so the last result is still false.
  EXPECT_FALSE(view->GetLastPrintResult());
  g_calls.clear();
  view->RedrawTotals();
  view->AppendRows(2);
  view->InsertRows(0, 1, 2);
  // Appending two rows goes through AppendBlankRow twice, each time making one blank row.
  // Inserting with a count of 2 asks for a blank row just once.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"RedrawTotals", "AppendRows", "Doc::AppendRows", "AppendBlankRow",
                                               "MakeBlankRow", "AppendBlankRow", "MakeBlankRow", "InsertRows",
                                               "Doc::InsertRows", "MakeBlankRow"}));
  EXPECT_EQ(doc->RowCount(), 4);
  EXPECT_EQ(doc->CellText(2, 0), "钢笔");
}

TEST_F(SampleModuleTest, CardHooksAndControlPlacement) {
  CQvDocTemplate* cards = module_->FindTemplateByKind(902);
  // The cast gives null if the template made another document type, and the next line stops the
  // test before the pointer is used.
  auto* doc = dynamic_cast<SampleCardDoc*>(cards->OpenFormDocument(cards->Entries().front(), true, true, false));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->RowCount(), 0);  // a card has no rows of its own
  EXPECT_FALSE(doc->CanEditProperties());
  EXPECT_EQ(doc->GetCommandState(43409), 0);
  // The entry's name with the suffix added by the override.
  EXPECT_EQ(doc->GetCardTitle(0), "固定资产卡片");
  EXPECT_EQ(doc->GetTitleHeight(0), 30);
  EXPECT_EQ(doc->GetTitleHeight(1), 40);
  CommandList menu;
  doc->ShowListContextMenu(menu, 10, 10);
  // The module's command is the first item, so the framework put nothing before it.
  EXPECT_EQ(menu.Items().front().id, 45001);

  CardCellDefinition label;
  label.text = "名称";
  label.right = 100;
  label.bottom = 50;
  // The cell and the title are in place before LayOut, which works out the scales from the page as
  // it then is.
  doc->CardPage().cells.resize(1);
  doc->CardPage().cells[0].SetFromDefinition(label);
  doc->CardPage().title.SetTitle(doc->GetTitleHeight(0), doc->GetCardTitle(0));
  SampleCardView* view = static_cast<SampleCardView*>(doc->GetFirstView());
  // The view hands out the document's own page by reference, so laying it out here also serves the
  // form view created below.
  CCardPage& page = view->GetCardPage(*view->GetCardDocument());
  page.LayOut();
  EXPECT_DOUBLE_EQ(page.scaleX, 7.7);
  EXPECT_DOUBLE_EQ(page.scaleY, 5.625);

  SampleCardForm form;
  // Made directly and not by a template, so the document has to be given to it before a control
  // can be aligned.
  form.SetCardDocument(doc);
  RectControl edit;
  // The margin of 4 is taken off on the left and on the right, so the control becomes the cell's
  // width less 8. Its height stays 20, and it is centred between the top and bottom of the cell.
  form.AlignControlToCell(edit, 0, 4, true);
  const qvdraw::Rect cell = page.GetCellRect(0, false);
  EXPECT_EQ(edit.rect, (qvdraw::Rect{cell.left + 4, cell.top + (cell.Height() - 20) / 2, cell.right - 4,
                                     cell.top + (cell.Height() - 20) / 2 + 20}));
  // The corner is placed at (5,6), not moved by that amount from where it was. The size is kept,
  // so the bottom is 6 + 20 = 26.
  form.OffsetControl(edit, 5, 6);
  EXPECT_EQ(edit.rect, (qvdraw::Rect{5, 6, 5 + cell.Width() - 8, 26}));
  // The page has one cell, so index 3 is out of range and the control keeps its place.
  form.AlignControlToCell(edit, 3, 0, false);  // no such cell: unchanged
  EXPECT_EQ(edit.rect.left, 5);

  EXPECT_FALSE(module_->IsCommandEnabled(43007));
  CommandList moduleMenu;
  module_->BuildModuleMenu(moduleMenu);
  // The module's entry is the first in the menu, as the override adds it without calling the base.
  EXPECT_EQ(moduleMenu.Items().front().text, "科目 ...");
}

}  // namespace

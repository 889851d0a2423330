// The base document: binding, the form definition and its column formats, the default
// numbered operations.

#include "docframe/qv_doc.h"

#include <algorithm>

#include "docframe/doc_template.h"
#include "docframe/forth_view.h"
#include "docframe/head_blocks.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "shell/qv_app.h"

namespace {

constexpr int kWindowStateCode = 9000;
constexpr int kMaxDecimals = 15;

int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

}  // namespace

// A prefix test, so a type with more text after NUMBER counts as a number too; a shorter type
// compares unequal.
bool CColumnFormat::IsNumber() const { return type.compare(0, 6, "NUMBER") == 0; }

CQvDoc::CQvDoc() = default;

CQvDoc::~CQvDoc() = default;

// Only stores the values. BindTemplate and LoadFormDefinition build their keys from the kind and
// form set here, so this has to run before them.
void CQvDoc::AttachTemplate(CQvDocTemplate* docTemplate, int module, int kind, const CFormTemplateEntry& entry,
                            bool open) {
  m_pTemplate = docTemplate;
  m_nModule = module;
  m_nKind = kind;
  m_entry = entry;
  m_bOpen = open;
}

std::vector<std::string>& CQvDoc::RememberedConditions() {
  if (m_pTemplate != nullptr) return m_pTemplate->RememberedConditions(m_entry.nForm);
  // Without a template the caller still gets a valid reference, but the list is shared by the
  // thread and emptied on each call, so nothing written to it lasts.
  static thread_local std::vector<std::string> none;
  none.clear();
  return none;
}

// ---- numbered operations ----------------------------------------------------------------------

void CQvDoc::BindTemplate() {
  m_pDatabase = HasApp() ? GetApp().GetYearDatabase() : nullptr;
  m_definition.SetKey(m_pDatabase, m_nKind, m_entry.nForm);
  m_nExtraCells = 0;
  // The spaces on both sides keep the numbers apart in the joined text, so kind 1 is not found
  // inside 11.
  docframe::OpeningKinds() += " " + std::to_string(m_nKind) + " ";
  // The remembered conditions belong to the year file they describe: another account set
  // never sees this one's months, keys or dates. They are read from the file once per
  // sign-in; from then on the template's own, the last chosen (also while a document of
  // the kind is still open and has not stored them yet), are the ones a new document
  // starts from.
  std::vector<std::string>& remembered = RememberedConditions();
  if (remembered.empty() && m_pDatabase != nullptr && m_pDatabase->IsOpen())
    CSysParam().LoadList(kWindowStateCode, m_nKind, m_entry.nForm, remembered, m_pDatabase);
  // Runs last, so an override finds the database, the definition key and the remembered conditions
  // already set.
  ReadParameters();
}

void CQvDoc::ReadParameters() {}

void CQvDoc::LoadFormDefinition() {
  // The key is set again and all derived state dropped, so the method can be called repeatedly.
  // Otherwise the display map and widths, which are filled by appending, would grow with each
  // load.
  m_definition.SetKey(m_pDatabase, m_nKind, m_entry.nForm);
  m_columnFormats.clear();
  m_displayMap.clear();
  m_displayWidths.clear();
  m_nDisplayed = 0;
  m_headCells.clear();
  m_footCells.clear();
  m_headValues.clear();
  m_footValues.clear();
  m_headFlags.clear();
  m_footFlags.clear();
  ClearRows();

  const bool stored = m_pDatabase != nullptr && m_definition.ReadListRow();
  if (stored) {
    m_entry.marked = m_definition.marked;
    m_definition.LoadParts();
    // The stored blocks count the columns the stored form shows, whatever the rules of
    // the document's data show now.
    docframe::NumberHeadPlaces(m_definition);
    // Must follow NumberHeadPlaces: once the visibility rules have changed nType, the displayed
    // columns may no longer be those the stored blocks were counted by.
    ApplyColumnVisibility(m_definition);
  } else {
    // The previous load may have left its parts in the definition, and the base default hooks do
    // not clear them.
    m_definition.sFna.clear();
    m_definition.nOpen = 0;
    m_definition.nTopNum = 0;
    m_definition.marked = false;
    m_definition.columns.clear();
    m_definition.topWords.clear();
    m_definition.notes.clear();
    InitDefaultTitle(m_definition);
    InitDefaultColumns(m_definition);
    InitDefaultNotes(m_definition);
  }
  // A copy is kept because CompleteDefinition gives no sign of whether it replaced the blocks;
  // only the comparison below tells.
  const std::vector<CFormTopWord> blocksRead = m_definition.topWords;
  CompleteDefinition(m_definition);
  // Blocks a module built anew count the columns as they show now.
  if (m_definition.topWords != blocksRead) docframe::NumberHeadPlaces(m_definition);
  // A form without columns stops here: it is not stored, OnDefinitionLoaded is not called, and
  // formats and note areas stay empty.
  if (m_definition.columns.empty()) return;

  for (std::size_t i = 0; i < m_definition.columns.size(); ++i) {
    const CFormColumn& column = m_definition.columns[i];
    if (!column.IsDisplayed()) continue;
    m_displayWidths.push_back(column.DisplayWidth());
    // Maps a displayed position to its index among all columns: with the second of three hidden,
    // the map is 0, 2. Widths are stored in the same order.
    m_displayMap.push_back(static_cast<int>(i));
  }
  m_nDisplayed = static_cast<int>(m_displayMap.size());

  if (!stored) {
    // Default heads wait until now because they are built from the displayed columns and nTopNum,
    // which CompleteDefinition may still change.
    InitDefaultColumnHeads(m_definition);
    docframe::NumberHeadPlaces(m_definition);
    // Written once; a text over its limit is refused with a message and the document
    // goes on with its defaults in memory.
    if (m_pDatabase != nullptr && m_bDeferDefinitionStore) {
      // Keeps one pending definition per form, so loading the same form again replaces the earlier
      // entry instead of storing it twice.
      auto same = std::find_if(m_pendingDefinitions.begin(), m_pendingDefinitions.end(),
                               [this](const CFormDefinition& d) { return d.nForm == m_definition.nForm; });
      if (same != m_pendingDefinitions.end())
        *same = m_definition;
      else
        m_pendingDefinitions.push_back(m_definition);
    } else if (m_pDatabase != nullptr) {
      (void)m_definition.SaveWhole();
    }
  }
  // Comes before the formats are built, so column texts changed by an override reach them. The
  // display map is already fixed, so a visibility change made there would not show in it.
  OnDefinitionLoaded(m_definition);
  BuildColumnFormats();
  ExpandColumnMacros();
  BuildNoteAreas();
}

void CQvDoc::StorePendingDefinitions() {
  // Switched off first, so that later loads store their defaults directly. The list is emptied
  // even when there is no database to write to.
  m_bDeferDefinitionStore = false;
  std::vector<CFormDefinition> pending = std::move(m_pendingDefinitions);
  m_pendingDefinitions.clear();
  if (pending.empty() || m_pDatabase == nullptr) return;
  // One transaction covers all the pending forms; a definition that SaveWhole refuses does not
  // stop the others.
  ScopedTransaction transaction(*m_pDatabase);
  for (CFormDefinition& definition : pending) (void)definition.SaveWhole();
  transaction.Commit();
}

void CQvDoc::BuildColumnFormats() {
  // One format per column, hidden ones included, so formats are indexed like definition.columns
  // and not by displayed position.
  m_columnFormats.assign(m_definition.columns.size(), CColumnFormat{});
  for (std::size_t i = 0; i < m_definition.columns.size(); ++i) {
    const CFormColumn& column = m_definition.columns[i];
    const ColumnSpec spec = column.ParseSpec();
    CColumnFormat& format = m_columnFormats[i];
    format.alignment = spec.alignment;
    format.type = spec.type;
    format.kind = spec.kind;
    format.text = spec.text;
    format.scale = spec.scale;
    format.totals = spec.totals;
    // Damaged numbers give a usable width and decimals, never a negative or huge one.
    format.editWidth = std::max(0, column.EditWidth());
    format.moreDecimals = Clamp(column.nMore, 0, kMaxDecimals);
    format.lessDecimals = Clamp(column.nLess, 0, kMaxDecimals);
  }
}

void CQvDoc::ExpandColumnMacros() {
  // "@nn" in a column's text stands for the text of column nn (from 1, two digits; beyond
  // 99 its last two), as that text is at the moment; a column never expands its own.
  const std::size_t count = m_columnFormats.size();
  // Columns are substituted in turn, so chains resolve in either direction. With texts "@02",
  // "@03" and "7", the pass for column 2 turns the first into "@03", and the pass for column 3
  // turns both into "7".
  for (std::size_t j = 0; j < count; ++j) {
    if (m_columnFormats[j].type == "0") continue;
    char macro[8];
    std::snprintf(macro, sizeof macro, "@%02d", static_cast<int>((j + 1) % 100));
    for (std::size_t k = 0; k < count; ++k) {
      if (k == j || m_columnFormats[k].type == "0") continue;
      std::string& text = m_columnFormats[k].text;
      if (text.find(macro) == std::string::npos) continue;
      // A column that refers to itself through others would double the text without end.
      const std::string replacement = m_columnFormats[j].text;
      std::string expanded;
      std::size_t from = 0;
      for (std::size_t at = text.find(macro); at != std::string::npos; at = text.find(macro, from)) {
        expanded.append(text, from, at - from);
        expanded += replacement;
        // Continues behind the three characters of the macro in the old text, so macros inside the
        // inserted text are not expanded again in this pass.
        from = at + 3;
        if (expanded.size() > 100000) break;
      }
      // Past the limit the column keeps its text from before this pass, not a half-expanded one.
      if (expanded.size() > 100000) continue;
      expanded.append(text, std::min(from, text.size()), std::string::npos);
      text = std::move(expanded);
    }
  }
}

void CQvDoc::BuildNoteAreas() {
  auto build = [this](bool tail, std::vector<std::vector<int>>& cells, std::vector<std::vector<std::string>>& values,
                      std::vector<std::string>& flags) {
    // The three lists run in parallel: for a row and a place in it, cells holds the note, values
    // its text, empty at first, and flags one character, "0" at first.
    const int rows = m_definition.CountNoteRows(tail, true);
    cells.assign(static_cast<std::size_t>(rows), {});
    values.assign(static_cast<std::size_t>(rows), {});
    flags.assign(static_cast<std::size_t>(rows), std::string());
    for (int row = 0; row < rows; ++row) {
      const auto at = static_cast<std::size_t>(row);
      cells[at] = m_definition.InputNotesOfRow(tail, row);
      values[at].assign(cells[at].size(), std::string());
      flags[at].assign(cells[at].size(), '0');
    }
  };
  build(true, m_footCells, m_footValues, m_footFlags);
  build(false, m_headCells, m_headValues, m_headFlags);
}

void CQvDoc::InitDefaultTitle(CFormDefinition&) {}

// Adds no columns itself; it applies the visibility rules to those already in the definition.
void CQvDoc::InitDefaultColumns(CFormDefinition& definition) { ApplyColumnVisibility(definition); }

void CQvDoc::CompleteDefinition(CFormDefinition&) {}

// Columns with code 0 are left as they are, and Keep preserves the stored state. The result counts
// all columns, not the changed or visible ones.
int CQvDoc::ApplyColumnVisibility(CFormDefinition& definition) {
  for (std::size_t i = 0; i < definition.columns.size(); ++i) {
    CFormColumn& column = definition.columns[i];
    const int code = column.nType % 100;
    if (code == 0) continue;
    switch (GetColumnVisibility(definition, static_cast<int>(i))) {
      case ColumnVisibility::Show:
        column.nType = code + 100;
        break;
      case ColumnVisibility::Hide:
        column.nType = code;
        break;
      case ColumnVisibility::Keep:
        break;
    }
  }
  return static_cast<int>(definition.columns.size());
}

ColumnVisibility CQvDoc::GetColumnVisibility(const CFormDefinition&, int) { return ColumnVisibility::Keep; }

void CQvDoc::InitDefaultNotes(CFormDefinition&) {}

bool CQvDoc::IsReadOnly() { return true; }

bool CQvDoc::SetParameters(const std::vector<std::string>&) { return false; }

bool CQvDoc::AskConditions(bool) { return true; }

void CQvDoc::InitNewDocument() { AppendBlankRow(); }

void CQvDoc::LoadRows() {}

void CQvDoc::OnNoteChanged(int, std::string&, bool) {}

void CQvDoc::InitDefaultColumnHeads(CFormDefinition& definition) {
  definition.topWords.clear();
  int position = 0;
  for (const CFormColumn& column : definition.columns) {
    if (!column.IsDisplayed()) continue;
    // Only displayed columns advance the position, so the blocks are numbered without gaps. Each
    // spans all head rows, from 1 to nTopNum.
    ++position;
    definition.topWords.emplace_back(position, 1, position, definition.nTopNum, column.ParseSpec().caption);
  }
}

void CQvDoc::OnDefinitionLoaded(CFormDefinition&) {}

// Adds to the existing blocks without clearing them. Each code takes the first displayed column
// that carries it: with code 3 shown, 4 hidden and 5 shown, code 5 gets position 2. A hidden or
// absent code adds nothing.
void CQvDoc::SpanColumnHeads(CFormDefinition& definition, const std::vector<int>& codes) {
  for (int code : codes) {
    int position = 0;
    for (const CFormColumn& column : definition.columns) {
      if (!column.IsDisplayed()) continue;
      ++position;
      if (column.nType % 100 == code % 100) {
        definition.topWords.emplace_back(position, 1, position, definition.nTopNum, column.ParseSpec().caption);
        break;
      }
    }
  }
}

bool CQvDoc::SaveToDatabase(int) { return true; }

// The question is emptied as well, so a caller that reuses its string does not see an earlier
// text.
bool CQvDoc::HasChangesToSave(std::string& question) {
  question.clear();
  return false;
}

bool CQvDoc::CanEditProperties() { return true; }

bool CQvDoc::ApproveDefinitionChange(int, DefinitionPart, int, const CFormDefinition&, const CFormDefinition&) {
  return true;
}

// ---- views ------------------------------------------------------------------------------------

CForthView* CQvDoc::AddView(std::unique_ptr<CForthView> view) {
  if (!view) return nullptr;
  // The view learns its document before it joins the list, so a view found through Views or
  // GetFirstView has been given one.
  view->SetDocument(this);
  m_views.push_back(std::move(view));
  // The document keeps ownership; the returned pointer is valid only while the view stays in
  // m_views.
  return m_views.back().get();
}

std::vector<CForthView*> CQvDoc::Views() const {
  std::vector<CForthView*> views;
  for (const auto& v : m_views) views.push_back(v.get());
  return views;
}

CForthView* CQvDoc::GetFirstView() const { return m_views.empty() ? nullptr : m_views.front().get(); }

/*
 * Keeps a template list in step with the forms stored in the year database, and copies, deletes
 * and pastes those forms. A form travels as a StoredForm value: ReadStoredForm fills it from one
 * database and WriteStoredForm puts it under a new key, so adding and pasting differ mainly in
 * where the form comes from and how its number is chosen. Stored data changes first, then the
 * module's window is refilled, and rows are selected last, because a refill can move them. Entries
 * marked user are the ones that deletion accepts.
 */
#include "docframe/template_list_logic.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "docframe/doc_template.h"
#include "docframe/form_data_type.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/lists/paste_source.h"
#include "foundation/text_helpers.h"
#include "shell/app_session.h"
#include "shell/log_entry.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"

namespace docframe {

namespace {

constexpr int kCmdNew = 43004;
constexpr int kCmdOpen = 43005;
constexpr int kCmdDelete = 43007;
constexpr int kCmdCopy = 57634;
constexpr int kCmdCut = 57635;

constexpr int kMaxTemplateNumber = 99999;
constexpr int kMaxParts = 500;
constexpr int kMaxHeadRows = 10;
constexpr int kMaxHeadColumns = 1000;

// Folds case byte by byte. The unsigned char parameter matters: tolower is undefined for a
// negative char, which a byte above 127 can be.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string Printf2(const char* head, int a, const char* mid, int b, const char* tail) {
  return std::string(head) + std::to_string(a) + mid + std::to_string(b) + tail;
}

}  // namespace

// A missing list row ends the read before parts and print settings are loaded. SetKey is given
// this database, so a form meant for another one must be keyed again before it is saved, as
// WriteStoredForm does.
std::optional<StoredForm> ReadStoredForm(CQvDatabase& db, int kind, int number) {
  StoredForm form;
  form.definition.SetKey(&db, kind, number);
  if (!form.definition.ReadListRow()) return std::nullopt;
  form.definition.LoadParts();
  form.print.Load(db, kind, std::to_string(number));
  return form;
}

// Takes the form by value, so the new key leaves a copied argument's source as it was. Deletion,
// definition and print settings share the transaction, and leaving before Commit undoes them
// together.
bool WriteStoredForm(CQvDatabase& db, StoredForm form, int kind, int number, bool replace) {
  CFormDefinition& definition = form.definition;
  definition.SetKey(&db, kind, number);
  definition.nFlag = kind;
  definition.nForm = number;
  ScopedTransaction transaction(db);
  if (replace) CFormDefinition::DeleteStored(kind, number, &db);
  if (!definition.SaveWhole()) return false;  // the transaction rolls back the deletion
  form.print.Save(db, kind, std::to_string(number));
  transaction.Commit();
  return true;
}

// Counts rows whatever their nOpen, so a form that RefreshUserEntries passes over still occupies
// its number.
bool IsFormStored(CQvDatabase& db, int kind, int number) {
  return SqlLong(&db, "Select Count(*) From QvFormList Where nFlag=? And nForm=?", {kind, number}) > 0;
}

// Returns the first problem found. The limits are inclusive: number 99999 passes and 100000 is
// refused, ten head rows pass and eleven are refused.
std::string CheckForeignForm(const CFormDefinition& d) {
  std::string message = d.CheckTextLengths();
  if (!message.empty()) return message;
  const std::string lead = "文档结构〔" + d.sFna + "〕(" + std::to_string(d.nFlag) + "-" + std::to_string(d.nForm) + ")";
  if (d.nForm < 0 || d.nForm > kMaxTemplateNumber) return lead + "的序号不合适！";
  if (d.nTopNum < 0 || d.nTopNum > kMaxHeadRows) return lead + "的栏头行数不合适！";
  if (static_cast<int>(d.columns.size()) > kMaxParts || static_cast<int>(d.topWords.size()) > kMaxParts ||
      static_cast<int>(d.notes.size()) > kMaxParts)
    return lead + "的栏、栏头单元块或表头表尾字域过多！";
  for (const CFormColumn& c : d.columns)
    if (c.nFact < 0 || c.nFact > 9999 || c.nLess < 0 || c.nLess > 15 || c.nMore < 0 || c.nMore > 15 || c.nType < 0 ||
        c.nType > 199)
      return lead + "的栏定义不合适！";
  // The smallest of the four coordinates catches a negative one; columns and rows then have
  // separate upper limits. A block from column 1 to column 1001 is refused for its second corner.
  for (const CFormTopWord& w : d.topWords)
    if (std::min({w.nCol1, w.nRow1, w.nCol2, w.nRow2}) < 0 || std::max(w.nCol1, w.nCol2) > kMaxHeadColumns ||
        std::max(w.nRow1, w.nRow2) > kMaxHeadRows)
      return lead + "的栏头单元块不合适！";
  // Note rows count from 0, so kMaxNoteRows itself is already out of range, unlike the block
  // limits above.
  for (const CFormHeadNote& n : d.notes)
    if (n.nRow < 0 || n.nRow >= kMaxNoteRows || n.nColPecent < 0 || n.nColPecent > 9999)
      return lead + "的表头表尾字域不合适！";
  return {};
}

// rfind from position 0 can match only at the start, so the prefix elsewhere in the name does not
// count. Copying a copy keeps the same name, and the number tells the two apart.
std::string CopyName(const std::string& name) {
  const std::string prefix = kCopyPrefix;
  return name.rfind(prefix, 0) == 0 ? name : prefix + name;
}

std::optional<std::pair<int, int>> ParseTemplateKey(const std::string& text) {
  // Splits at the first blank: "12 3" gives (12, 3), while a second blank would fall into the
  // number part and be refused by the digit check.
  const std::size_t blank = text.find(' ');
  if (blank == std::string::npos) return std::nullopt;
  auto integer = [](const std::string& part) -> std::optional<int> {
    // Nine characters at most keep stoi within a 32-bit int, since 999999999 fits.
    if (part.empty() || part.size() > 9) return std::nullopt;
    std::size_t i = part[0] == '-' ? 1 : 0;
    if (i == part.size()) return std::nullopt;
    for (; i < part.size(); ++i)
      if (part[i] < '0' || part[i] > '9') return std::nullopt;
    return std::stoi(part);
  };
  const auto kind = integer(text.substr(0, blank));
  const auto number = integer(text.substr(blank + 1));
  if (!kind || !number) return std::nullopt;
  return std::make_pair(*kind, *number);
}

// ---- the list ---------------------------------------------------------------------------------

CTemplateListLogic::CTemplateListLogic(CFormDataType& module) : module_(module) {}

CQvDatabase* CTemplateListLogic::Year() const { return HasApp() ? GetApp().GetYearDatabase() : nullptr; }

CQvDatabase* CTemplateListLogic::Params() const { return HasApp() ? GetApp().GetParameterDatabase() : nullptr; }

void CTemplateListLogic::RefreshUserEntries() {
  CQvDatabase* year = Year();
  for (CQvDocTemplate* t : module_.Templates()) {
    if (!t->CopiesAllowed()) continue;
    auto& entries = t->Entries();
    // Old user entries go even when no year database is open, so copies from a closed file do not
    // stay listed.
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const CFormTemplateEntry& e) { return e.user; }),
                  entries.end());
    if (year == nullptr || !year->IsOpen() || entries.empty()) continue;
    struct Stored {
      int number;
      std::string name;
    };
    std::vector<Stored> stored;
    {
      QV_Dbset rs(1, 0, 1, year);
      rs.m_lNames = {"nForm"};
      rs.m_strNames = {"Expr1001"};
      rs.Open("Select nForm,RTrim(sFna) From QvFormList Where nFlag=? And nOpen<>0 Order By nForm", {t->GetKind()});
      for (; !rs.IsEOF(); rs.MoveNext()) {
        std::string name = TrimChars(rs.m_strValues[0], " ");
        if (!name.empty() && name.front() == '\t') name = TrimChars(name.substr(1), " ");
        stored.push_back({rs.m_lValues[0], name});
      }
    }
    // Runs after the recordset's block has ended, so the query is finished before the entries
    // change.
    for (const Stored& s : stored) {
      // The pattern is the current last entry, which may be a user entry added one pass earlier.
      // Number, name, title and user flag are overwritten; the other fields carry over.
      CFormTemplateEntry made = entries.back();
      made.nForm = s.number;
      made.name = s.name;
      made.title = s.name;
      made.user = true;
      if (CFormTemplateEntry* existing = t->FindEntry(s.number)) {
        // A registered entry shows the stored name; its right, icon and open-only mark
        // stay its own.
        existing->name = s.name;
        existing->title = s.name;
      } else {
        entries.push_back(made);
      }
    }
  }
}

bool CTemplateListLogic::IsCommandAllowed(int command, const std::vector<int>& rows) const {
  if (!module_.IsCommandEnabled(command)) return false;
  const int n = static_cast<int>(rows.size());
  int kind = 0;
  CFormTemplateEntry entry;
  // Only the first selected row is resolved. Without rows, or when that row has no entry, t is
  // null and the rules that need an entry refuse.
  CQvDocTemplate* t = n > 0 ? module_.GetEntryByListIndex(rows.front(), kind, entry) : nullptr;
  switch (command) {
    case kCmdNew:
      return n == 1 && t != nullptr && entry.allowed && !entry.openOnly;
    case kCmdOpen:
    case kCmdDocumentProperties:
    case kCmdCopy:
      return t != nullptr && entry.allowed;
    case kCmdDelete:
      // Several rows are accepted without looking at their entries, because DeleteRows leaves
      // alone those that are not user entries.
      return n > 1 || (n == 1 && t != nullptr && entry.user);
    case kCmdAddTemplate:
      return n == 1 && t != nullptr && t->CopiesAllowed();
    case kCmdUnloadStructure:
      return n > 0;
    case kCmdCut:
      return false;
    default:
      return true;
  }
}

// Rows without an entry are skipped, so the result can be shorter than the selection.
// ParseTemplateKey reads these texts back when pasting.
std::vector<std::string> CTemplateListLogic::SelectedTexts(const std::vector<int>& rows) const {
  std::vector<std::string> texts;
  for (int row : rows) {
    int kind = 0;
    CFormTemplateEntry entry;
    if (module_.GetEntryByListIndex(row, kind, entry) != nullptr)
      texts.push_back(std::to_string(kind) + " " + std::to_string(entry.nForm));
  }
  return texts;
}

// Both places are asked, since a registered entry may have no stored form yet and a stored form
// may have no entry. With start 8 and number 8 stored, the result is 9 if neither uses it.
int CTemplateListLogic::FreeNumber(CQvDatabase& db, int kind, int start) const {
  CFormTemplateEntry entry;
  int number = std::max(start, 0);
  while (number < INT_MAX && (IsFormStored(db, kind, number) || module_.FindEntry(entry, kind, number) != nullptr))
    ++number;
  return number;
}

// The rows are positions in the refilled list, so the caller must already have allowed for removed
// ones.
void CTemplateListLogic::RefillAndSelect(const std::vector<int>& rows) const {
  module_.RefreshWindow();
  if (ModuleWindow* window = module_.GetModuleWindow())
    for (int row : rows) window->SelectRow(row);
}

int CTemplateListLogic::AddTemplate(int row) {
  CQvDatabase* year = Year();
  int kind = 0;
  CFormTemplateEntry entry;
  CQvDocTemplate* t = module_.GetEntryByListIndex(row, kind, entry);
  if (year == nullptr || t == nullptr || t->Entries().empty()) return -1;
  const CFormTemplateEntry last = t->Entries().back();
  const int number = FreeNumber(*year, kind, last.nForm + 1);
  // Also covers storing the starting structure, so a return before Commit takes back a structure
  // that was stored just for this copy.
  ScopedTransaction trans(*year);
  // The last entry's structure, stored first when that entry was never opened (a click
  // that did nothing on a new file); a structure that is no model of a copy gives way to
  // the one a document of the new number starts with.
  bool model = true;
  if (!t->StoreStartingStructure(last, &model)) return -1;
  CFormTemplateEntry copy = last;
  copy.nForm = number;
  if (!model && !t->StoreStartingStructure(copy)) return -1;
  // With last entry 4 and free number 5, the form is read from 4 when it is a model, otherwise
  // from 5, where the starting structure was just stored. In the second case the renamed form must
  // replace that row, hence the !model passed to WriteStoredForm.
  std::optional<StoredForm> form = ReadStoredForm(*year, kind, model ? last.nForm : number);
  if (!form) return -1;
  form->definition.sFna = CopyName(form->definition.sFna);
  form->definition.nOpen = 1;
  const std::string name = form->definition.sFna;
  if (!WriteStoredForm(*year, std::move(*form), kind, number, !model)) return -1;
  trans.Commit();
  // The comma operator runs the refill before the lookup; the new form has no row until then.
  const int newRow = (module_.RefreshWindow(), module_.GetListIndex(kind, number));
  if (ModuleWindow* window = module_.GetModuleWindow(); window != nullptr && newRow >= 0) window->SelectRow(newRow);
  CQvLogEntry::Write(kTemplateLogCode, "增加文档模板：" + name);
  return newRow;
}

std::optional<std::vector<int>> CTemplateListLogic::DeleteRows(const std::vector<int>& rows) {
  if (!AskYesNo("真的要删除文档模扳吗？")) return std::nullopt;
  CQvDatabase* year = Year();
  struct Target {
    int kind;
    CFormTemplateEntry entry;
  };
  std::vector<Target> targets;
  // Entries are copied out before the first deletion, so the loop below does not depend on the
  // list.
  for (int row : rows) {
    Target target{0, {}};
    if (module_.GetEntryByListIndex(row, target.kind, target.entry) != nullptr) targets.push_back(target);
  }
  std::vector<int> kept;
  int deleted = 0;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const Target& target = targets[i];
    if (target.entry.user && year != nullptr) {
      CFormDefinition::DeleteStored(target.kind, target.entry.nForm, year);
      CQvLogEntry::Write(kTemplateLogCode, "删除文档模板：" + target.entry.name);
      ++deleted;
    } else {
      // A kept row moves up by the deletions before it: with rows 3, 4 and 5 selected and only 4
      // deleted, 3 stays and 5 is selected again as 4.
      kept.push_back(rows[i] - deleted);
    }
  }
  RefillAndSelect(kept);
  return kept;
}

std::vector<int> CTemplateListLogic::Paste(const std::string& sourceName, const std::vector<std::string>& items) {
  std::vector<std::pair<int, int>> keys;
  for (const std::string& item : items)
    if (auto key = ParseTemplateKey(item)) keys.push_back(*key);
  CQvDatabase* year = Year();
  if (keys.empty() || year == nullptr || sourceName.size() < 2) return {};
  // File names are compared without regard to case. A match reads through the open year database
  // instead of opening the file a second time.
  const bool sameFile = Lower(sourceName) == Lower(year->GetName());
  qvlist::PasteSourceOpener& opener = qvlist::GetPasteSourceOpener();
  CQvDatabase* source = sameFile ? year : opener.OpenForPaste(sourceName);
  if (source == nullptr) {
    ShowMessage("打开源数据库：" + sourceName + " 失败！");
    return {};
  }
  // Closes the source on every way out, including an exception, but only when it was opened here;
  // the year database must stay open.
  struct CloseSource {
    qvlist::PasteSourceOpener& opener;
    CQvDatabase* db;
    bool own;
    ~CloseSource() {
      if (own) opener.Close(db);
    }
  } closer{opener, source, !sameFile};
  std::vector<std::pair<int, int>> pasted;
  for (const auto& [kind, number] : keys)
    if (auto target = PasteTemplate(*source, sameFile, sourceName, kind, number)) pasted.emplace_back(kind, *target);
  // Rows are looked up after the last paste, because each paste refills the list and can move rows
  // found earlier.
  std::vector<int> rows;
  for (const auto& [kind, number] : pasted)
    if (int row = module_.GetListIndex(kind, number); row >= 0) rows.push_back(row);
  if (ModuleWindow* window = module_.GetModuleWindow())
    for (int row : rows) window->SelectRow(row);
  return rows;
}

std::optional<int> CTemplateListLogic::PasteTemplate(CQvDatabase& source, bool sameFile, const std::string& sourceName,
                                                     int kind, int number) {
  // Relies on Paste having returned already when there is no year database.
  CQvDatabase& year = *Year();
  std::optional<StoredForm> form = ReadStoredForm(source, kind, number);
  if (!form) {
    ShowMessage(Printf2("源文档模板(", kind, "-", number, ")尚未存在盘，无法粘帖！"));
    return std::nullopt;
  }
  if (std::string problem = CheckForeignForm(form->definition); !problem.empty()) {
    ShowMessage(problem);
    return std::nullopt;
  }
  CFormTemplateEntry entry;
  int target = number;
  bool replace = false;
  // A key from another file that already has an entry is overwritten after a question, without
  // asking CopiesAllowed. The other branch needs a template of the kind that allows copies.
  if (!sameFile && module_.FindEntry(entry, kind, number) != nullptr) {
    if (!AskYesNo("〔" + entry.name + "〕已存在，覆盖吗？")) return std::nullopt;
    replace = true;
  } else {
    CQvDocTemplate* t = module_.FindTemplateByKind(kind);
    if (t == nullptr) {
      ShowMessage(Printf2("系统不能接受该种文档模扳：", kind, "-", number, "！"));
      return std::nullopt;
    }
    if (!t->CopiesAllowed()) {
      ShowMessage(Printf2("系统不能产生该种文档模扳(", kind, "-", number, ")的复件！"));
      return std::nullopt;
    }
    if (sameFile) {
      if (t->Entries().empty()) {
        ShowMessage("文档模扳异常！", MessageIcon::Error);
        return std::nullopt;
      }
      // Pasting into the same file never overwrites: if the last entry is 4, the search for a free
      // number starts at 5, whatever number the source has.
      target = FreeNumber(year, kind, t->Entries().back().nForm + 1);
      form->definition.sFna = CopyName(form->definition.sFna);
    } else if (IsFormStored(year, kind, number)) {
      // A form stored under the number without an entry of its own is not written over
      // unasked.
      CFormDefinition stored(&year, kind, number);
      (void)stored.ReadListRow();
      if (!AskYesNo("〔" + stored.sFna + "〕已存在，覆盖吗？")) return std::nullopt;
      replace = true;
    }
  }
  // RefreshUserEntries lists only forms with a nonzero nOpen, so it is set whatever the source
  // held.
  form->definition.nOpen = 1;
  const std::string name = form->definition.sFna;
  // Each template has its own transaction, so a later item that is refused leaves the earlier ones
  // in place.
  if (!WriteStoredForm(year, std::move(*form), kind, target, replace)) return std::nullopt;
  module_.RefreshWindow();
  CQvLogEntry::Write(kTemplateLogCode, "从" + sourceName + "粘贴文档模板：" + name);
  return target;
}

}  // namespace docframe

#include "docframe/qv_public_sheet.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "docframe/form_data_type.h"
#include "docframe/qv_doc.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/form_print_settings.h"
#include "shell/qv_app.h"

namespace docframe {

namespace {

constexpr int kWindowStateCode = 9000;

std::string RTrim(const std::string& text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

CQvPublicSheet::CQvPublicSheet(CQvDoc& document) : document_(document) {
  const CFormDefinition& own = document.Definition();
  working_.SetKey(document.GetDatabase(), own.nFlag, own.nForm);
  working_.nFlag = own.nFlag;
  working_.nForm = own.nForm;
  if (document.GetDatabase() == nullptr || !working_.ReadListRow()) {
    working_ = own;
  } else {
    // The stored form as it is: its column-head blocks count the columns it shows, which
    // a rule of the document's data may show otherwise in the window (CQvDoc::
    // GetColumnVisibility). Such a column's check box cannot be changed.
    working_.LoadParts();
  }
  reference_ = working_;
}

bool CQvPublicSheet::NumberEditable() const { return document_.GetEntry().user; }

int CQvPublicSheet::LeastHeadRows() const {
  int deepest = 1;
  for (const CFormTopWord& w : working_.topWords) deepest = std::max({deepest, w.nRow1, w.nRow2});
  return std::min(deepest, kMostHeadRows);
}

bool CQvPublicSheet::CheckTopWords(std::string& message) const {
  message.clear();
  int displayed = 0;
  for (const CFormColumn& c : working_.columns)
    if (c.IsDisplayed()) ++displayed;
  std::set<std::pair<int, int>> cells;
  long long listed = 0;
  bool duplicate = false;
  for (const CFormTopWord& w : working_.topWords) {
    if (w.nCol2 < w.nCol1 || w.nRow2 < w.nRow1) {
      message = "警告：栏头单元格定义存在不合适的矩形块\n左上角(" + std::to_string(w.nCol1) + "," +
                std::to_string(w.nRow1) + ")，右下角(" + std::to_string(w.nCol2) + "," + std::to_string(w.nRow2) +
                ")！！\n存盘吗？";
      return false;
    }
    // A block far outside the head cannot tile it; its cells need not be listed one by one.
    const long long area = static_cast<long long>(w.nCol2 - w.nCol1 + 1) * (w.nRow2 - w.nRow1 + 1);
    listed += area;
    if (area > 100000) continue;
    for (int c = w.nCol1; c <= w.nCol2; ++c)
      for (int r = w.nRow1; r <= w.nRow2; ++r)
        if (!cells.insert({c, r}).second) duplicate = true;
  }
  if (duplicate) {
    message = "警告：栏头单元格定义存在重复矩形块！！ 存盘吗？";
    return false;
  }
  if (listed != static_cast<long long>(working_.nTopNum) * displayed) {
    message = "警告：栏头单元块未定义完备！ 存盘吗？";
    return false;
  }
  return true;
}

bool CQvPublicSheet::Approve(int part, int item) {
  return document_.ApproveDefinitionChange(1, static_cast<DefinitionPart>(part), item, reference_, working_);
}

bool CQvPublicSheet::NumberInUse(int number) const {
  CFormDefinition probe(document_.GetDatabase(), working_.nFlag, number);
  probe.nFlag = working_.nFlag;
  probe.nForm = number;
  if (document_.GetDatabase() != nullptr && probe.ReadListRow()) return true;
  if (!HasApp()) return false;
  auto* module = dynamic_cast<CFormDataType*>(GetApp().FindDataType(document_.GetModule()));
  CFormTemplateEntry entry;
  return module != nullptr && module->FindEntry(entry, working_.nFlag, number) != nullptr;
}

SheetVerdict CQvPublicSheet::OnOK(const SheetPageOne& page, SheetFocus* focus) {
  auto refuse = [&](SheetFocus where) {
    if (focus != nullptr) *focus = where;
    return SheetVerdict::KeepOpen;
  };
  if (focus != nullptr) *focus = SheetFocus::None;
  const std::string name = RTrim(page.name);
  if (name.empty()) {
    ShowMessage("标题名称不能为空，返回修改。");
    return refuse(SheetFocus::Name);
  }
  const int rows = TextToInt(page.headRows, -1);
  if (rows < LeastHeadRows() || rows > kMostHeadRows) {
    ShowMessage("栏头行数不合适，返回修改。");
    return refuse(SheetFocus::HeadRows);
  }
  working_.sFna = name;
  working_.nTopNum = rows;
  working_.marked = page.mark;
  const int oldNumber = reference_.nForm;
  working_.nForm = NumberEditable() ? page.number : oldNumber;
  // Nothing changed: nothing to check, ask or write.
  if (working_.Equals(reference_)) return SheetVerdict::Closed;

  std::string warning;
  if (!CheckTopWords(warning) && !AskYesNo(warning)) return refuse(SheetFocus::None);
  if (!Approve(-1, 0)) return refuse(SheetFocus::None);
  const bool numberChanged = working_.nForm != oldNumber;
  if (numberChanged) {
    if (working_.nForm < 0 || NumberInUse(working_.nForm)) {
      ShowMessage("文档模板的序号已被使用，返回修改！", MessageIcon::Error);
      return refuse(SheetFocus::Number);
    }
    if (!Approve(5, 0)) return refuse(SheetFocus::None);
  }
  if (working_.sFna != reference_.sFna && !Approve(3, 0)) return refuse(SheetFocus::None);
  if (working_.nTopNum != reference_.nTopNum && !Approve(4, 0)) return refuse(SheetFocus::None);
  if (working_.marked != reference_.marked && !Approve(6, 0)) return refuse(SheetFocus::None);
  const std::pair<int, int> parts[] = {
      {0, FirstDifference(working_.columns, reference_.columns)},
      {1, FirstDifference(working_.topWords, reference_.topWords)},
      {2, FirstDifference(working_.notes, reference_.notes)},
  };
  const std::size_t counts[] = {working_.columns.size(), working_.topWords.size(), working_.notes.size()};
  for (int i = 0; i < 3; ++i) {
    const auto [part, item] = parts[i];
    if (item == static_cast<int>(counts[i])) continue;  // equal
    if (!Approve(part, item)) return refuse(SheetFocus::None);
  }
  if (!Write(oldNumber)) return refuse(SheetFocus::None);

  if (numberChanged || working_.sFna != reference_.sFna) {
    if (HasApp())
      if (auto* module = dynamic_cast<CFormDataType*>(GetApp().FindDataType(document_.GetModule()))) {
        module->RefreshWindow();
        const int row = module->GetListIndex(working_.nFlag, working_.nForm);
        if (ModuleWindow* window = module->GetModuleWindow(); window != nullptr && row >= 0) window->SelectRow(row);
      }
  }
  reference_ = working_;
  return SheetVerdict::Closed;
}

bool CQvPublicSheet::Write(int oldNumber) {
  CQvDatabase* db = document_.GetDatabase();
  if (db == nullptr) return false;
  const int kind = working_.nFlag;
  const int newNumber = working_.nForm;
  const std::string oldKey = std::to_string(oldNumber);
  const std::string newKey = std::to_string(newNumber);
  working_.SetKey(db, kind, newNumber);
  try {
    ScopedTransaction transaction(*db);
    if (newNumber != oldNumber) {
      for (const char* table : {"QVPAGESET", "QVFONT", "FIELDWIDTH"})
        db->Execute(std::string("Update ") + table + " Set SFIELDMODE=? WHERE nFlag=? AND RTrim(SFIELDMODE)=?",
                    {newKey, kind, oldKey});
      // The remembered window lists of the form follow its number.
      db->Execute("Update SysCsTab Set CsNa=? Where Cs=? And CsN=? And CsNa=?", {newKey, kWindowStateCode, kind, oldKey});
    }
    const bool printStored =
        SqlLong(db, "Select Count(*) From QVPAGESET Where nFlag=? And RTrim(SFIELDMODE)=?", {kind, newKey}) > 0 ||
        SqlLong(db, "Select Count(*) From QVFONT Where nFlag=? And RTrim(SFIELDMODE)=?", {kind, newKey}) > 0 ||
        SqlLong(db, "Select Count(*) From FIELDWIDTH Where nFlag=? And RTrim(SFIELDMODE)=?", {kind, newKey}) > 0;
    CFormPrintSettings print;
    if (printStored) print.Load(*db, kind, newKey);
    CFormDefinition::DeleteStored(kind, oldNumber, db);
    if (!working_.SaveWhole()) return false;  // the message is shown; the transaction rolls back
    if (printStored) print.Save(*db, kind, newKey);
    transaction.Commit();
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("数据库出错，操作没有完成：\n", e);
    return false;
  }
  return true;
}

}  // namespace docframe

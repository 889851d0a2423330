#include "doubleentry/ck_doc.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>

#include "accounting/zw_subt.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/ck_type.h"
#include "doubleentry/postings.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"

namespace {

std::string Trim(std::string_view text) { return TrimChars(text, " \t\r\n"); }

// The exact item of a code in PRG: true with its name when exactly one row has it.
bool FindItem(const std::string& code, std::string& name, CQvDatabase& db) {
  name.clear();
  if (code.empty()) return false;
  if (SqlLong(&db, "Select Count(*) From PRG Where KNO=?", {code}) != 1) return false;
  name = Trim(SqlString(&db, "Select Trim(NA) From PRG Where KNO=?", {code}));
  return true;
}

// What the attached table calls a group: its name (SysCsTab 9011), else "科目".
std::string GroupCaption(const std::string& digit, CQvDatabase& db) {
  int method = 0;
  std::string name;
  if (!digit.empty()) CCkKm::LoadGroupInfo(digit[0] - '0', method, name, db);
  name = Trim(name);
  return name.empty() ? std::string("科目") : name;
}

}  // namespace

std::string qvde::OptionText(bool on) { return std::to_string(on ? CCkDoc::kOptionOn : CCkDoc::kOptionOff); }

std::string qvde::PriceText(double price) {
  const std::string text = qvacc::VoucherNumberText(price, 4);
  return text.empty() ? "0" : text;
}

bool qvde::OptionIsOn(const std::string& text) {
  const std::string t = Trim(text);
  char* end = nullptr;
  const long value = std::strtol(t.c_str(), &end, 10);
  return t.empty() || end == t.c_str() || value != CCkDoc::kOptionOff;
}

// ==== parameters and closing =================================================================

void CCkDoc::ReadParameters() {
  CQvzwpzDoc::ReadParameters();
  const std::vector<std::string>& c = Conditions();
  for (std::size_t i = 0; i < m_options.size(); ++i) {
    const std::size_t at = kFirstOptionText + i;
    m_options[i] = at >= c.size() || qvde::OptionIsOn(c[at]);
  }
  m_bLevelsKept = false;
  CCkType* module = GetDoubleEntryDataType();
  if (module != nullptr && m_pDatabase != nullptr) {
    module->LoadSubAccountLevels(*m_pDatabase);
    m_levels = module->Levels();
    m_bLevelsKept = true;
  }
}

void CCkDoc::OnCloseDocument() {
  std::vector<std::string>& c = Conditions();
  if (c.size() < kFirstOptionText + m_options.size()) c.resize(kFirstOptionText + m_options.size());
  for (std::size_t i = 0; i < m_options.size(); ++i) c[kFirstOptionText + i] = qvde::OptionText(m_options[i]);
  CQvzwpzDoc::OnCloseDocument();
}

std::unique_ptr<CQvzwpzDoc> CCkDoc::NewPrintCopy() const { return std::make_unique<CCkDoc>(); }

// ==== saving ===================================================================================

bool CCkDoc::SaveToDatabase(int flag) {
  if (flag == 0 && !UpdateEditable()) {
    CCkType* module = GetDoubleEntryDataType();
    if (module != nullptr && !module->CheckLevelsUnchanged(m_bLevelsKept ? &m_levels : nullptr)) return false;
  }
  return CQvzwpzDoc::SaveToDatabase(flag);
}

bool CCkDoc::HasChangesToSave(std::string& question) {
  if (CQvzwpzDoc::HasChangesToSave(question)) return true;
  UpdateReadOnly();
  return IsViewModified();
}

bool CCkDoc::PrepareLinesForStore(std::vector<CVoucherLine>& lines) {
  m_pending.clear();
  const std::string refusal = BuildLinePostings(m_head, lines, m_pending);
  if (refusal.empty()) return true;
  m_pending.clear();
  ShowMessage(refusal);
  return false;
}

bool CCkDoc::SaveLineExtras(const CVoucherHead& head, const std::vector<CVoucherLine>&, CQvDatabase& db) {
  for (CPostingRecord& p : m_pending) qvde::StampVoucherHead(p, head);
  (void)qvde::InsertPostings(0, m_pending, db);
  return true;
}

std::string CCkDoc::BuildLinePostings(const CVoucherHead& head, std::vector<CVoucherLine>& lines,
                                      CPostingRecordArray& out) {
  out.clear();
  CQvDatabase& db = *m_pDatabase;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    CVoucherLine& line = lines[i];
    CZwSubt account(CZwSubt::kAccounts);
    account.KNO() = line.KNO;
    const LoadResult found = account.TryLoad(&db, 1, false);
    if (found.Failed()) throw found.Error();
    if (!found.Found() || strcasecmp(Trim(account.OP()).c_str(), "a") != 0) continue;
    // One line per multi-dimensional account and direction.
    double amount = line.MY;
    for (std::size_t j = i + 1; j < lines.size();) {
      if (lines[j].KNO == line.KNO && lines[j].F == line.F) {
        amount += lines[j].MY;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        ++j;
      }
    }
    // What each slot asks of a code: unused, one implied leaf, no leaf, or an item.
    enum class Slot { Unused, OneLeaf, NoLeaf, Item };
    std::array<Slot, 5> slots{};
    std::array<std::string, 5> digits;
    std::array<std::string, 5> leaf;
    for (int k = 0; k < 5; ++k) {
      digits[k] = Trim(account.K(k));
      if (digits[k].empty()) {
        slots[k] = Slot::Unused;
        continue;
      }
      CCkKm item;
      const int leaves = item.FindGroupLeaf(digits[k][0] - '0', db);
      slots[k] = leaves == 0 ? Slot::NoLeaf : leaves == 1 ? Slot::OneLeaf : Slot::Item;
      if (leaves == 1) leaf[k] = item.KNO;
    }
    double sum = 0;
    int row = 0;  // the posting's row in the line's attached table
    for (const PostingEntry& entry : m_postings) {
      CPostingRecord p = entry.record;
      if (p.KNO != line.KNO || p.F != line.F) continue;
      ++row;
      if (std::fabs(p.MY) < 0.001) continue;
      // An amount is never left out without a word: a code that names no item of its
      // group stops the save at its row.
      for (int k = 0; k < 5; ++k) {
        std::string& code = p.KNOn[static_cast<std::size_t>(k)];
        switch (slots[k]) {
          case Slot::Unused: code.clear(); break;
          case Slot::OneLeaf: code = leaf[k]; break;
          case Slot::NoLeaf:
            return FormatString("科目“%s”附表第%d行：%s没有末级项目！", line.KNO.c_str(), row,
                                GroupCaption(digits[k], db).c_str());
          case Slot::Item: {
            code = Trim(code);
            std::string name;
            if (code.starts_with(digits[k]) && FindItem(code, name, db)) break;
            const std::string shown = code.starts_with(digits[k]) ? code.substr(digits[k].size()) : code;
            if (shown.empty())
              return FormatString("科目“%s”附表第%d行未录入%s！", line.KNO.c_str(), row,
                                  GroupCaption(digits[k], db).c_str());
            return FormatString("科目“%s”附表第%d行的%s“%s”不存在！", line.KNO.c_str(), row,
                                GroupCaption(digits[k], db).c_str(), shown.c_str());
          }
        }
      }
      if (p.Mry.empty()) p.Mry = line.MRY;
      p.T = head.T;
      p.TT = head.TT;
      p.Cer = head.CER;
      p.Opno = head.OPP;
      p.LY = head.LY;
      p.bz = head.bz;
      sum += p.MY;
      out.push_back(std::move(p));
    }
    if (std::fabs(amount - sum) >= 0.001)
      return FormatString("科目“%s”的金额与其多维子目金额合计不符！", line.KNO.c_str());
    line.MY = sum;
  }
  // A line without amount goes; one that still carries a quantity stays.
  std::erase_if(lines, [](const CVoucherLine& l) { return std::fabs(l.MY) < 0.001 && std::fabs(l.NU) < 0.000001; });
  return {};
}

// ==== loading ==================================================================================

void CCkDoc::FillLineRows() {
  CQvzwpzDoc::FillLineRows();
  if (RowCount() == 0) AppendBlankRow();
  m_postings.clear();
  if (m_bExisting && m_pDatabase != nullptr) {
    CPostingRecordArray records;
    (void)qvde::SelectVoucherPostings(m_head.TT, m_head.CER, records, *m_pDatabase);
    LoadPostings(records);
  }
  (void)SelectLine(0, docframe::RegionName::TEXT);
}

void CCkDoc::LoadPostings(const CPostingRecordArray& records) {
  for (const CPostingRecord& record : records) {
    PostingEntry entry;
    entry.record = record;
    for (std::size_t k = 0; k < 5; ++k) {
      const std::string code = Trim(record.KNOn[k]);
      entry.known[k] = m_pDatabase != nullptr && FindItem(code, entry.names[k], *m_pDatabase) ? '1' : '0';
    }
    entry.amount = qvacc::VoucherNumberText(record.MY, 2);
    entry.quantity = qvacc::VoucherNumberText(record.NU, 4);
    double price = std::fabs(record.NU) < 0.00001 ? 0 : record.MY / record.NU;
    if (price < -0.00001) price = 0;
    entry.price = qvde::PriceText(price);
    m_postings.push_back(std::move(entry));
  }
}

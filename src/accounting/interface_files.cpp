/*
 * Reads the chart of accounts, vouchers and balances of a year database and writes them as the
 * text files of the accounting interface. Each writer queries what it needs, builds the whole file
 * in memory through Record and hands it to WriteDataFile, so nothing is shared between the files
 * but the database. Account codes pass through GetLevelWidths and InterfaceCode in each file that
 * carries them, which keeps them equal across files. The order of the fields in each writer must
 * stay that of the field list in InterfaceFormatText, since the data files carry no column names.
 */
#include "accounting/interface_files.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <tuple>

#include "accounting/zw_subt.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/export_file.h"

namespace qvacc {

namespace {

// One record being built: fields joined by tabs, the line ended by CR LF.
class Record {
 public:
  // DecodeUtf8 moves i past one character, so the bytes between from and i are that character and
  // are copied unchanged. Replacing tabs, line ends and quotes keeps a field from breaking the
  // record apart.
  Record& Text(const std::string& value) {
    Separate();
    line_ += '"';
    for (std::size_t i = 0; i < value.size();) {
      const std::size_t from = i;
      const char32_t cp = gbk::DecodeUtf8(value, i);
      if (cp == '\t' || cp == '\r' || cp == '\n' || cp == '"')
        line_ += ' ';
      else if (!gbk::CodeOf(cp))
        line_ += '?';  // GBK has no such character
      else
        line_.append(value, from, i - from);
    }
    line_ += '"';
    return *this;
  }
  // Appends the value as it is, without quotes or replacement, so the caller must pass text free
  // of tabs and line ends.
  Record& Number(const std::string& value) {
    Separate();
    line_ += value;
    return *this;
  }
  Record& Fixed(double value, int decimals) { return Number(FormatString("%.*f", decimals, value)); }
  // Resets first_ along with the line; otherwise the next record built with this object would
  // start with a tab.
  void EndInto(std::string& out) {
    out += line_;
    out += "\r\n";
    line_.clear();
    first_ = true;
  }

 private:
  // Puts the tab before every field but the first. A flag is used because an empty first Number
  // leaves line_ empty and the second field still needs its tab.
  void Separate() {
    if (!first_) line_ += '\t';
    first_ = false;
  }
  std::string line_;
  bool first_ = true;
};

// Writes the whole text into the folder; tells the person the message when it fails.
bool WriteDataFile(const std::filesystem::path& folder, const std::string& name, const std::string& text,
                   const std::string& failure) {
  std::string error;
  if (qvexport::WriteWholeTextFile((folder / name).string(), text, false, error)) return true;
  ShowMessage(failure, MessageIcon::Error);
  return false;
}

// What the exports need of an account. op "a" marks an account kept by sub-accounts, whose groups
// are named in marks. fz tells what fzn holds: with "1" the unit of measure, with "2" the foreign
// currency.
struct AccountInfo {
  std::string name;
  int level = 0;
  std::string op;
  std::string fz;
  std::string fzn;
  std::array<std::string, 5> marks;
};

// Loads the chart keyed by account code, so walking the map gives the accounts in code order. The
// values are split by type: CLAS is the one long, and the string indexes follow m_strNames, not
// the select list.
std::map<std::string, AccountInfo> LoadChart(CQvDatabase& db) {
  std::map<std::string, AccountInfo> chart;
  QV_Dbset rs(1, 0, 10, &db);
  rs.m_lNames = {"CLAS"};
  rs.m_strNames = {"KNO", "NA", "OP", "FZ", "FZN", "K0", "K1", "K2", "K3", "K4"};
  rs.Open("Select KNO,NA,CLAS,OP,FZ,FZN,K0,K1,K2,K3,K4 From Subt Order By KNO");
  for (; !rs.IsEOF(); rs.MoveNext()) {
    AccountInfo& a = chart[rs.m_strValues[0]];
    a.name = rs.m_strValues[1];
    // A null level is held as a marker value and must become 0 before it is written as a number.
    a.level = rs.m_lValues[0] == QV_Dbset::kNullLong ? 0 : rs.m_lValues[0];
    a.op = rs.m_strValues[2];
    a.fz = rs.m_strValues[3];
    a.fzn = rs.m_strValues[4];
    for (int i = 0; i < 5; ++i) a.marks[static_cast<std::size_t>(i)] = rs.m_strValues[static_cast<std::size_t>(5 + i)];
  }
  return chart;
}

// Compares without regard to case, so "A" and "a" both count.
bool IsMultiDim(const AccountInfo& a) { return strcasecmp(a.op.c_str(), "a") == 0; }

// The sub-account codes of a line without their group digit, joined with "/".
std::string AuxiliaryText(const AccountInfo* account, const std::array<std::string, 5>& items) {
  // Items {"101", "", "205"} give "01/05": empty slots are skipped, which also keeps substr(1)
  // within the text, and the leading group digit is dropped. An unknown account or one without
  // sub-accounts gives an empty text.
  if (account == nullptr || !IsMultiDim(*account)) return {};
  std::string text;
  for (const std::string& item : items) {
    if (item.empty()) continue;
    if (!text.empty()) text += "/";
    text += item.substr(1);
  }
  return text;
}

// Turns the null marker into 0 so that it can't enter a sum or an amount.
double Value(const QV_Dbset& rs, int i) {
  const double v = rs.m_dValues[static_cast<std::size_t>(i)];
  return v == QV_Dbset::kNullDouble ? 0.0 : v;
}

// Fills one flag per group digit 0 to 9. The index text and the item files both use it, so they
// name the same groups.
void UsedGroups(CQvDatabase& db, std::array<bool, 10>& used) {
  CZwSubt chart(CZwSubt::kAccounts);
  chart.ListUsedGroups(&db, used);
}

// One ledger line of a voucher as JZPZ writes it.
struct VoucherLine {
  std::string summary;
  std::string account;
  // Above 0 is a debit, anything else a credit.
  int direction = 1;
  double amount = 0;
  // Holds a quantity or a foreign currency amount, depending on the account's fz; the exports sort
  // it into the right column.
  double quantity = 0;
  // Sub-account codes with their leading group digit; filled from PM only and empty for P0 lines.
  std::array<std::string, 5> items;
};

// The voucher's own data, repeated on each of its lines in the file; state "4" sets the posted
// flag there.
struct VoucherHead {
  std::string date, month, number, maker, reviewer, state;
  int attachments = 0;
};

using VoucherKey = std::pair<std::string, std::string>;  // month, number

// Groups the lines of all vouchers by month and number in one pass: from PM with the sub-account
// codes, or from P0 without them. Rows without a voucher number are left out, and ordering by RN
// keeps the lines of a voucher in their row order.
std::map<VoucherKey, std::vector<VoucherLine>> LoadLines(CQvDatabase& db, bool subAccounts) {
  std::map<VoucherKey, std::vector<VoucherLine>> lines;
  // The counts must match the name lists below: one long, two doubles and four strings, or nine
  // with the five sub-account columns.
  QV_Dbset rs(1, 2, subAccounts ? 9 : 4, &db);
  rs.m_lNames = {"F"};
  rs.m_dNames = {"MY", "NU"};
  rs.m_strNames = {"TT", "CER", "MRY", "KNO"};
  if (subAccounts) rs.m_strNames.insert(rs.m_strNames.end(), {"KNO0", "KNO1", "KNO2", "KNO3", "KNO4"});
  rs.Open(std::string("Select TT,CER,MRY,KNO,F,MY,NU") + (subAccounts ? ",KNO0,KNO1,KNO2,KNO3,KNO4" : "") + " From " +
          (subAccounts ? "PM" : "P0") + " Where CER<>'' Order By TT,CER,RN");
  for (; !rs.IsEOF(); rs.MoveNext()) {
    VoucherLine line;
    line.summary = rs.m_strValues[2];
    line.account = rs.m_strValues[3];
    line.direction = rs.m_lValues[0];
    line.amount = Value(rs, 0);
    line.quantity = Value(rs, 1);
    if (subAccounts)
      for (std::size_t i = 0; i < 5; ++i) line.items[i] = rs.m_strValues[4 + i];
    lines[{rs.m_strValues[0], rs.m_strValues[1]}].push_back(std::move(line));
  }
  return lines;
}

// The lines a voucher is written with: its P0 lines, with the sub-account lines of PM in
// their place. Equal counts replace position by position; otherwise each line of a
// multi-dimensional account gives way to that account's PM lines of its direction (once
// per account and direction), so the written voucher stays balanced.
std::vector<VoucherLine> MergeLines(const std::vector<VoucherLine>& ledger, const std::vector<VoucherLine>* postings,
                                    const std::map<std::string, AccountInfo>& chart) {
  // A voucher without PM lines is written from its ledger lines alone.
  if (postings == nullptr || postings->empty()) return ledger;
  if (postings->size() == ledger.size()) return *postings;
  std::vector<VoucherLine> out;
  std::vector<std::pair<std::string, int>> done;
  for (const VoucherLine& line : ledger) {
    const auto account = chart.find(line.account);
    // Plain accounts and codes absent from the chart keep their ledger line.
    if (account == chart.end() || !IsMultiDim(account->second)) {
      out.push_back(line);
      continue;
    }
    const std::pair<std::string, int> key{line.account, line.direction};
    bool seen = false;
    for (const auto& d : done) seen = seen || d == key;
    // The first ledger line of an account and direction has already brought in all of its PM
    // lines. With ledger lines debit 1001 100, credit 2202 60 and credit 2202 40 and PM lines
    // credit 2202 70 and 30, the first 2202 line gives 70 and 30 and the second is dropped; the
    // credit stays 100.
    if (seen) continue;
    std::vector<VoucherLine> replacing;
    for (const VoucherLine& p : *postings)
      if (p.account == line.account && p.direction == line.direction) replacing.push_back(p);
    // Without PM lines of that direction the ledger line stays. The key isn't recorded, so later
    // lines of the same account and direction stay as well.
    if (replacing.empty()) {
      out.push_back(line);
      continue;
    }
    done.push_back(key);
    out.insert(out.end(), replacing.begin(), replacing.end());
  }
  return out;
}

}  // namespace

// Codes "1001-01" and "2202-001-5" give the widths 4, 3, 1: each level keeps its greatest length
// in bytes over all accounts. An empty chart gives no widths and returns 0.
int GetLevelWidths(CQvDatabase& db, std::vector<int>& widths) {
  widths.clear();
  QV_Dbset rs(0, 0, 1, &db);
  rs.m_strNames = {"KNO"};
  rs.Open("Select KNO From Subt");
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const std::string& code = rs.m_strValues[0];
    std::size_t level = 0;
    std::size_t from = 0;
    for (;;) {
      const std::size_t dash = code.find('-', from);
      const std::size_t length = (dash == std::string::npos ? code.size() : dash) - from;
      // A level met for the first time starts at width 0, so the maximum below has something to
      // compare with.
      if (widths.size() <= level) widths.resize(level + 1, 0);
      widths[level] = std::max(widths[level], static_cast<int>(length));
      if (dash == std::string::npos) break;
      from = dash + 1;
      ++level;
    }
  }
  return static_cast<int>(widths.size());
}

std::string StructureText(const std::vector<int>& widths) {
  std::string text;
  for (std::size_t i = 0; i < widths.size(); ++i) text += (i ? "," : "") + std::to_string(widths[i]);
  return text;
}

// With widths 4 and 3, "1001-01" becomes "1001001". A shorter code ends at its own last level, so
// the parent "1001" stays "1001" and is the beginning of its children's codes. The widths must
// come from the same chart as the code.
std::string InterfaceCode(const std::string& code, const std::vector<int>& widths) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t level = 0; level < widths.size(); ++level) {
    const std::size_t dash = code.find('-', from);
    std::string part = code.substr(from, dash == std::string::npos ? std::string::npos : dash - from);
    ReformatIntText(part, widths[level], false);
    out += part;
    if (dash == std::string::npos) break;
    from = dash + 1;
  }
  return out;
}

// Describes each data file as a block of section name, file name and then its fields with type and
// length. A field added, removed or moved here needs the same change in the writer of that file.
std::string InterfaceFormatText(CQvDatabase& db) {
  std::string t;
  auto lines = [&t](std::initializer_list<const char*> items) {
    for (const char* item : items) t += std::string(item) + "\r\n";
  };
  lines({"[电子账簿]", "DZZB.txt", "电子账簿编号,C..5", "电子账簿名称,C..30", "会计核算单位,C..60", "组织机构代码,C..20",
         "单位性质,C8", "行业,C..20", "开发单位,C..60", "版本号,C..20", "年度,C4", "本位币,C..14", "科目结构,C..30"});
  t += "\r\n";
  lines({"[会计科目]", "KJKM.txt", "科目编号,C..30", "科目名称,C..60", "科目级次,I..2", "辅助核算标志,C1",
         "辅助核算项,C..60", "科目类型,C..20", "计量单位,C..10", "余额方向,C..4"});
  t += "\r\n";
  std::array<bool, 10> used{};
  UsedGroups(db, used);
  bool any = false;
  for (bool u : used) any = any || u;
  // With no group in use both the list of item files and their sections are left out.
  if (any) {
    t += "[辅助核算项档案]\r\n";
    for (int g = 0; g < 10; ++g)
      if (used[static_cast<std::size_t>(g)]) t += FormatString("项目%d\r\n", g);
    t += "\r\n";
    for (int g = 0; g < 10; ++g) {
      if (!used[static_cast<std::size_t>(g)]) continue;
      // Group 3 gives the section "[项目3]" with the file XM3.txt, the name ExportItemChart writes
      // to.
      t += FormatString("[项目%d]\r\nXM%d.txt\r\n项目%d编号,C..30\r\n项目%d名称,C..60\r\n\r\n", g, g, g, g);
    }
  }
  lines({"[科目余额及发生额]", "KMYE.txt", "科目编号,C..30", "币种,C..14", "辅助核算组,C..255", "期初余额,D20.2",
         "期初数量,D20.2", "期初外币余额,D20.2", "借方发生额,D18.2", "借方发生数量,D18.2", "借方外币发生额,D18.2",
         "贷方发生额,D18.2", "贷方发生数量,D18.2", "贷方外币发生额,D18.2", "期末余额,D20.2", "期末数量,D20.2",
         "期末外币余额,D20.2", "会计月度,C2"});
  t += "\r\n";
  lines({"[记账凭证]", "JZPZ.txt", "凭证日期,C8", "凭证种类,C..12", "凭证编号,C..20", "行号,I..5", "摘要,C..100",
         "科目编号,C..30", "借方金额,D18.2", "贷方金额,D18.2", "币种,C..14", "借方外币金额,D18.2", "贷方外币金额,D18.2",
         "汇率,D13.6", "数量,D15.4", "单价,D18.4", "辅助核算组,C..255", "结算方式,C..20", "票据类型,C..20",
         "票据号,C..30", "票据日期,C8", "附件数,I..4", "制单人员,C..20", "审核人员,C..20", "记账人员,C..20",
         "出纳人员,C..20", "记账标志,C1", "作废标志,C1"});
  return t;
}

// Writes a single record. The structure text carries the level widths, by which a reader can cut
// the undivided account codes of the other files into levels.
bool WriteBookHeader(const std::filesystem::path& folder, CQvDatabase& db, const InterfaceBookInfo& info) {
  std::vector<int> widths;
  GetLevelWidths(db, widths);
  std::string text;
  Record()
      .Text("001")
      .Text(info.unitName + "会计账簿")
      .Text(info.unitName)
      .Text("002")
      .Text("未定义")
      .Text("未定义")
      .Text("Quvane软件公司")
      .Text(info.versionText + "版")
      .Text(std::to_string(info.year))
      .Text("人民币")
      .Text(StructureText(widths))
      .EndInto(text);
  return WriteDataFile(folder, "DZZB.txt", text, "创建电子账簿文件失败！");
}

// Writes one record per account in code order, with the codes in the form the voucher and balance
// files use.
bool ExportAccountChart(const std::filesystem::path& folder, CQvDatabase& db) {
  std::vector<int> widths;
  GetLevelWidths(db, widths);
  std::string text;
  for (const auto& [code, a] : LoadChart(db)) {
    std::string marks;
    if (IsMultiDim(a)) {
      for (const std::string& mark : a.marks) {
        if (mark.empty()) continue;
        if (!marks.empty()) marks += "/";
        // Marks "1" and "3" give "项目1/项目3", the section names the index text uses for those
        // groups.
        marks += FormatString("项目%d", TextToInt(mark));
      }
    }
    // The unit of measure is written for fz "1" only, because fzn of an fz "2" account is a
    // currency.
    Record()
        .Text(InterfaceCode(code, widths))
        .Text(a.name)
        .Number(std::to_string(a.level))
        .Text(IsMultiDim(a) ? "1" : "0")
        .Text(marks)
        .Text("资产")
        .Text(a.fz == "1" ? a.fzn : std::string())
        .Text("借")
        .EndInto(text);
  }
  return WriteDataFile(folder, "KJKM.txt", text, "创建会计科目文件失败！");
}

void ExportItemCharts(const std::filesystem::path& folder, CQvDatabase& db) {
  std::array<bool, 10> used{};
  UsedGroups(db, used);
  // A file that fails doesn't stop the remaining groups, since the result isn't looked at.
  for (int g = 0; g < 10; ++g)
    if (used[static_cast<std::size_t>(g)]) ExportItemChart(g, folder, db);
}

bool ExportItemChart(int group, const std::filesystem::path& folder, CQvDatabase& db) {
  std::string text;
  QV_Dbset rs(0, 0, 2, &db);
  rs.m_strNames = {"Expr1000", "Expr1001"};
  // Selecting by the first character makes every code at least one character long, which substr(1)
  // below relies on. The group digit goes, as in AuxiliaryText: "3012" is written as "012" to
  // XM3.txt.
  rs.Open("Select rtrim(KNO),rtrim(NA) From PRG Where Left(KNO,1)=? Order By KNO", {std::to_string(group)});
  for (; !rs.IsEOF(); rs.MoveNext()) Record().Text(rs.m_strValues[0].substr(1)).Text(rs.m_strValues[1]).EndInto(text);
  return WriteDataFile(folder, FormatString("XM%d.txt", group), text, FormatString("创建XM%d.txt文件失败！", group));
}

// Loads the chart and all lines up front and then walks the voucher heads, looking up each head's
// lines by month and number. The heads decide what is written and in which order; lines without a
// head don't reach the file.
bool ExportVouchers(const std::filesystem::path& folder, CQvDatabase& db) {
  std::vector<int> widths;
  GetLevelWidths(db, widths);
  const std::map<std::string, AccountInfo> chart = LoadChart(db);
  const auto ledger = LoadLines(db, false);
  const auto postings = LoadLines(db, true);
  std::vector<VoucherHead> heads;
  {
    QV_Dbset rs(1, 0, 6, &db);
    rs.m_lNames = {"PN"};
    rs.m_strNames = {"T", "TT", "CER", "OPP", "OPN", "MK"};
    // LoadLines doesn't limit the months; this condition does, as the lines of other months find
    // no head.
    rs.Open("Select T,TT,CER,OPP,OPN,PN,MK From CERDIR Where TT>='01' And TT<='12' Order By TT,CER");
    for (; !rs.IsEOF(); rs.MoveNext()) {
      VoucherHead h;
      h.date = rs.m_strValues[0];
      h.month = rs.m_strValues[1];
      h.number = rs.m_strValues[2];
      h.maker = rs.m_strValues[3];
      h.reviewer = rs.m_strValues[4];
      h.state = rs.m_strValues[5];
      h.attachments = rs.m_lValues[0] == QV_Dbset::kNullLong ? 0 : rs.m_lValues[0];
      heads.push_back(std::move(h));
    }
  }
  std::string text;
  for (const VoucherHead& h : heads) {
    const auto own = ledger.find({h.month, h.number});
    // A voucher without P0 lines is skipped, even when PM has lines for it.
    if (own == ledger.end()) continue;
    const auto sub = postings.find({h.month, h.number});
    const std::vector<VoucherLine> lines =
        MergeLines(own->second, sub == postings.end() ? nullptr : &sub->second, chart);
    // Numbers the merged lines, starting at 1 for each voucher.
    int lineNo = 0;
    for (const VoucherLine& line : lines) {
      const auto found = chart.find(line.account);
      const AccountInfo* account = found == chart.end() ? nullptr : &found->second;
      const bool foreign = account != nullptr && account->fz == "2";
      const bool quantity = account != nullptr && account->fz == "1";
      const bool debit = line.direction > 0;
      // Guards the divisions for rate and price; a line with quantity 0 gets 0 for both.
      const bool priced = line.quantity != 0;
      // A debit of 700 with a line quantity of 100 gives, for fz "2", foreign debit 100.00 and
      // rate 7.000000; for fz "1", quantity 100.0000 and price 7.0000. The columns of the other
      // kind get 0. The reviewer fills both the 审核人员 and the 记账人员 field.
      Record()
          .Text(h.date)
          .Text("")
          .Text(h.number)
          .Number(std::to_string(++lineNo))
          .Text(line.summary)
          .Text(InterfaceCode(line.account, widths))
          .Fixed(debit ? line.amount : 0, 2)
          .Fixed(debit ? 0 : line.amount, 2)
          .Text(foreign ? account->fzn : std::string())
          .Fixed(foreign && debit ? line.quantity : 0, 2)
          .Fixed(foreign && !debit ? line.quantity : 0, 2)
          .Fixed(foreign && priced ? line.amount / line.quantity : 0, 6)
          .Fixed(quantity ? line.quantity : 0, 4)
          .Fixed(quantity && priced ? line.amount / line.quantity : 0, 4)
          .Text(AuxiliaryText(account, line.items))
          .Text("")
          .Text("")
          .Text("")
          .Text("")
          .Number(std::to_string(h.attachments))
          .Text(h.maker)
          .Text(h.reviewer)
          .Text(h.reviewer)
          .Text("")
          .Text(h.state == "4" ? "1" : "0")
          .Text("0")
          .EndInto(text);
    }
  }
  return WriteDataFile(folder, "JZPZ.txt", text, "创建记账凭证文件失败！");
}

// Writes twelve monthly records for each account of P0 and for each account and sub-account
// combination of PM. Each of these rows runs its own grouped query, and the balances are then
// carried from month to month in memory.
bool ExportBalances(const std::filesystem::path& folder, CQvDatabase& db) {
  std::vector<int> widths;
  GetLevelWidths(db, widths);
  const std::map<std::string, AccountInfo> chart = LoadChart(db);
  // Rows: each account of P0, then each account and sub-account combination of PM.
  std::vector<std::tuple<char, std::string, std::array<std::string, 5>>> rows;
  {
    QV_Dbset rs(0, 0, 1, &db);
    rs.m_strNames = {"Expr1000"};
    rs.Open("Select Distinct rtrim(KNO) From P0");
    for (; !rs.IsEOF(); rs.MoveNext()) rows.emplace_back('0', rs.m_strValues[0], std::array<std::string, 5>{});
  }
  {
    QV_Dbset rs(0, 0, 6, &db);
    rs.m_strNames = {"Expr1000", "Expr1001", "Expr1002", "Expr1003", "Expr1004", "Expr1005"};
    rs.Open("Select Distinct rtrim(KNO),rtrim(KNO0),rtrim(KNO1),rtrim(KNO2),rtrim(KNO3),rtrim(KNO4) From PM");
    for (; !rs.IsEOF(); rs.MoveNext())
      rows.emplace_back('M', rs.m_strValues[0],
                        std::array<std::string, 5>{rs.m_strValues[1], rs.m_strValues[2], rs.m_strValues[3],
                                                   rs.m_strValues[4], rs.m_strValues[5]});
  }
  std::string text;
  for (const auto& [table, code, items] : rows) {
    const auto found = chart.find(code);
    const AccountInfo* account = found == chart.end() ? nullptr : &found->second;
    const std::string fz = account ? account->fz : std::string();
    const std::string currency = fz == "2" ? account->fzn : std::string();
    const std::string aux = AuxiliaryText(account, items);

    // Rows with an empty voucher number add up to the opening figures, those with a number to the
    // amounts incurred; only rows with MK '4' count. The table character completes the name to P0
    // or PM.
    std::string sql =
        std::string("Select F,sum(iif(Cer<>'',0,MY)),sum(iif(Cer<>'',0,NU)),sum(iif(Cer<>'',MY,0)),"
                    "sum(iif(Cer<>'',NU,0)),rtrim(TT) From P") +
        table + " Where KNO=? And MK='4'";
    // Values are appended in the order of their placeholders: the account code first, then one per
    // filled item.
    qvdb::SqlParams params = {code};
    for (std::size_t i = 0; i < 5; ++i) {
      if (items[i].empty()) continue;
      sql += FormatString(" And KNO%d=?", static_cast<int>(i));
      params.emplace_back(items[i]);
    }
    sql += " Group By TT,F Order By TT,F";
    // Per month: opening, debit, credit, closing; each amount, quantity, foreign amount.
    double v[13][4][3] = {};
    QV_Dbset rs(1, 4, 1, &db);
    rs.m_lNames = {"F"};
    rs.m_dNames = {"Expr1001", "Expr1002", "Expr1003", "Expr1004"};
    rs.m_strNames = {"Expr1005"};
    rs.Open(sql, params);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const int m = TextToInt(rs.m_strValues[0]);
      // The months index v directly, so anything outside 1 to 12 must be dropped here; v[0] stays
      // unused.
      if (m < 1 || m > 12) continue;
      const int f = rs.m_lValues[0];
      const int side = f == 1 ? 1 : 2;
      // The opening is signed, debit plus and credit minus, and adds up over the two directions.
      // The incurred amounts are kept unsigned per side and are simply assigned, as the grouping
      // yields one row per month and direction.
      v[m][0][0] += f * Value(rs, 0);
      v[m][side][0] = Value(rs, 2);
      // Picks the quantity or the foreign amount column for the second figure; 0 means the account
      // keeps amounts only.
      const int column = fz == "1" ? 1 : fz == "2" ? 2 : 0;
      if (column != 0) {
        v[m][0][column] += f * Value(rs, 1);
        v[m][side][column] = Value(rs, 3);
      }
    }
    // Must run in ascending order, as each opening is the closing of the month before. A January
    // opening of 100 with debit 50 and credit 30 closes at 120, which becomes February's opening.
    // A month without rows repeats the balance with nothing incurred.
    for (int m = 1; m <= 12; ++m) {
      for (int c = 0; c < 3; ++c) {
        // Replaces whatever opening the query gave for months 2 to 12; only that of month 1 is
        // used.
        if (m > 1) v[m][0][c] = v[m - 1][3][c];
        v[m][3][c] = v[m][0][c] + v[m][1][c] - v[m][2][c];
      }
      Record r;
      r.Text(InterfaceCode(code, widths)).Text(currency).Text(aux);
      for (int part = 0; part < 4; ++part)
        for (int c = 0; c < 3; ++c) r.Number(FormatString("%lf", v[m][part][c]));
      r.Text(FormatString("%02d", m)).EndInto(text);
    }
  }
  return WriteDataFile(folder, "KMYE.txt", text, "创建科目余额表文件失败！");
}

// The results are dropped because each writer has already shown its own failure, and the next file
// doesn't depend on it.
void WriteInterfaceFiles(const std::filesystem::path& folder, CQvDatabase& db, const InterfaceBookInfo& info) {
  WriteBookHeader(folder, db, info);
  ExportAccountChart(folder, db);
  ExportItemCharts(folder, db);
  ExportVouchers(folder, db);
  ExportBalances(folder, db);
}

}  // namespace qvacc

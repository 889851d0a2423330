/*
 * Lays a slip out as a flat list of positioned cells. BuildSlipCardCells takes the wording for the
 * payee's payment method from LabelsOf and adds cells through CellList in a fixed order: head row,
 * payer block, payee block, foot rows. The method also decides how the last row of each party
 * block is divided. Form and print share this layout; they differ in which values are filled in
 * and in the account cells at the end.
 */
#include "treasury/slip_card_cells.h"

#include "foundation/numbers.h"

namespace qvtreasury {

namespace {

struct Labels {
  const char* title;
  const char* date;
  const char* payer;
  const char* payee;
  const char* purpose;
};

// Methods 1 and 2 differ only in their title, and so do 3 and the default.
Labels LabelsOf(int method) {
  switch (method) {
    case 1: return {"信汇凭证", "委托日期：", "汇\\款\\人", "收\\款\\人", "汇款用途"};
    case 2: return {"电汇凭证", "委托日期：", "汇\\款\\人", "收\\款\\人", "汇款用途"};
    case 3: return {"转账凭证", "拨款日期：", "付\\款\\单\\位", "收\\款\\单\\位", "用途"};
    default: return {"拨款凭证", "拨款日期：", "付\\款\\单\\位", "收\\款\\单\\位", "用途"};
  }
}

enum class Style { Label, Data };

class CellList {
 public:
  // Takes the rectangle first and then the four border lines, both in the order left, top, right,
  // bottom. The style sets only alignment and overlay, plus extra[0] for data cells.
  void Add(const std::string& text, int l, int t, int r, int b, int ll, int tl, int rl, int bl, Style style) {
    CCardCell c;
    c.text = text;
    c.left = l;
    c.top = t;
    c.right = r;
    c.bottom = b;
    c.leftLine = ll;
    c.topLine = tl;
    c.rightLine = rl;
    c.bottomLine = bl;
    c.singleLine = 1;
    if (style == Style::Label) {
      c.alignment = 6;
      c.overlay = 0;
    } else {
      c.alignment = 0;
      c.overlay = 1;
      c.extra[0] = 0;
    }
    cells.push_back(c);
  }
  std::vector<CCardCell> cells;
};

}  // namespace

std::string SlipCardTitle(int method) { return LabelsOf(method).title; }

std::vector<CCardCell> BuildSlipCardCells(const CSlipRecord& slip, const SlipCardSources& sources, bool printing) {
  const int method = sources.payee.Fs;
  const Labels labels = LabelsOf(method);
  const int d = (method == 1 || method == 2) ? 1 : 0;
  // On the form the cell is still added, only without text, so cells keep their place in the list
  // whether printing or not.
  const auto formEmpty = [&](const std::string& value) { return printing ? value : std::string(); };
  CellList list;
  // Head row.
  list.Add("开单：", 0, 0, 100, 10, 0, 0, 0, 0, Style::Label);
  // Changes the cell just added, so it has to follow that Add directly; it is the one label with
  // overlay set.
  list.cells.back().overlay = 1;
  list.Add(sources.makerName, 100, 0, 350, 10, 0, 0, 0, 0, Style::Data);
  list.Add(labels.date, 350, 0, 520, 10, 0, 0, 0, 0, Style::Label);
  const std::string& t = slip.T;
  // A date text that is too short yields empty parts, where a plain substr would throw once the
  // start lies past the end.
  const auto part = [&](std::size_t from, std::size_t count) { return t.size() > from ? t.substr(from, count) : std::string(); };
  list.Add(formEmpty(part(0, 4) + "年 " + part(4, 2) + "月 " + part(6, 2) + "日"), 520, 0, 1250, 10, 0, 0, 0, 0,
           Style::Data);
  list.Add("№", 1250, 0, 1310, 10, 0, 0, 0, 0, Style::Label);
  list.Add(formEmpty(slip.DH), 1310, 0, 1580, 10, 0, 0, 0, 0, Style::Data);
  // Party blocks.
  for (int p = 0; p < 2; ++p) {
    const int x = p * 790;
    const CBankAccountRecord& a = p == 0 ? sources.payer : sources.payee;
    list.Add(p == 0 ? labels.payer : labels.payee, x, 10, x + 90, 40, 2 - p, 2, 1, 1, Style::Label);
    list.Add("全  称", x + 90, 10, x + 205, 20, 1, 2, 1, 1, Style::Label);
    list.Add(formEmpty(a.BkHa), x + 205, 10, x + 790, 20, 1, 2, p + 1, 1, Style::Data);
    list.Add(d == 0 ? "帐  号" : "帐  号\\或住址", x + 90, 20, x + 205, 30, 1, 1, 1, 1, Style::Label);
    list.Add(a.BkNo, x + 205, 20, x + 790, 30, 1, 1, p + 1, 1, Style::Data);
    if (d == 0) {
      list.Add("开  户\\银  行", x + 90, 30, x + 205, 40, 1, 1, 1, 1, Style::Label);
      list.Add(a.BkNa, x + 205, 30, x + 790, 40, 1, 1, p + 1, 1, Style::Data);
    } else {
      // Here the last row holds four cells instead of two: the place ends at 460 and the bank name
      // moves to 580.
      const std::string way = p == 0 ? "出" : "入";
      list.Add("汇  " + way + "\\地  点", x + 90, 30, x + 205, 40, 1, 1, 1, 1, Style::Label);
      list.Add(a.BkAdr, x + 205, 30, x + 460, 40, 1, 1, 1, 1, Style::Data);
      list.Add("汇" + way + "行\\名  称", x + 460, 30, x + 580, 40, 1, 1, 1, 1, Style::Label);
      list.Add(a.BkNa, x + 580, 30, x + 790, 40, 1, 1, p + 1, 1, Style::Data);
    }
  }
  // Foot rows.
  list.Add("金额人民币\\（大写）", 0, 40, 205, 50, 2, 1, 1, 1, Style::Label);
  list.Add(AmountInWords(slip.My), 205, 40, 1140, 50, 1, 1, 1, 1, Style::Data);
  std::string figure = FormatNumber(slip.My, 0, 2, 2, true);
  list.Add(formEmpty("￥" + figure), 1140, 40, 1580, 50, 1, 1, 2, 1, Style::Data);
  list.Add(labels.purpose, 0, 50, 205, 60, 2, 1, 1, 2, Style::Label);
  list.Add(formEmpty(slip.Mry), 205, 50, 790, 60, 1, 1, 1, 2, Style::Data);
  list.Add("科目", 790, 50, 875, 60, 1, 1, 1, 2, Style::Label);
  // Its right line and the left line of the account cell are both 0, so no border parts them; in
  // print the account cell starts at 875 and fills the whole width.
  if (!printing) list.Add("", 875, 50, 1100, 60, 1, 1, 0, 2, Style::Label);
  const std::string& budget = slip.KNOs[0];
  // The first character of the code is dropped: "3201" shows as "(201)" and the name. A code of
  // one character or none leaves the cell empty, name included.
  const std::string account = budget.size() > 1 ? "(" + budget.substr(1) + ")" + sources.budgetName : std::string();
  list.Add(account, printing ? 875 : 1100, 50, 1580, 60, 0, 1, 2, 2, Style::Data);
  return list.cells;
}

}  // namespace qvtreasury

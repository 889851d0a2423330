/*
 * Keeps the default print positions of the slip forms as tables and writes them to the database on
 * request. DefaultSlipLayout picks the table for a form number and turns every field into a
 * parameter row, its position and font packed into one text. ListSlipForms lists the forms, notes
 * which of them are to be reset, and then replaces their rows. The three voucher tables are built
 * once and shared, while the quota notices are put together on each call because they vary with
 * the form and the extra-budgetary flag.
 */
#include "treasury/slip_layouts.h"

#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/text_helpers.h"

namespace qvtreasury {
namespace {

// Entries with five values leave sixth at 0. It holds the combined underline and wrap figure, so
// 100 means wrap 10 without underline.
struct DefaultField {
  int number;
  std::string text;
  int x;
  int y;
  int height;
  int sixth = 0;
};

constexpr const char* kPaperCaption = "纸张尽寸";
constexpr const char* kPaperSize = "1900 1016";

// A field number has meaning only together with its form: 1006 is "#fkhna" here but "#fhzna" in
// the remittance table.
const std::vector<DefaultField>& AppropriationFields() {
  static const std::vector<DefaultField> fields = {
      {1000, "#djlb", 420, 0, 22},      {1001, "开单：#czyna", 15, 95, 16}, {1002, "#yy年#mm月#dd日", 485, 95, 14},
      {1003, "#dh", 1310, 95, 14},      {1004, "#fhmna", 210, 205, 17},    {1005, "#fzhho", 210, 310, 17},
      {1006, "#fkhna", 210, 410, 17},   {1007, "#shmna", 1000, 210, 17},   {1008, "#szhho", 1000, 310, 17},
      {1009, "#skhna", 1000, 410, 17},  {1010, "#dxje", 210, 505, 20},     {1011, "#xxje", 1145, 505, 17},
      {1012, "#zyao", 80, 605, 16},     {1013, "(#zkmno)#zkmna", 870, 600, 16}};
  return fields;
}

// Starts at 1002, so there is no field 1000 or 1001. The date macros are parted by spaces, where
// the other two voucher tables print 年, 月 and 日.
const std::vector<DefaultField>& TransferFields() {
  static const std::vector<DefaultField> fields = {
      {1002, "#yy     #mm     #dd", 470, 190, 14},
      {1003, "#dh", 1510, 110, 14},
      {1004, "#fhmna", 420, 250, 17},
      {1005, "#fzhho", 420, 310, 17},
      {1006, "#fkhna", 420, 380, 17},
      {1007, "#shmna", 1155, 250, 17},
      {1008, "#szhho", 1000, 310, 17},
      {1009, "#skhna", 1000, 380, 17},
      {1010, "#dxje", 360, 475, 20},
      {1011, "#xxje", 1280, 480, 17},
      {1012, "#ysdw1", 420, 545, 14},
      {1013, "#sdwna", 420, 1280, 14},
      {1014, "#zyao", 200, 610, 16},
      {1015, "#kmno0        #kmno1        #kmno2        #kmno3", 1100, 610, 16}};
  return fields;
}

// The four fields at y 440 share one row, two for each party, and are the only ones with a wrap
// value.
const std::vector<DefaultField>& RemittanceFields() {
  static const std::vector<DefaultField> fields = {
      {1000, "#fkhna", 360, 40, 18},          {1001, "开单：#czyna", 15, 150, 14},
      {1002, "#yy年#mm月#dd日", 485, 150, 14}, {1003, "#dh", 1310, 150, 14},
      {1004, "#fhmna", 210, 235, 17},         {1005, "#fzhho", 210, 340, 17},
      {1006, "#fhzna", 210, 440, 15, 100},    {1007, "#fkhna", 580, 440, 15, 100},
      {1008, "#shmna", 1000, 240, 17},        {1009, "#szhho", 1000, 340, 17},
      {1010, "#shzna", 1000, 440, 15, 100},   {1011, "#skhna", 1370, 440, 15, 100},
      {1012, "#dxje", 210, 535, 22},          {1013, "#xxje", 1145, 535, 17},
      {1014, "#zyao", 180, 635, 16}};
  return fields;
}

// 9609 has no field 1000 and is the only one of the two that looks at extraBudgetary; both forms
// get the same six detail rows.
std::vector<DefaultField> QuotaNoticeFields(int form, bool extraBudgetary) {
  std::vector<DefaultField> fields;
  if (form == 9609) {
    fields = {{1001, extraBudgetary ? "#fkhna" : "#skhna", 200, 170, 15},
              {1002, "#shmna", 265, 270, 15},
              {1003, "#yy", 820, 270, 14},
              {1004, "#mm", 970, 270, 14}};
  } else {
    fields = {{1000, "#fkhna", 270, 190, 15},
              {1001, "#skhna", 1250, 190, 15},
              {1002, "#shmna", 265, 270, 15},
              {1003, "#yy", 950, 270, 14},
              {1004, "#mm", 1100, 270, 14}};
  }
  // Numbers advance by three per row so that they never collide: row 0 takes 1005 to 1007 at y
  // 550, row 5 takes 1020 to 1022 at y 900.
  for (int i = 0; i < 6; ++i) {
    const int y = 550 + 70 * i;
    // The row index is written into the macro names: for i = 2 the text holds #kmno020, #kmno021
    // and #kmno022, followed by #kmna02 and #je02 in the next two fields.
    fields.push_back({1005 + 3 * i, FormatString("#kmno0%d0       #kmno0%d1      #kmno0%d2", i, i, i), 140, y, 15});
    fields.push_back({1006 + 3 * i, FormatString("#kmna0%d", i), 650, y, 15});
    fields.push_back({1007 + 3 * i, FormatString("#je0%d", i), 1200, y, 15});
  }
  return fields;
}

}  // namespace

// Each number here needs a case in DefaultSlipLayout. Without one, a reset would delete the form's
// stored rows and insert none.
const std::vector<SlipForm>& SlipForms() {
  static const std::vector<SlipForm> forms = {{9601, "拨款单"}, {9602, "信汇单"}, {9603, "电汇单"},
                                              {9604, "转账单"}, {9609, "单位开户行额度通知单"},
                                              {9610, "付款行额度通知单"}};
  return forms;
}

std::vector<CSysParam> DefaultSlipLayout(int form, bool extraBudgetary) {
  std::vector<DefaultField> fields;
  bool paper = true;
  switch (form) {
    case 9601: fields = AppropriationFields(); break;
    case 9602:
    case 9603: fields = RemittanceFields(); break;
    case 9604: fields = TransferFields(); break;
    case 9609:
    case 9610:
      fields = QuotaNoticeFields(form, extraBudgetary);
      paper = false;
      break;
    // Returns before the paper row is added, so an unknown number gives no rows at all.
    default: return {};
  }
  std::vector<CSysParam> rows;
  CSysParam row;
  if (paper) {
    row.Set(form, 0, kPaperCaption, kPaperSize);
    rows.push_back(row);
  }
  for (const DefaultField& f : fields) {
    // Field 1003 of form 9601 becomes "1310 95 14 400 0 0 宋体"; weight 400 and italic 0 are the
    // same for every field.
    row.Set(form, f.number, f.text, FormatString("%d %d %d 400 0 %d 宋体", f.x, f.y, f.height, f.sixth));
    rows.push_back(row);
  }
  return rows;
}

void ListSlipForms(bool allDefaults, int formCode, std::vector<int>& codes, std::vector<std::string>& names,
                   CQvDatabase& db, bool extraBudgetary) {
  std::vector<int> reset;
  for (const SlipForm& form : SlipForms()) {
    codes.push_back(form.number);
    names.emplace_back(form.name);
    if (allDefaults || formCode == form.number) reset.push_back(form.number);
  }
  // Plain listing ends here, before a transaction is opened; a formCode that matches no form does
  // the same.
  if (reset.empty()) return;
  ScopedTransaction trans(db);
  CSysParam writer(&db);
  for (int form : reset) {
    // Deleting by form number also removes stored rows whose field number the defaults do not
    // contain, which overwriting row by row would leave behind.
    writer.DeleteCode(form);
    for (const CSysParam& row : DefaultSlipLayout(form, extraBudgetary)) writer.Insert(row, nullptr, dbFailOnError);
  }
  // Reached only when every form has been rewritten, so several forms are reset together or not at
  // all.
  trans.Commit();
}

}  // namespace qvtreasury

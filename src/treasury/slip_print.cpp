/*
 * Turns stored slips into filled print jobs and sends them to the print system. A plan function
 * reads the slip, gathers its variables, loads the layout and writes the values into the field
 * texts; a quota slip is first split into notices, each with its own total and job. The print
 * functions call a plan, hand the jobs over and only then raise the stored print count, so a
 * failed print leaves the count as it was. The outcome set by the plan is what the caller gets
 * when there is nothing to print.
 */
#include "treasury/slip_print.h"

#include <algorithm>

#include "doubleentry/ck_km.h"
#include "doubleentry/level_lookup.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"
#include "shell/qv_operator.h"
#include "treasury/bank_account_record.h"
#include "treasury/slip_quota.h"

namespace qvtreasury {

namespace {

// The payment method 0 to 3 is added to this code, so direct slips use the layouts 9601 to 9604.
constexpr int kFirstDirectLayout = 9601;
constexpr int kUnitBankNotice = 9609;
constexpr int kPayingBankNotice = 9610;
/// The words of the budget-account levels: 类, 款, 项, 目, 节, 叶.
constexpr const char* kLevelWords[] = {"类", "款", "项", "目", "节", "叶"};

std::string Money(double v) { return FormatNumber(v, 0, 2, 2, false); }

std::string ItemName(const std::string& code, CQvDatabase& db) {
  if (code.empty()) return {};
  CCkKm item;
  item.KNO = code;
  return item.Select(db, 0) > 0 ? item.NA : std::string();
}

std::string OperatorName(const std::string& number, CQvDatabase& db) {
  if (number.empty()) return {};
  CQvOperator op;
  return GetOperator(number, op, &db) ? op.m_sName : std::string();
}

// A failed load is followed by Clear, so an unknown code gives a blank record. PlanDirectSlip
// relies on this when it tests KNO for an account that was not found.
CBankAccountRecord Account(const std::string& code, CQvDatabase& db) {
  CBankAccountRecord account;
  if (!code.empty() && !account.LoadByCode(code, db)) account.Clear();
  return account;
}

std::string EntityName() {
  CQvSession* session = GetSession();
  return session != nullptr ? session->Environment().GetUnitName() : std::string();
}

// Plain substr throws when the start lies beyond the end; here a text that is too short gives "",
// so an incomplete date or code prints as blank.
std::string Sub(const std::string& text, std::size_t from, std::size_t count = std::string::npos) {
  return from < text.size() ? text.substr(from, count) : std::string();
}

// Every line of each slip of the kind's family printed once more, in one transaction.
void RaisePrintCount(int kind, const std::vector<std::string>& numbers, CQvDatabase& db) {
  ScopedTransaction tx(db);
  for (const std::string& dh : numbers)
    db.Execute("Update YsMoney Set PR=PR+1 Where " + CSlipRecord::KindCondition(kind) + " And DH=?", {dh});
  tx.Commit();
}

bool HandedOver(qvprint::PrintOutcome outcome) { return outcome == qvprint::PrintOutcome::Printed; }

}  // namespace

// With a name listed twice the first entry counts, the same choice ReplaceVariables makes.
std::string SlipVariables::ValueOf(const std::string& name) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return values[i];
  return {};
}

// Walks the text once and appends either a value or a single character to the result. Because the
// first matching name wins, a name that is the beginning of another has to come after the longer
// one in the list, or the longer one is never reached.
std::string ReplaceVariables(const std::string& text, const SlipVariables& variables) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    bool replaced = false;
    if (text[i] == '#') {
      for (std::size_t v = 0; v < variables.names.size(); ++v) {
        const std::string& name = variables.names[v];
        // An empty name would match at every "#" without moving i forward, and the loop would not
        // end.
        if (!name.empty() && text.compare(i, name.size(), name) == 0) {
          out += variables.values[v];
          i += name.size();
          replaced = true;
          break;
        }
      }
    }
    // A "#" that starts no listed name is copied like other text.
    if (!replaced) out += text[i++];
  }
  return out;
}

std::string SlipFundCategoryText(int accountClass) {
  if (accountClass == 1) return "往来款";
  return IsExtraBudgetForm() ? "预算外" : "预算";
}

// Relies on SplitCodeLevels giving prefixes that each extend the one before. With the prefixes
// "1201" and "120103" the parts are "201" (group digit dropped) and "03", while codes keeps the
// full prefixes. Levels after the fifth are dropped, and unused levels stay "".
CodeLevels ReadCodeLevels(const std::string& code, CQvDatabase& db) {
  CodeLevels levels;
  if (code.empty()) return levels;
  std::vector<std::string> prefixes;
  qvde::SplitCodeLevels(prefixes, code);
  std::string above;
  for (std::size_t i = 0; i < prefixes.size() && i < 5; ++i) {
    const std::string& prefix = prefixes[i];
    levels.codes[i] = prefix;
    levels.parts[i] = i == 0 ? Sub(prefix, 1) : Sub(prefix, above.size());
    levels.names[i] = ItemName(prefix, db);
    above = prefix;
  }
  return levels;
}

// The amount in words and in figures both come from record.My, so the caller puts the total there
// first. A date "20240315" is split into "2024", "03" and "15".
SlipVariables CommonSlipVariables(const CSlipRecord& record, int accountClass, CQvDatabase& db) {
  SlipVariables v;
  v.Add("#djlb", SlipFundCategoryText(accountClass));
  v.Add("#czyno", record.OPNO[0]);
  v.Add("#fhyno", record.OPNO[1]);
  v.Add("#czyna", OperatorName(record.OPNO[0], db));
  v.Add("#fhyna", OperatorName(record.OPNO[1], db));
  v.Add("#dh", record.DH);
  v.Add("#yy", Sub(record.T, 0, 4));
  v.Add("#mm", Sub(record.T, 4, 2));
  v.Add("#dd", Sub(record.T, 6));
  v.Add("#fdwna", EntityName());
  v.Add("#sdwna", ItemName(record.KNOs[4], db));
  const CBankAccountRecord payer = Account(record.MNO[0], db);
  v.Add("#fhmna", payer.BkHa);
  v.Add("#fzhho", payer.BkNo);
  v.Add("#fkhna", payer.BkNa);
  v.Add("#fhzna", payer.BkAdr);
  const CBankAccountRecord payee = Account(record.MNO[1], db);
  v.Add("#shmna", payee.BkHa);
  v.Add("#szhho", payee.BkNo);
  v.Add("#skhna", payee.BkNa);
  v.Add("#shzna", payee.BkAdr);
  v.Add("#dxje", AmountInWords(record.My));
  v.Add("#xxje", Money(record.My));
  return v;
}

void AddDirectSlipVariables(const CSlipRecord& record, SlipVariables& v, CQvDatabase& db) {
  v.Add("#zyao", record.Mry);
  const CodeLevels budget = ReadCodeLevels(record.KNOs[0], db);
  const CodeLevels category = ReadCodeLevels(record.KNOs[2], db);
  // Gives names such as "#kmno0" and "#lbna4" for both codes. The pairs hold pointers to the two
  // local values, which avoids copying the arrays.
  for (const auto& [prefix, levels] : {std::pair{"km", &budget}, std::pair{"lb", &category}})
    for (int level = 0; level < 5; ++level) {
      v.Add(FormatString("#%sno%d", prefix, level), levels->parts[static_cast<std::size_t>(level)]);
      v.Add(FormatString("#%sna%d", prefix, level), levels->names[static_cast<std::size_t>(level)]);
    }
  v.Add("#zkmno", Sub(record.KNOs[0], 1));
  v.Add("#zkmna", ItemName(record.KNOs[0], db));
  std::string words;
  // Empty levels are skipped together with their word: the parts "201" and "03" give "201类03款".
  for (std::size_t level = 0; level < budget.parts.size(); ++level)
    if (!budget.parts[level].empty()) words += budget.parts[level] + kLevelWords[level];
  v.Add("#jbkmno", words);
  const CodeLevels unit = ReadCodeLevels(record.KNOs[4], db);
  // A code has at most five levels here, so "#ysdw5" is added with an empty value; without the
  // entry the variable itself would be printed on the form.
  for (int i = 0; i < 6; ++i)
    v.Add(FormatString("#ysdw%d", i), i < 5 ? unit.names[static_cast<std::size_t>(i)] : std::string());
}

// Rows after the last line are added too, with empty values, so that their variables vanish from
// the form instead of being printed. Lines beyond the capacity are not read; GroupQuotaNotices
// keeps a notice within it.
void AddNoticeRowVariables(const std::vector<CSlipRecord>& lines, int capacity, SlipVariables& v, CQvDatabase& db) {
  for (int row = 0; row < capacity; ++row) {
    const std::string nn = IntToFixedText(row, 2);
    const bool filled = row < static_cast<int>(lines.size());
    const CSlipRecord empty;
    const CSlipRecord& line = filled ? lines[static_cast<std::size_t>(row)] : empty;
    v.Add("#zyao" + nn, line.Mry);
    // The amount is a number and not a text that can be empty by itself, so an unfilled row is
    // tested here.
    v.Add("#je" + nn, filled ? Money(line.My) : std::string());
    v.Add("#kmnoq" + nn, Sub(line.KNOs[0], 1));
    v.Add("#kmna" + nn, ItemName(line.KNOs[0], db));
    const CodeLevels levels = ReadCodeLevels(line.KNOs[0], db);
    for (int level = 0; level < 5; ++level)
      v.Add(FormatString("#kmno%s%d", nn.c_str(), level), levels.parts[static_cast<std::size_t>(level)]);
  }
}

// Fields with "#je00" and "#je07" give 7 and so a capacity of 8. The search goes on after each
// hit, so several variables in one text are all seen. The start value -1 makes the result 0 when
// there is no "#je", while any "#je" counts at least as row 0.
int LayoutCapacity(const std::vector<CPrintField>& fields) {
  int largest = -1;
  for (const CPrintField& field : fields) {
    const std::string& text = field.caption;
    for (std::size_t at = text.find("#je"); at != std::string::npos; at = text.find("#je", at + 3))
      largest = std::max(largest, std::max(0, TextToInt(Sub(text, at + 3, 2), 0)));
  }
  return largest + 1;
}

int GetLayoutCapacity(int layoutCode, CQvDatabase& db) {
  std::vector<CPrintField> fields;
  // The default layout needs the application object. Without it an empty layout keeps capacity 0,
  // and PlanQuotaSlip then plans no notice and answers NoSlip.
  if (CPrintField::LoadAll(layoutCode, fields, &db) == 0 && HasApp()) {
    std::vector<int> codes;
    std::vector<std::string> names;
    GetApp().GetOverlayPrintFields(false, layoutCode, codes, names, db);
    CPrintField::LoadAll(layoutCode, fields, &db);
  }
  return LayoutCapacity(fields);
}

// With capacity 2 and lines of the units A, B, A, A the notices are A+A, B and A: the fourth line
// finds the first notice full and starts its own. Lines keep their order within a notice.
std::vector<std::vector<CSlipRecord>> GroupQuotaNotices(const std::vector<CSlipRecord>& lines, int capacity) {
  std::vector<std::vector<CSlipRecord>> notices;
  // With no room the loop below would push an empty notice for each line, and PlanQuotaSlip takes
  // front() of every notice.
  if (capacity <= 0) return notices;
  std::vector<bool> used(lines.size(), false);
  for (std::size_t first = 0; first < lines.size(); ++first) {
    if (used[first]) continue;
    std::vector<CSlipRecord> notice;
    for (std::size_t i = first; i < lines.size() && static_cast<int>(notice.size()) < capacity; ++i)
      if (!used[i] && lines[i].KNOs[4] == lines[first].KNOs[4]) {
        used[i] = true;
        notice.push_back(lines[i]);
      }
    notices.push_back(std::move(notice));
  }
  return notices;
}

int LoadLayout(int layoutCode, CPrintJob& job, CQvDatabase& db) {
  job.fields.clear();
  int count = CPrintField::LoadAll(layoutCode, job.fields, &db);
  // The second load picks up the default layout just written. It is tried once; a count that is
  // still 0 leads to the message.
  if (count == 0 && HasApp()) {
    std::vector<int> codes;
    std::vector<std::string> names;
    GetApp().GetOverlayPrintFields(false, layoutCode, codes, names, db);
    count = CPrintField::LoadAll(layoutCode, job.fields, &db);
  }
  if (count == 0) {
    ShowMessage("未定义打印字域！", MessageIcon::Error);
    return 0;
  }
  job.LoadPaperSize(layoutCode, &db);
  return count;
}

// The field texts are overwritten, so a filled job no longer holds its variables. Each further
// slip or notice needs a fresh LoadLayout.
void FillLayout(CPrintJob& job, const SlipVariables& variables) {
  for (CPrintField& field : job.fields) {
    field.caption = ReplaceVariables(field.caption, variables);
    field.value = field.caption;
  }
}

std::unique_ptr<CPrintJob> PlanDirectSlip(const std::string& dh, CQvDatabase& db, SlipPrintOutcome& outcome,
                                          int* layoutCode) {
  // Set first so that the early returns below carry NoSlip. Printed at the end only means that a
  // job is ready; the print function can still answer NotPrinted.
  outcome = SlipPrintOutcome::NoSlip;
  CSlipRecord record;
  int accountClass = 0;
  if (record.LoadTotal(dh, &accountClass, db) == 0) return nullptr;
  SlipVariables variables = CommonSlipVariables(record, accountClass, db);
  const CBankAccountRecord payee = Account(record.MNO[1], db);
  // A slip without a payee account, or with one that is not found, uses method 0 and so layout
  // 9601; a payee with Fs 2 gets 9603.
  const int method = record.MNO[1].empty() || payee.KNO.empty() ? 0 : payee.Fs;
  if (method < 0 || method >= 4) return nullptr;
  AddDirectSlipVariables(record, variables, db);
  auto job = std::make_unique<CPrintJob>();
  const int code = kFirstDirectLayout + method;
  // Reported before the layout is loaded, so the caller knows the code even when the answer is
  // NoFields.
  if (layoutCode != nullptr) *layoutCode = code;
  if (LoadLayout(code, *job, db) == 0) {
    outcome = SlipPrintOutcome::NoFields;
    return nullptr;
  }
  FillLayout(*job, variables);
  outcome = SlipPrintOutcome::Printed;
  return job;
}

std::vector<std::unique_ptr<CPrintJob>> PlanQuotaSlip(int bankSide, const std::string& dh, CQvDatabase& db,
                                                      SlipPrintOutcome& outcome) {
  outcome = SlipPrintOutcome::NoSlip;
  std::vector<std::unique_ptr<CPrintJob>> jobs;
  std::vector<CSlipRecord> lines;
  CSlipRecord reader;
  if (reader.QuerySlip(8, dh, lines, db) == 0) return jobs;
  const int code = bankSide == 0 ? kUnitBankNotice : kPayingBankNotice;
  // Read before grouping, because the number of amount rows on the form decides how many lines a
  // notice takes.
  const int capacity = GetLayoutCapacity(code, db);
  for (const std::vector<CSlipRecord>& notice : GroupQuotaNotices(lines, capacity)) {
    // The first line stands for the whole notice in accounts, operators and date. Its amount is
    // set to 0 and summed again over the notice's own lines: 100 and 250 print as 350, whatever
    // the rest of the slip holds.
    CSlipRecord record = notice.front();
    record.My = 0;
    for (const CSlipRecord& line : notice) record.My += line.My;
    SlipVariables variables = CommonSlipVariables(record, CSlipRecord::ClassifyAccounts(notice, db), db);
    AddNoticeRowVariables(notice, capacity, variables, db);
    auto job = std::make_unique<CPrintJob>();
    if (LoadLayout(code, *job, db) == 0) {
      outcome = SlipPrintOutcome::NoFields;
      // Notices already filled are dropped as well, so a slip is not printed in part when its
      // layout fails to load.
      jobs.clear();
      return jobs;
    }
    FillLayout(*job, variables);
    jobs.push_back(std::move(job));
  }
  if (!jobs.empty()) outcome = SlipPrintOutcome::Printed;
  return jobs;
}

SlipPrintOutcome PrintDirectSlip(const std::string& dh, CQvDatabase& db, const qvprint::PrintRequest& request) {
  SlipPrintOutcome outcome = SlipPrintOutcome::NoSlip;
  std::unique_ptr<CPrintJob> job = PlanDirectSlip(dh, db, outcome);
  if (!job) return outcome;
  if (!HandedOver(job->Print(request))) return SlipPrintOutcome::NotPrinted;
  RaisePrintCount(0, {dh}, db);
  return SlipPrintOutcome::Printed;
}

SlipPrintOutcome PrintDirectSlips(const std::vector<std::string>& numbers, CQvDatabase& db,
                                  const qvprint::PrintRequest& request) {
  std::vector<std::unique_ptr<CPrintJob>> jobs;
  std::vector<std::string> planned;
  SlipPrintOutcome last = SlipPrintOutcome::NoSlip;
  for (const std::string& dh : numbers) {
    SlipPrintOutcome outcome = SlipPrintOutcome::NoSlip;
    std::unique_ptr<CPrintJob> job = PlanDirectSlip(dh, db, outcome);
    if (!job) {
      // Only the reason of the slip left out last is kept, and it is returned only when no slip at
      // all could be planned.
      last = outcome;
      continue;
    }
    jobs.push_back(std::move(job));
    planned.push_back(dh);
  }
  if (jobs.empty()) return last;
  // The run borrows the pointers; jobs keeps ownership and has to stay alive until PrintJobs
  // returns.
  std::vector<CPrintJob*> run;
  for (const std::unique_ptr<CPrintJob>& job : jobs) run.push_back(job.get());
  if (!HandedOver(qvprint::PrintJobs(run, request))) return SlipPrintOutcome::NotPrinted;
  // Takes the planned numbers and not the requested ones, so slips left out keep their count. A
  // number given twice is printed twice and raised twice.
  RaisePrintCount(0, planned, db);
  return SlipPrintOutcome::Printed;
}

SlipPrintOutcome PrintQuotaSlip(int bankSide, const std::string& dh, CQvDatabase& db,
                                const qvprint::PrintRequest& request) {
  SlipPrintOutcome outcome = SlipPrintOutcome::NoSlip;
  std::vector<std::unique_ptr<CPrintJob>> jobs = PlanQuotaSlip(bankSide, dh, db, outcome);
  if (jobs.empty()) return outcome;
  bool handed = false;
  // Print stands on the left of || so that it runs for every notice. With the operands swapped,
  // the first success would skip the remaining notices.
  for (const std::unique_ptr<CPrintJob>& job : jobs) handed = HandedOver(job->Print(request)) || handed;
  if (!handed) return SlipPrintOutcome::NotPrinted;
  // One call for the whole slip: three notices still raise PR by one.
  RaisePrintCount(8, {dh}, db);
  return SlipPrintOutcome::Printed;
}

}  // namespace qvtreasury

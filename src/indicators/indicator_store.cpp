/*
 * Saves, deletes, reviews and repairs indicator documents under their business rules. A save first
 * checks balances and agreement with the original, then passes to the header's own method, which
 * refuses or asks, writes, and checks again inside one transaction. Deletion, review and its
 * cancelling load the stored header, test it, and then change header and rows together. The
 * header's OPNO fields carry the review state, and MK repeats it on the rows.
 */
#include "indicators/indicator_store.h"

#include <cmath>

#include "accounting/voucher_rules.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/level_lookup.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "indicators/budget_account_item.h"
#include "indicators/indicator_balance.h"
#include "indicators/indicator_numbering.h"

namespace {

void Refuse(const std::string& text) { ShowMessage(text, MessageIcon::Error); }

// Drops the leading group character for display, "4101" becoming "101". The test for empty is
// needed because substr(1) on an empty string throws.
std::string WithoutGroup(const std::string& code) { return code.empty() ? code : code.substr(1); }

long CountDh(const std::string& dh, CQvDatabase& db) {
  return SqlLong(&db, "Select Count(*) From YsZBDir Where DH=?", {dh});
}

long CountDocumentNumber(const CIndicatorRecord& r, CQvDatabase& db) {
  return SqlLong(&db, "Select Count(*) From YsZBDir Where WNZ=? And WNO=?", {r.WNZ, r.WNO});
}

// The checks of a header about to be written (outside) or just written (inside the
// transaction): the series rules of the handling number, the handling number held by
// exactly `expected` headers, the closed month. The refusal's text, or "".
std::string CheckHeader(const CIndicatorRecord& r, CQvDatabase& db, int series, long usedByOthers) {
  std::string message;
  if (!qvind::CheckHandlingNumber(r, db, series, message)) return message;
  // The caller has already subtracted the document's own header, so anything above 0 belongs to
  // another one.
  if (usedByOthers > 0) return "该处理号已被使用！";
  if (qvacc::IsMonthClosed(r.TT, db)) return "该会计月已结账！";
  return {};
}

}  // namespace

// Runs in three stages: refusals and the question without a transaction, then the header write
// with a repeated check, then texts and rows. The record itself is changed, as Text, CopyTo and TP
// end up trimmed.
bool CIndicatorRecord::SaveHeader(CQvDatabase& db, int series, bool exists, const std::string& savedHandlingNumber,
                                  const std::vector<CIndicatorRecord>& rows) {
  // Before any write: the refusals, then the question. Line breaks are stored as the
  // characters 0x14 and 0x15, so a text holding them would not read back as written.
  if (!qvind::IsStorableText(Text) || !qvind::IsStorableText(CopyTo)) {
    Refuse("正文或抄送中有不能保存的控制字符！");
    return false;
  }
  // An edited document that keeps its number counts itself once: 1 - 1 = 0 passes. If it moves to
  // a number held by another header, nothing is subtracted and the 1 refuses.
  const bool sameDh = exists && DH == savedHandlingNumber;
  if (exists && CountDh(savedHandlingNumber, db) < 1) {
    Refuse("原指标文书已不存在！");
    return false;
  }
  std::string refusal = CheckHeader(*this, db, series, CountDh(DH, db) - (sameDh ? 1 : 0));
  if (!refusal.empty()) {
    Refuse(refusal);
    return false;
  }
  // The own header is discounted only if its stored document number is still the one being saved;
  // after a change of number, every match is foreign.
  const long ownNumber = exists ? SqlLong(&db, "Select Count(*) From YsZBDir Where DH=? And WNZ=? And WNO=?",
                                          {savedHandlingNumber, WNZ, WNO})
                                : 0;
  const bool numberUsed = !WNZ.empty() && CountDocumentNumber(*this, db) - ownNumber > 0;
  // No and Cancel both abandon the save before anything is written.
  if (numberUsed && AskYesNoCancel("该文号已被使用，继续吗？") != Answer::Yes) return false;

  bool textCut = false;
  bool copyToCut = false;
  {
    ScopedTransaction trans(db);
    // Run without dbFailOnError, a refused row may only show in the returned count, hence the test
    // for exactly one row below.
    const long written = exists ? UpdateHeader(savedHandlingNumber, db, dbDenyWrite)
                                : Insert(true, 0, 0, 0, db, dbDenyWrite);
    if (written != 1) {
      // Rolling back before the message keeps the transaction from staying open while the user
      // reads it.
      trans.Rollback();
      Refuse(exists ? "原指标文书已不存在！" : "插入记录失败！");
      return false;
    }
    // The same checks over what is written now: another copy of the program may have
    // written since the question. A change refuses; nothing is asked twice.
    refusal = CheckHeader(*this, db, series, CountDh(DH, db) - 1);
    // This header is now in the table, so only a count above 1 means a second holder. If the user
    // already accepted a duplicate, the test is skipped.
    if (refusal.empty() && !WNZ.empty() && !numberUsed && CountDocumentNumber(*this, db) > 1)
      refusal = "该文号已被使用！";
    if (!refusal.empty()) {
      trans.Rollback();
      Refuse(refusal);
      return false;
    }
    // Rows and texts still carry the old handling number. They must go before the inserts, which
    // may use the same number and would otherwise be deleted too.
    if (exists) qvind::DeleteRowsAndTexts(savedHandlingNumber, db);
    Text = TrimChars(Text, " ");
    CopyTo = TrimChars(CopyTo, " ");
    WriteTexts(db, &textCut, &copyToCut);
    // Works on a copy: the caller's rows are const, while DH is set here and inserting trims TP.
    std::vector<CIndicatorRecord> own = rows;
    for (CIndicatorRecord& row : own) row.DH = DH;
    qvind::InsertIndicatorRows(0, 0, own, db);
    // Transfer rows share the document's DH but carry kind 11 or 22, so a query by kind keeps them
    // apart while a delete by DH removes both sorts.
    if (LB == 10 || LB == 20) qvind::WriteTransferRows(0, 0, own, db);
    trans.Commit();
  }
  // The warnings follow the commit: the shortened text is already saved and the result remains
  // true.
  if (textCut) ShowMessage("正文超过5000个字节，超出的部分没有保存！", MessageIcon::Warning);
  if (copyToCut) ShowMessage("抄送超过500个字节，超出的部分没有保存！", MessageIcon::Warning);
  return true;
}

namespace qvind {

bool SaveDocument(CIndicatorRecord& header, const std::vector<CIndicatorRecord>& rows, CQvDatabase& db, int series,
                  bool exists, const std::string& savedHandlingNumber) {
  if (header.LB == 10 && !CheckAllocationBalance(savedHandlingNumber, header.DM, rows, db)) return false;
  if (header.LB == 20 && !CheckReservedBalance(savedHandlingNumber, rows, db)) return false;
  if (header.LB % 10 == 0 && series == kSecondExpenditureSeries && !CheckAgainstOriginal(header, rows, db))
    return false;
  // Saving without rows means deleting the stored document, with the owner check on. For a new
  // document the saved number is empty and DeleteDocument returns true without doing anything.
  if (rows.empty()) return DeleteDocument(false, savedHandlingNumber, db);
  return header.SaveHeader(db, series, exists, savedHandlingNumber, rows);
}

// Books each row whose account KNO0 differs from its source account DK as a move: 50 with KNO0
// "3101" and DK "4201" gives -50 on "4201" and +50 on "3101", both on the income bearer unit.
void WriteTransferRows(int reviewMark, int loadMark, const std::vector<CIndicatorRecord>& rows, CQvDatabase& db) {
  const std::string unit = GetIncomeBearerUnit(db);
  auto moved = [&](CIndicatorRecord r) {
    r.DM.clear();
    r.DK.clear();
    // Integer division maps kind 10 to 11 and kind 20 to 22.
    r.LB = (r.LB / 10) * 11;
    r.OP = 9;
    r.KNO2.clear();
    r.KNO4 = unit;
    return r;
  };
  std::vector<CIndicatorRecord> to;
  std::vector<CIndicatorRecord> from;
  for (const CIndicatorRecord& row : rows) {
    if (!(std::fabs(row.MY) >= 0.0001) || row.KNO0 == row.DK) continue;
    to.push_back(moved(row));
    CIndicatorRecord source = row;
    // The source account must be copied before moved() is called, because that clears DK.
    source.KNO0 = source.DK;
    source = moved(source);
    source.MY = -source.MY;
    from.push_back(source);
  }
  // Each side is merged by itself, so positive and negative amounts do not meet in one merge.
  MergeByCode(to, 0);
  MergeByCode(from, 0);
  // One joined list gives one run of line numbers, the negative rows first.
  from.insert(from.end(), to.begin(), to.end());
  InsertIndicatorRows(reviewMark, loadMark, from, db);
}

// Requires the new rows to redistribute the stored ones exactly: for each account, KNO1, category
// and first-level unit the sums must agree. An original 100 may become 60 and 40 on units below
// the same first level, but not 60 and 30.
bool CheckAgainstOriginal(const CIndicatorRecord& header, const std::vector<CIndicatorRecord>& rows,
                          CQvDatabase& db) {
  CIndicatorRecord stored;
  if (!stored.LoadDocument(header.DH, db)) {
    Refuse("原指标文书已不存在！");
    return false;
  }
  std::vector<CIndicatorRecord> original;
  // The query uses `stored` as its row buffer, so its header values are gone after this call.
  stored.QueryDocumentRows(header.LB, header.DH, original, db);
  // One is added for the leading group character. With a first level of 3 digits, "4001" and
  // "400102" both compare as "4001".
  const std::size_t unitLength = static_cast<std::size_t>(qvde::GetSubAccountCodeLength(9, 1) + 1);
  auto same = [&](const CIndicatorRecord& a, const CIndicatorRecord& b) {
    return a.KNO0 == b.KNO0 && a.KNO1 == b.KNO1 && a.KNO2 == b.KNO2 &&
           a.KNO4.substr(0, unitLength) == b.KNO4.substr(0, unitLength);
  };
  std::vector<CIndicatorRecord> merged;
  for (const CIndicatorRecord& r : original) {
    bool found = false;
    for (CIndicatorRecord& m : merged)
      if (same(m, r)) {
        m.MY += r.MY;
        found = true;
        break;
      }
    if (!found) merged.push_back(r);
  }
  for (const CIndicatorRecord& r : rows) {
    CIndicatorRecord* match = nullptr;
    for (CIndicatorRecord& m : merged)
      if (same(m, r)) {
        match = &m;
        break;
      }
    if (match == nullptr) {
      Refuse(FormatString("(单位,科目,类别)=(%s,%s,%s)与原指标文书不相容！", WithoutGroup(r.KNO4).c_str(),
                          WithoutGroup(r.KNO0).c_str(), WithoutGroup(r.KNO2).c_str()));
      return false;
    }
    // Subtracting turns the merged sums into differences, which the last loop expects to be zero;
    // an original key without new rows keeps its full amount and is refused there.
    match->MY -= r.MY;
  }
  for (const CIndicatorRecord& m : merged)
    if (std::fabs(m.MY) >= 0.0001) {
      Refuse(FormatString("原指标文书(单位,科目,类别)=(%s,%s,%s)与新的不相符！", WithoutGroup(m.KNO4).c_str(),
                          WithoutGroup(m.KNO0).c_str(), WithoutGroup(m.KNO2).c_str()));
      return false;
    }
  return true;
}

bool DeleteDocument(bool noOwnerCheck, const std::string& handlingNumber, CQvDatabase& db) {
  CIndicatorRecord doc;
  // No number or no stored header counts as success, since there is nothing to delete.
  if (handlingNumber.empty() || !doc.LoadDocument(handlingNumber, db)) return true;
  if (!doc.OPNO2.empty()) {
    Refuse("该单已被复核，不能删除！");
    return false;
  }
  if (!noOwnerCheck) {
    const std::string me = qvacc::SignedInOperator();
    // The operator must match OPNO0 and, once OPNO1 is filled, OPNO1 too; a document signed by two
    // different people therefore fails for both.
    if (me != doc.OPNO0 || (!doc.OPNO1.empty() && me != doc.OPNO1)) {
      Refuse("该单非你所作，不能删除！");
      return false;
    }
  }
  if (qvacc::IsMonthClosed(doc.TT, db)) {
    Refuse("该单所在会计月已结账！");
    return false;
  }
  // Other headers name their source document in DM, so a kind 11 document in use there is deleted
  // only after a Yes.
  if (doc.LB == 11 && SqlLong(&db, "Select Count(*) From YsZBDir Where DM=?", {handlingNumber}) > 0 &&
      AskYesNoCancel(FormatString("“%s”的指标已被分配，删除吗？", doc.FormatDocumentNumber(-1).c_str())) != Answer::Yes)
    return false;
  ScopedTransaction trans(db);
  db.Execute("Delete From YsZbDir Where DH=?", {handlingNumber});
  DeleteRowsAndTexts(handlingNumber, db);
  trans.Commit();
  return true;
}

// Shows no message: false means already reviewed or refused because of a unit, while a missing
// document returns true.
bool ReviewDocument(const std::string& handlingNumber, CQvDatabase& db) {
  CIndicatorRecord doc;
  if (!doc.LoadDocument(handlingNumber, db)) return true;
  if (!doc.OPNO2.empty()) return false;
  if ((doc.KNO0 == "3" || doc.KNO0 == "4") && doc.LB % 10 == 0 && doc.OPNO1.empty()) {
    std::vector<CIndicatorRecord> rows;
    doc.QueryDocumentRows(doc.LB, handlingNumber, rows, db);
    for (const CIndicatorRecord& row : rows) {
      if (row.KNO4.empty()) continue;  // no unit: nothing below it
      CCkKm unit;
      unit.KNO = row.KNO4;
      // One unit whose lookup returns more than 1 refuses the whole review, before anything is
      // written.
      if (unit.Select(db, 1) > 1) return false;
    }
  }
  ScopedTransaction trans(db);
  // Fills an empty first signature from OPNO0. CancelReview recognises this case by OPNO0 and
  // OPNO1 being equal.
  if (doc.OPNO1.empty()) db.Execute("Update YsZbDir Set Opno1=Opno0 Where DH=?", {handlingNumber});
  db.Execute("Update YsZbDir Set Opno2=? Where DH=?", {qvacc::SignedInOperator(), handlingNumber});
  db.Execute("Update YsZb Set MK='4' Where DH=?", {handlingNumber});
  trans.Commit();
  return true;
}

// Takes back one signature per call, and only for the operator who gave it: OPNO2 first, then
// OPNO1. With no signature left it returns true unchanged.
bool CancelReview(const std::string& handlingNumber, CQvDatabase& db) {
  CIndicatorRecord doc;
  if (!doc.LoadDocument(handlingNumber, db)) return true;
  const std::string me = qvacc::SignedInOperator();
  std::string assignment;
  if (!doc.OPNO2.empty()) {
    if (doc.OPNO2 != me) return false;
    // If the first signature equals OPNO0, both are cleared and the document is unsigned again;
    // otherwise OPNO1 stays and needs a call by its own operator.
    assignment = doc.OPNO0 == doc.OPNO1 ? "Opno1='',Opno2=''" : "Opno2=''";
  } else {
    if (doc.OPNO1.empty()) return true;
    if (doc.OPNO1 != me) return false;
    assignment = "Opno1=''";
  }
  ScopedTransaction trans(db);
  db.Execute("Update YsZbDir Set " + assignment + " Where DH=?", {handlingNumber});
  db.Execute("Update YsZb Set MK='0' Where DH=?", {handlingNumber});
  trans.Commit();
  return true;
}

// Only headers decide whether the repair runs, and the number shown counts headers, not rows. A
// second run finds none and stays silent.
void FixKindCodes(CQvDatabase& db) {
  const long n = SqlLong(&db, "Select Count(*) From YsZbDir Where Lb='02'");
  if (n < 1) return;
  ScopedTransaction trans(db);
  db.Execute("Update YsZbDir Set Lb='22' Where Lb='02'");
  db.Execute("Update YsZb Set Lb='22' Where Lb='02'");
  trans.Commit();
  ShowMessage(FormatString("系统已成功纠错%ld处！", n), MessageIcon::Information);
}

}  // namespace qvind

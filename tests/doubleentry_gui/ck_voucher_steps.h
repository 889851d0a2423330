#pragma once
// The double-entry voucher window as the tests of its grids meet it: a year file of the
// treasury variant (or of the extra-budgetary one) with the accounts they type (1001 by
// workshop and product, 1003 by unit, 2001 plain), a new voucher from the 记账凭证 entry's
// 新增, a stored one from its voucher list, and the window's two grids and the voucher's
// columns.

#include <QMdiSubWindow>
#include <QtTest>
#include <string>

#include "accounting/gui/voucher_list_dlg.h"
#include "accounting/voucher_class.h"
#include "doubleentry/ck_doc.h"
#include "doubleentry/gui/ck_pz_child.h"
#include "foundation/db/qv_database.h"
#include "treasury_program.h"
#include "wait_for.h"

namespace detest {

inline const QString kVoucherEntry = QStringLiteral("记账凭证");

/// The voucher year file in the folder: voucher class 1 转账; 1001 材料 by workshop
/// (group 5, named 车间: 501 一车间, 502 二车间) and product (group 7: the single leaf 701
/// 甲产品); 1003 暂付款 by unit (the new file's units 1 本级 and 2 下级); 2001 拨款 plain.
inline std::string VoucherYearFile(const std::string& folder, const std::string& variant = kVariant) {
  return YearFileOf(variant, folder, [](CQvDatabase& db) {
    QVERIFY(qvacc::AddVoucherClass({"1", "转账"}, db));
    // Groups 5 and 7 keep two-digit codes in this program (0 to 4 are the budget
    // accounts' three-digit ones); group 5 is named for the workshops.
    db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,K0,K1) Values('1001','材料',1,'a','0','5','7')");
    db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ) Values('2001','拨款',1,'0','0')");
    // Kept by unit: the new file's units 1 本级 and 2 下级.
    db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,K4) Values('1003','暂付款',1,'a','0','9')");
    db.Execute("Update SysCsTab Set CsNa='车间' Where Cs=9011 And CsN=5");
    for (const auto& [code, name] : {std::pair{"501", "一车间"}, {"502", "二车间"}, {"701", "甲产品"}})
      db.Execute("Insert Into PRG(KNO,NA,UN,Path) Values(?,?,'','')", {code, name});
  });
}

/// The tab that holds the double-entry module's entries: "国库", or "账务" in the
/// extra-budgetary variant.
inline QString TabOf(const std::string& variant) {
  return variant == "ywd" ? QStringLiteral("账务") : kTab;
}

/// A new voucher from the entry's right-click menu (新增); null when none came up.
inline CCkpzChild* NewVoucher(ProgramFixture& program, const QString& tab = kTab) {
  return qobject_cast<CCkpzChild*>(program.NewFromEntry(tab, kVoucherEntry));
}

/// The voucher of `key` ("TT_CER") opened from the entry's voucher list.
inline CCkpzChild* OpenVoucher(ProgramFixture& program, const std::string& key) {
  QMdiSubWindow* window = program.OpenEntry(kTab, kVoucherEntry, [&key](QWidget* w) {
    auto* list = qobject_cast<CVoucherListDlg*>(w);
    if (list == nullptr) return false;
    QTreeWidgetItem* row = RowNamed(list->List(), QString::fromStdString(key));
    if (row == nullptr) return false;
    ClickRow(list->List(), row);
    Click(list, QStringLiteral("打开(S)"));
    return true;
  });
  return qobject_cast<CCkpzChild*>(window);
}

inline CCkDoc* DocOf(CCkpzChild* frame) {
  return frame != nullptr ? dynamic_cast<CCkDoc*>(frame->Document()) : nullptr;
}

/// A voucher's window, maximised: its document, both grids and the voucher's columns.
struct VoucherWindow {
  CCkpzChild* frame = nullptr;
  CCkDoc* doc = nullptr;
  CGridWidget* voucher = nullptr;
  CGridWidget* table = nullptr;
  int summary = -1, account = -1, debit = -1, credit = -1;
};

inline VoucherWindow WindowOf(CCkpzChild* frame) {
  VoucherWindow w;
  w.frame = frame;
  w.doc = DocOf(frame);
  if (w.doc == nullptr) return w;
  w.frame->showMaximized();
  qvtest::SettleEvents();
  w.voucher = w.frame->Grid();
  w.table = w.frame->AttachedGrid();
  w.summary = w.doc->GetDisplayColumn(CQvzwpzDoc::kColSummary);
  w.account = w.doc->GetDisplayColumn(CQvzwpzDoc::kColAccount);
  w.debit = w.doc->GetDisplayColumn(CQvzwpzDoc::kColDebit);
  w.credit = w.doc->GetDisplayColumn(CQvzwpzDoc::kColCredit);
  return w;
}

inline VoucherWindow NewVoucherWindow(ProgramFixture& program, const QString& tab = kTab) {
  return WindowOf(NewVoucher(program, tab));
}

}  // namespace detest

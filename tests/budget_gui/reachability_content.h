#pragma once
// The content of the walk's year file that a person makes in the program, made once per
// variant by input before the walk: an expenditure indicator document (支出指标文书（一）:
// the word, date, summary and one row of 1,000.00 typed, saved from the tool bar), the
// first slip reviewed in the slip card's list (right-click, 复核; the second stays
// unreviewed), and a month sub-table of the first report (产生当前报表的月子表 on the
// catalogue's right-click menu); in "ywd" what 计提统筹 needs to pool a month (the
// pooling income account, its link to the group 统筹收入, unit 9101's pooling ratio, the
// marked income reviewed); in "xyz" a lower unit below 92 (下级). They are made through the
// logic the program's settings dialogs and the voucher review call, as operator 102.
// Returns what failed ("" when all was made).

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <string>

#include "accounting/account_edit_logic.h"
#include "accounting/voucher_review.h"
#include "accounting/voucher_store.h"
#include "docframe/gui/grid_widget.h"
#include "doubleentry/sub_account_item_logic.h"
#include "indicators/budget_account_item.h"
#include "indicators/gui/yszb_child_frm.h"
#include "indicators/gui/yszb_form_view.h"
#include "indicators/yszb_doc.h"
#include "journey_steps.h"
#include "program_fixture.h"
#include "reachability_walker.h"
#include "real_input.h"
#include "treasury/gui/ys_bk_child_frm.h"
#include "treasury/gui/ys_bk_list_view.h"

namespace progtest {

inline std::string MakeIndicatorDocument(ProgramFixture& p) {
  if (!p.ClickEntry(QStringLiteral("预算"), QStringLiteral("支出指标文书（一）"))) return "no 支出指标文书（一）";
  if (!p.ClickMenuEntry(QStringLiteral("文件(&F)"), 57600)) return "文件 → 新建 refused";
  auto* window = qobject_cast<CYsZbChildFrm*>(p.ActiveWindow());
  if (window == nullptr) return "no indicator document window";
  CYsZbFormView* head = window->HeadForm();
  auto* word = qobject_cast<QComboBox*>(head->Control(1006));
  if (word == nullptr) return "no word box";
  journey::Choose(word, QStringLiteral("财预"));
  if (word->view()->isVisible()) QTest::keyClick(word->view(), Qt::Key_Return);
  for (auto [id, text] : {std::pair{1001, "2026"}, {1046, "03"}, {1047, "10"}})
    if (auto* edit = qobject_cast<QLineEdit*>(head->Control(id))) journey::TypeOver(edit, QString::fromUtf8(text));
  if (auto* summary = qobject_cast<QComboBox*>(head->Control(1003)); summary != nullptr && summary->lineEdit() != nullptr)
    journey::TypeOver(summary->lineEdit(), QStringLiteral("下达教育经费"));
  auto* doc = dynamic_cast<CYsZbDoc*>(window->Document());
  if (doc == nullptr || window->Grid() == nullptr) return "no indicator grid";
  journey::TypeCell(window->Grid(), 0, doc->ColumnOf(qvind::kColUnit), QStringLiteral("101"));
  journey::TypeCell(window->Grid(), 0, doc->ColumnOf(qvind::kColAccount), QStringLiteral("201"));
  journey::TypeCell(window->Grid(), 0, doc->ColumnOf(qvind::kColCategory), QStringLiteral("1"));
  journey::TypeCell(window->Grid(), 0, doc->ColumnOf(qvind::kColAmount), QStringLiteral("1000"));
  const std::size_t said = p.Ui().texts.size();
  if (!qvtest::ClickToolBarCommand(window->ToolBar(), 57603)) return "保存 greyed on the indicator document";
  std::string why;
  for (std::size_t i = said; i < p.Ui().texts.size(); ++i) why += " \"" + p.Ui().texts[i] + "\"";
  p.CloseAllWindows();
  return why.empty() ? std::string() : "indicator document not saved:" + why;
}

inline std::string ReviewFirstSlip(ProgramFixture& p, const QString& tab) {
  QMdiSubWindow* w = p.OpenEntry(tab, QStringLiteral("拨款单"), AnswerConditions);
  auto* window = qobject_cast<CYsBkChildFrm*>(w);
  if (window == nullptr) return "no slip card window";
  ShowSlipsOfMarch(window);
  CYsBkListView* list = window->List();
  QTreeWidgetItem* row = journey::RowNamed(list, QStringLiteral("00001"));
  if (row == nullptr) {
    p.CloseAllWindows();
    return "no slip 00001 in the list;";
  }
  journey::ClickRow(list, row);
  const bool done = p.ClickContextEntry(list->viewport(), ItemPoint(list, row), 44403);
  p.CloseAllWindows();
  return done ? std::string() : "复核 greyed for slip 00001;";
}

inline std::string MakeMonthSubTable(ProgramFixture& p) {
  if (!p.SelectTab(QStringLiteral("报表"))) return "no 报表 tab;";
  auto* tree = qobject_cast<QTreeWidget*>(p.ModuleWindow());
  if (tree == nullptr || tree->topLevelItemCount() == 0 || tree->topLevelItem(0)->childCount() == 0)
    return "no report in the catalogue;";
  tree->expandItem(tree->topLevelItem(0));
  QTreeWidgetItem* report = tree->topLevelItem(0)->child(0);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, ItemPoint(tree, report));
  if (!p.ClickContextEntry(tree->viewport(), ItemPoint(tree, report), 33355)) return "产生当前报表的月子表 greyed;";
  return std::string();
}

// The messages the program showed since `said`, quoted.
inline std::string ToldSince(ProgramFixture& p, std::size_t said) {
  std::string told;
  for (std::size_t i = said; i < p.Ui().texts.size(); ++i) told += " \"" + p.Ui().texts[i] + "\"";
  return told;
}

// 计提统筹 (ywd): the account 403 统筹收入 added to the chart and linked to the group
// 统筹收入 (group 1) with the group's structure, as the dialogs 会计科目 and
// 收、支、余、往来科目 save them; unit 9101's 统筹比％ set to 10 as the item dialog of the
// sub-account table saves it; the marked income vouchers reviewed (复核登账).
inline std::string MakePoolingContent(ProgramFixture& p) {
  CQvDatabase& db = *p.App().GetYearDatabase();
  const std::size_t said = p.Ui().texts.size();
  qvacc::AccountEditLogic account(CZwSubt::kAccounts, db, "", "", true, false, -1);
  if (!account.Init()) return "no new account:" + ToldSince(p, said) + ";";
  account.ownCode = "403";
  account.name = "统筹收入";
  if (!account.Save()) return "account 403 not saved:" + ToldSince(p, said) + ";";
  std::vector<CBudgetAccountItem> groups;
  if (CBudgetAccountItem::BuildGroupList(groups, db) < 2) return "no group 统筹收入;";
  CBudgetAccountItem pooling = groups[1];
  pooling.structure.KNO() = account.FullCode();
  if (!pooling.LinkAccount(db)) return "403 not linked to 统筹收入:" + ToldSince(p, said) + ";";
  qvde::SubAccountItemLogic unit(db, 9, "1", "101", false);
  unit.Start();
  unit.path = "10";
  if (unit.Save() != qvde::ItemSaveResult::Saved) return "统筹比％ of 9101 not saved:" + ToldSince(p, said) + ";";
  std::vector<CVoucherHead> marked;
  qvacc::LoadVoucherHeadList("LY=?", marked, db, {"d"});
  if (marked.empty()) return "no marked income;";
  for (const CVoucherHead& head : marked) {
    std::string message;
    if (!qvacc::ReviewVoucher(message, head.TT, head.CER, db)) return "income not reviewed: " + message + ";";
  }
  return std::string();
}

// A lower unit (xyz): 201 乡镇甲 below 2 (下级), as the item dialog of the sub-account
// table saves a new item.
inline std::string MakeLowerUnit(ProgramFixture& p) {
  CQvDatabase& db = *p.App().GetYearDatabase();
  const std::size_t said = p.Ui().texts.size();
  qvde::SubAccountItemLogic unit(db, 9, "2", "", true);
  unit.Start();
  unit.name = "乡镇甲";
  if (unit.Save() != qvde::ItemSaveResult::Saved) return "no lower unit:" + ToldSince(p, said) + ";";
  return std::string();
}

/// Makes the content of the variant's file through the program as the every-right
/// operator; what failed, or "".
inline std::string MakeContent(ProgramFixture& p, const std::string& variant) {
  std::string fault;
  if (variant != "bmd") {
    fault += MakeIndicatorDocument(p);
    fault += ReviewFirstSlip(p, variant == "ywd" ? QStringLiteral("账务") : QStringLiteral("国库"));
  }
  if (variant == "ywd") fault += MakePoolingContent(p);
  if (variant == "xyz") fault += MakeLowerUnit(p);
  fault += MakeMonthSubTable(p);
  return fault;
}

}  // namespace progtest

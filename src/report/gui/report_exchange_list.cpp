/*
 * Holds the lines of an export or load as rows of upward number, original key and name, with only
 * the upward number acted on when edited. The rows themselves are the data: Lines reads them back
 * whenever a check or a load needs them. In load mode each row carries an icon telling whether it
 * would pass, and the icons are computed anew after each change to the lines. Two pieces of state
 * link the methods: filling_ marks changes made by code, and stopped_ keeps the message of a wait
 * the person broke off.
 */
#include "report/gui/report_exchange_list.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <algorithm>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/interface_services.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

CReportExchangeList::CReportExchangeList(int mode, CQvDatabase& year, QWidget* parent)
    : QTreeWidget(parent), mode_(mode), year_(year) {
  setObjectName(QString::number(kControlId));
  setRootIsDecorated(false);
  setColumnCount(3);
  setHeaderLabels({QStringLiteral("上报表号"), QStringLiteral("原表号"), QStringLiteral("原表名")});
  header()->resizeSection(0, 110);
  header()->resizeSection(1, 90);
  header()->resizeSection(2, 160);
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
  connect(this, &QTreeWidget::itemChanged, this, &CReportExchangeList::OnItemChanged);
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item != nullptr && lineSelected) lineSelected(S(item->text(1)));
  });
}

void CReportExchangeList::AddLine(const qvbb::ExchangeLine& line) {
  // Setting flags and data emits itemChanged. The flag makes OnItemChanged ignore these, as they
  // are not edits by the person.
  filling_ = true;
  auto* item = new QTreeWidgetItem(this, {Q(line.upward), Q(line.key), Q(line.name)});
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  // Keeps the last accepted upward number beside the visible text, so a rejected edit can be put
  // back.
  item->setData(0, Qt::UserRole, Q(line.upward));
  filling_ = false;
}

bool CReportExchangeList::AddReport(int number, const std::string& subNo) {
  qvbb::ExchangeLine line;
  try {
    if (!qvbb::MakeExportLine(year_, number, subNo, line)) return false;
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("数据库出错，操作没有完成：", e);
    return false;
  }
  std::vector<qvbb::ExchangeLine> lines = Lines();
  const int at = qvbb::AddExportLine(lines, line);
  // The index equals the row count only for a new line: with 3 rows, 3 means append, while 1 means
  // the report is already listed as the second row, which is then just selected.
  if (at == topLevelItemCount()) AddLine(line);
  QTreeWidgetItem* item = topLevelItem(at);
  setCurrentItem(item);
  scrollToItem(item);
  return true;
}

void CReportExchangeList::FillLoadList(CQvDatabase& exchange, std::string& unitName) {
  SetLines(qvbb::FillLoadList(exchange, unitName));
}

void CReportExchangeList::SetLines(const std::vector<qvbb::ExchangeLine>& lines) {
  // A stop left from an earlier check would make CheckLoadLine refuse each new row unread.
  stopped_.clear();
  clear();
  for (const qvbb::ExchangeLine& line : lines) AddLine(line);
  // Runs after all rows are in, because a check is given the complete list and a line may depend
  // on a later one.
  UpdateIcons();
  if (topLevelItemCount() > 0) setCurrentItem(topLevelItem(0));
}

std::vector<qvbb::ExchangeLine> CReportExchangeList::Lines() const {
  std::vector<qvbb::ExchangeLine> lines;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = topLevelItem(i);
    lines.push_back({S(item->text(0)), S(item->text(1)), S(item->text(2))});
  }
  return lines;
}

bool CReportExchangeList::CheckLoadLine(int row) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  // Once a wait has been stopped, the remaining rows fail without touching the database, so the
  // person is not made to wait again for each of them.
  if (item == nullptr || !stopped_.empty()) return false;
  try {
    return qvbb::CheckLoadLine(year_, {S(item->text(0)), S(item->text(1)), S(item->text(2))}, Lines());
  } catch (const CQvDbException& e) {
    // Only a cancelled wait is remembered. Another database error fails this row alone, and the
    // next row is still checked.
    if (e.IsCancelled()) stopped_ = e.Message();
    return false;
  }
}

void CReportExchangeList::UpdateIcons() {
  // A sub-table line passes through a report line of the same load: every line is told
  // again when one changes.
  if (mode_ != 1) return;
  // The previous value is put back at the end, so a caller that is itself filling keeps its guard.
  const bool filling = filling_;
  filling_ = true;  // an icon set is no edit of the line
  for (int row = 0; row < topLevelItemCount(); ++row)
    topLevelItem(row)->setIcon(0, QApplication::style()->standardIcon(
                                      CheckLoadLine(row) ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxWarning));
  filling_ = filling;
}

std::vector<qvbb::LoadPair> CReportExchangeList::BuildLoadLists(const std::string& unitName) const {
  // The empty result after a failure looks like a list with nothing to load. Callers tell a
  // stopped wait apart by the stop text, which is why an older one is cleared first.
  stopped_.clear();
  try {
    return qvbb::BuildLoadLists(year_, Lines(), unitName);
  } catch (const CQvDbException& e) {
    if (e.IsCancelled()) stopped_ = e.Message();
    qvdb::ShowFailure("数据库出错，操作没有完成：", e);
    return {};
  }
}

bool CReportExchangeList::SelectKey(const std::string& key) {
  // Load mode looks the key up among the upward numbers, export mode among the original keys.
  const int column = mode_ == 1 ? 0 : 1;
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (S(topLevelItem(i)->text(column)) == key) {
      const QSignalBlocker block(this);
      setCurrentItem(topLevelItem(i));
      return true;
    }
  return false;
}

void CReportExchangeList::EditSelected() {
  if (QTreeWidgetItem* item = currentItem()) editItem(item, 0);
}

void CReportExchangeList::DeleteSelected() {
  QTreeWidgetItem* item = currentItem();
  if (item == nullptr) return;
  const int row = indexOfTopLevelItem(item);
  delete takeTopLevelItem(row);
  // The row that moved up is selected, or the new last one: deleting row 4 of rows 0 to 4 leaves 4
  // rows, and min(4, 3) selects row 3.
  if (topLevelItemCount() > 0) setCurrentItem(topLevelItem(std::min(row, topLevelItemCount() - 1)));
  // The remaining lines are checked again because a sub-table line may have passed only through
  // the deleted report line.
  UpdateIcons();
  if (linesChanged) linesChanged();
}

void CReportExchangeList::OnItemChanged(QTreeWidgetItem* item, int column) {
  if (filling_ || column != 0) return;
  const std::string typed = S(item->text(0).trimmed());
  const qvbb::Result r = qvbb::CheckUpwardNumber(typed);
  // The corrections below change the item again; without the guard each would call this method
  // anew.
  filling_ = true;
  if (!r) {
    // A rejected number is replaced by the last accepted one before the message appears.
    item->setText(0, item->data(0, Qt::UserRole).toString());
    filling_ = false;
    ShowMessage(r.message, MessageIcon::Error);
    return;
  }
  // The trimmed text is written back, so the row shows exactly what was checked.
  item->setText(0, Q(typed));
  item->setData(0, Qt::UserRole, Q(typed));
  filling_ = false;
  // Gives the check a fresh start; an earlier stop would otherwise mark all rows as failing.
  stopped_.clear();
  UpdateIcons();
  // A check the person stopped: told once, and the tree is not read again.
  if (!stopped_.empty()) {
    ShowMessage(stopped_, MessageIcon::Information);
    return;
  }
  if (linesChanged) linesChanged();
}

void CReportExchangeList::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Delete) {
    DeleteSelected();
    return;
  }
  if (e->key() == Qt::Key_M && (e->modifiers() & Qt::ControlModifier)) {
    EditSelected();
    return;
  }
  QTreeWidget::keyPressEvent(e);
}

void CReportExchangeList::contextMenuEvent(QContextMenuEvent* e) {
  QMenu menu(this);
  // The text after the tab is only displayed as a shortcut; the keys themselves are handled in
  // keyPressEvent.
  QAction* edit = menu.addAction(QStringLiteral("编辑上报表号(&M)\tCtrl+M"));
  QAction* remove = menu.addAction(QStringLiteral("删除(&D)\tDel"));
  edit->setEnabled(currentItem() != nullptr);
  remove->setEnabled(currentItem() != nullptr);
  // Closing the menu without a choice gives null, which matches neither action, so nothing
  // happens.
  QAction* chosen = menu.exec(e->globalPos());
  if (chosen == edit) EditSelected();
  else if (chosen == remove) DeleteSelected();
}

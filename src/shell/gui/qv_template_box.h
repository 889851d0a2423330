#pragma once
// The template box (文档模板目录): the dockable bar at the left of the main window with
// one tab per registered module. Each tab shows its module's window; selecting a tab
// makes that module the current one and puts its "设置(&S)" menu into the main menu.
// A program may remove tabs after they are made; the modules behind them keep their
// windows (hidden, disabled and still laid out).

#include <QRect>
#include <QString>

#include "ui/qv_bar.h"
#include "ui/qv_dlg.h"

class CQvModuleList;
class QTabBar;
class QMenu;

constexpr int kTemplateBoxId = 43101;
constexpr int kRenameModuleCommand = 43122;

// Where the tab control and the module windows go in a box of width w and height h.
enum class BoxStanding { Floating, HorzDocked, VertDocked };
QRect TabControlRect(BoxStanding s, int w, int h);
QRect ModuleWindowRect(BoxStanding s, int w, int h);

class CQvTemplateBox : public CQvBar {
  Q_OBJECT

 public:
  CQvTemplateBox(const CQvModuleList& modules, QWidget* parent = nullptr);

  // Makes the tabs and asks every module for its window; false when a module could not
  // make one.
  bool CreateTabs();
  // The module windows' parent.
  QWidget* ModuleArea() const { return area_; }
  QTabBar* TabBar() const { return tabs_; }
  int TabCount() const;
  // The selected tab; -1 when none.
  int CurrentTab() const;
  // Takes a tab away; its module stays registered.
  void RemoveTab(int index);
  // Makes the module of the tab current: its window shown and enabled, the others
  // hidden and disabled, and the selectedModule signal sent.
  void SelectModule(int index);
  // Command 43122: the user renames the selected module's tab.
  void OnRenameModule();
  // Lays the tab bar and the module windows out for the box's standing.
  void LayOut();

 signals:
  void moduleSelected(int index);

 protected:
  void PlaceChanged() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const CQvModuleList& modules_;
  QWidget* area_ = nullptr;
  QTabBar* tabs_ = nullptr;
  int current_ = 0;
  bool selecting_ = false;
};

class QLineEdit;

// The rename dialog of a tab label (818 "修改软件模块名称"); any text, the empty one
// included, is accepted.
class CTabLabelDlg : public CQvDlg {
  Q_OBJECT

 public:
  CTabLabelDlg(const QString& label, QWidget* parent = nullptr);
  const QString& Label() const { return label_; }
  bool DataExchange(bool toMembers) override;

 private:
  QString label_;
  QLineEdit* edit_ = nullptr;
};

// Shows the dialog with the label; false when cancelled.
bool AskTabLabel(QWidget* parent, QString& label);

#pragma once
// What the gallery of windows looks for in a window as a person sees it: visible texts
// that are cut off (a label, a button, a head, a tab, a group title or a drawn cell
// narrower than its text), texts that still show an "&", texts that hold an English
// word, tool bar buttons and message boxes without a picture, and an Alt letter
// (mnemonic) that two controls of one window, or two entries of one menu, both claim.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <set>
#include <vector>

#include "ui/mnemonic_labels.h"
#include "ui/qt_painter.h"

namespace gallery {

struct Findings {
  QStringList cutOff;     // texts a person cannot read whole
  QStringList ampersand;  // texts that show an "&"
  QStringList english;    // texts that hold an English word
  QStringList noIcon;     // tool bar buttons and message boxes without a picture
  QStringList mnemonicTwice;  // Alt letters claimed by more than one control or entry
};

// The English words of a text that a person may meet; key names, file kinds, units of
// paper and the program's name are not counted.
inline QStringList EnglishWords(const QString& text) {
  static const std::set<QString> allowed = {
      "Ctrl", "Alt", "Shift", "Del", "Delete", "Enter", "Esc", "Tab", "Home", "End", "Ins", "PgUp", "PgDn", "Space",
      "SQL", "PDF", "Excel", "Access", "xls", "xlsx", "txt", "bak", "bmd", "sql", "qvn", "bsj", "zbb", "ybb",
      "xjsr", "ckbb", "bbdata", "slg", "Quvane", "SCRL", "OVR", "mm", "yyyymmdd", "yyyy", "mmdd", "dd",
      "KB", "MB", "GB", "OK"};
  QStringList words;
  static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
  for (auto it = word.globalMatch(text); it.hasNext();) {
    const QString w = it.next().captured();
    if (allowed.count(w) == 0 && !words.contains(w)) words << w;
  }
  return words;
}

namespace detail {

inline QString Shown(const QString& text, bool mnemonics) { return mnemonics ? qvui::WithoutMnemonic(text) : text; }

inline int LinesWidth(const QFontMetrics& fm, const QString& text) {
  int w = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) w = std::max(w, fm.horizontalAdvance(line));
  return w;
}

inline void Note(Findings& out, const QString& where, const QString& text, bool cut, bool mnemonics) {
  const QString shown = Shown(text, mnemonics);
  if (cut) out.cutOff << where + QStringLiteral("：“") + shown + QStringLiteral("”");
  if (shown.contains(QLatin1Char('&'))) out.ampersand << where + QStringLiteral("：“") + shown + QStringLiteral("”");
  const QStringList words = EnglishWords(shown);
  if (!words.isEmpty()) out.english << where + QStringLiteral("：“") + shown + QStringLiteral("”（") + words.join(' ') + QStringLiteral("）");
}

inline bool Visible(QWidget* w, QWidget* window) { return w->isVisibleTo(window) && w->width() > 0 && w->height() > 0; }

// The Alt letter of a text ("&S.确认", "保存(&S)"), upper-cased; null when it has none.
inline QChar Mnemonic(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return text[i + 1].toUpper();
  }
  return {};
}

// Collects the Alt letters of one window (or one menu) and notes those claimed twice.
class Mnemonics {
 public:
  void Add(const QString& text) {
    const QChar letter = Mnemonic(text);
    if (!letter.isNull()) texts_[letter] << WithoutMnemonicText(text);
  }
  void AddActions(const QList<QAction*>& actions) {
    for (QAction* a : actions)
      if (!a->isSeparator() && a->isVisible()) Add(a->text().section(QLatin1Char('\t'), 0, 0));
  }
  void Report(const QString& where, QStringList& out) const {
    for (auto it = texts_.cbegin(); it != texts_.cend(); ++it)
      if (it.value().size() > 1)
        out << where + QStringLiteral("：Alt+") + it.key() + QStringLiteral("（") + it.value().join(QStringLiteral("、")) +
                   QStringLiteral("）");
  }

 private:
  static QString WithoutMnemonicText(const QString& text) { return qvui::WithoutMnemonic(text); }
  QMap<QChar, QStringList> texts_;
};

}  // namespace detail

// Looks at the visible widgets of the window and at the texts drawn while it was grabbed.
inline void Inspect(QWidget* window, const std::vector<qvui::DrawnText>& drawn, Findings& out) {
  using detail::LinesWidth;
  using detail::Note;
  Note(out, QStringLiteral("标题"), window->windowTitle(), false, false);
  if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->icon() == QMessageBox::NoIcon)
    out.noIcon << QStringLiteral("提示框：“") + box->text() + QStringLiteral("”");
  detail::Mnemonics mnemonics;
  if (auto* menu = qobject_cast<QMenu*>(window)) mnemonics.AddActions(menu->actions());
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (!detail::Visible(w, window)) continue;
    const QFontMetrics fm(w->font());
    if (auto* bar = qobject_cast<QMenuBar*>(w)) {
      // The menu bar's titles are a set of their own (Alt opens them from anywhere).
      detail::Mnemonics titles;
      titles.AddActions(bar->actions());
      titles.Report(QStringLiteral("菜单栏"), out.mnemonicTwice);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->text().isEmpty()) continue;
      if (Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText) {
        QTextDocument doc;
        doc.setHtml(label->text());
        Note(out, QStringLiteral("标签"), doc.toPlainText(), false, false);
        continue;
      }
      const bool mnemonic = label->buddy() != nullptr;
      if (mnemonic) mnemonics.Add(label->text());
      const QString shown = detail::Shown(label->text(), mnemonic);
      const QRect r = label->contentsRect();
      bool cut = false;
      if (label->wordWrap()) {
        cut = label->heightForWidth(label->width()) > label->height() + 2;
      } else {
        const int lines = static_cast<int>(shown.count(QLatin1Char('\n'))) + 1;
        cut = LinesWidth(fm, shown) + 2 * label->margin() + std::max(0, label->indent()) > r.width() + 1 ||
              lines * fm.height() > r.height() + 3;
      }
      Note(out, QStringLiteral("标签"), label->text(), cut, mnemonic);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (button->text().isEmpty()) continue;
      const QString shown = qvui::WithoutMnemonic(button->text());
      int need = fm.horizontalAdvance(shown);
      if (!button->icon().isNull()) need += button->iconSize().width() + 4;
      if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
        need += button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) + 4;
      else if (qobject_cast<QPushButton*>(w))
        need += 6;
      const bool tool = qobject_cast<QToolButton*>(w) != nullptr;
      if (!tool) mnemonics.Add(button->text());
      const bool cut = !tool && need > button->width() + 1;
      Note(out, tool ? QStringLiteral("工具按钮") : QStringLiteral("按钮"), button->text(), cut, !tool);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      if (group->title().isEmpty()) continue;
      mnemonics.Add(group->title());
      const bool cut = fm.horizontalAdvance(qvui::WithoutMnemonic(group->title())) + 16 > group->width();
      Note(out, QStringLiteral("框"), group->title(), cut, true);
    } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
      if (header->orientation() != Qt::Horizontal || header->model() == nullptr) continue;
      const QFontMetrics hfm(header->font());
      const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
      for (int s = 0; s < header->count(); ++s) {
        if (header->isSectionHidden(s) || header->sectionSize(s) <= 0) continue;
        const QString text = header->model()->headerData(s, Qt::Horizontal).toString();
        if (text.isEmpty()) continue;
        const bool cut = LinesWidth(hfm, text) + 2 * margin > header->sectionSize(s) + 1;
        Note(out, QStringLiteral("栏头"), text, cut, false);
      }
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) {
        mnemonics.Add(tabs->tabText(i));
        const QFontMetrics tfm(tabs->font());
        const bool cut = tfm.horizontalAdvance(qvui::WithoutMnemonic(tabs->tabText(i))) + 12 > tabs->tabRect(i).width();
        Note(out, QStringLiteral("标签页"), tabs->tabText(i), cut, true);
      }
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < combo->count(); ++i) Note(out, QStringLiteral("下拉项"), combo->itemText(i), false, false);
      if (!combo->isEditable() && !combo->currentText().isEmpty()) {
        const bool cut = fm.horizontalAdvance(combo->currentText()) + 28 > combo->width();
        if (cut) Note(out, QStringLiteral("下拉框"), combo->currentText(), true, false);
      }
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      if (edit->isReadOnly() && !edit->text().isEmpty()) {
        const bool cut = fm.horizontalAdvance(edit->text()) + 6 > edit->contentsRect().width();
        Note(out, QStringLiteral("显示框"), edit->text(), cut, false);
      }
      if (!edit->placeholderText().isEmpty()) Note(out, QStringLiteral("提示文字"), edit->placeholderText(), false, false);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      QAbstractItemModel* model = view->model();
      if (model == nullptr) continue;
      const int rows = std::min(model->rowCount(view->rootIndex()), 40);
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
          const QModelIndex index = model->index(r, c, view->rootIndex());
          const QString text = index.data().toString();
          if (text.isEmpty()) continue;
          const QRect cell = view->visualRect(index);
          bool cut = false;
          if (cell.isValid() && cell.intersects(view->viewport()->rect())) {
            int need = fm.horizontalAdvance(text) + 8;
            if (!index.data(Qt::DecorationRole).isNull()) need += view->iconSize().isValid() ? view->iconSize().width() + 4 : 20;
            cut = need > cell.width() + 1;
          }
          Note(out, QStringLiteral("表格"), text, cut, false);
        }
    } else if (auto* bar = qobject_cast<QToolBar*>(w)) {
      for (QAction* a : bar->actions()) {
        if (a->isSeparator() || qobject_cast<QWidgetAction*>(a) != nullptr || !a->isVisible()) continue;
        if (a->icon().isNull()) out.noIcon << QStringLiteral("工具按钮：“") + a->text() + QStringLiteral("”");
      }
    }
    if (!w->toolTip().isEmpty()) Note(out, QStringLiteral("提示"), w->toolTip(), false, false);
  }
  for (const qvui::DrawnText& t : drawn) Note(out, QStringLiteral("格子"), t.text, t.cutOff, false);
  mnemonics.Report(qobject_cast<QMenu*>(window) != nullptr ? QStringLiteral("菜单") : QStringLiteral("窗口"),
                   out.mnemonicTwice);
}

}  // namespace gallery

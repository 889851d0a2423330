#pragma once
// A combo box that remembers phrases per field: the right-click menu saves the typed
// text as a phrase or deletes it; phrases are written at once, whatever the dialog's
// OK or Cancel. Its tool tip, and while the list is empty its placeholder, tell the
// person so.

#include <QComboBox>
#include <memory>
#include <string>

#include "ui/logic/phrases.h"

class QMenu;
class CQvDatabase;

class CPhraseCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit CPhraseCombo(QWidget* parent = nullptr);

  // keyNumber, keyNameNumber: the pair that names this field's list; store: where the
  // phrase rows live (not owned); text: kept for the caller.
  void Init(int keyNumber, int keyNameNumber, qvui::PhraseStore* store, const std::string& text = std::string());
  // The phrases of SysCsTab (code 9007) in the database (not owned).
  void Init(int keyNumber, int keyNameNumber, CQvDatabase* db, const std::string& text = std::string());
  const std::string& InitText() const { return text_; }
  QMenu* CreateMenu();

 public slots:
  void SavePhrase();
  void DeletePhrase();

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // An empty list says in the box how words get into it.
  void ShowWhereWordsComeFrom();

  std::string text_;
  std::unique_ptr<qvui::PhraseStore> ownStore_;
  qvui::PhraseList list_;
};

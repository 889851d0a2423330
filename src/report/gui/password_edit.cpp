#include "report/gui/password_edit.h"

#include "report/report_password_change.h"
#include "ui/valid_edit.h"

namespace qvbbgui {

CValidEdit* MakePasswordEdit(QWidget* parent) {
  auto* edit = new CValidEdit(parent);
  edit->SetMask(qvbb::kPasswordMask, qvbb::kPasswordMaxLength);
  // Password echo also keeps the text from being copied or dragged out.
  edit->setEchoMode(QLineEdit::Password);
  edit->setContextMenuPolicy(Qt::NoContextMenu);
  return edit;
}

}  // namespace qvbbgui

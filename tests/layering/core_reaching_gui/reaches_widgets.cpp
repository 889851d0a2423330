// A domain source that reaches the widget side: the include check must name both lines.
#include "shell/gui/qv_main_frm.h"
#include "ui/qv_dlg.h"
#include "ui/logic/progress.h"

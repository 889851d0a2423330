// A formula source that includes only what lies below it.
#include "formula/caculate.h"
#include "foundation/numbers.h"
#include "shell/qv_app.h"
#include "ui/logic/calculator.h"

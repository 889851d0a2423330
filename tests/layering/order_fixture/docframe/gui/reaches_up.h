#pragma once
// A window of the document framework that reaches a module above it.
#include <treasury/zys_data_type.h>
#include "shell/qv_app.h"

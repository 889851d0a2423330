// A kit source that reaches the formula engine above it.
#include "formula/caculate.h"
#include "foundation/numbers.h"
#include "ui/logic/calculator.h"

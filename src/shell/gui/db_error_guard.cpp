/*
 * Turns a database exception from a step into an error message and the result false; other
 * exceptions pass on to the caller.
 */
#include "shell/gui/db_error_guard.h"

#include <string>

#include "foundation/db/db_exception.h"
#include "foundation/interface_services.h"

bool RunShowingDbErrors(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const CQvDbException& e) {
    ShowMessage(std::string("数据库出错，操作没有完成：") + e.what(), MessageIcon::Error);
  }
  return false;
}

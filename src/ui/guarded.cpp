/*
 * Runs an operation and turns whatever it throws into a message. The exception travels as an
 * exception_ptr: Guarded captures it, and ExceptionMessage and StoppedByThePerson each rethrow it
 * to find its type, for the text and the icon.
 */
#include "ui/guarded.h"

#include <iostream>
#include <system_error>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/interface_services.h"
#include "foundation/system_error_text.h"

namespace qvui {

std::string ExceptionMessage(std::exception_ptr error) {
  try {
    // The handler for std::system_error must stand before the one for its base class
    // std::exception, which would otherwise take its errors.
    if (error) std::rethrow_exception(error);
  } catch (const CQvDbException& e) {
    return qvdb::FailureText("数据库错误，操作未完成：\n", e);
  } catch (const std::system_error& e) {
    return "系统错误，操作未完成：\n" + qvfiles::ExceptionText(e);
  } catch (const std::exception& e) {
    return "程序错误，操作未完成：\n" + qvfiles::ExceptionText(e);
  } catch (...) {
  }
  return "程序错误，操作未完成。";
}

namespace {

// A wait for another program the person stopped with 取消: his choice, not an error.
bool StoppedByThePerson(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const CQvDbException& e) {
    return e.IsCancelled();
  } catch (...) {
  }
  return false;
}

}  // namespace

void ReportException(std::exception_ptr error) {
  static bool reporting = false;
  const std::string text = ExceptionMessage(error);
  const MessageIcon icon = StoppedByThePerson(error) ? MessageIcon::Information : MessageIcon::Error;
  if (reporting) {
    std::cerr << text << '\n';
    return;
  }
  reporting = true;
  // An exception from ShowMessage is swallowed here so that reporting is reset; left set, it would
  // send every later message to standard error.
  try {
    ShowMessage(text, icon);
  } catch (...) {
    std::cerr << text << '\n';
  }
  reporting = false;
}

bool Guarded(const std::function<void()>& operation) {
  try {
    operation();
    return true;
  } catch (...) {
    ReportException(std::current_exception());
    return false;
  }
}

}  // namespace qvui

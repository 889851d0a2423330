#pragma once
// The Qt locale the widgets made while the object lives take as theirs (a user's locale
// as Qt reads it from the environment); the default before comes back when it goes.

#include <QLocale>

class ScopedQtLocale {
 public:
  explicit ScopedQtLocale(const QLocale& locale) { QLocale::setDefault(locale); }
  ~ScopedQtLocale() { QLocale::setDefault(before_); }
  ScopedQtLocale(const ScopedQtLocale&) = delete;
  ScopedQtLocale& operator=(const ScopedQtLocale&) = delete;

 private:
  QLocale before_;
};

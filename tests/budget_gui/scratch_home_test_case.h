#pragma once
// The base of the program tests' classes: a scratch folder and, inside it, a scratch home
// (HOME and the settings folders, the quick password hash: see ScratchHome), made before
// the class's first test function and removed after its last.

#include <QObject>
#include <memory>

#include "first_start_script.h"
#include "temp_dir.h"

namespace progtest {

class ScratchHomeTestCase : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { home_ = std::make_unique<ScratchHome>(dir_); }
  void cleanupTestCase() { home_.reset(); }

 protected:
  TempDir dir_;
  std::unique_ptr<ScratchHome> home_;
};

}  // namespace progtest

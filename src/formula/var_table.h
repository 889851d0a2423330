#pragma once
// Formula variables: a name starting with "#", an expression in the formula language, a
// declared type and a note. Variables come in sets keyed by module and set number; each
// set is stored as rows of the table QVVAR of the year data file.

#include <functional>
#include <string>
#include <vector>

#include "formula/caculate.h"

class CQvDatabase;

class CQvVariable {
 public:
  CQvVariable() = default;
  CQvVariable(std::string name, std::string expression, int type, std::string note)
      : name(std::move(name)), expression(std::move(expression)), type(type), note(std::move(note)) {}
  virtual ~CQvVariable() = default;
  CQvVariable(const CQvVariable&) = default;
  CQvVariable& operator=(const CQvVariable&) = default;

  // Equal when all four fields are equal (texts byte by byte).
  bool operator==(const CQvVariable& other) const {
    return name == other.name && expression == other.expression && type == other.type &&
           note == other.note;
  }
  bool operator!=(const CQvVariable& other) const { return !(*this == other); }

  std::string name;        // "#" included, at most 10 bytes when stored
  std::string expression;  // at most 200 bytes when stored
  int type = kTypeAny;     // kTypeNumber, kTypeText or kTypeAny (no check)
  std::string note;        // at most 60 bytes when stored
};

class CQvVarTable {
 public:
  CQvVarTable() = default;
  CQvVarTable(int module, int setNumber) : module_(module), setNumber_(setNumber) {}
  virtual ~CQvVarTable() = default;
  CQvVarTable(const CQvVarTable&) = default;
  CQvVarTable& operator=(const CQvVarTable&) = default;

  // Equal when the variables are equal position by position; the key is not compared.
  bool operator==(const CQvVarTable& other) const { return variables_ == other.variables_; }
  bool operator!=(const CQvVarTable& other) const { return !(*this == other); }

  int Module() const { return module_; }
  int SetNumber() const { return setNumber_; }
  int ThirdKey() const { return thirdKey_; }
  void SetKey(int module, int setNumber, int thirdKey = 0) {
    module_ = module;
    setNumber_ = setNumber;
    thirdKey_ = thirdKey;
  }

  // Removes every variable and sets the key to (0, 0, 0).
  void RemoveAll();
  // The first variable whose name equals the name byte by byte (case matters).
  bool Lookup(const std::string& name, CQvVariable& out) const;
  const CQvVariable* Find(const std::string& name) const;
  int Count() const { return static_cast<int>(variables_.size()); }
  CQvVariable GetAt(int index) const { return variables_.at(static_cast<std::size_t>(index)); }
  // Appends a copy; returns its index.
  int Add(const CQvVariable& variable);
  // In-place editing by index (the variable table dialog).
  void SetAt(int index, const CQvVariable& variable) { variables_.at(static_cast<std::size_t>(index)) = variable; }
  void RemoveAt(int index);
  const std::vector<CQvVariable>& Variables() const { return variables_; }

  // Appends the set's rows from QVVAR in name order (the table is not emptied first).
  // Database errors raise CQvDbException.
  void Load(CQvDatabase* db);
  // Replaces the set's rows in QVVAR with the variables, in table order, as one
  // transaction: when a row is refused the stored set stays as it was and the
  // CQvDbException reaches the caller.
  void Save(CQvDatabase* db) const;

  // Appends the default variables of the set's module. Module 0 gets #z, #y and #y1
  // and the key (0, 0, 0); another module adds its own through the provider installed
  // with SetDefaultVariablesProvider (nothing when there is none).
  void SetDefaults();

 private:
  int module_ = 0;
  int setNumber_ = 0;
  int thirdKey_ = 0;
  std::vector<CQvVariable> variables_;
};

// The modules' default variables: called with the module id and the table to append to.
// The application installs it when it registers its modules.
using DefaultVariablesProvider = std::function<void(int module, CQvVarTable& table)>;
void SetDefaultVariablesProvider(DefaultVariablesProvider provider);

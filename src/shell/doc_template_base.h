#pragma once
// What the application knows of a document template: the module it belongs to, the
// document kind it makes, and its open documents. The document framework's templates
// (table documents, reports) derive from it; the application keeps them in registration
// order and closes their documents when the session ends.

class CDocTemplateBase {
 public:
  CDocTemplateBase(int module, int kind) : module_(module), kind_(kind) {}
  virtual ~CDocTemplateBase() = default;
  CDocTemplateBase(const CDocTemplateBase&) = delete;
  CDocTemplateBase& operator=(const CDocTemplateBase&) = delete;

  /// The owning module's number (0 for templates shared by all modules, as the log's).
  [[nodiscard]] int GetModule() const { return module_; }
  void SetModule(int module) { module_ = module; }
  /// The document kind (nFlag of the form tables).
  [[nodiscard]] int GetKind() const { return kind_; }

  /// The number of documents of this template that are open.
  [[nodiscard]] virtual int CountOpenDocuments() const = 0;
  /// Closes every open document, each after its save question; false when one was kept
  /// open (the person cancelled, or its save failed).
  virtual bool CloseAllDocuments() = 0;

 private:
  int module_;
  int kind_;
};

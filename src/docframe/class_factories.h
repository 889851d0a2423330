#pragma once
// Documents and views are made by factories. A template is given the factories of its
// document and view classes; the library that owns a class installs its factory under
// the class name, so a template can name a class of a higher library without including
// it (the names resolve when a document is made).

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CQvDoc;
class CForthView;

namespace docframe {

using DocumentFactory = std::function<std::unique_ptr<CQvDoc>()>;
using ViewFactory = std::function<std::unique_ptr<CForthView>()>;

/// Installs (or replaces) the factory of a document or view class under its name.
void InstallDocumentClass(const std::string& name, DocumentFactory factory);
void InstallViewClass(const std::string& name, ViewFactory factory);
/// Whether a document class is installed under the name (a module registers a document
/// kind only when its class is there).
[[nodiscard]] bool IsDocumentClassInstalled(const std::string& name);
/// The same for a module registering a kind of its own: a class that is not installed is
/// noted (the kind is left out of the template box), so that the tests can tell a kind a
/// program should offer from one it cannot.
[[nodiscard]] bool RequireDocumentClass(const std::string& name);
/// The classes noted missing since the last call, in the order they were asked for; the
/// list is emptied.
[[nodiscard]] std::vector<std::string> TakeMissingDocumentClasses();
/// A factory that makes an object of the class installed under the name at the time it
/// is called; it gives null while no class of that name is installed.
[[nodiscard]] DocumentFactory DocumentClass(std::string name);
[[nodiscard]] ViewFactory ViewClass(std::string name);

/// Factories of one class.
template <class Doc>
[[nodiscard]] DocumentFactory MakeDocument() {
  return [] { return std::unique_ptr<CQvDoc>(std::make_unique<Doc>()); };
}
template <class View>
[[nodiscard]] ViewFactory MakeView() {
  return [] { return std::unique_ptr<CForthView>(std::make_unique<View>()); };
}

/// Installs the framework's own classes: "CQvDoc", "CForthView", "CQvCardDoc" and
/// "CQvCardView". The application calls it once before it creates its modules.
void InstallFrameworkClasses();

}  // namespace docframe

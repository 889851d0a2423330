/*
 * Keeps two tables from class name to factory, one for documents and one for views. Installing
 * fills them, and the factories given out by DocumentClass and ViewClass hold only a name, which
 * they look up each time they are called. A class may therefore be installed after a template has
 * been given its factory, but before the first object is made. A separate list collects the names
 * that RequireDocumentClass did not find.
 */
#include "docframe/class_factories.h"

#include <map>

#include "docframe/card_view.h"

namespace docframe {

namespace {
std::map<std::string, DocumentFactory>& Documents() {
  static std::map<std::string, DocumentFactory> classes;
  return classes;
}
std::map<std::string, ViewFactory>& Views() {
  static std::map<std::string, ViewFactory> classes;
  return classes;
}
}  // namespace

void InstallDocumentClass(const std::string& name, DocumentFactory factory) { Documents()[name] = std::move(factory); }

void InstallViewClass(const std::string& name, ViewFactory factory) { Views()[name] = std::move(factory); }

bool IsDocumentClassInstalled(const std::string& name) {
  // An empty factory stored under a name counts as not installed.
  auto it = Documents().find(name);
  return it != Documents().end() && static_cast<bool>(it->second);
}

namespace {
std::vector<std::string>& Missing() {
  static std::vector<std::string> names;
  return names;
}
}  // namespace

bool RequireDocumentClass(const std::string& name) {
  if (IsDocumentClassInstalled(name)) return true;
  // Repeated requests are not merged: a class asked for twice is listed twice.
  Missing().push_back(name);
  return false;
}

std::vector<std::string> TakeMissingDocumentClasses() {
  std::vector<std::string> names;
  // Swapping with an empty list hands over the names and clears the store in one step.
  names.swap(Missing());
  return names;
}

DocumentFactory DocumentClass(std::string name) {
  return [name = std::move(name)]() -> std::unique_ptr<CQvDoc> {
    auto it = Documents().find(name);
    return it == Documents().end() || !it->second ? nullptr : it->second();
  };
}

ViewFactory ViewClass(std::string name) {
  return [name = std::move(name)]() -> std::unique_ptr<CForthView> {
    auto it = Views().find(name);
    return it == Views().end() || !it->second ? nullptr : it->second();
  };
}

void InstallFrameworkClasses() {
  InstallDocumentClass("CQvDoc", MakeDocument<CQvDoc>());
  InstallDocumentClass("CQvCardDoc", MakeDocument<CQvCardDoc>());
  InstallViewClass("CForthView", MakeView<CForthView>());
  InstallViewClass("CQvCardView", MakeView<CQvCardView>());
}

}  // namespace docframe

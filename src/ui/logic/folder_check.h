#pragma once
// The check-and-apply step of the folder-browse dialog, without the dialog: a typed
// folder is checked with the path rules, and a missing folder may be created.

#include <functional>
#include <string>

namespace qvui {

// The path object's existence check: an empty text when the path may be used, otherwise
// the message that explains what is wrong.
using PathCheckFn = std::function<std::string(const std::string& path)>;
// Creates the folder chain of the path; false when a folder could not be created.
using CreateFoldersFn = std::function<bool(const std::string& path)>;

// Replaces the path rules (tests); empty functions restore the path object's.
void SetFolderPathRules(PathCheckFn check, CreateFoldersFn create);
// The path object's existence check and folder creation.
std::string PathObjectCheck(const std::string& path);
bool PathObjectCreateFolders(const std::string& path);

// True when the dialog may close with this folder: an existing folder, or a missing one
// the user chose to create (and that was created) or chose not to create. Shows the
// reasons and the question through the interface services.
bool AcceptFolder(const std::string& folder);

}  // namespace qvui

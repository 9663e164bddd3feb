#pragma once
// The drawn open, save and choose-folder dialog, and what it shares with
// the scripted one.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/events/Events.h"
#include "platform/windows/Windows.h"

namespace plat::dialogs_p {

// A folder by its path and by the ids the file service lists it by.
struct FolderPlace {
  std::filesystem::path path;
  SInt16 vRefNum = 0;
  SInt32 dirID = 0;
};
// dirNFErr when the path names no folder.
OSErr FolderPlaceOfPath(const std::filesystem::path& path, FolderPlace* place);

enum class SaveCheck { fresh, exists, badName, isFolder };
// Whether `name` may be saved in `folder`, and its specification.
SaveCheck CheckSavePlace(const FolderPlace& folder, std::string_view name, FSSpec* spec);
// What the save dialog tells of a name CheckSavePlace calls bad: the name
// and the one reason it cannot be made.
std::string BadNameText(std::string_view name);

// Whether a dialog of `kind` lists the item: folders, and in an open
// dialog files of the types (any file without types), as the filter allows.
bool DialogListsItem(FileDialogKind kind, const std::vector<OSType>& types, const NavObjectFilter& filter,
                     const CatInfo& item);

std::string DefaultDialogTitle(FileDialogKind kind);
// The specification of a listed item.
FSSpec SpecOfItem(const CatInfo& item);

class FileDialogWindow final {
 public:
  FileDialogWindow(FileDialogKind kind, const NavDialogOptions& options, const std::vector<OSType>& types,
                   const NavObjectFilter& filter, FileDialogShown& record);
  FileDialogWindow(const FileDialogWindow&) = delete;
  FileDialogWindow& operator=(const FileDialogWindow&) = delete;

  // Runs the dialog from folder `start` until it is answered; `endFolder`
  // is the folder shown at the end.
  OSErr Run(const FolderPlace& start, NavReplyRecord* reply, FolderPlace* endFolder);

 private:
  void Build();
  void Draw();
  void DrawList();
  void DrawName();
  void Enter(const FolderPlace& folder);
  void GoUp();
  bool Shows(const CatInfo& item) const;
  void ClickList(const Event& e, Point local);
  void ClickControl(ControlRef control, Point local);
  void Key(const Event& e);
  void MoveSelection(int delta);
  void ScrollTo(int top);
  void ScrollIntoView(int row);
  void Confirm();
  void ConfirmSave();
  int FirstSelected() const;
  bool AskToReplace(std::string_view name);
  void Refuse(std::string_view message);

  FileDialogKind kind;
  const NavDialogOptions& options;
  const std::vector<OSType>& types;
  const NavObjectFilter& filter;
  FileDialogShown& record;
  FileDialogLayout layout;

  WindowRef window = nullptr;
  GrafPtr port = nullptr;
  ControlRef scrollBar = nullptr;
  ControlRef parentButton = nullptr;
  ControlRef cancelButton = nullptr;
  ControlRef defaultButton = nullptr;

  FolderPlace folder;
  std::vector<CatInfo> entries;
  std::vector<bool> selected;
  int topRow = 0;
  std::string name;
  // The selected bytes of the name, [selStart, selEnd); an empty one is the
  // caret. The proposed name opens with its part before the extension
  // selected, so that typing replaces that part and keeps the extension.
  std::size_t selStart = 0;
  std::size_t selEnd = 0;
  // The proposed name's extension (".cgp"), given to a typed name without one.
  std::string proposedExtension;

  bool done = false;
  OSErr result = userCanceledErr;
  NavReplyRecord answer;
};

}  // namespace plat::dialogs_p

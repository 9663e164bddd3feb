#pragma once
// The open, save and choose-folder dialogs. Drawn (see ModalDialog.h), each
// is a modal window of the layer: the current folder's path, a scrolling
// list of its folders and files, a "Parent Folder" button, a name field
// when saving, and Cancel and Open, Save or Choose. Double-clicking a folder
// enters it; Return answers the default button, Escape cancels, the arrows
// move the selection. Otherwise (headless) each dialog is answered from the
// scripted answers tests queue, and with none left it is cancelled, so a
// test never waits on a dialog nobody answers. Either way the dialog is
// recorded: what it asked, the names refused and the replacements asked.
//
// Each answers noErr with a valid reply, userCanceledErr (and an invalid
// reply) when the user cancels, or the file service's error for a scripted
// answer that names no usable place.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "platform/types.h"

namespace plat {

enum class FileDialogKind { open, save, chooseFolder };

struct NavDialogOptions {
  std::string windowTitle;     // empty: "Open", "Save" or "Choose a Folder"
  std::string message;         // the prompt, above the list
  std::string savedFileName;   // the name a save dialog proposes
  bool allowMultipleFiles = false;
  // Where the dialog starts; 0 and 0: where the last dialog was answered,
  // else the working folder.
  SInt16 vRefNum = 0;
  SInt32 dirID = 0;
};

struct NavReplyRecord {
  bool validRecord = false;
  // Saving: the chosen file exists and the user agreed to replace it.
  bool replacing = false;
  // The chosen files, or the chosen folder, or the place to save.
  std::vector<FSSpec> selection;
};

// Whether an open dialog lists an item (a folder too), beside its types.
using NavObjectFilter = std::function<bool(const CatInfo& item)>;

// Lists folders, and files whose type is in `types` (every file when empty)
// and that the filter accepts.
OSErr NavGetFile(const NavDialogOptions& options, const std::vector<OSType>& types, const NavObjectFilter& filter,
                 NavReplyRecord* reply);
// Proposes options.savedFileName. A name with '/' or NUL, ".", "..", any
// other leading '.', an empty name or one over 255 bytes is refused with an
// alert and the dialog stays; so is the name of a folder. The name of an
// existing file asks whether to replace it; "no" stays in the dialog.
OSErr NavPutFile(const NavDialogOptions& options, OSType fileType, NavReplyRecord* reply);
// Answers the selected folder, or the folder shown when none is selected.
OSErr NavChooseFolder(const NavDialogOptions& options, NavReplyRecord* reply);

// A scripted answer: cancel, or the places the user picked. Saving takes
// the folder and name of the first path; when that file exists `replace`
// answers the question; a refused name or a "no" goes on to the next
// scripted answer, as a user would try again.
struct FileDialogAnswer {
  bool cancel = true;
  std::vector<std::filesystem::path> paths;
  bool replace = true;

  static FileDialogAnswer Cancel() { return {}; }
  static FileDialogAnswer Choose(std::filesystem::path path, bool replace = true) {
    return {false, {std::move(path)}, replace};
  }
  static FileDialogAnswer Choose(std::vector<std::filesystem::path> paths) { return {false, std::move(paths), true}; }
  // The path of `spec`; a cancel when it names no place.
  static FileDialogAnswer Choose(const FSSpec& spec, bool replace = true);
};
void PushFileDialogAnswer(FileDialogAnswer answer);

struct FileDialogShown {
  FileDialogKind kind = FileDialogKind::open;
  std::string title;
  std::string message;
  std::string defaultName;
  std::vector<OSType> types;  // open: the types listed; save: the file's type
  bool allowMultiple = false;
  std::vector<std::string> refusedNames;
  std::vector<std::string> replaceAsked;
  // Answered from the script: the items an open dialog would have listed
  // in the folder it started in, in the listing's order.
  std::vector<std::string> listed;
};
const std::vector<FileDialogShown>& FileDialogsShown();
// Forgets the scripted answers, the records and the last folder.
void ClearFileDialogScript();

// Where the drawn dialog's parts lie in its content (local coordinates).
struct FileDialogLayout {
  SInt16 width = 0;
  SInt16 height = 0;
  Rect message;
  Rect folder;
  Rect list;  // rows start one pixel inside it
  SInt16 rowHeight = 0;
  int visibleRows = 0;
  Rect scrollBar;
  Rect parentButton;
  Rect nameLabel;  // saving only
  Rect nameField;
  Rect cancelButton;
  Rect defaultButton;
};
FileDialogLayout GetFileDialogLayout(FileDialogKind kind);

}  // namespace plat

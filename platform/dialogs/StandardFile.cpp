/*
 * Runs the open, save and choose-folder dialogs, either as drawn windows or from a queue of
 * prepared answers. Each call empties the reply, notes the dialog in a list that can be read back
 * later, and then asks DialogsAreDrawn which way to go. Answers have to be queued before the call
 * that uses them, because a scripted dialog that finds the queue empty counts as cancelled. Both
 * ways share the remembered folder: a dialog that succeeds sets it, and a later one starts there
 * when its options give no usable folder.
 */
#include "platform/dialogs/StandardFile.h"

#include <deque>

#include "platform/dialogs/FileDialogWindow_p.h"
#include "platform/dialogs/ModalDialog.h"

namespace plat {
namespace {

namespace fs = std::filesystem;
using dialogs_p::FolderPlace;
using dialogs_p::SaveCheck;

// Dialogs are shown by the main thread only, so this state takes no lock.
std::deque<FileDialogAnswer> gFileAnswers;
std::vector<FileDialogShown> gFileDialogsShown;
fs::path gLastFolder;

// The reference points into the vector, so it holds only until the next dialog is recorded or the
// script is cleared. Callers use it to add what happens while the dialog runs.
FileDialogShown& Record(FileDialogKind kind, const NavDialogOptions& options, std::vector<OSType> types) {
  FileDialogShown shown;
  shown.kind = kind;
  shown.title = options.windowTitle.empty() ? dialogs_p::DefaultDialogTitle(kind) : options.windowTitle;
  shown.message = options.message;
  shown.defaultName = kind == FileDialogKind::save ? options.savedFileName : std::string();
  shown.types = std::move(types);
  shown.allowMultiple = kind == FileDialogKind::open && options.allowMultipleFiles;
  gFileDialogsShown.push_back(std::move(shown));
  return gFileDialogsShown.back();
}

bool TakeAnswer(FileDialogAnswer* answer) {
  if (gFileAnswers.empty()) return false;
  *answer = std::move(gFileAnswers.front());
  gFileAnswers.pop_front();
  return true;
}

// The folder a dialog starts in.
OSErr StartFolder(const NavDialogOptions& options, FolderPlace* place) {
  // An explicit folder that cannot be resolved is not an error: the search falls through to the
  // last folder used, and then to the current directory.
  if (options.vRefNum != 0 || options.dirID != 0) {
    FSSpec spec;
    fs::path path;
    OSErr err = FSMakeFSSpec(options.vRefNum, options.dirID, std::string_view(), &spec);
    if (err == noErr) err = FSSpecToPath(spec, &path);
    if (err == noErr && dialogs_p::FolderPlaceOfPath(path, place) == noErr) return noErr;
  }
  if (!gLastFolder.empty() && dialogs_p::FolderPlaceOfPath(gLastFolder, place) == noErr) return noErr;
  std::error_code ec;
  return dialogs_p::FolderPlaceOfPath(fs::current_path(ec), place);
}

OSErr RunDrawn(FileDialogKind kind, const NavDialogOptions& options, const std::vector<OSType>& types,
               const NavObjectFilter& filter, FileDialogShown& record, NavReplyRecord* reply) {
  FolderPlace start;
  if (OSErr err = StartFolder(options, &start)) return err;
  dialogs_p::FileDialogWindow dialog(kind, options, types, filter, record);
  FolderPlace end;
  const OSErr err = dialog.Run(start, reply, &end);
  // A cancelled or failed dialog leaves the remembered folder as it was.
  if (err == noErr) gLastFolder = end.path;
  return err;
}

// Uses up one answer, whatever comes of it. validRecord is set only after every path taken has
// resolved, so on an error the selection may already hold earlier files and must not be relied on.
OSErr ScriptedOpen(FileDialogKind kind, bool multiple, NavReplyRecord* reply) {
  FileDialogAnswer a;
  if (!TakeAnswer(&a) || a.cancel || a.paths.empty()) return userCanceledErr;
  for (const fs::path& path : a.paths) {
    FSSpec spec;
    if (OSErr err = PathToFSSpec(path, &spec)) return err;
    if (kind == FileDialogKind::chooseFolder) {
      CatInfo info;
      if (OSErr err = GetCatInfo(spec, &info)) return err;
      if (!info.isFolder) return dirNFErr;
    }
    reply->selection.push_back(spec);
    if (!multiple) break;
  }
  // For a chosen folder too, the parent is what is remembered: choosing /a/b leaves /a. Making the
  // path absolute first gives a bare file name a parent.
  gLastFolder = fs::absolute(a.paths.front()).parent_path();
  reply->validRecord = true;
  return noErr;
}

OSErr ScriptedSave(FileDialogShown& record, NavReplyRecord* reply) {
  FileDialogAnswer a;
  // Each turn is one more try in the same dialog. With an existing "x" not to be replaced, then a
  // new "y", replaceAsked gets "x" and the reply gets "y". Running out of answers cancels.
  while (TakeAnswer(&a)) {
    if (a.cancel || a.paths.empty()) return userCanceledErr;
    // The name as typed, before any path rule could fold "x/.." away.
    const fs::path& path = a.paths.front();
    const std::string name = path.filename().string();
    FolderPlace folder;
    // A bare name such as "a.txt" has no parent path, so it is saved in the current directory.
    if (OSErr err = dialogs_p::FolderPlaceOfPath(path.has_parent_path() ? path.parent_path() : fs::path("."), &folder))
      return err;
    FSSpec spec;
    switch (dialogs_p::CheckSavePlace(folder, name, &spec)) {
      case SaveCheck::badName:
      case SaveCheck::isFolder:
        record.refusedNames.push_back(name);
        // Inside the switch, continue goes on to the next answer of the while loop, whereas break
        // leaves the switch and accepts the name.
        continue;
      case SaveCheck::exists:
        record.replaceAsked.push_back(name);
        if (!a.replace) continue;
        reply->replacing = true;
        break;
      case SaveCheck::fresh:
        break;
    }
    reply->selection.push_back(spec);
    reply->validRecord = true;
    gLastFolder = folder.path;
    return noErr;
  }
  return userCanceledErr;
}

}  // namespace

FileDialogAnswer FileDialogAnswer::Choose(const FSSpec& spec, bool replace) {
  fs::path path;
  const OSErr err = FSSpecToPath(spec, &path);
  // fnfErr is let through because a save may name a file that does not exist yet; any other error
  // turns the answer into a cancel.
  if (err != noErr && err != fnfErr) return Cancel();
  return Choose(std::move(path), replace);
}

OSErr NavGetFile(const NavDialogOptions& options, const std::vector<OSType>& types, const NavObjectFilter& filter,
                 NavReplyRecord* reply) {
  if (!reply) return paramErr;
  *reply = {};
  FileDialogShown& record = Record(FileDialogKind::open, options, types);
  if (DialogsAreDrawn()) return RunDrawn(FileDialogKind::open, options, types, filter, record, reply);
  // What the user would have seen in the first folder.
  FolderPlace start;
  // The listing only goes into the record: a start folder that cannot be found leaves it empty,
  // and the scripted answer is not checked against it.
  if (StartFolder(options, &start) == noErr) {
    CatInfo info;
    for (long i = 1; GetCatInfoByIndex(start.vRefNum, start.dirID, i, &info) == noErr; ++i) {
      if (dialogs_p::DialogListsItem(FileDialogKind::open, types, filter, info)) record.listed.push_back(info.name);
    }
  }
  return ScriptedOpen(FileDialogKind::open, options.allowMultipleFiles, reply);
}

OSErr NavPutFile(const NavDialogOptions& options, OSType fileType, NavReplyRecord* reply) {
  if (!reply) return paramErr;
  *reply = {};
  std::vector<OSType> types;
  // The type is only recorded; the drawn save dialog is given an empty type list.
  if (fileType != 0) types.push_back(fileType);
  FileDialogShown& record = Record(FileDialogKind::save, options, types);
  if (DialogsAreDrawn()) return RunDrawn(FileDialogKind::save, options, {}, nullptr, record, reply);
  return ScriptedSave(record, reply);
}

OSErr NavChooseFolder(const NavDialogOptions& options, NavReplyRecord* reply) {
  if (!reply) return paramErr;
  *reply = {};
  FileDialogShown& record = Record(FileDialogKind::chooseFolder, options, {});
  if (DialogsAreDrawn()) return RunDrawn(FileDialogKind::chooseFolder, options, {}, nullptr, record, reply);
  return ScriptedOpen(FileDialogKind::chooseFolder, false, reply);
}

void PushFileDialogAnswer(FileDialogAnswer answer) { gFileAnswers.push_back(std::move(answer)); }
const std::vector<FileDialogShown>& FileDialogsShown() { return gFileDialogsShown; }

// Also ends the validity of references to the recorded dialogs, and forgets the last folder so
// that one script does not affect where the next starts.
void ClearFileDialogScript() {
  gFileAnswers.clear();
  gFileDialogsShown.clear();
  gLastFolder.clear();
}

// Rects are given as top, left, bottom, right, and y runs down the window. The list ends at 52 + 2
// + 12 * 18 = 270, so the parent button's row starts at 280. Open and choose-folder put the
// default and cancel buttons in that same row, for a height of 312. Save adds the name row at 312
// and moves those two buttons to 346, for a height of 378.
FileDialogLayout GetFileDialogLayout(FileDialogKind kind) {
  constexpr SInt16 kWidth = 440;
  constexpr SInt16 kMargin = 12;
  constexpr SInt16 kRowHeight = 18;
  constexpr int kRows = 12;
  constexpr SInt16 kScrollBarWidth = 16;
  constexpr SInt16 kButtonHeight = 20;
  constexpr SInt16 kButtonWidth = 80;
  FileDialogLayout l;
  l.width = kWidth;
  l.rowHeight = kRowHeight;
  l.visibleRows = kRows;
  l.message = {8, kMargin, 26, SInt16(kWidth - kMargin)};
  l.folder = {30, kMargin, 46, SInt16(kWidth - kMargin)};
  const SInt16 listTop = 52;
  const SInt16 listBottom = SInt16(listTop + 2 + kRows * kRowHeight);
  l.list = {listTop, kMargin, listBottom, SInt16(kWidth - kMargin - kScrollBarWidth)};
  l.scrollBar = {listTop, SInt16(kWidth - kMargin - kScrollBarWidth), listBottom, SInt16(kWidth - kMargin)};
  SInt16 y = SInt16(listBottom + 10);
  l.parentButton = {y, kMargin, SInt16(y + kButtonHeight), SInt16(kMargin + 110)};
  if (kind == FileDialogKind::save) {
    y = SInt16(y + kButtonHeight + 12);
    l.nameLabel = {SInt16(y + 3), kMargin, SInt16(y + 19), SInt16(kMargin + 44)};
    l.nameField = {y, SInt16(kMargin + 48), SInt16(y + 22), SInt16(kWidth - kMargin)};
    y = SInt16(y + 22 + 12);
  }
  l.defaultButton = {y, SInt16(kWidth - kMargin - kButtonWidth), SInt16(y + kButtonHeight), SInt16(kWidth - kMargin)};
  // Placed from the default button leftwards: that one spans 348 to 428, so cancel spans 256 to
  // 336 and stays clear of the parent button, which ends at 122.
  l.cancelButton = {y, SInt16(l.defaultButton.left - 12 - kButtonWidth), SInt16(y + kButtonHeight),
                    SInt16(l.defaultButton.left - 12)};
  l.height = SInt16(y + kButtonHeight + kMargin);
  return l;
}

}  // namespace plat

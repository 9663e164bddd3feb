/*
 * Runs the open, save and choose-folder dialogs in one modal window. Run makes the window, lets
 * Build add the controls and Enter read a folder, then hands events to Key, ClickControl and
 * ClickList. These work on shared state: the folder, its entries with a parallel vector of
 * selection flags, the top row, and for a save the name with its selection in bytes. Confirm fills
 * the answer and sets done, which ends the loop; a refused choice leaves it running. The free
 * functions judge names and places without a window.
 */
#include "platform/dialogs/FileDialogWindow_p.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/dialogs/AlertWindow_p.h"
#include "platform/dialogs/ModalDialog_p.h"
#include "platform/draw/Draw.h"
#include "platform/files/Volumes.h"
#include "platform/sound/Beep.h"
#include "platform/text/Utf8.h"

namespace plat::dialogs_p {
namespace {

namespace fs = std::filesystem;

const RGBColor kBlack{0, 0, 0};
const RGBColor kGrey{0x8000, 0x8000, 0x8000};
const RGBColor kSelection{0xB4B4, 0xD5D5, 0xFFFF};
const RGBColor kFolderColor{0xD0D0, 0xA8A8, 0x5050};

constexpr SInt16 kTextInset = 4;
constexpr SInt16 kIconWidth = 12;
// The wheel moves the list by this many rows a notch.
constexpr int kWheelRows = 3;

// Removes one whole UTF-8 character: continuation bytes have the form 10xxxxxx, so bytes go until
// one that is not of that form has gone. For "é", bytes C3 A9, both are removed. An empty string
// stays empty.
void DropLastChar(std::string& s) {
  while (!s.empty()) {
    const bool continuation = (UInt8(s.back()) & 0xC0) == 0x80;
    s.pop_back();
    if (!continuation) break;
  }
}

// The reference stays 0, as ClickControl tells the buttons apart by their handles.
ControlRef Button(GrafPtr port, const Rect& r, std::string_view title) {
  Str255 t;
  SetPString(t, title);
  return NewControl(port, &r, t, true, 0, 0, 1, pushButProc, 0);
}

}  // namespace

// Resolves links and relative parts first, so the path kept in a FolderPlace is canonical and GoUp
// can take its parent directly. The path must exist and be a folder; *place is written on success
// alone.
OSErr FolderPlaceOfPath(const fs::path& path, FolderPlace* place) {
  std::error_code ec;
  fs::path canonical = fs::canonical(fs::absolute(path, ec), ec);
  if (ec || !fs::is_directory(canonical, ec)) return dirNFErr;
  FSSpec spec;
  if (OSErr err = PathToFSSpec(canonical, &spec)) return err;
  CatInfo info;
  if (OSErr err = GetCatInfo(spec, &info)) return err;
  if (!info.isFolder) return dirNFErr;
  *place = {canonical, info.vRefNum, info.dirID};
  return noErr;
}

// The name is judged before *spec is written, so a bad name leaves *spec alone. In the other cases
// it is filled, also for a fresh name, because the caller saves to it.
SaveCheck CheckSavePlace(const FolderPlace& folder, std::string_view name, FSSpec* spec) {
  if (CheckFileName(name) != noErr) return SaveCheck::badName;
  *spec = FSSpec{};
  spec->vRefNum = folder.vRefNum;
  spec->parID = folder.dirID;
  SetPString(spec->name, name);
  CatInfo info;
  if (GetCatInfo(*spec, &info) != noErr) return SaveCheck::fresh;
  return info.isFolder ? SaveCheck::isFolder : SaveCheck::exists;
}

// The tests run from the particular to the general, and the empty name comes first because front()
// may not be called on an empty view. The limit is in bytes: an "é" uses two of them.
std::string BadNameText(std::string_view name) {
  const std::string quoted = "\xE2\x80\x9C" + std::string(name) + "\xE2\x80\x9D";
  if (name.empty()) return "A file needs a name.";
  if (name.size() > kMaxFileNameBytes)
    return "The name " + quoted + " is too long: a name holds at most " + std::to_string(kMaxFileNameBytes) +
           " bytes (fewer letters where they are accented or not Latin). Choose a shorter name.";
  if (name.find('/') != std::string_view::npos)
    return "The name " + quoted + " cannot be used: a name may not hold \xE2\x80\x9C/\xE2\x80\x9D.";
  if (name.front() == '.') return "The name " + quoted + " cannot be used: a name may not begin with a full stop.";
  return "The name " + quoted +
         " cannot be used. A name may not be empty, hold \xE2\x80\x9C/\xE2\x80\x9D or begin with a full stop.";
}

std::string DefaultDialogTitle(FileDialogKind kind) {
  switch (kind) {
    case FileDialogKind::open:
      return "Open";
    case FileDialogKind::save:
      return "Save";
    case FileDialogKind::chooseFolder:
      return "Choose a Folder";
  }
  return {};
}

// Names the item by its parent and its own name, so for a folder the result points at the folder
// itself and not at something inside it.
FSSpec SpecOfItem(const CatInfo& item) {
  FSSpec spec;
  spec.vRefNum = item.vRefNum;
  spec.parID = item.parID;
  SetPString(spec.name, item.name);
  return spec;
}

FileDialogWindow::FileDialogWindow(FileDialogKind kind, const NavDialogOptions& options,
                                   const std::vector<OSType>& types, const NavObjectFilter& filter,
                                   FileDialogShown& record)
    : kind(kind), options(options), types(types), filter(filter), record(record), layout(GetFileDialogLayout(kind)) {
  if (kind != FileDialogKind::save) return;
  name = std::string(Utf8Cut(options.savedFileName, kMaxFileNameBytes));
  // A dot in first place does not start an extension. "report.txt" gives the extension ".txt" and
  // a selection that ends at 6, so typing replaces "report" and keeps ".txt"; a name without an
  // extension is selected to its end.
  const std::size_t dot = name.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > 0;
  if (hasExtension) proposedExtension = name.substr(dot);
  selEnd = hasExtension ? dot : name.size();
}

OSErr FileDialogWindow::Run(const FolderPlace& start, NavReplyRecord* reply, FolderPlace* endFolder) {
  GrafPtr caller = GetPort();
  window = NewDialogWindow(kMovableModalWindowClass, layout.width, layout.height, record.title);
  if (!window) return memFullErr;
  port = GetWindowPort(window);
  // Build has to come before Enter, which sets the scroll bar's range and the state of the parent
  // button.
  Build();
  Enter(start);
  RedrawDialog(window, [this] { Draw(); });
  DialogShown(window);
  while (!done) {
    const Event e = NextDialogEvent(window, [this] { Draw(); });
    if (e.eventClass == kEventClassKeyboard) {
      Key(e);
    } else if (e.kind == kEventMouseWheelMoved) {
      // A positive delta moves towards the top: from row 10, one notch leads to row 7. ScrollTo
      // clamps the result.
      if (e.wheelAxis == 1) ScrollTo(topRow - int(e.wheelDelta) * kWheelRows);
    } else {
      const Point local = ToLocal(window, e.where);
      ControlRef control = nullptr;
      if (FindControl(local, port, &control) != kControlNoPart && control)
        ClickControl(control, local);
      else if (layout.list.Contains(local))
        ClickList(e, local);
    }
  }
  KillControls(port);
  CloseDialogWindow(window, caller);
  *reply = answer;
  *endFolder = folder;
  return result;
}

void FileDialogWindow::Build() {
  scrollBar = NewControl(port, &layout.scrollBar, nullptr, true, 0, 0, 0, scrollBarProc, 0);
  parentButton = Button(port, layout.parentButton, "Parent Folder");
  cancelButton = Button(port, layout.cancelButton, "Cancel");
  defaultButton = Button(port, layout.defaultButton,
                         kind == FileDialogKind::open ? "Open" : kind == FileDialogKind::save ? "Save" : "Choose");
  SetWindowDefaultButton(port, defaultButton);
  // Runs while the mouse is held in an arrow or page area. The thumb is not handled here but in
  // ClickControl, once tracking ends. A page is one row less than is visible, so with 10 rows it
  // moves 9 and one row stays in sight; the minimum of 1 keeps a one-row list moving.
  SetControlAction(scrollBar, [this](ControlRef, ControlPartCode part) {
    const int page = std::max(1, layout.visibleRows - 1);
    switch (part) {
      case inUpButton: ScrollTo(topRow - 1); break;
      case inDownButton: ScrollTo(topRow + 1); break;
      case inPageUp: ScrollTo(topRow - page); break;
      case inPageDown: ScrollTo(topRow + page); break;
      default: break;
    }
  });
}

// Types restrict files in an open dialog alone; folders pass that test so that the user can still
// walk into them. An empty type list lets every type through, and the filter, when set, has the
// last word on folders too.
bool DialogListsItem(FileDialogKind kind, const std::vector<OSType>& types, const NavObjectFilter& filter,
                     const CatInfo& item) {
  if (kind == FileDialogKind::chooseFolder && !item.isFolder) return false;
  if (kind == FileDialogKind::open && !item.isFolder && !types.empty() &&
      std::find(types.begin(), types.end(), item.finderInfo.fdType) == types.end())
    return false;
  return !filter || filter(item);
}

bool FileDialogWindow::Shows(const CatInfo& item) const { return DialogListsItem(kind, types, filter, item); }

// Reads the folder anew and drops the old selection and scroll position. It does not draw, so a
// caller with the window already showing redraws it afterwards.
void FileDialogWindow::Enter(const FolderPlace& place) {
  folder = place;
  entries.clear();
  CatInfo info;
  // Catalogue indexes start at 1, and the first failing call ends the list.
  for (long i = 1; GetCatInfoByIndex(folder.vRefNum, folder.dirID, i, &info) == noErr; ++i)
    if (Shows(info)) entries.push_back(info);
  // Folders first, each group in the listing's name order.
  std::stable_partition(entries.begin(), entries.end(), [](const CatInfo& c) { return c.isFolder; });
  // One flag for each entry, in the same order. The two vectors must keep the same length, as rows
  // index both.
  selected.assign(entries.size(), false);
  topRow = 0;
  // The largest value is the top row that puts the last entry at the bottom: 25 entries in 10
  // visible rows give 15. It is 0 when everything fits.
  SetControlMaximum(scrollBar, SInt16(std::clamp<int>(int(entries.size()) - layout.visibleRows, 0, 32767)));
  SetControlValue(scrollBar, 0);
  // The second test is needed because the root path counts as its own parent.
  if (folder.path.has_parent_path() && folder.path != folder.path.root_path())
    ActivateControl(parentButton);
  else
    DeactivateControl(parentButton);
}

// At the root, or when the parent cannot be reached, it beeps and the dialog stays where it is.
void FileDialogWindow::GoUp() {
  FolderPlace up;
  if (folder.path == folder.path.root_path() || FolderPlaceOfPath(folder.path.parent_path(), &up) != noErr) {
    SysBeep(1);
    return;
  }
  Enter(up);
  RedrawDialog(window, [this] { Draw(); });
}

void FileDialogWindow::Draw() {
  SetPortWindowPort(window);
  RGBForeColor(&kBlack);
  if (!options.message.empty()) DrawTextBox(options.message, layout.message);
  MoveTo(layout.folder.left, SInt16(layout.folder.bottom - 4));
  RGBForeColor(&kGrey);
  DrawText(FitFromStart(folder.path.string(), layout.folder.Width()));
  RGBForeColor(&kBlack);
  DrawList();
  if (kind == FileDialogKind::save) {
    MoveTo(layout.nameLabel.left, SInt16(layout.nameLabel.bottom - 4));
    DrawText("Name:");
    DrawName();
  }
  DrawControls(port);
}

// Also called on its own after a scroll or a click, so it selects the port and erases the list
// area itself.
void FileDialogWindow::DrawList() {
  SetPortWindowPort(window);
  Rect inside = layout.list;
  EraseRect(&inside);
  RGBForeColor(&kBlack);
  FrameRect(&layout.list);
  FontInfo fi;
  GetFontInfo(&fi);
  for (int i = 0; i < layout.visibleRows; ++i) {
    const int row = topRow + i;
    if (row >= int(entries.size())) break;
    const CatInfo& item = entries[std::size_t(row)];
    // The 1 skips the frame line; ClickList turns a point back into a row with the same
    // arithmetic.
    const SInt16 top = SInt16(layout.list.top + 1 + i * layout.rowHeight);
    Rect r{top, SInt16(layout.list.left + 1), SInt16(top + layout.rowHeight), SInt16(layout.list.right - 1)};
    if (selected[std::size_t(row)]) {
      RGBForeColor(&kSelection);
      PaintRect(&r);
    }
    Rect icon{SInt16(top + 4), SInt16(r.left + kTextInset), SInt16(top + layout.rowHeight - 4),
              SInt16(r.left + kTextInset + kIconWidth)};
    if (item.isFolder) {
      RGBForeColor(&kFolderColor);
      PaintRect(&icon);
    } else {
      RGBForeColor(&kGrey);
      FrameRect(&icon);
    }
    // Files a save or choose-folder dialog cannot take are shown, but greyed.
    RGBForeColor(item.isFolder || kind == FileDialogKind::open ? &kBlack : &kGrey);
    const SInt16 textLeft = SInt16(icon.right + kTextInset);
    // Centres the text in the row. With a row height of 18, an ascent of 11 and a descent of 3,
    // the spare 4 is halved and the baseline lies 2 + 3 = 5 above the row's bottom.
    MoveTo(textLeft, SInt16(r.bottom - (layout.rowHeight - fi.ascent - fi.descent) / 2 - fi.descent));
    // A long name is cut at the row's end rather than running into the scroll bar.
    Region saved;
    GetClip(&saved);
    ClipRect(&r);
    DrawText(item.name + (item.isFolder ? " \xE2\x96\xB8" : ""));
    // Without this the next row's highlight and icon would be clipped to this row.
    SetClip(&saved);
  }
  RGBForeColor(&kBlack);
}

void FileDialogWindow::DrawName() {
  SetPortWindowPort(window);
  Rect r = layout.nameField;
  EraseRect(&r);
  FrameRect(&r);
  const std::string shown = FitFromStart(name, r.Width() - 2 * kTextInset - 2);
  const SInt16 left = SInt16(r.left + kTextInset);
  // A name cut to fit shows its end, where the caret then stands; a whole
  // one shows the selection or the caret where they are.
  const bool whole = shown == name;
  const std::size_t from = whole ? selStart : name.size();
  const std::size_t to = whole ? selEnd : name.size();
  // Positions come from the width of the text before them: with "report" selected in "report.txt"
  // the band runs from the left inset to the width of "report". When the name was cut, both ends
  // fall after the shown text and the caret is drawn there.
  const SInt16 fromX = SInt16(left + TextWidth(std::string_view(shown).substr(0, whole ? from : shown.size())));
  const SInt16 toX = SInt16(left + TextWidth(std::string_view(shown).substr(0, whole ? to : shown.size())));
  if (to > from) {
    Rect band{SInt16(r.top + 3), fromX, SInt16(r.bottom - 3), toX};
    RGBForeColor(&kSelection);
    PaintRect(&band);
    RGBForeColor(&kBlack);
  }
  MoveTo(left, SInt16(r.bottom - 6));
  DrawText(shown);
  if (to == from) {
    MoveTo(SInt16(fromX + 1), SInt16(r.top + 4));
    LineTo(SInt16(fromX + 1), SInt16(r.bottom - 5));
  }
}

// The common way to move the list from code: it clamps, then keeps topRow and the scroll bar's
// value equal. 12 entries in 10 rows allow tops from 0 to 2. An unchanged top draws nothing.
void FileDialogWindow::ScrollTo(int top) {
  top = std::clamp(top, 0, std::max(0, int(entries.size()) - layout.visibleRows));
  if (top == topRow) return;
  topRow = top;
  SetControlValue(scrollBar, SInt16(topRow));
  DrawList();
}

// Moves the list no further than needed. With 10 visible rows from row 0, asking for row 12 makes
// row 3 the top, so row 12 is the last one shown.
void FileDialogWindow::ScrollIntoView(int row) {
  if (row < topRow)
    ScrollTo(row);
  else if (row >= topRow + layout.visibleRows)
    ScrollTo(row - layout.visibleRows + 1);
}

// The lowest selected row, or -1 when nothing is selected.
int FileDialogWindow::FirstSelected() const {
  for (std::size_t i = 0; i < selected.size(); ++i)
    if (selected[i]) return int(i);
  return -1;
}

void FileDialogWindow::ClickList(const Event& e, Point local) {
  // Undoes the row placement in DrawList. With the list's top at 50, rows 18 high and topRow 5, a
  // click at 90 gives 5 + 39 / 18 = 7.
  const int row = topRow + (local.v - layout.list.top - 1) / layout.rowHeight;
  const bool extend = kind == FileDialogKind::open && options.allowMultipleFiles &&
                      (e.modifiers & (cmdKey | shiftKey));
  // A click below the last entry clears the selection, unless a modifier is extending it.
  if (row < 0 || row >= int(entries.size())) {
    if (!extend) selected.assign(entries.size(), false);
    DrawList();
    return;
  }
  const CatInfo& item = entries[std::size_t(row)];
  // Extending toggles files only. A folder, or a plain click, replaces the whole selection.
  if (extend && !item.isFolder) {
    selected[std::size_t(row)] = !selected[std::size_t(row)];
  } else {
    selected.assign(entries.size(), false);
    selected[std::size_t(row)] = true;
  }
  // Clicking an existing file in a save dialog takes over its name, with the caret at the end;
  // proposedExtension stays as the program gave it.
  if (kind == FileDialogKind::save && !item.isFolder) {
    name = item.name;
    selStart = selEnd = name.size();
    DrawName();
  }
  DrawList();
  if (e.clickCount >= 2) {
    if (item.isFolder) {
      FolderPlace inside;
      // The path is built before Enter runs, because item refers into entries, which Enter clears.
      if (FolderPlaceOfPath(folder.path / item.name, &inside) == noErr) {
        Enter(inside);
        RedrawDialog(window, [this] { Draw(); });
      }
    } else if (kind != FileDialogKind::chooseFolder) {
      Confirm();
    }
  }
}

void FileDialogWindow::ClickControl(ControlRef control, Point local) {
  if (control == scrollBar) {
    if (TrackControl(control, local) == inThumb) {
      // After a thumb drag the control holds the new position, so topRow is read from it, the
      // reverse of ScrollTo. Arrow and page presses have already scrolled through the control's
      // action.
      topRow = GetControlValue(scrollBar);
      DrawList();
    }
    return;
  }
  if (TrackControl(control, local) != inButton) return;
  if (control == parentButton) {
    GoUp();
  } else if (control == cancelButton) {
    done = true;
    result = userCanceledErr;
  } else if (control == defaultButton) {
    Confirm();
  }
}

void FileDialogWindow::Key(const Event& e) {
  const UInt32 c = e.character;
  if (c == kReturnChar || c == kEnterChar) {
    Confirm();
  } else if (c == kEscapeChar || ((e.modifiers & cmdKey) && c == '.')) {
    done = true;
    result = userCanceledErr;
  } else if (c == kUpArrowChar) {
    MoveSelection(-1);
  } else if (c == kDownArrowChar) {
    // From here on keys matter to a save dialog alone. The character 1 tested next is what
    // Control-A produces.
    MoveSelection(1);
  } else if (kind == FileDialogKind::save && (e.modifiers & (cmdKey | controlKey)) && (c == 'a' || c == 'A' || c == 1)) {
    selStart = 0;
    selEnd = name.size();
    DrawName();
  } else if (kind == FileDialogKind::save && !(e.modifiers & cmdKey)) {
    // The offsets are brought back inside the name before they are used, since substr, erase and
    // replace throw for a start past the end.
    selStart = std::min(selStart, name.size());
    selEnd = std::clamp(selEnd, selStart, name.size());
    if (c == kBackspaceChar) {
      if (selEnd > selStart) {
        name.erase(selStart, selEnd - selStart);
      } else {
        // Without a selection the character before the caret goes, whole. In "aé" with the caret
        // at 3, "a" remains, two bytes are erased and the caret moves to 1. At the start of the
        // name nothing changes.
        std::string before = name.substr(0, selStart);
        DropLastChar(before);
        name.erase(before.size(), selStart - before.size());
        selStart = before.size();
      }
    } else if (c >= 0x20 && c != 0x7F && c <= 0x10FFFF) {
      std::string character;
      AppendUtf8(character, c);
      // Typed into a copy, so that a name that would grow too long is refused with the old name
      // and selection intact.
      std::string typed = name;
      typed.replace(selStart, selEnd - selStart, character);
      if (typed.size() > kMaxFileNameBytes) {
        SysBeep(1);
        return;
      }
      name = std::move(typed);
      selStart += character.size();
    } else {
      return;
    }
    selEnd = selStart;
    DrawName();
  }
}

// Moves on from the first selected row and stops at either end. With nothing selected, Down takes
// the first row and Up the last.
void FileDialogWindow::MoveSelection(int delta) {
  if (entries.empty()) return;
  const int current = FirstSelected();
  const int row = current < 0 ? (delta > 0 ? 0 : int(entries.size()) - 1)
                              : std::clamp(current + delta, 0, int(entries.size()) - 1);
  selected.assign(entries.size(), false);
  selected[std::size_t(row)] = true;
  ScrollIntoView(row);
  const CatInfo& item = entries[std::size_t(row)];
  if (kind == FileDialogKind::save && !item.isFolder) {
    name = item.name;
    selStart = selEnd = name.size();
    DrawName();
  }
  // Needed even after ScrollIntoView, which draws just when the top row changes.
  DrawList();
}

void FileDialogWindow::Confirm() {
  if (kind == FileDialogKind::save) {
    ConfirmSave();
    return;
  }
  const int first = FirstSelected();
  if (kind == FileDialogKind::chooseFolder) {
    // With no row selected the folder being shown is the choice. Its spec is filled in by the next
    // step, and if that fails the selection is emptied again so that a later try starts clean.
    answer.selection.push_back(first >= 0 ? SpecOfItem(entries[std::size_t(first)]) : FSSpec{});
    if (first < 0 && PathToFSSpec(folder.path, &answer.selection.back()) != noErr) {
      answer.selection.clear();
      SysBeep(1);
      return;
    }
  } else {
    if (first < 0) {
      SysBeep(1);
      return;
    }
    const CatInfo& item = entries[std::size_t(first)];
    // Opening a folder walks into it and keeps the dialog running, whatever else is selected.
    if (item.isFolder) {
      FolderPlace inside;
      if (FolderPlaceOfPath(folder.path / item.name, &inside) == noErr) {
        Enter(inside);
        RedrawDialog(window, [this] { Draw(); });
      }
      return;
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (selected[i] && !entries[i].isFolder) answer.selection.push_back(SpecOfItem(entries[i]));
  }
  answer.validRecord = true;
  result = noErr;
  done = true;
}

void FileDialogWindow::ConfirmSave() {
  // A name typed without an extension is given the proposed one, so that
  // the file keeps the kind the program offered to save.
  const auto endsWithExtension = [this] {
    if (name.size() < proposedExtension.size()) return false;
    const std::string_view tail = std::string_view(name).substr(name.size() - proposedExtension.size());
    return std::equal(tail.begin(), tail.end(), proposedExtension.begin(), proposedExtension.end(),
                      [](char a, char b) { return std::tolower(UInt8(a)) == std::tolower(UInt8(b)); });
  };
  // Done before the place is checked, so that the question about replacing concerns the final
  // name. An extension that would take the name past the byte limit is left off.
  if (!proposedExtension.empty() && !endsWithExtension() && name.size() + proposedExtension.size() <= kMaxFileNameBytes)
    name += proposedExtension;
  FSSpec spec;
  switch (CheckSavePlace(folder, name, &spec)) {
    case SaveCheck::badName:
      record.refusedNames.push_back(name);
      Refuse(BadNameText(name));
      return;
    case SaveCheck::isFolder:
      record.refusedNames.push_back(name);
      Refuse("A folder named \xE2\x80\x9C" + name + "\xE2\x80\x9D is already here. Choose another name.");
      return;
    case SaveCheck::exists:
      // Recorded before the question, so the record holds the name whatever the user answers. A
      // refusal returns to the dialog with the answer still empty.
      record.replaceAsked.push_back(name);
      if (!AskToReplace(name)) return;
      answer.replacing = true;
      break;
    case SaveCheck::fresh:
      break;
  }
  answer.selection.push_back(spec);
  answer.validRecord = true;
  result = noErr;
  done = true;
}

// Return answers "Replace", the alert's default, and Escape answers "Cancel" by its title. The
// dialog is redrawn afterwards because the alert has been in front of it.
bool FileDialogWindow::AskToReplace(std::string_view fileName) {
  constexpr SInt16 kReplaceItem = 2;  // the first button after the text
  const SInt16 item = RunAlertWindow(
      MessageAlertLayout("\xE2\x80\x9C" + std::string(fileName) +
                             "\xE2\x80\x9D already exists. Do you want to replace it?",
                         {"Replace", "Cancel"}),
      AlertKind::caution);
  RedrawDialog(window, [this] { Draw(); });
  return item == kReplaceItem;
}

// Leaves done unset, so the dialog goes on with the refused name still in its field to be edited.
void FileDialogWindow::Refuse(std::string_view message) {
  RunAlertWindow(MessageAlertLayout(message, {"OK"}), AlertKind::stop);
  RedrawDialog(window, [this] { Draw(); });
}

}  // namespace plat::dialogs_p

/*
 * Runs the print and page-setup dialogs as modal forms and asks for the file a PDF is saved to.
 * FormWindow owns the window, the input loop and the two push buttons, while its subclasses make
 * their fields and radios in Build and check and store the values in Accept. RunPrintWindow and
 * RunPageSetupWindow let the form work on a copy and write it back only after a confirmed end, so
 * a cancelled dialog leaves the caller's choice as it was. The layout functions give the places
 * that Build uses.
 */
#include "platform/dialogs/PrintDialogWindow.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/dialogs/ModalDialog_p.h"
#include "platform/draw/Draw.h"
#include "platform/print/Printing.h"
#include "platform/sound/Beep.h"
#include "platform/text/Utf8.h"

namespace plat {
namespace {

using namespace dialogs_p;

const RGBColor kBlack{0, 0, 0};
const RGBColor kGrey{0x8000, 0x8000, 0x8000};

constexpr SInt16 kTextInset = 4;
constexpr SInt16 kLabelLeft = 16;
constexpr SInt16 kFieldLeft = 110;
constexpr SInt16 kFieldHeight = 22;
constexpr SInt16 kRowHeight = 28;
constexpr SInt16 kFormButtonWidth = 80;
constexpr SInt16 kFormButtonHeight = 22;
// Page numbers and copies are typed with at most this many digits.
constexpr std::size_t kMaxDigits = 5;
constexpr UInt32 kMaxCopies = 999;
constexpr UInt32 kTabChar = 0x09;

constexpr SInt16 kPrintWidth = 360;
constexpr SInt16 kPrintHeight = 196;
constexpr SInt16 kSetupWidth = 360;
constexpr SInt16 kSetupHeight = 170;

Rect RectAt(SInt16 top, SInt16 left, SInt16 width, SInt16 height) {
  return {top, left, SInt16(top + height), SInt16(left + width)};
}

// The control starts at 0 in a range of 0 to 1, which is what a radio button needs for off and on.
// The title goes through a Str255, which holds at most 255 bytes.
ControlRef NewButton(GrafPtr port, const Rect& r, std::string_view title, SInt16 proc) {
  Str255 t;
  SetPString(t, title);
  return NewControl(port, &r, t, true, 0, 0, 1, proc, 0);
}

// A number field: its place and the digits typed into it.
struct NumberField {
  // In the window's local coordinates, as Click compares it with a converted point.
  Rect box;
  std::string text;
  std::function<void()> onType;  // called after the user typed into it
};

// What the two dialogs share: a movable modal window with number fields,
// radio groups and Cancel and a default button, run until answered.
class FormWindow {
 public:
  FormWindow(SInt16 width, SInt16 height, std::string_view title, std::string_view defaultTitle)
      : width(width), height(height), title(title), defaultTitle(defaultTitle) {}
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;
  virtual ~FormWindow() = default;

  // Answers whether the user confirmed (and Accept agreed).
  bool Run() {
    // Read before the window is made, because NewDialogWindow makes its own port current;
    // CloseDialogWindow gets this one back at the end.
    GrafPtr caller = GetPort();
    window = NewDialogWindow(kMovableModalWindowClass, width, height, title);
    // A window that cannot be made looks like a cancel to the caller.
    if (!window) return false;
    port = GetWindowPort(window);
    cancelButton = NewButton(port, RectAt(SInt16(height - 36), SInt16(width - 2 * kFormButtonWidth - 28), kFormButtonWidth,
                                          kFormButtonHeight), "Cancel", pushButProc);
    defaultButton = NewButton(port, RectAt(SInt16(height - 36), SInt16(width - kFormButtonWidth - 16), kFormButtonWidth,
                                           kFormButtonHeight), defaultTitle, pushButProc);
    SetWindowDefaultButton(port, defaultButton);
    // Build is called here and not from the constructor: it is virtual, and the controls it makes
    // need the port.
    Build();
    RedrawDialog(window, [this] { Draw(); });
    DialogShown(window);
    while (!done) {
      // Wheel turns arrive here as well and match neither branch, so they are ignored.
      const Event e = NextDialogEvent(window, [this] { Draw(); });
      if (e.eventClass == kEventClassKeyboard)
        Key(e);
      else if (e.kind == kEventMouseDown)
        Click(dialogs_p::ToLocal(window, e.where));
    }
    KillControls(port);
    CloseDialogWindow(window, caller);
    return confirmed;
  }

 protected:
  // Makes the dialog's own controls and fields.
  virtual void Build() = 0;
  // Draws the labels.
  virtual void DrawLabels() = 0;
  // Takes the values; false (after a beep and with the field at fault
  // focused) when one is out of range.
  virtual bool Accept() = 0;
  // A radio button of the dialog was clicked.
  virtual void RadioClicked(ControlRef) {}

  // Uses `port`, which is null until Run has made the window, so it may be called from Build but
  // not from a constructor.
  ControlRef Radio(const Rect& r, std::string_view text, bool on) {
    ControlRef c = NewButton(port, r, text, radioButProc);
    SetControlValue(c, on ? 1 : 0);
    return c;
  }
  // Turns `on` on and the others of its group off.
  static void Choose(const std::vector<ControlRef>& group, ControlRef on) {
    // Walks the whole group, so exactly one button is on afterwards if `on` belongs to it, and
    // none if it does not.
    for (ControlRef c : group) SetControlValue(c, c == on ? 1 : 0);
  }
  static std::string Digits(UInt32 n) { return std::to_string(n); }
  // The field's number, or 0 when it is empty.
  static UInt32 Number(const NumberField& f) { return f.text.empty() ? 0 : UInt32(std::stoul(f.text)); }

  // `field` is an index into `fields`, that is, the order in which Build pushed them. The values
  // typed so far stay for the user to mend.
  void Refuse(std::size_t field) {
    SysBeep(1);
    focus = field;
    DrawFields();
  }

  void Label(SInt16 top, std::string_view text, SInt16 left = kLabelLeft) {
    MoveTo(left, SInt16(top + 15));
    DrawText(text);
  }

  WindowRef window = nullptr;
  GrafPtr port = nullptr;
  // Filled in Build. The order is the tab order, and Accept reads the fields by index, so a new
  // field in the middle shifts those numbers.
  std::vector<NumberField> fields;
  std::size_t focus = 0;

 private:
  // Does not erase; RedrawDialog has done so before it calls this.
  void Draw() {
    SetPortWindowPort(window);
    RGBForeColor(&kBlack);
    DrawLabels();
    DrawFields();
    DrawControls(port);
  }

  // Draws all the fields, not just the changed one, because a move of the focus changes two
  // frames: the old field turns grey and the new one black. Each box is erased first, or a deleted
  // digit would stay visible.
  void DrawFields() {
    SetPortWindowPort(window);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const NumberField& f = fields[i];
      Rect r = f.box;
      EraseRect(&r);
      RGBForeColor(i == focus ? &kBlack : &kGrey);
      FrameRect(&r);
      RGBForeColor(&kBlack);
      MoveTo(SInt16(r.left + kTextInset), SInt16(r.bottom - 6));
      DrawText(f.text);
      if (i == focus) {
        // The caret: typing always goes to the end.
        Point pen;
        // DrawText leaves the pen at the end of the digits, which is where the caret belongs.
        GetPen(&pen);
        MoveTo(SInt16(pen.h + 1), SInt16(r.top + 4));
        LineTo(SInt16(pen.h + 1), SInt16(r.bottom - 5));
      }
    }
  }

  void Click(Point local) {
    // The fields are not controls, so FindControl would not find them; they are tested by their
    // boxes first.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].box.Contains(local)) {
        focus = i;
        DrawFields();
        return;
      }
    }
    ControlRef control = nullptr;
    if (FindControl(local, port, &control) == kControlNoPart || !control) return;
    // Follows the mouse until the button is released. A release away from the control gives
    // kControlNoPart, and the press then has no effect.
    const ControlPartCode part = TrackControl(control, local);
    if (part == kControlNoPart) return;
    if (control == cancelButton) {
      // Leaves `confirmed` false, so Run answers false.
      done = true;
    } else if (control == defaultButton) {
      Confirm();
    } else if (GetControlProcID(control) == radioButProc) {
      RadioClicked(control);
      DrawControls(port);
    }
  }

  void Key(const Event& e) {
    const UInt32 c = e.character;
    if (c == kReturnChar || c == kEnterChar) {
      Confirm();
    } else if (c == kEscapeChar || ((e.modifiers & cmdKey) && c == '.')) {
      done = true;
    } else if (c == kTabChar && !fields.empty()) {
      // Going back adds size - 1 instead of subtracting 1, which would wrap below zero in an
      // unsigned index. With three fields, shift-tab on field 0 gives (0 + 2) % 3 = 2.
      focus = (focus + ((e.modifiers & shiftKey) ? fields.size() - 1 : 1)) % fields.size();
      DrawFields();
    } else if (!fields.empty() && !(e.modifiers & cmdKey)) {
      NumberField& f = fields[focus];
      if (c == kBackspaceChar) {
        if (!f.text.empty()) f.text.pop_back();
      } else if (c >= '0' && c <= '9' && f.text.size() < kMaxDigits) {
        // The digit limit keeps a typed number at 99999 or less, so Number can convert it without
        // overflow.
        f.text += char(c);
      } else {
        SysBeep(1);
        // Leaves before onType, so a refused key does not count as typing.
        return;
      }
      if (f.onType) f.onType();
      DrawFields();
      // onType may have switched a radio button, so the controls are drawn again too.
      DrawControls(port);
    }
  }

  void Confirm() {
    // When Accept refuses, `done` stays false and the loop in Run goes on with the form as it is.
    if (!Accept()) return;
    confirmed = true;
    done = true;
  }

  SInt16 width;
  SInt16 height;
  std::string title;
  std::string defaultTitle;
  ControlRef cancelButton = nullptr;
  ControlRef defaultButton = nullptr;
  bool done = false;
  bool confirmed = false;
};

// Rows of the print dialog: the two destinations, then copies and pages.
constexpr SInt16 kPrintTop = 14;
constexpr SInt16 kPdfTop = kPrintTop + 24;
constexpr SInt16 kCopiesTop = kPdfTop + kRowHeight;
// Each row is placed from the one above: 14, 38, 66, 98 and 122 from the first to the last. Moving
// one moves all those below it, and the buttons at 196 - 36 = 160 have to stay clear of the last.
constexpr SInt16 kPagesTop = kCopiesTop + kRowHeight + 4;
constexpr SInt16 kRangeTop = kPagesTop + kRowHeight - 4;
constexpr SInt16 kSmallField = 56;

class PrintWindow final : public FormWindow {
 public:
  explicit PrintWindow(PrintChoice& choice) : FormWindow(kPrintWidth, kPrintHeight, "Print", "Print"), choice(choice) {}

 protected:
  void Build() override {
    const PrintDialogLayout l = GetPrintDialogLayout();
    // The radio is 360 - 110 - 16 = 234 wide and 24 of that is kept back, so a printer name gets
    // 210. A longer one loses its beginning and keeps its end.
    printer = Radio(l.printerRadio, choice.printer.empty() ? std::string("No printer") : FitFromStart(choice.printer, l.printerRadio.right - l.printerRadio.left - 24), !choice.toFile);
    pdf = Radio(l.pdfRadio, "Save as PDF", choice.toFile);
    if (choice.printer.empty()) DeactivateControl(printer);
    all = Radio(RectAt(kPagesTop, kFieldLeft, 60, 20), "All", choice.allPages);
    range = Radio(RectAt(kRangeTop, kFieldLeft, 60, 20), "From", !choice.allPages);
    // The order is fixed: Accept reads copies at 0, the first page at 1 and the last page at 2,
    // and passes the same numbers to Refuse.
    fields.push_back({l.copiesField, Digits(choice.copies), nullptr});
    // Typing a page number means the user wants that range.
    auto toRange = [this] {
      if (GetControlValue(range) == 0) Choose({all, range}, range);
    };
    fields.push_back({l.fromField, Digits(choice.firstPage), toRange});
    fields.push_back({l.toField, Digits(choice.lastPage), toRange});
  }

  void DrawLabels() override {
    Label(SInt16(kPrintTop + 2), "Print to:");
    Label(SInt16(kCopiesTop + 3), "Copies:");
    Label(SInt16(kPagesTop + 2), "Pages:");
    const PrintDialogLayout l = GetPrintDialogLayout();
    Label(SInt16(kRangeTop + 2), "to", SInt16(l.fromField.right + 8));
  }

  void RadioClicked(ControlRef c) override {
    if (c == printer || c == pdf)
      Choose({printer, pdf}, c);
    else
      Choose({all, range}, c);
  }

  // Stores nothing in `choice` until the numbers have passed and, for a PDF, a file is chosen, so
  // a refused attempt leaves no half-changed values.
  bool Accept() override {
    // An empty field counts as 0 and is refused like a typed 0.
    const UInt32 copies = Number(fields[0]);
    if (copies < 1 || copies > kMaxCopies) {
      Refuse(0);
      return false;
    }
    const bool allPages = GetControlValue(all) != 0;
    // With "All" chosen the page fields are neither checked nor stored, and the earlier range is
    // kept.
    UInt32 first = choice.firstPage, last = choice.lastPage;
    if (!allPages) {
      first = Number(fields[1]);
      last = Number(fields[2]);
      if (first < choice.minPage || first > choice.maxPage) {
        Refuse(1);
        return false;
      }
      // With pages 1 to 10 and a first page of 3, both 2 and 12 are refused here, and the focus
      // goes to the last-page field.
      if (last < first || last > choice.maxPage) {
        Refuse(2);
        return false;
      }
    }
    const bool toFile = GetControlValue(pdf) != 0;
    std::string path;
    // Asked last, so the user is not sent through the save dialog for a form whose numbers would
    // be refused anyway.
    if (toFile && !AskForPdfFile(&path)) return false;
    choice.copies = copies;
    choice.allPages = allPages;
    choice.firstPage = first;
    choice.lastPage = last;
    choice.toFile = toFile;
    if (toFile) choice.pdfPath = path;
    return true;
  }

 private:
  // The PDF's file through the save dialog, which proposes the last one's
  // name; false, and the print dialog stays, when the user cancels it.
  bool AskForPdfFile(std::string* path) const { return ChoosePdfFile(choice.pdfPath, path); }

  PrintChoice& choice;
  ControlRef printer = nullptr;
  ControlRef pdf = nullptr;
  ControlRef all = nullptr;
  ControlRef range = nullptr;
};

// Rows of the page-setup dialog.
constexpr SInt16 kPaperTop = 14;
constexpr SInt16 kOrientationTop = kPaperTop + kRowHeight;
constexpr SInt16 kScaleTop = kOrientationTop + kRowHeight + 4;

class PageSetupWindow final : public FormWindow {
 public:
  explicit PageSetupWindow(PageSetupChoice& choice)
      : FormWindow(kSetupWidth, kSetupHeight, "Page Setup", "OK"), choice(choice) {}

 protected:
  void Build() override {
    SInt16 left = kFieldLeft;
    for (const PaperChoice& p : kPaperChoices) {
      // Sizes are compared with a tolerance of less than 1 both ways, so 595 would match 595.28.
      // If no paper matches, no paper button is on.
      const bool on = std::abs(p.width - choice.paperWidth) < 1 && std::abs(p.height - choice.paperHeight) < 1;
      papers.push_back(Radio(RectAt(kPaperTop, left, 100, 20), p.name, on));
      // The buttons start at 110 and 220; a third would start at 330 and run past the window's
      // width of 360.
      left = SInt16(left + 110);
    }
    portrait = Radio(RectAt(kOrientationTop, kFieldLeft, 100, 20), "Portrait", !choice.landscape);
    landscape = Radio(RectAt(kOrientationTop, SInt16(kFieldLeft + 110), 100, 20), "Landscape", choice.landscape);
    // The field holds whole numbers, so a scale of 99.6 is shown as 100, and confirming stores the
    // 100.
    fields.push_back({GetPageSetupDialogLayout().scaleField, Digits(UInt32(std::lround(choice.scale))), nullptr});
  }

  void DrawLabels() override {
    Label(SInt16(kPaperTop + 2), "Paper:");
    Label(SInt16(kOrientationTop + 2), "Orientation:");
    Label(SInt16(kScaleTop + 3), "Scale:");
    const Rect f = GetPageSetupDialogLayout().scaleField;
    Label(SInt16(kScaleTop + 3), "%", SInt16(f.right + 6));
  }

  void RadioClicked(ControlRef c) override {
    if (c == portrait || c == landscape)
      Choose({portrait, landscape}, c);
    else
      Choose(papers, c);
  }

  bool Accept() override {
    const UInt32 scale = Number(fields[0]);
    if (scale < kPMMinScale || scale > kPMMaxScale) {
      Refuse(0);
      return false;
    }
    choice.scale = scale;
    choice.landscape = GetControlValue(landscape) != 0;
    // `papers` runs parallel to kPaperChoices, so the index of the button that is on picks the
    // size. With none on, the size in `choice` stays, which keeps an unlisted paper through a
    // confirm.
    for (std::size_t i = 0; i < papers.size(); ++i) {
      if (GetControlValue(papers[i]) != 0) {
        choice.paperWidth = kPaperChoices[i].width;
        choice.paperHeight = kPaperChoices[i].height;
      }
    }
    return true;
  }

 private:
  PageSetupChoice& choice;
  std::vector<ControlRef> papers;
  ControlRef portrait = nullptr;
  ControlRef landscape = nullptr;
};

}  // namespace

// Worked out from constants alone, so it needs no open dialog. On the range row the first-page
// field spans 174 to 230 and the last-page field 260 to 316, with the "to" label drawn at 238 in
// the gap between them.
PrintDialogLayout GetPrintDialogLayout() {
  PrintDialogLayout l;
  l.printerRadio = RectAt(kPrintTop, kFieldLeft, SInt16(kPrintWidth - kFieldLeft - 16), 20);
  l.pdfRadio = RectAt(kPdfTop, kFieldLeft, SInt16(kPrintWidth - kFieldLeft - 16), 20);
  l.copiesField = RectAt(kCopiesTop, kFieldLeft, kSmallField, kFieldHeight);
  l.fromField = RectAt(kRangeTop, SInt16(kFieldLeft + 64), kSmallField, kFieldHeight);
  l.toField = RectAt(kRangeTop, SInt16(kFieldLeft + 64 + kSmallField + 30), kSmallField, kFieldHeight);
  return l;
}

PageSetupDialogLayout GetPageSetupDialogLayout() { return {RectAt(kScaleTop, kFieldLeft, kSmallField, kFieldHeight)}; }

// Fills `path` only when it returns true; a cancel, an empty selection or a failed conversion
// leaves it untouched.
bool ChoosePdfFile(const std::string& proposed, std::string* path) {
  NavDialogOptions options;
  options.windowTitle = "Save as PDF";
  const std::filesystem::path proposedPath(proposed);
  // An empty proposal, or one that ends in a separator, has no file name and gets the default one.
  const std::string name = proposedPath.filename().string();
  options.savedFileName = name.empty() ? std::string("Untitled.pdf") : name;
  // The dialog starts in the folder of the file proposed, when it is there.
  FSSpec folder{};
  CatInfo info{};
  // The specification of a folder names it within its parent, so the folder's own dirID has to
  // come from the catalog. If either call fails, the options keep their default folder.
  if (proposedPath.has_parent_path() && PathToFSSpec(proposedPath.parent_path(), &folder) == noErr &&
      GetCatInfo(folder, &info) == noErr) {
    options.vRefNum = info.vRefNum;
    options.dirID = info.dirID;
  }
  NavReplyRecord reply;
  if (NavPutFile(options, FourCC("PDF "), &reply) != noErr || !reply.validRecord || reply.selection.empty())
    return false;
  // The file is usually still to be made.
  std::filesystem::path chosen;
  const OSErr err = FSSpecToPath(reply.selection.front(), &chosen);
  if (err != noErr && err != fnfErr) return false;
  *path = chosen.string();
  return true;
}

bool RunPageSetupWindow(PageSetupChoice* choice) {
  PageSetupChoice copy = *choice;
  PageSetupWindow window(copy);
  if (!window.Run()) return false;
  *choice = copy;
  return true;
}

bool RunPrintWindow(PrintChoice* choice) {
  // The window keeps a reference to this copy, so the copy has to outlive it.
  PrintChoice copy = *choice;
  PrintWindow window(copy);
  if (!window.Run()) return false;
  *choice = copy;
  return true;
}

}  // namespace plat

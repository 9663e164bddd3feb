/*
 * Shows what reading an import file found and asks whether to go on. AskToImport builds the dialog
 * for one question, and Run fills in its figures, runs it modally and reduces the answer to import
 * or cancel. The show-errors command opens a second modal dialog from inside the first, which
 * stays hidden meanwhile. Both work on the caller's error list without owning it, so the list has
 * to outlive the question. The error pane fetches its record anew for each cell it draws and gets
 * the highlighted column from SplitErrorLine.
 */
#include "reports/CStatusDir.h"

#include <memory>
#include <string>

#include "framework/core/CString.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/core/PStrings.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Shapes.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "reports/model/CImportError.h"
#include "store/objects/CObjectList.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/DialogFields.h"

namespace import_status {

// Counted in characters, not bytes, so a line in a multi-byte script may keep more than 255 bytes.
constexpr long kMaxLineChars = 255;
// The status's labels and the sentence on texts cut to fit ("^0" their
// count, "^1" the ones named), one named ("^0" the field, "^1" the line),
// and the rest counted ("^0").
constexpr short kStatusTexts = 1142;
constexpr short kCutsSentence = 6;
constexpr short kCutNamed = 7;
constexpr short kCutsMore = 8;
// The cuts the sentence names; the rest are counted.
constexpr std::size_t kCutsNamed = 5;
// The header texts of the error list.
constexpr short kErrorHeadersList = 1141;
// The row heights are unscaled; the pane's constructor passes them through Scaled.
constexpr short kHeaderRowHeight = 13;
constexpr short kRowHeight = 17;
constexpr short kHeaderTextSize = 9;
constexpr short kRowTextSize = 12;
constexpr short kLineNumberWidth = 45;
constexpr short kReasonWidth = 160;
constexpr short kLineWidth = 1400;
constexpr short kRightInset = 5;
constexpr short kLeftInset = 3;
constexpr short kHeaderBaseline = 2;
constexpr short kRowBaseline = 4;
constexpr unsigned char kTab = 9;
// The old character set's glyph for a tab, shown so a tab-delimited line
// keeps its columns visible.
constexpr const char* kTabMark = "\xC3\xA4";

// Bytes of the character at `pos`, a byte that is not UTF-8 alone, so a
// line that is not UTF-8 text is still cut safely.
std::size_t CharLength(const std::string& s, std::size_t pos) {
  std::size_t next = pos;
  plat::DecodeUtf8(s, &next);
  return next - pos;
}

std::string ShowTabs(const std::string& s, unsigned char delimiter) {
  // A tab inside a line with another delimiter is ordinary text and stays as it is.
  if (delimiter != kTab) return s;
  std::string out;
  for (char c : s) {
    if (c == '\t')
      out += kTabMark;
    else
      out += c;
  }
  return out;
}

}  // namespace import_status

// Cuts the line to its limit first and then walks it column by column. Without quotes, "12,abc,7"
// with column 2 gives "12,", "abc," and "7": the marked piece takes its closing delimiter along.
ErrorLinePieces SplitErrorLine(const std::string& line, short column, unsigned char delimiter, bool quotes) {
  std::string shown;
  for (std::size_t pos = 0, chars = 0; pos < line.size() && chars < import_status::kMaxLineChars; ++chars) {
    // Whole characters are copied, so the limit never splits a UTF-8 sequence.
    const std::size_t n = import_status::CharLength(line, pos);
    shown.append(line, pos, n);
    pos += n;
  }
  ErrorLinePieces pieces;
  // Columns count from 1; zero or less means the error concerns the line as a whole, and the empty
  // `marked` tells DrawCell to highlight nothing.
  if (column <= 0) {
    pieces.before = shown;
    return pieces;
  }
  // The delimiter is a character, written in the line as UTF-8.
  std::string delim;
  plat::AppendUtf8(delim, delimiter);
  // With quote handling a delimiter begins a column only after a closing
  // quote (or at the line's start), so commas inside quoted text do not.
  auto beginsColumn = [&](std::size_t pos) {
    // The delimiter is compared first. With quotes on, in "a,b","c" (quotes included) the comma
    // after a follows a letter and is passed over, while the one after b" follows a quote and
    // starts column 2.
    if (delim.empty() || shown.compare(pos, delim.size(), delim) != 0) return false;
    return !quotes || pos == 0 || shown[pos - 1] == '"';
  };
  std::size_t pos = 0;
  // Column 1 starts at position 0 without a delimiter, so `begun` starts at 1 and column 3 needs
  // two delimiters. If the line runs out first, `pos` ends at its end and `before` holds
  // everything.
  for (short begun = 1; begun < column && pos < shown.size();) {
    if (beginsColumn(pos)) {
      pos += delim.size();
      ++begun;
    } else {
      pos += import_status::CharLength(shown, pos);
    }
  }
  pieces.before = shown.substr(0, pos);
  const std::size_t start = pos;
  // Runs to the next delimiter and includes it, or to the end of the line for the last column.
  while (pos < shown.size()) {
    if (beginsColumn(pos)) {
      pos += delim.size();
      break;
    }
    pos += import_status::CharLength(shown, pos);
  }
  pieces.marked = shown.substr(start, pos - start);
  pieces.after = shown.substr(pos);
  // A column past the end, or an empty last one as in "a," with column 2, has no text; the blank
  // gives the highlight some width to paint.
  if (pieces.marked.empty()) pieces.marked.push_back(' ');
  return pieces;
}

// With 7 cuts the sentence gets the count 7, the first five by field and line, and a closing text
// that counts the other 2.
std::string DescribeCuts(const std::vector<ImportCut>& cuts, short fieldNames) {
  if (cuts.empty()) return {};
  std::string named;
  for (std::size_t i = 0; i < cuts.size() && i < import_status::kCutsNamed; ++i) {
    if (i > 0) named += ", ";
    named += ReplaceParam(ReplaceParam(plat::IndString(import_status::kStatusTexts, import_status::kCutNamed),
                                       plat::IndString(fieldNames, cuts[i].field), 0),
                          std::to_string(cuts[i].line), 1);
  }
  if (cuts.size() > import_status::kCutsNamed)
    named += ", " + ReplaceParam(plat::IndString(import_status::kStatusTexts, import_status::kCutsMore),
                                 std::to_string(cuts.size() - import_status::kCutsNamed), 0);
  return ReplaceParam(ReplaceParam(plat::IndString(import_status::kStatusTexts, import_status::kCutsSentence),
                                   std::to_string(cuts.size()), 0),
                      named, 1);
}

CStatusDir::CStatusDir(CObjectList* errors) : CDLOGExtraDir(kImportStatusDialog, kImportStatusTitle), errors(errors) {}

CStatusDir::~CStatusDir() = default;

// The rejected count comes from the error list itself, while the other figures are taken from the
// tally as given.
long CStatusDir::Run(const ImportTally& tally) {
  CWindow* window = GetWindow();
  FailNIL(window);
  const long accepted = tally.accepted;
  const long rejected = errors ? errors->GetNumItems() : 0;
  SetFieldContent(window, kReadItem, std::to_string(tally.read).c_str());
  SetFieldContent(window, kAcceptedItem, std::to_string(accepted).c_str());
  SetFieldContent(window, kErrorCountItem, std::to_string(rejected).c_str());
  SetFieldContent(window, kBlankItem, std::to_string(tally.blank).c_str());
  SetFieldContent(window, kCutsItem, DescribeCuts(tally.cuts, tally.fieldNames).c_str());
  // Each button works only when there is something behind it: errors to list, or records to
  // import.
  if (CView* show = window->FindViewByID(kShowErrorsItem)) show->SetActive(rejected > 0);
  if (CView* import = window->FindViewByID(kImportItem)) import->SetActive(accepted > 0);
  BeginModalDialog();
  const long answer = DoModalDialog(accepted > 0 ? cmdOK : cmdCancel);
  // The window is only hidden here; it belongs to this object and the caller still holds that.
  window->Hide();
  // Return reaches the loop's default command even with the import button
  // off: only a dialog with records to import may answer import.
  return answer == cmdOK && accepted > 0 ? cmdOK : cmdCancel;
}

void CStatusDir::DoCommand(long command) {
  // Handled here and not passed on, so the question stays open after the user has looked at the
  // errors.
  if (command == kCmdShowErrors) {
    ShowErrors();
    return;
  }
  CDLOGExtraDir::DoCommand(command);
}

void CStatusDir::ShowErrors() {
  // Without errors there is nothing to list, so the command does nothing even if it arrives with
  // its button off.
  if (!errors || errors->GetNumItems() == 0) return;
  plat::SetCursorID(plat::kWatchCursor);
  CWindow* status = GetWindow();
  auto list = std::make_unique<CDLOGExtraDir>(kImportErrorsDialog, kImportErrorsTitle);
  CWindow* window = list->GetWindow();
  FailNIL(window);
  // The dialog's view 2 has to be a scroll pane; a view of another type fails here like a missing
  // one, before the status is hidden.
  auto* scroll = dynamic_cast<CScrollPane*>(window->FindViewByID(2));
  FailNIL(scroll);
  new CErrorPane(scroll, errors);
  // Hidden only once the list is fully built, so a failure up to here leaves the status on screen.
  if (status) status->Hide();
  try {
    list->BeginModalDialog();
    list->DoModalDialog(cmdOK);
  } catch (...) {
    // The list goes before the status returns, here as on the normal way out; without this branch
    // an exception would leave the status hidden.
    list.reset();
    if (status) status->Show();
    throw;
  }
  list.reset();
  if (status) {
    status->Show();
    status->Select();
  }
}

bool CStatusDir::AskToImport(const ImportTally& tally, CObjectList* errors) {
  auto dialog = std::make_unique<CStatusDir>(errors);
  return dialog->Run(tally) == cmdOK;
}

bool CStatusDir::AskToImport(long accepted, CObjectList* errors, long blank) {
  // The lines read are the sum of the three groups: 40 accepted, 2 rejected and 3 blank make 45.
  // No cuts are passed, so that sentence stays empty.
  const long rejected = errors ? errors->GetNumItems() : 0;
  return AskToImport({.read = accepted + rejected + blank, .accepted = accepted, .blank = blank}, errors);
}

CErrorPane::CErrorPane(CScrollPane* pane, CObjectList* errors) {
  IArrayPane(pane, pane, 10, 10, 0, 0, sizELASTIC, sizELASTIC);
  pane->InstallPanorama(this);
  FitToEnclosure(true, true);
  // The rows are the list's as it stands: it does not change while shown.
  AddCol(2, 0);
  // The column order is what DrawCell's switch expects: line number, reason, then the line.
  SetColWidthScale(0, import_status::kLineNumberWidth);
  SetColWidthScale(1, import_status::kReasonWidth);
  SetColWidthScale(2, import_status::kLineWidth);
  const long count = errors ? errors->GetNumItems() : 0;
  // One row more than there are errors, because row 0 holds the headers; error 1 is then in row 1
  // and a row number serves directly as the list index.
  AddRow(short(count + 1), -1);
  SetDefaultsScale(import_status::kLineWidth, import_status::kRowHeight);
  for (short row = 0; row <= count; ++row)
    SetRowHeight(row, Scaled(row == 0 ? import_status::kHeaderRowHeight : import_status::kRowHeight));
  // The parameter hides the member of the same name, hence `this->`; DrawCell reads the member.
  this->errors = errors;
  // A long reason or line stops at its column's edge.
  SetClipCells(true);
  SetWantsClicks(false);
}

CErrorPane::~CErrorPane() = default;

// Draws the header texts for row 0 and otherwise the error whose index is the row number.
void CErrorPane::DrawCell(TableCell cell, Rect* r) {
  plat::TextFont(0);
  plat::TextMode(plat::srcOr);
  // Keeps the pen's height and replaces only its horizontal position, so the baseline must be set
  // with MoveTo beforehand.
  auto drawRight = [&](const std::string& s) {
    Point pen;
    plat::GetPen(&pen);
    plat::MoveTo(short(r->right - import_status::kRightInset - plat::TextWidth(s)), pen.v);
    plat::DrawText(s);
  };
  if (cell.v == 0) {
    GUITextSize(import_status::kHeaderTextSize);
    plat::MoveTo(short(r->left + import_status::kLeftInset), short(r->bottom - import_status::kHeaderBaseline));
    const std::string header = plat::IndString(import_status::kErrorHeadersList, short(cell.h + 1));
    if (cell.h == 0)
      drawRight(header);
    else
      plat::DrawText(header);
    return;
  }
  auto* error = errors ? dynamic_cast<CImportError*>(errors->NthItem(cell.v)) : nullptr;
  // An entry that is absent or of another type leaves its cell empty.
  if (!error) return;
  GUITextSize(import_status::kRowTextSize);
  plat::MoveTo(short(r->left + import_status::kLeftInset), short(r->bottom - Scaled(import_status::kRowBaseline)));
  switch (cell.h) {
    case 0:
      drawRight(std::to_string(error->GetLineNumber()));
      break;
    case 1:
      plat::DrawText(plat::IndString(kImportReasonsList, error->GetError()));
      break;
    default: {
      // The line is split with its real delimiters still in place; tabs are replaced in the
      // finished pieces, since the split could not find them afterwards.
      const ErrorLinePieces pieces = SplitErrorLine(std::string(static_cast<const char*>(error->GetLineText())),
                                                    error->GetColumn(), error->GetDelimiter(), error->GetQuote() != 0);
      const unsigned char delim = error->GetDelimiter();
      plat::DrawText(import_status::ShowTabs(pieces.before, delim));
      if (pieces.marked.empty()) break;
      const std::string marked = import_status::ShowTabs(pieces.marked, delim);
      Point pen;
      plat::GetPen(&pen);
      // The box is measured on the text as shown, tab marks included, and starts at the pen, where
      // `before` ended.
      const Rect box{r->top, pen.h, r->bottom, short(pen.h + plat::TextWidth(marked))};
      plat::PaintRect(&box);
      // Exclusive-or over the painted box makes the letters stand out inverted. The mode has to go
      // back to srcOr before the rest of the line is drawn.
      plat::TextMode(plat::srcXor);
      plat::DrawText(marked);
      plat::TextMode(plat::srcOr);
      plat::DrawText(import_status::ShowTabs(pieces.after, delim));
      break;
    }
  }
}

// Overrides the inherited click handling with nothing, so no row is selected.
void CErrorPane::DoClick(EventRef, Point, short, long) {}

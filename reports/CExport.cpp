/*
 * Lets the user choose which fields of a record list go into a delimited text file, shows a sample
 * of the title row and writes the file. The dialog finds its controls by item number and hands
 * them to the field table, which keeps a working copy of the export sequence. CollectData copies
 * the controls into it and so runs before the sample, the text or the caller's sequence is made.
 * On OK the table asks for a file, builds the whole text in memory while noting values an import
 * could not restore, writes it and reports those.
 */
#include "reports/CExport.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "app/CKeelixApp.h"
#include "app/office/OfficeFileChoosing.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "framework/core/CString.h"
#include "framework/core/GUIScale.h"
#include "framework/core/PStrings.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Fonts.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/ExportTexts.h"
#include "store/objects/CDBObject.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/DrawUtils.h"
#include "ui/dialogs/CProgressStatus.h"
#include "ui/dialogs/CSingleCharFld.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CTextPane.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/files/FileNames.h"
#include "util/help/HelpLauncher.h"

namespace {

constexpr long kCmdHelp = 1998;
constexpr short kHelpChapter = 170;
constexpr short kHelpSection = 173;

constexpr short kCheckColumnWidth = 16;
constexpr short kRowHeight = 13;
constexpr short kNameFont = 3;
constexpr short kNameSize = 10;

constexpr short kContactFieldsList = 2013;
constexpr short kContactFieldCount = 39;

constexpr short kAlertsList = 2002;
constexpr short kExportPrompt = 32;
constexpr short kExportingMessage = 27;

constexpr OSType kTextFileType = FourCC("TEXT");
constexpr OSType kTextCreator = FourCC("ttxt");

// In the dialog's sample a tab between fields would not show, so it stands
// as this character.
constexpr plat::UInt32 kSampleTabMark = 0xE4;

// The function whose see right a field of a list needs; 0 for none.
long FieldPrivilege(short fieldListID, short field) {
  if (fieldListID == kProductFieldsList) {
    switch (field) {
      case 3:
      case 5: return 4003;
      case 4:
      case 16:
      case 17: return 4002;
      case 6: return 4004;
      case 10: return 4005;
      default: return 0;
    }
  }
  // The same rights come twice, 18 fields apart: 4 to 7 and 22 to 25, 11 to 17 and 29 to 35, and
  // the single fields likewise (9 and 27, 20 and 38). Field 24 gives 1000, field 8 gives 0, and a
  // field past 39 gives 3000.
  if (fieldListID == kContactFieldsList) {
    if (field > kContactFieldCount) return 3000;
    if ((field >= 4 && field <= 7) || (field >= 22 && field <= 25)) return 1000;
    if ((field >= 11 && field <= 17) || (field >= 29 && field <= 35)) return 1001;
    switch (field) {
      case 9:
      case 10:
      case 18:
      case 19:
      case 27:
      case 28:
      case 36:
      case 37: return 1002;
      case 20:
      case 38: return 1003;
      default: return 0;
    }
  }
  return 0;
}

// A sequence byte is the character of that number.
void AppendChar(std::string& out, unsigned char c) {
  // Zero stands for no character and adds nothing. A byte above 127 takes two bytes in UTF-8: 228
  // becomes C3 A4.
  if (c != 0) plat::AppendUtf8(out, c);
}

// A character typed into one of the one-character fields, as a sequence
// byte: characters past one byte cannot be stored and keep the old choice.
unsigned char SequenceChar(CSingleCharFld* field, unsigned char old) {
  if (!field) return old;
  const plat::UInt32 c = field->GetChar();
  return c > 0 && c <= 0xFF ? static_cast<unsigned char>(c) : old;
}

// The notes on values the written file cannot give back ("^0" how many,
// "^1" those named), one named ("^0" the field, "^1" the line), and the
// rest counted ("^0").
constexpr short kExportTextsList = 2048;
constexpr short kLossesNote = 5;
constexpr short kLossNamed = 6;
constexpr short kLossesMore = 7;
// An answer holds at most 255 bytes.
constexpr std::size_t kAnswerBytes = 255;

// Whether a line break (CR LF, CR or LF, each one break) starts at `i`;
// `*length` its bytes.
bool LineBreakAt(const char* text, long i, long size, long* length) {
  if (text[i] == '\r') {
    *length = i + 1 < size && text[i + 1] == '\n' ? 2 : 1;
    return true;
  }
  *length = 1;
  return text[i] == '\n';
}

// The value as the file holds it. A line break becomes the replacement;
// quoted, a quote is doubled and, without a replacement, a line break stays
// a line break inside the quotes (the import reads it back). Unquoted
// without a replacement a line break is dropped.
std::string WrittenValue(const CString& value, unsigned char replacement, bool quoted) {
  // With quoting, a"b is written as "a""b" and an empty value as "".
  std::string out;
  if (quoted) out += '"';
  const char* text = static_cast<const char*>(value);
  const long size = text ? value.length() : 0;
  for (long i = 0; i < size;) {
    long length = 1;
    if (LineBreakAt(text, i, size, &length)) {
      if (replacement != 0)
        AppendChar(out, replacement);
      else if (quoted)
        out += '\n';
    } else if (quoted && text[i] == '"') {
      out += "\"\"";
    } else {
      out += text[i];
    }
    // A CR LF pair is passed in one step of 2, so it gives one replacement and not two.
    i += length;
  }
  if (quoted) out += '"';
  return out;
}

// Whether an import of the file gives `value` back as it is: it trims
// blanks and tabs at a value's ends and reads the replacement as a line
// break; unquoted, a delimiter splits the value and a line break without
// a replacement is lost.
bool ComesBackWhole(const CString& value, const std::string& written, const ExportSequence& sequence) {
  const std::string_view text(value, std::size_t(value.length()));
  if (text.empty()) return true;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (blank(text.front()) || blank(text.back())) return false;
  if (sequence.lineBreakReplacement != 0) {
    std::string mark;
    AppendChar(mark, sequence.lineBreakReplacement);
    // A value that already holds the replacement would come back with a line break in its place:
    // with | as the replacement, a|b returns as two lines.
    if (text.find(mark) != std::string_view::npos) return false;
  }
  if (sequence.quoteAll) return true;
  std::string delimiter;
  AppendChar(delimiter, sequence.delimiter);
  // The written text is searched, not the value, because a replacement equal to the delimiter
  // splits the value too. The empty test matters: without a delimiter, find would match the empty
  // string at position 0 and report the value as lost.
  if (!delimiter.empty() && written.find(delimiter) != std::string::npos) return false;
  return sequence.lineBreakReplacement != 0 || text.find_first_of("\r\n") == std::string_view::npos;
}

std::string ListText(short listId, short index) {
  std::string text;
  plat::GetIndString(text, listId, index);
  return text;
}

}  // namespace

// ---- The field list.

CExportPane::CExportPane(CScrollPane* scroll, short aFieldListID, short aFieldCount, short aFileNameIndex,
                         CObjectList* someRecords, const ExportSequence* aSequence)
    : CTable(scroll, scroll->GetSupervisor(), 0, 0, 0, 0, sizELASTIC, sizELASTIC),
      fieldListID(aFieldListID),
      fieldCount(aFieldCount),
      fileNameIndex(aFileNameIndex),
      records(someRecords) {
  if (aSequence)
    sequence = *aSequence;
  else
    MakeDefExportSeq(&sequence);
  scroll->InstallPanorama(this);
  FitToEnclosure(true, true);
  AddCol(2, 0);
  // Row numbers start at 0 and field numbers at 1, so row r stands for field r + 1 in clicks and
  // drawing.
  AddRow(fieldCount, 0);
  for (short row = 0; row < fieldCount; ++row) SetRowHeight(row, short(GUIScaleSize(kRowHeight)));
  SetColWidthScale(0, kCheckColumnWidth);
  LongRect frame;
  GetFrame(&frame);
  SetColWidth(1, short(frame.right - frame.left - GetColWidth(0)));
}

CExportPane::~CExportPane() = default;

void CExportPane::SetControls(CSingleCharFld* delimiter, CSingleCharFld* replacement, CCheckBox* quote,
                              CCheckBox* title, CView* sample) {
  delimiterField = delimiter;
  replacementField = replacement;
  quoteBox = quote;
  titleBox = title;
  sampleView = sample;
  // A watched control gets its value from the working copy before the pane depends on it. A change
  // notice during this could run CollectData, which would overwrite the copy with values of
  // controls that are not set yet. For the same reason SetSampleText comes last.
  if (delimiterField) {
    delimiterField->SetSingleChar(sequence.delimiter);
    DependUpon(delimiterField);
  }
  if (replacementField) replacementField->SetSingleChar(sequence.lineBreakReplacement);
  if (quoteBox) {
    quoteBox->SetValue(sequence.quoteAll ? 1 : 0);
    DependUpon(quoteBox);
  }
  if (titleBox) titleBox->SetValue(sequence.titleRow ? 1 : 0);
  SetSampleText();
}

void CExportPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // Only the delimiter, the quoting and the chosen fields change the sample, so the title box and
  // the replacement field are not watched; CollectData picks them up later.
  if ((reason == kTextChanged && provider == delimiterField) ||
      (reason == kControlValueChanged && provider == quoteBox)) {
    if (IsVisible()) SetSampleText();
    return;
  }
  CTable::ProviderChanged(provider, reason, info);
}

void CExportPane::CollectData() {
  sequence.delimiter = SequenceChar(delimiterField, sequence.delimiter);
  sequence.lineBreakReplacement = SequenceChar(replacementField, sequence.lineBreakReplacement);
  if (quoteBox) sequence.quoteAll = quoteBox->GetValue() == 1 ? 1 : 0;
  if (titleBox) sequence.titleRow = titleBox->GetValue() == 1 ? 1 : 0;
}

void CExportPane::GetColDefs(ExportSequence* out) {
  CollectData();
  *out = sequence;
}

bool CExportPane::CanSeeField(short field, bool alert) {
  const long privilege = FieldPrivilege(fieldListID, field);
  if (privilege == 0) return true;
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  return !props || !props->Privileges() || props->Privileges()->CanSee(privilege, alert ? 1 : 0);
}

short CExportPane::Field2Row(short field) {
  // The first 0 ends the list, so the used slots must stay together at the front. The slot order
  // is the column order of the file.
  for (short slot = 0; slot < kSequenceFields && sequence.fields[slot] != 0; ++slot)
    if (sequence.fields[slot] == field) return slot;
  return -1;
}

std::string CExportPane::GetFieldName(short field) { return ListText(fieldListID, field); }

void CExportPane::ToggleField(short field) {
  if (field < 1 || field > fieldCount || !CanSeeField(field, true)) return;
  if (const short slot = Field2Row(field); slot >= 0) {
    // Later fields move up one slot and the last slot is cleared, so no gap is left: with 4, 7, 9,
    // unticking 7 leaves 4, 9. For the last slot the move is of 0 bytes.
    std::memmove(&sequence.fields[slot], &sequence.fields[slot + 1], std::size_t(kSequenceFields - slot - 1));
    sequence.fields[kSequenceFields - 1] = 0;
  } else {
    // A newly ticked field takes the first free slot and becomes the last column. With all slots
    // taken, nothing is added.
    for (unsigned char& f : sequence.fields)
      if (f == 0) {
        f = static_cast<unsigned char>(field);
        break;
      }
  }
  RefreshCell(TableCell{field - 1, 0});
  SetSampleText();
}

void CExportPane::DoClick(EventRef event, Point where, short modifiers, long when) {
  LongPt pt;
  QDToFrame(where, &pt);
  TableCell cell{-1, -1};
  FindHitCell(&pt, &cell);
  if (cell.v < 0 || cell.v >= fieldCount || cell.h < 0 || cell.h > 1) {
    CTable::DoClick(event, where, modifiers, when);
    return;
  }
  ToggleField(short(cell.v + 1));
}

void CExportPane::DrawCell(TableCell cell, Rect* r) {
  const short field = short(cell.v + 1);
  if (cell.v < 0 || field > fieldCount) return;
  if (cell.h == 0) {
    // A field the user may not see is drawn unticked even when the sequence holds it, which
    // matches the text, where such fields are left out.
    const bool visible = CanSeeField(field, false);
    DrawCheckRect(short(r->left + GUIScaleSize(3)), short(r->top + GUIScaleSize(2)),
                  visible && Field2Row(field) >= 0, false, !visible);
    return;
  }
  plat::TextFont(kNameFont);
  GUITextSize(kNameSize);
  Str255 text;
  CString(GetFieldName(field).c_str()).GetPStr(text);
  plat::MoveTo(short(r->left + 2), short(r->bottom - GUIScaleSize(3)));
  plat::DrawString(text);
}

// ---- The text.

template <typename Each>
static void ForEachShownField(const ExportSequence& sequence, Each each) {
  for (short slot = 0; slot < kSequenceFields && sequence.fields[slot] != 0; ++slot) each(sequence.fields[slot]);
}

// Serves both the sample and the title row of the file. The flag for the first field is cleared
// only once a field is shown, so a hidden field at the start leaves no stray delimiter: fields 3,
// 1, 2 with 3 hidden give the names of 1 and 2 with one delimiter between them.
std::string CExportPane::MakeSampleText(bool forDialog) {
  std::string text;
  bool first = true;
  ForEachShownField(sequence, [&](short field) {
    if (!CanSeeField(field, false)) return;
    if (!first) {
      if (forDialog && sequence.delimiter == '\t')
        plat::AppendUtf8(text, kSampleTabMark);
      else
        AppendChar(text, sequence.delimiter);
    }
    first = false;
    if (sequence.quoteAll) text += '"';
    text += GetFieldName(field);
    if (sequence.quoteAll) text += '"';
  });
  return text;
}

void CExportPane::SetSampleText() {
  CollectData();
  if (auto* pane = sampleView ? static_cast<CTextPane*>(sampleView->GetBasedOn(kClassCTextPane)) : nullptr)
    pane->SetString(MakeSampleText(true).c_str());
}

void CExportPane::BuildExportLine(std::string& line, CDBObject* record) {
  // The text is not empty when a nested list adds a further record to it; that record then starts
  // on a line of its own.
  if (!line.empty()) line += '\n';
  ++lineNumber;
  bool first = true;
  ForEachShownField(sequence, [&](short field) {
    if (!CanSeeField(field, false)) return;
    if (!first) AppendChar(line, sequence.delimiter);
    first = false;
    const CString value = record ? record->ExportPart(field) : CString("");
    const std::string written = WrittenValue(value, sequence.lineBreakReplacement, sequence.quoteAll != 0);
    if (!ComesBackWhole(value, written, sequence)) losses.push_back({lineNumber, field});
    line += written;
  });
}

// Walks nested lists down to their records, one line for each record found. Whatever is not a
// list, null included, goes to BuildExportLine; a null record gives a line of empty values.
void CExportPane::ExportObject(std::string& line, CDBObject* object) {
  auto* list = object ? static_cast<CObjectList*>(object->GetBasedOn(kClassCObjectList)) : nullptr;
  if (!list) {
    BuildExportLine(line, object);
    return;
  }
  for (long i = 1; i <= list->GetNumItems(); ++i) ExportObject(line, static_cast<CDBObject*>(list->NthItem(i)));
}

std::string CExportPane::MakeExportText() {
  std::string text;
  const bool title = sequence.titleRow != 0;
  if (title) text = MakeSampleText(false);
  losses.clear();
  lineNumber = title ? 1 : 0;
  const long count = records ? records->GetNumItems() : 0;
  std::string line;
  for (long i = 1; i <= count; ++i) {
    if (gWaiter) {
      gWaiter->SetStage(0, i, count);
      gWaiter->DoWait();
    }
    // Lines are separated by this platform's line end; the file does not
    // end with one.
    if (title || i > 1) text += '\n';
    // The buffer is shared by the records and must be empty here, or the earlier lines would be
    // added to the text again.
    line.clear();
    ExportObject(line, static_cast<CDBObject*>(records->NthItem(i)));
    text += line;
  }
  return text;
}

// Returns false when the delimiter is not confirmed or no file is chosen, and nothing is written
// then. The text is complete before ExportToFile is called, so an exception while building it
// never reaches the write.
bool CExportPane::DoExport() {
  CollectData();
  if (!ConfirmDelimiter(sequence.delimiter)) return false;
  Str255 name, prompt;
  CString(ListText(kExportFileNamesList, fileNameIndex).c_str()).GetPStr(name);
  CString(ListText(kAlertsList, kExportPrompt).c_str()).GetPStr(prompt);
  plat::FSSpec spec{};
  if (!GetNewFileName(name, &spec, kTextFileType, prompt)) return false;
  CollectData();

  // A waiter someone else made stays theirs; this one goes on every path.
  std::unique_ptr<CProgressStatus> made;
  if (!gWaiter) {
    made = std::make_unique<CProgressStatus>(kExportingMessage, CWaitStatus::kCancellable, true, 0);
    gWaiter = made.get();
  }
  const std::string text = MakeExportText();
  // Takes the progress down before the write and the message on losses. When the waiter was
  // someone else's, there is nothing to delete and this does nothing.
  made.reset();
  ExportToFile(text.c_str(), &spec, kTextCreator, kTextFileType);
  if (!losses.empty()) TellLosses();
  return true;
}

void CExportPane::TellLosses() {
  const std::string count = std::to_string(losses.size());
  const std::string note = ReplaceParam(ListText(kExportTextsList, kLossesNote), count, 0);
  // As many named as the answer has room for; the rest counted.
  const std::size_t room = kAnswerBytes > note.size() ? kAnswerBytes - note.size() : 0;
  std::string named;
  std::size_t shown = 0;
  for (const ExportLoss& loss : losses) {
    const std::string one = ReplaceParam(
        ReplaceParam(ListText(kExportTextsList, kLossNamed), GetFieldName(loss.field), 0), std::to_string(loss.line),
        1);
    // What the closing count would say if this were the last loss named: with 5 losses and 2
    // already named, it counts 2.
    const std::string rest = ReplaceParam(ListText(kExportTextsList, kLossesMore),
                                          std::to_string(losses.size() - shown - 1), 0);
    const bool last = shown + 1 == losses.size();
    // Room is kept for the closing count after each name, so stopping at the next one cannot push
    // it out; the last loss needs none. The 2 is the comma and blank, reckoned for the first name
    // too. With 100 bytes used, a name of 20 and a count of 10 need 134.
    const std::size_t needed = named.size() + 2 + one.size() + (last ? 0 : 2 + rest.size());
    if (needed > room) break;
    if (!named.empty()) named += ", ";
    named += one;
    ++shown;
  }
  if (shown < losses.size()) {
    if (!named.empty()) named += ", ";
    named += ReplaceParam(ListText(kExportTextsList, kLossesMore), std::to_string(losses.size() - shown), 0);
  }
  Str255 message;
  plat::SetPString(message, ReplaceParam(note, named, 1));
  AnswerDialog(message, 0);
}

// ---- The dialog.

CExport::CExport(CObjectList* records, short fieldListID, short fieldCount, short titleIndex, short fileNameIndex,
                 const ExportSequence* sequence)
    : CDLOGExtraDir(kExportDialog, titleIndex) {
  CWindow* window = GetWindow();
  // The dialog cannot work without its window and the scroll pane of the field list, so these two
  // fail the construction. The other items may be missing: their casts give null, which
  // SetControls accepts.
  FailNIL(window);
  auto* scroll = dynamic_cast<CScrollPane*>(window->FindViewByID(kExportFieldsItem));
  FailNIL(scroll);
  pane = new CExportPane(scroll, fieldListID, fieldCount, fileNameIndex, records, sequence);
  CView* sample = window->FindViewByID(kExportSampleItem);
  if (auto* samplePane = sample ? dynamic_cast<CPane*>(sample) : nullptr) samplePane->SetWantsClicks(true);
  pane->SetControls(dynamic_cast<CSingleCharFld*>(window->FindViewByID(kExportDelimiterItem)),
                    dynamic_cast<CSingleCharFld*>(window->FindViewByID(kExportReplacementItem)),
                    dynamic_cast<CCheckBox*>(window->FindViewByID(kExportQuoteItem)),
                    dynamic_cast<CCheckBox*>(window->FindViewByID(kExportTitleItem)), sample);
}

CExport::~CExport() = default;

// OK reaches the base class only after a finished export, so a refused delimiter or a cancelled
// file choice leaves the dialog open for another try.
void CExport::DoCommand(long command) {
  if (command == cmdOK) {
    if (pane->DoExport()) CDLOGExtraDir::DoCommand(command);
    return;
  }
  if (command == kCmdHelp) {
    GoToHelp(kHelpChapter, kHelpSection, 0);
    return;
  }
  CDLOGExtraDir::DoCommand(command);
}

// Reads the controls once more, so it has to be called while the dialog's views still exist.
void CExport::GetColDefs(ExportSequence* out) { pane->GetColDefs(out); }

/*
 * Holds the to-do records: their due times, notices, hot links, cell texts and drawing, and their
 * stored form. Loading goes through a scratch to-do: LoadTodoFields fills it according to the
 * stream's version, and TakeFields moves the result into the real record once the reads have
 * succeeded. Due times pass through GetPeriodDue, which applies the recurrence rule, before they
 * are tested against a period or shown. Changes to the due time or the done state clear the
 * notified times through SetNotified. Automatic to-dos add a customer reference after the common
 * fields, and clips read either form with an optional source behind it.
 */
#include "todo/records/CTodo.h"

#include <array>
#include <string>

#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileHotLink.h"
#include "documents/links/CHotLink.h"
#include "documents/links/LinkIds.h"
#include "contacts/records/RecordTexts.h"
#include "framework/core/Failures.h"
#include "framework/views/ViewServices.h"
#include "platform/cursors/Cursors.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Icons.h"
#include "prefs/CUserPrefs.h"
#include "quotes/records/CStickyQuote.h"
#include "quotes/records/QuoteRecords.h"
#include "store/objects/StoreIds.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"
#include "todo/records/CTodoDoc.h"
#include "ui/controls/DrawUtils.h"
#include "ui/tables/CDragTable.h"
#include "todo/records/TodoService.h"
#include "framework/documents/CFile.h"
#include "util/dates/DateText.h"
#include "util/files/FileRefs.h"
#include "util/services/StandardDialogService.h"
#include "util/text/NumberText.h"

namespace {

// Stored-form versions.
constexpr long kTodoDroppedLongFrom = 39;  // 39 to 78 kept a long after the record part
constexpr long kTodoDroppedLongTo = 78;
constexpr long kTodoLongTimesFrom = 74;   // times are 8 bytes from here on
constexpr long kTodoRecurrenceFrom = 33;  // duration and recurrence
constexpr long kTodoLinkFlagFrom = 79;    // a Boolean before the hot links, not a count; the notify address
constexpr long kTodoNoticesFrom = 80;     // the notified times and a spare Boolean
constexpr long kTodoAutoRecordIDFrom = 53;
constexpr long kTodoAutoPhonesFrom = 30;

// Only an address to compare with: it is set while the to-do is being destroyed, so it must not be
// followed.
const CTodo* gLastDisposedTodo = nullptr;

void LoadTodoTime(CDBStream* stream, LongDateTime* when) {
  long long read = 0;
  if (stream->GetVersionNum() >= kTodoLongTimesFrom)
    stream->LoadTime(&read);
  else
    stream->LoadOldTime(&read);
  *when = read;
}

// Needs no version test, because the notified times it reads exist only from version 80 and times
// are long from version 74.
void LoadLongTime(CDBStream* stream, LongDateTime* when) {
  long long read = 0;
  stream->LoadTime(&read);
  *when = read;
}

// Gives a result from 0 to b - 1 for negative times too, where % alone would keep the sign: for a
// = -1 and b = 86400, -1 becomes 86399.
LongDateTime FloorMod(LongDateTime a, LongDateTime b) { return ((a % b) + b) % b; }


}  // namespace

// ---- Factories.

CDBObject* MakeTodoHotLink(unsigned short tag, long /*masterData*/) {
  switch (tag) {
    case kTagCFileHotLink:
      return new CFileHotLink;
    case kTagCQuoteHotLink:
      return new CQuoteHotLink;
    case kTagCMemoHotLink:
      return new CMemoHotLink;
    case kTagStickyQuote:
      return new CStickyQuote;
    case kTagCDialHotLink:
      return new CDialHotLink;
    case kTagCAddressHotLink:
      return new CAddressHotLink;
    case kTagCDocHotLink:
      return new CDocHotLink;
    case kTagCEMailHotLink:
      return new CEMailHotLink;
    case kTagCFileExternalHotLink:
      return new CFileExternalHotLink;
    case kTagCCustPropHotLink:
      return new CCustPropHotLink;
    default:
      return nullptr;
  }
}

CDBObject* MakeTodoRecord(unsigned short tag, long /*masterData*/) {
  if (tag == kTagCTodo) return new CTodo(nullptr);
  // The cast picks the constructor that takes a document; a bare nullptr would fit the one that
  // takes a to-do just as well.
  if (tag == kTagCTodoAuto) return new CTodoAuto(static_cast<CTodoDoc*>(nullptr));
  return nullptr;
}

// ---- Texts.

CString& CTodo::NextText() {
  // Each thread its own ring: the calendar server's thread reads to-dos
  // while the main thread draws them.
  thread_local std::array<CString, 5> ring;
  // A returned text keeps its content until the fifth later call on the same thread takes the same
  // slot again.
  thread_local std::size_t next = 0;
  CString& text = ring[next];
  next = (next + 1) % ring.size();
  return text;
}

void AppendPeriod(CString& text, unsigned long n, short index) {
  if (!text.IsEmpty()) text += " ";
  text += std::to_string(n).c_str();
  text += " ";
  text += GetIndCString(kTodoPeriodNames, index);
}

// Seconds that do not fill a minute are dropped, so 59 gives an empty text. 90060 gives one day,
// then 3660 seconds left over for one hour, then 60 for one minute. Each unit has its own name
// index for one and for several, and a unit of zero is left out.
CString GetDurationString(unsigned long seconds) {
  CString text;
  const unsigned long days = seconds / 86400;
  const unsigned long hours = (seconds % 86400) / 3600;
  const unsigned long minutes = (seconds % 3600) / 60;
  if (days) AppendPeriod(text, days, days == 1 ? 3 : 7);
  if (hours) AppendPeriod(text, hours, hours == 1 ? 11 : 12);
  if (minutes) AppendPeriod(text, minutes, minutes == 1 ? 13 : 14);
  return text;
}

// ---- Construction.

CTodo::CTodo(CTodoDoc* doc) : CTodo(kTagCTodo, kRecTodo, doc) {}

CTodo::CTodo(unsigned short tag, OSType recordType, CTodoDoc* doc)
    : CResMatchDocObj(tag, kClassTodo, recordType, false, false) {
  // One reading of the clock serves both times, so a new to-do is due exactly when it was created.
  created = GetLongDateTime();
  due = created;
  if (gUserPrefs) {
    advanceWarn = gUserPrefs->Fields().defTodoWarning;
    duration = gUserPrefs->Fields().defTodoDuration;
  }
  if (doc) SetContainerDocument(doc);
}

// The members are listed by hand because the link list is owned and needs a deep copy. A new field
// must be added here as well as in TakeFields, or LoadDB, which works on a copy, would lose its
// value.
CTodo::CTodo(const CTodo& other)
    : CResMatchDocObj(other),
      CTodoBase(other),
      dateDependant(other.dateDependant),
      created(other.created),
      due(other.due),
      advanceWarn(other.advanceWarn),
      duration(other.duration),
      done(other.done),
      notes(other.notes),
      priority(other.priority),
      type(other.type),
      advanceNotified(other.advanceNotified),
      dueNotified(other.dueNotified),
      rule(other.rule),
      notifyAddress(other.notifyAddress),
      stickyRect(other.stickyRect) {
  if (other.hotLinks) {
    hotLinks.reset(other.hotLinks->Copy());
    // The copied links must name this to-do as their container instead of the one they were copied
    // from.
    CDBEventObj::SetAllContainers(hotLinks.get(), this);
  }
}

CTodo::~CTodo() {
  advanceNotified = 0;
  dueNotified = 0;
  // The links go first, while the other members of the to-do that contains them still exist.
  hotLinks.reset();
  gLastDisposedTodo = this;
}

const CTodo* CTodo::LastDisposed() { return gLastDisposedTodo; }

void* CTodo::GetBasedOn(short classId) { return classId == kClassCTodo ? this : CResMatchDocObj::GetBasedOn(classId); }

CTodo* CTodo::Copy() { return new CTodo(*this); }

CTodoDoc* CTodo::GetToDoDoc() {
  auto* doc = dynamic_cast<CTodoDoc*>(GetContainerDocument());
  if (!doc) Failure(kErrNotInTodoFile, SpecifyMsg(kTodoScriptErrors, kNotInTodoFileMsg));
  return doc;
}

void CTodo::RemoveProvider(CCollaborator* provider) {
  // An empty link list is dropped only when the leaving provider is the one document still
  // attached. While both the info and the match document are set, the list stays.
  const bool info = provider == infoDoc && !matchDoc;
  const bool match = provider == matchDoc && !infoDoc;
  if ((info || match) && hotLinks && hotLinks->GetNumItems() == 0) hotLinks.reset();
  CResMatchDocObj::RemoveProvider(provider);
}

// ---- Hot links.

CObjectList* CTodo::GetHotLinks() {
  // The list is made on first request, so this never returns null. Code that only looks, such as
  // CountHotLinks, tests the member itself and so makes no list.
  if (!hotLinks) {
    hotLinks = std::make_unique<CObjectList>(true, false, false, false);
    hotLinks->SetMasterProc(MakeTodoHotLink);
  }
  return hotLinks.get();
}

long CTodo::CountHotLinks() const { return hotLinks ? hotLinks->GetNumItems() : 0; }

void CTodo::AddHotLink(CHotLink* link) {
  GetHotLinks()->Append(link);
  link->SetContainer(this);
}

// A link that is not in this list is left alone and not deleted. The list lets go of the link
// before the delete, so that it never holds a dead pointer.
void CTodo::RemoveHotLink(CHotLink* link) {
  if (!hotLinks || !hotLinks->Contains(link)) return;
  hotLinks->Remove(link);
  delete link;
}

// The position is the 1-based place of the last quote found; start with 0 and pass it back to go
// on. With quotes at places 2 and 5, the calls set it to 2, then to 5, and then return null and
// leave it at 5.
CStickyQuote* CTodo::GetStickyQuote(long* position) {
  if (!hotLinks) return nullptr;
  const long count = hotLinks->GetNumItems();
  for (long i = *position + 1; i <= count; ++i) {
    CDBObject* link = hotLinks->NthItem(i);
    if (auto* quote = static_cast<CStickyQuote*>(link->GetBasedOn(kClassCStickyQuote))) {
      *position = i;
      return quote;
    }
  }
  return nullptr;
}

// ---- Fields.

void CTodo::SetDone(unsigned char value) {
  // The comparison must come before the assignment. A real change forgets both notices, and
  // setting the same value again keeps them.
  if (value != done) SetNotified(0, false);
  done = value;
}

void CTodo::SetDateDependant(unsigned char value) {
  if (value != dateDependant) SetNotified(0, false);
  dateDependant = value;
}

void CTodo::SetRecurring(short interval, unsigned char unit, short value, unsigned char kind) {
  rule.interval = interval;
  rule.unit = unit;
  rule.value = value;
  rule.kind = kind;
}

void CTodo::GetRecurring(short* interval, unsigned char* unit, short* value, unsigned char* kind) {
  *interval = rule.interval;
  *unit = rule.unit;
  *value = rule.value;
  *kind = rule.kind;
}

// ---- Due times.

LongDateTime CTodo::GetPeriodDue(LongDateTime start, LongDateTime end) {
  // A to-do that does not recur answers its due time even when that lies outside the period, so
  // callers have to test the bounds themselves.
  if (!rule.Recurs()) return due;
  return FirstOccurrenceIn(due, rule, start, end);
}

// Both ends of the period count as inside for the due time. For a period from 1000 to 2000, a
// to-do due at 900 with a duration of 200 is in, as it lasts to 1100; with a duration of 100 it
// ends at 1000 exactly and is out.
bool CTodo::InPeriod(LongDateTime start, LongDateTime end) {
  if (!dateDependant) return false;
  const LongDateTime when = GetPeriodDue(start, end);
  if (when == kNoDueTime || when > end) return false;
  if (when >= start) return true;
  // Due earlier: an appointment that began before the period and lasts
  // into it.
  return HasTimePart() && duration != 0 && start < when + LongDateTime(duration);
}

// Looks at the stored due time alone, without working out later occurrences of a recurring to-do.
bool CTodo::IsDueNow(LongDateTime now) { return !done && dateDependant && due <= now; }

// The last second of a day, 86399, stands for a to-do without a time of day. A due time of
// 23:59:59 therefore cannot be told from an all-day one.
bool CTodo::HasTimePart() { return FloorMod(due, kSecondsPerDay) != kSecondsPerDay - 1; }

// Old notices are cleared first, because the steps below may record a new one. The occurrence is
// looked for from the start of today.
void CTodo::SetDue(LongDateTime when) {
  if (when != due) SetNotified(0, false);
  due = when;
  LongDateTime current = GetPeriodDue(StartOfToday(), kLatestTime);
  if (current != kNoDueTime) {
    // An all-day occurrence is moved back to the start of its day, so one for today counts as
    // reached already: start of today + 86399 becomes start of today, which is not after now. It
    // is then recorded as notified under that moved time.
    if (FloorMod(current, kSecondsPerDay) == kSecondsPerDay - 1) current -= kSecondsPerDay - 1;
    if (current <= GetLongDateTime()) SetNotified(current, false);
  }
  BroadcastChange(kReasonTodoDueSet, this);
}

// The stored value is the time of one occurrence, so a notice given for one occurrence does not
// answer for the next.
bool CTodo::GetNotified(LongDateTime when, bool advance) {
  return (advance ? advanceNotified : dueNotified) == when;
}

void CTodo::MarkChanged() { SetResState(kResStateChanged, true); }

// A due notice covers the advance notice too, while an advance notice leaves the due one as it
// was. Zero with advance false clears both, and a zero time leaves the warning palettes alone.
void CTodo::SetNotified(LongDateTime when, bool advance) {
  if ((advance ? advanceNotified : dueNotified) != when) SetResState(kResStateChanged, true);
  advanceNotified = when;
  if (!advance) dueNotified = when;
  if (when != 0)
    if (CTodoService* service = TodoService()) service->CloseWarningPalette(this, !advance);
}

void CTodo::DoOpenSticky() { OpenInfoDoc(GetToDoDoc(), true); }

CBaseDoc* CTodo::MakeInfoDoc(CBaseDoc* context, unsigned char /*bringForward*/) {
  auto* doc = dynamic_cast<CTodoDoc*>(context);
  CTodoService* service = TodoService();
  // Both are needed to make a note, and null tells the caller there is none. The watch cursor
  // comes after this test, so it is not set when nothing will be made.
  if (!doc || !service) return nullptr;
  plat::SetCursorID(plat::kWatchCursor);
  return service->MakeStickyDoc(doc, this);
}

// ---- Texts.

CString CTodo::GetDrawText() {
  // Each link's name goes on a line of its own behind the notes, parted by a return. The text is
  // built in a ring slot but returned by value, so the caller's copy is not touched by later
  // calls.
  CString& text = NextText();
  text = notes;
  if (hotLinks) {
    hotLinks->DoForEach([&text](CDBObject* object) {
      auto* link = static_cast<CDBEventObj*>(object->GetBasedOn(kClassCDBEventObj));
      if (!link) return;
      if (!text.IsEmpty()) text += "\r";
      if (link->HasSTDName()) text += link->GetName();
    });
  }
  return text;
}

CString CTodo::GetTitle() {
  // The full text is held in a local, as the pointer below reads from it while another ring slot
  // is filled. The title ends at the first return or line feed, or earlier at the character limit.
  const CString all = GetDrawText();
  const char* s = all;
  long end = 0;
  while (end < all.length() && s[end] != '\r' && s[end] != '\n') ++end;
  CString& text = NextText();
  text = CString(s, end);
  CutToCharacters(text, kTodoTitleChars);
  return text;
}

CString CTodo::GetTypeString() {
  CString& text = NextText();
  text = "";
  // Type 1 is a kind of its own, not a bit to combine.
  if (type == 1) {
    text = GetIndCString(kTodoTypeNames, 1);
    return text;
  }
  // Bits 2 to 32 match the names 2 to 6 in order: type 6 is 2 + 4 and gives names 2 and 3 with a
  // space between. Type 0 gives an empty text.
  static constexpr short kBits[] = {2, 4, 8, 16, 32};
  for (short i = 0; i < 5; ++i) {
    if (!(type & kBits[i])) continue;
    if (!text.IsEmpty()) text += " ";
    text += GetIndCString(kTodoTypeNames, short(i + 2));
  }
  return text;
}

CString CTodo::GetPriorityString() {
  CString& text = NextText();
  text = GetIndCString(kTodoPriorityNames, priority);
  return text;
}

CString CTodo::GetRowsColText(long /*row*/, long /*col*/, short field, LongDateTime periodStart,
                              LongDateTime periodEnd) {
  // Without the permission to see details, the done, type, due and duration fields still show,
  // while the others read as hidden. The range test relies on the due fields and the duration
  // having neighbouring numbers, so a field put between them would be shown as well.
  const bool hidden = field != kTodoFieldDone && field != kTodoFieldType &&
                      (field < kTodoFieldDueTime || field > kTodoFieldDuration);
  if (hidden) {
    // A to-do outside a to-do file has no permissions to ask for and shows everything.
    auto* doc = dynamic_cast<CTodoDoc*>(GetContainerDocument());
    if (doc && !doc->GetPermission(kTodoSeeDetails)) return GetIndCString(kTodoCellTexts, kTodoCellHidden);
  }
  switch (field) {
    case kTodoFieldPriority:
      return GetPriorityString();
    case kTodoFieldText: {
      const CString text = GetDrawText();
      if (text.IsEmpty()) return GetIndCString(kTodoEmptyTextList, kTodoEmptyText);
      return FlattenReturns(text);
    }
    case kTodoFieldDueTime:
    case kTodoFieldDueDate:
    case kTodoFieldDueLongDate: {
      // A recurring to-do shows its occurrence in the period on display, not its first due time.
      const LongDateTime when = GetPeriodDue(periodStart, periodEnd);
      if (!dateDependant || when == kNoDueTime) return GetIndCString(kTodoCellTexts, kTodoCellNone);
      if (field == kTodoFieldDueTime) {
        if (FloorMod(when, kSecondsPerDay) == kSecondsPerDay - 1)
          return GetIndCString(kTodoCellTexts, kTodoCellAllDay);
        return CString(MyLongTimeString(when, false).c_str());
      }
      return CString(MyLongDateString(when, field == kTodoFieldDueDate ? kShortDate : kLongDate).c_str());
    }
    case kTodoFieldDuration:
      if (duration == 0) return GetIndCString(kTodoCellTexts, kTodoCellNone);
      return GetDurationString(duration);
    default:
      return CString();
  }
}

// ---- Drawing.

void DrawTypeIcon(Rect* rect, short icon) {
  (void)plat::PlotIconID(rect, 0, 0, icon);
  // The caller's rectangle is moved one step to the right, so the next icon lands beside this one
  // and the caller can tell where the row of icons ended.
  rect->left = short(rect->left + Scaled(kTypeIconStep));
  rect->right = short(rect->right + Scaled(kTypeIconStep));
}

void DrawMemoTypeIcons(short type, Rect* rect) {
  for (const MemoTypeIcon& kind : kMemoTypeIcons)
    if (type & kind.bit) DrawTypeIcon(rect, kind.icon);
}

void CTodo::DrawTypeIcons(Rect* rect) {
  if (type == 1)
    DrawTypeIcon(rect, kTodoPlainIcon);
  else
    DrawMemoTypeIcons(type, rect);
}

void CTodo::SetDrawTextMode(CView* pane) {
  short depth = 1;
  // Fewer than 4 bits of depth count as no colour here; automatic to-dos are then underlined
  // instead of coloured.
  const bool colour = GetPaneScreenDepth(&depth, pane) && depth > 3;
  auto* doc = dynamic_cast<CTodoDoc*>(GetContainerDocument());
  // Only the file open as the user's own counts as own; to-dos of another file get the colours for
  // others.
  const bool ownFile = doc && doc == gTodoDoc;
  plat::Style face = plat::normal;
  short colourIndex = 0;
  if (IsAuto()) {
    if (colour)
      colourIndex = ownFile ? kTodoColourAutoOwn : kTodoColourAutoOthers;
    else
      face = plat::underline;
  } else if (!ownFile && doc) {
    colourIndex = kTodoColourOthers;
  }
  // The colour numbers start at 1 and the table at 0; number 0 leaves the pen's colour as it is.
  if (colourIndex > 0 && gUserPrefs) plat::RGBForeColor(&gUserPrefs->Fields().todoColours[std::size_t(colourIndex - 1)]);
  if (priority == 1) face |= plat::italic;
  if (priority == 3) face |= plat::bold;
  // The port's colour and face stay changed after this; DrawCell puts them back when the text is
  // drawn.
  plat::TextFace(face);
}

void CTodo::DrawCell(CDragTable* table, TableCell cell, Rect* rect, short field, LongDateTime periodStart,
                     LongDateTime periodEnd, bool alarm) {
  if (rect->bottom - rect->top < kTodoCellMinHeight) return;
  if (field == kTodoFieldDone) {
    if (!done) return;
    Rect icon;
    SetIconRect(&icon, short(rect->left + 1), short(rect->top + 1), false);
    (void)plat::PlotIconID(&icon, 0, 0, kTodoDoneIcon);
    return;
  }
  short textLeft = short(rect->left + Scaled(3));
  CString text;
  if (field == kTodoFieldType) {
    Rect icon;
    table->GetCellIconRect(rect, &icon, 0);
    DrawTypeIcons(&icon);
    // DrawTypeIcons has moved the rectangle past the last icon, so its left edge, not its right,
    // is where the text may begin.
    textLeft = short(icon.left + Scaled(2));
    text = GetTypeString();
  } else {
    if (field == kTodoFieldText) {
      auto* doc = dynamic_cast<CTodoDoc*>(GetContainerDocument());
      if (doc && doc == gTodoDoc && IsDueNow(GetLongDateTime())) {
        Rect icon;
        table->GetCellIconRect(rect, &icon, 0);
        if (alarm) (void)plat::PlotIconID(&icon, 0, 0, kTodoDueIcon);
        // The text moves over for a due to-do whether or not the alarm icon is drawn, so it keeps
        // its place when the alarm flag changes between two drawings.
        textLeft = short(icon.right + Scaled(2));
      }
    }
    text = GetRowsColText(cell.v, cell.h, field, periodStart, periodEnd);
  }
  if (text.IsEmpty() || textLeft >= rect->right) return;
  Str255 shown;
  text.GetPStr(shown);
  TruncStringWidth(shown, short(rect->right - textLeft));
  // The colour is saved before SetDrawTextMode changes it, so that the next cell starts from the
  // same pen.
  RGBColor fore;
  plat::GetForeColor(&fore);
  SetDrawTextMode(table);
  plat::MoveTo(textLeft, short(rect->bottom - table->GetTextDescentGap()));
  plat::DrawString(shown);
  plat::RGBForeColor(&fore);
  plat::TextFace(plat::normal);
}

// ---- Stored form.

void CTodo::StoreTodoFields(CDBStream* stream) {
  // The order of these calls is the stored form, and LoadTodoFields reads it back one for one. A
  // field added here needs a version test there, or older streams would be read out of step.
  stream->StoreRect(&stickyRect);
  stream->StoreCString(notes);
  stream->StoreChar(priority);
  stream->StoreBoolean(dateDependant);
  stream->StoreBoolean(done);
  stream->StoreTime(created);
  stream->StoreUnsignedLong(advanceWarn);
  stream->StoreTime(due);
  stream->StoreShort(type);
  stream->StoreUnsignedLong(duration);
  stream->StoreShort(rule.interval);
  stream->StoreShort(rule.value);
  stream->StoreChar(rule.unit);
  stream->StoreChar(rule.kind);
  // An empty list is stored like no list at all: the flag is false and nothing follows it.
  const bool links = hotLinks && hotLinks->GetNumItems() > 0;
  stream->StoreBoolean(links);
  if (links) hotLinks->StoreDB(stream);
  stream->StoreCString(notifyAddress);
  stream->StoreTime(advanceNotified);
  stream->StoreTime(dueNotified);
  // Fills the place of the spare Boolean that LoadTodoFields reads and drops from version 80 on.
  stream->StoreBoolean(false);
}

void CTodo::StoreDB(CDBStream* stream) {
  CResMatchDocObj::StoreDB(stream);
  StoreTodoFields(stream);
}

// Fills the given to-do and leaves this one alone. Fields that a version lacks are not touched, so
// they keep what the target held, except the duration, which becomes 0 before version 33.
void CTodo::LoadTodoFields(CDBStream* stream, CTodo& into) {
  const long version = stream->GetVersionNum();
  if (version >= kTodoDroppedLongFrom && version <= kTodoDroppedLongTo) {
    // The value is not used, but it has to be read so that the rectangle after it starts at the
    // right place.
    long dropped = 0;
    stream->LoadLong(&dropped);
  }
  stream->LoadRect(&into.stickyRect);
  stream->LoadCString(into.notes);
  stream->LoadChar(&into.priority);
  stream->LoadBoolean(&into.dateDependant);
  stream->LoadBoolean(&into.done);
  LoadTodoTime(stream, &into.created);
  stream->LoadUnsignedLong(&into.advanceWarn);
  LoadTodoTime(stream, &into.due);
  stream->LoadShort(&into.type);
  if (version >= kTodoRecurrenceFrom) {
    stream->LoadUnsignedLong(&into.duration);
    stream->LoadShort(&into.rule.interval);
    stream->LoadShort(&into.rule.value);
    stream->LoadChar(&into.rule.unit);
    stream->LoadChar(&into.rule.kind);
  } else {
    into.duration = 0;
  }
  bool links = false;
  if (version >= kTodoLinkFlagFrom) {
    links = stream->LoadBoolean() != 0;
  } else {
    // Up to version 78 a count stands where the flag is now. It only tells whether a list follows,
    // so a count of 3 and a true flag lead to the same load.
    short count = 0;
    stream->LoadShort(&count);
    links = count > 0;
  }
  // The old list goes first, and GetHotLinks then makes an empty one that knows how to create the
  // links by tag.
  into.hotLinks.reset();
  if (links) into.GetHotLinks()->LoadDB(stream);
  if (version >= kTodoLinkFlagFrom) stream->LoadCString(into.notifyAddress);
  if (version >= kTodoNoticesFrom) {
    LoadLongTime(stream, &into.advanceNotified);
    LoadLongTime(stream, &into.dueNotified);
    unsigned char spare = 0;
    stream->LoadBoolean(&spare);
  }
}

// The link list is moved, not copied, so the source has no links afterwards. A new field must be
// added here, or it would be read from the stream and then lost.
void CTodo::TakeFields(CTodo& from) {
  stickyRect = from.stickyRect;
  notes = from.notes;
  priority = from.priority;
  dateDependant = from.dateDependant;
  done = from.done;
  created = from.created;
  advanceWarn = from.advanceWarn;
  due = from.due;
  type = from.type;
  duration = from.duration;
  rule = from.rule;
  hotLinks = std::move(from.hotLinks);
  notifyAddress = from.notifyAddress;
  advanceNotified = from.advanceNotified;
  dueNotified = from.dueNotified;
  // The links still name the scratch to-do as their container, which is about to go out of scope
  // in the loading methods.
  if (hotLinks) CDBEventObj::SetAllContainers(hotLinks.get(), this);
}

void CTodo::LoadDB(CDBStream* stream) {
  // Read into a copy, so that a damaged record changes nothing: fields the
  // older versions lack keep the values they had.
  CTodo read(*this);
  // The links copied along with the other fields are not wanted, as the stream decides which links
  // there are.
  read.hotLinks.reset();
  const long resIDBefore = resID;
  const unsigned long stampBefore = timeStamp;
  try {
    // The base class loads into this object directly, not into the copy, so its id and time stamp
    // are put back by hand on a failure.
    CResMatchDocObj::LoadDB(stream);
    LoadTodoFields(stream, read);
  } catch (const CException&) {
    resID = resIDBefore;
    timeStamp = stampBefore;
    throw;
  }
  TakeFields(read);
}

void CTodo::GetClipData(CDBStream* stream) {
  StoreDB(stream);
  auto* doc = dynamic_cast<CTodoDoc*>(GetContainerDocument());
  // The source is written only when there is a file to name. CTodoClip::SetClipData finds out
  // whether it is there by asking if the stream has more.
  if (doc && doc->GetFile()) {
    plat::FSSpec spec;
    doc->GetFile()->GetFSSpec(&spec);
    FileRef ref{};
    FSSpec2FileRef(spec, &ref);
    stream->StoreFileRef(&ref);
    stream->StoreLong(GetDBElementID());
  }
}

// ---- Automatic to-dos.

CTodoAuto::CTodoAuto(CTodoDoc* doc) : CTodo(kTagCTodoAuto, kRecTodoAuto, doc) { duration = 0; }

// Makes an automatic to-do from a plain one, which stays as it is. The base copy brings the plain
// tag and record type along, so both are set again here.
CTodoAuto::CTodoAuto(CTodo* todo) : CTodo(*todo) {
  classTag = kTagCTodoAuto;
  resType = kRecTodoAuto;
}

CTodoAuto::CTodoAuto(const CTodoAuto& other)
    : CTodo(other),
      custFile(other.custFile),
      checkStamp(other.checkStamp),
      salesPerson(other.salesPerson),
      custRecordID(other.custRecordID) {}

CTodoAuto::~CTodoAuto() = default;

void* CTodoAuto::GetBasedOn(short classId) { return classId == kClassCTodoAuto ? this : CTodo::GetBasedOn(classId); }

CTodoAuto* CTodoAuto::Copy() { return new CTodoAuto(*this); }

void CTodoAuto::StoreDB(CDBStream* stream) {
  CTodo::StoreDB(stream);
  stream->StoreUnsignedLong(checkStamp);
  stream->StoreFileRef(&custFile);
  stream->StoreCString(phoneNumbers);
  stream->StoreLong(custRecordID);
}

void CTodoAuto::LoadDB(CDBStream* stream) {
  const long version = stream->GetVersionNum();
  CTodoAuto read(*this);
  read.hotLinks.reset();
  const long resIDBefore = resID;
  const unsigned long stampBefore = timeStamp;
  try {
    // Calls the base of CTodo instead of CTodo::LoadDB, which would take over the common fields
    // before the automatic ones behind them had been read.
    CResMatchDocObj::LoadDB(stream);
    LoadTodoFields(stream, read);
    // A stamp of 1 is a to-do no check has confirmed yet; the next check
    // of its customer confirms or sweeps it.
    stream->LoadUnsignedLong(&read.checkStamp);
    stream->LoadFileRef(&read.custFile);
    if (version >= kTodoAutoPhonesFrom) {
      stream->LoadCString(read.phoneNumbers);
    } else {
      read.phoneNumbers = "";
      read.notes += " ";
    }
    // Streams before version 53 hold no record id; the 0 replaces the one copied from this to-do.
    read.custRecordID = 0;
    if (version >= kTodoAutoRecordIDFrom) stream->LoadLong(&read.custRecordID);
  } catch (const CException&) {
    resID = resIDBefore;
    timeStamp = stampBefore;
    throw;
  }
  TakeFields(read);
  custFile = read.custFile;
  checkStamp = read.checkStamp;
  phoneNumbers = read.phoneNumbers;
  custRecordID = read.custRecordID;
}

// The first link decides: the time may be changed only when that link is a memo link. Without
// links the answer is no.
bool CTodoAuto::CanChangeTodoTime() {
  CHotLink* main = GetMainHotLink();
  return main && main->GetBlockStart() == kTagCMemoHotLink;
}

// With ask the user's answer decides, and without a dialog service it counts as no. Without ask
// the user is only told, and the answer is always no.
bool CTodoAuto::CanChange(bool ask) {
  CStandardDialogService* dialogs = StandardDialogService();
  if (ask) {
    Str255 question;
    GetIndCString(kTodoStringList, kTodoConfirmChangeAuto).GetPStr(question);
    return dialogs && dialogs->ConfirmDialog(question, 0, 0, 0);
  }
  if (dialogs) dialogs->AlertDialogString(kTodoStringList, kTodoCannotChangeAuto);
  return false;
}

void CTodoAuto::GetCustRef(FileRef* file, long* recordID) const {
  *file = custFile;
  *recordID = custRecordID;
}

void CTodoAuto::SetCustRef(const FileRef* file, long recordID) {
  // A null file clears the reference; the record id is set in either case.
  custFile = file ? *file : FileRef{};
  custRecordID = recordID;
}

bool CTodoAuto::IsOfCustomer(const FileRef& file, long recordID) const {
  // The same record id can occur in two customer files, so the file has to match as well.
  return recordID == custRecordID && EqualFileRef(file, custFile);
}

CHotLink* CTodoAuto::GetMainHotLink() {
  // The list counts from 1, and the first link is the main one.
  if (!hotLinks || hotLinks->GetNumItems() == 0) return nullptr;
  return static_cast<CHotLink*>(hotLinks->NthItem(1)->GetBasedOn(kClassCHotLink));
}

// ---- Clips.

CTodoClip::CTodoClip(unsigned short tag) : CTodo(tag, kRecTodo, nullptr) {}

CTodoClip::~CTodoClip() = default;

void* CTodoClip::GetBasedOn(short classId) { return classId == kClassCTodoClip ? this : CTodo::GetBasedOn(classId); }

// Reads what GetClipData wrote, in the same order: the record part, the common fields, the
// automatic fields if the tag says so, and the source if there is one.
void CTodoClip::SetClipData(CDBStream* stream) {
  const long version = stream->GetVersionNum();
  CTodoClip read(classTag);
  FileRef source{};
  long id = 0;
  bool withSource = false;
  CResMatchDocObj::LoadDB(stream);
  LoadTodoFields(stream, read);
  if (classTag == kTagCTodoAuto) {
    // The automatic fields say nothing of the pasted to-do.
    unsigned long stamp = 0;
    FileRef file{};
    CString phones;
    long recordID = 0;
    // Read only to bring the stream to the source reference, with the same version limits as in
    // CTodoAuto::LoadDB.
    stream->LoadUnsignedLong(&stamp);
    stream->LoadFileRef(&file);
    if (version >= kTodoAutoPhonesFrom) stream->LoadCString(phones);
    if (version >= kTodoAutoRecordIDFrom) stream->LoadLong(&recordID);
  }
  // A to-do copied from outside a file ends here, and the clip then has no source.
  if (stream->CanReadMore(1)) {
    stream->LoadFileRef(&source);
    stream->LoadLong(&id);
    withSource = true;
  }
  // The common fields and the source are taken over together, after the last read has succeeded.
  TakeFields(read);
  sourceFile = source;
  sourceID = id;
  hasSource = withSource;
}

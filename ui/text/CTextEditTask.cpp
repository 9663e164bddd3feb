#include "ui/text/CTextEditTask.h"

#include <algorithm>

#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "framework/documents/CClipboard.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clipboard/Scrap.h"
#include "platform/memory/Memory.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/TextClassIds.h"

namespace {
constexpr long cmdTyping = 0;
constexpr short kFirstEditCommand = 17;  // Cut takes the index after the first
constexpr char kFwdDeleteChar = 0x7F;
}  // namespace

CTextEditTask::CTextEditTask(CAbstractText* pane, long command, short firstIndex) : CTask(0) {
  ITextEditTask(pane, command, firstIndex);
}

CTextEditTask::~CTextEditTask() {
  plat::DisposeHandle(newText);
  plat::DisposeHandle(oldText);
  plat::DisposeHandle(savedClip);
  if (pane) pane->ForgetTask(this);
}

void CTextEditTask::ITextEditTask(CAbstractText* aPane, long aCommand, short firstIndex) {
  ITask(firstIndex <= 0 || aCommand == cmdTyping ? firstIndex : short(firstIndex + aCommand - kFirstEditCommand));
  pane = aPane;
  command = aCommand;
  typing = aCommand == cmdTyping;
  changesText = aCommand != cmdCopy;
  usesClipboard = aCommand == cmdCut || aCommand == cmdCopy;
  pane->GetSelection(&newStart, &newEnd);
  selAfterStart = oldStart = selBeforeStart = newStart;
  selAfterEnd = oldEnd = selBeforeEnd = newEnd;
  SaveRange(kOldRange);
  if (usesClipboard && gClipboard) gClipboard->GetData(plat::kScrapFlavorTypeText, &savedClip);
}

void* CTextEditTask::GetBasedOn(short classId) {
  return classId == kClassCTextEditTask ? this : CTask::GetBasedOn(classId);
}

// ---- typing

void CTextEditTask::DoTyping(char c, short keyCode, EventRef event) {
  if (!pane) return;
  const long before = pane->GetLength();
  modifiers = static_cast<unsigned short>(event ? event->modifiers : 0);
  // The raw key tells Backspace from a character whose low byte is 8.
  const bool backspace = event ? event->character == plat::UInt32(kBackspaceChar) : c == kBackspaceChar;
  const bool deleting = backspace || keyCode == kFwdDeleteKey;
  if (backspace) DoBackspace();
  else if (keyCode == kFwdDeleteKey) DoFwdDelete();
  else DoNormalChar(c);
  const long change = pane->GetLength() - before;
  // A forward delete takes the character after the caret, outside what was
  // typed, so the typed range keeps its end.
  if (typing && keyCode != kFwdDeleteKey) newEnd = std::max(0L, newEnd + change);
  if (deleting && change == 0) return;  // nothing was there to delete
  ReportChange(true);
}

void CTextEditTask::DoNormalChar(char c) { pane->TypeChar(c, short(modifiers)); }

void CTextEditTask::DoBackspace() {
  long start = 0, end = 0;
  pane->GetSelection(&start, &end);
  if (start == end && start <= newStart) {
    unsigned char ch[8];
    long at = start;
    pane->GetCharBefore(&at, ch);
    if (ch[0] == 0) return;
    Handle grown = nullptr;
    FailOSErr(plat::PtrToHand(ch + 1, &grown, ch[0]));
    if (oldText) {
      const OSErr err = plat::PtrAndHand(*oldText, grown, plat::GetHandleSize(oldText));
      if (err) {
        plat::DisposeHandle(grown);
        FailOSErr(err);
      }
      plat::DisposeHandle(oldText);
    }
    oldText = grown;
    --newStart;
    --oldStart;
  }
  pane->TypeChar(kBackspaceChar, short(modifiers));
}

void CTextEditTask::DoFwdDelete() {
  long start = 0, end = 0;
  pane->GetSelection(&start, &end);
  if (start != end) {
    pane->TypeChar(kBackspaceChar, short(modifiers));
    return;
  }
  unsigned char ch[8];
  long at = start;
  pane->GetCharAfter(&at, ch);
  if (ch[0] == 0) return;
  if (!oldText) FailOSErr(plat::PtrToHand(ch + 1, &oldText, ch[0]));
  else FailOSErr(plat::PtrAndHand(ch + 1, oldText, ch[0]));
  ++oldEnd;
  pane->TypeChar(kFwdDeleteChar, short(modifiers));
}

void CTextEditTask::CancelTyping() {
  typing = false;
  if (pane) pane->GetSelection(&selAfterStart, &selAfterEnd);
}

void CTextEditTask::SelectionChanged() {
  if (!undone) CancelTyping();
}

bool CTextEditTask::CanStillType() { return typing && !undone; }

// ---- doing and undoing

void CTextEditTask::Do() {
  if (!pane) return;
  pane->PerformEditCommand(command);
  pane->GetSelection(&selAfterStart, &selAfterEnd);
  newEnd = selAfterEnd;
  if (command != cmdCopy) ReportChange(true);
}

void CTextEditTask::Undo() {
  undone = true;
  if (!pane) return;
  if (changesText) {
    if (command == cmdTyping) CancelTyping();
    pane->Prepare();
    SaveRange(kNewRange);
    DeleteRange(kNewRange);
    RestoreRange(kOldRange, false);
  }
  if (usesClipboard) StoreToClip(kSavedClip);
  if (command != cmdCopy) ReportChange(false);
}

void CTextEditTask::Redo() {
  undone = false;
  if (!pane) return;
  if (changesText) {
    pane->Prepare();
    DeleteRange(kOldRange);
    RestoreRange(kNewRange, true);
  }
  if (usesClipboard) StoreToClip(kOldTextClip);
  if (command != cmdCopy) ReportChange(true);
}

void CTextEditTask::SaveRange(tRangeSelector which) {
  if (which == kNewRange) {
    plat::DisposeHandle(newText);
    newText = nullptr;
    newText = pane->CopyTextRange(newStart, newEnd);
  } else {
    plat::DisposeHandle(oldText);
    oldText = nullptr;
    oldText = pane->CopyTextRange(oldStart, oldEnd);
  }
}

void CTextEditTask::DeleteRange(tRangeSelector which) {
  if (which == kNewRange) pane->SetSelection(newStart, newEnd, false);
  else pane->SetSelection(oldStart, oldEnd, false);
  pane->InsertTextPtr("", 0, false);
}

void CTextEditTask::RestoreRange(tRangeSelector which, bool dispose) {
  Handle& text = which == kNewRange ? newText : oldText;
  const long at = which == kNewRange ? newStart : oldStart;
  pane->SetSelection(at, at, false);
  pane->InsertTextHandle(text, which == kNewRange);
  if (which == kNewRange) pane->SetSelection(selAfterStart, selAfterEnd, true);
  else pane->SetSelection(selBeforeStart, selBeforeEnd, true);
  if (dispose) {
    plat::DisposeHandle(text);
    text = nullptr;
  }
}

void CTextEditTask::StoreToClip(tClipSelector which) {
  if (!gClipboard) return;
  gClipboard->EmptyScrap();
  if (Handle h = which == kSavedClip ? savedClip : oldText) gClipboard->PutData(plat::kScrapFlavorTypeText, h);
  gClipboard->UpdateDisplay();
}

void CTextEditTask::ReportChange(bool done) {
  if (!pane) return;
  TextChangeRecord record{newText, newStart,       newEnd,       selAfterStart,  selAfterEnd, oldText,
                          oldStart, oldEnd,        selBeforeStart, selBeforeEnd, done};
  pane->BroadcastChange(kTextChanged, &record);
}

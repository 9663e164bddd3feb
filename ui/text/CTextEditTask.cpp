/*
 * Records one edit of a text pane so that it can be undone and redone. The task keeps two ranges
 * with their text: the old range is what stood there before, the new range what the edit put in
 * its place. Typing arrives a character at a time through DoTyping, which adjusts both ranges,
 * while the other commands run once through Do. Undo and Redo swap the ranges' text, restore the
 * matching selection and, for Cut and Copy, the clipboard. The pane is not owned, and DetachPane
 * must be called if it goes first.
 */
#include "ui/text/CTextEditTask.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "framework/documents/CClipboard.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clipboard/Scrap.h"
#include "platform/memory/Memory.h"
#include "platform/text/Utf8.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/TextClassIds.h"

namespace {
constexpr long cmdTyping = 0;
constexpr short kFirstEditCommand = 17;  // Cut takes the index after the first
constexpr char kFwdDeleteChar = 0x7F;
// The most characters one Backspace or forward delete removes: the text
// engine takes a CR LF line break as one.
constexpr long kWidestDeletion = 2;

std::string CopiedText(CAbstractText* pane, long start, long end) {
  Handle h = pane->CopyTextRange(start, end);
  std::string text = h ? std::string(*h, std::size_t(plat::GetHandleSize(h))) : std::string();
  plat::DisposeHandle(h);
  return text;
}

// The byte offset of character `index` of `text`, counted as the engine counts.
std::size_t ByteOfEditChar(std::string_view text, long index) {
  // Characters and bytes part company beyond ASCII: in "aé", character 1 starts at byte 1 but
  // character 2 would start at byte 3.
  std::size_t pos = 0;
  for (long i = 0; i < index && pos < text.size(); ++i) plat::DecodeUtf8(text, &pos);
  return pos;
}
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
  // With a first index of 10, Cut (18) gets 10 + 18 - 17 = 11. Typing, or an index of zero or
  // less, is passed on unchanged.
  ITask(firstIndex <= 0 || aCommand == cmdTyping ? firstIndex : short(firstIndex + aCommand - kFirstEditCommand));
  pane = aPane;
  command = aCommand;
  typing = aCommand == cmdTyping;
  changesText = aCommand != cmdCopy;
  usesClipboard = aCommand == cmdCut || aCommand == cmdCopy;
  // Both ranges start as the current selection. Its text must be saved now, before the edit
  // replaces it, and so must the clipboard for Cut and Copy.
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
  // The typed range follows the change in length: typing one character over a selection from 5 to
  // 8 changes the length by -2, so newEnd goes from 8 to 6.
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
  // A selection, or a caret beyond the start of the typed range, needs no extra record here: only
  // deletions before that start add to the old text.
  if (start != end || start > newStart) {
    pane->TypeChar(kBackspaceChar, short(modifiers));
    return;
  }
  if (start <= 0) return;
  // What goes before the typed range is kept for Undo: what the pane
  // removed, which is a CR LF pair where the caret stood after one.
  const std::string before = CopiedText(pane, std::max(0L, start - kWidestDeletion), start);
  const long length = pane->GetLength();
  pane->TypeChar(kBackspaceChar, short(modifiers));
  // The count comes from the pane's length, since only the pane knows whether it took one
  // character or a pair.
  const long removed = std::min(length - pane->GetLength(), long(plat::CountUtf8Chars(before)));
  if (removed <= 0) return;
  // Takes the last removed characters: for "aé" with one removed, the cut is at byte 1 and both
  // bytes of "é" are kept.
  const std::string gone = before.substr(ByteOfEditChar(before, long(plat::CountUtf8Chars(before)) - removed));
  Handle grown = nullptr;
  FailOSErr(plat::PtrToHand(gone.data(), &grown, plat::Size(gone.size())));
  // Backspace works leftwards, so the new piece goes in front: removing "o" and then "l" gives
  // "lo". oldText is replaced only once the joined handle is complete.
  if (oldText) {
    const OSErr err = plat::PtrAndHand(*oldText, grown, plat::GetHandleSize(oldText));
    if (err) {
      plat::DisposeHandle(grown);
      FailOSErr(err);
    }
    plat::DisposeHandle(oldText);
  }
  oldText = grown;
  // Both starts move back while oldEnd stays: one Backspace at 5 makes the old range 4 to 5.
  // DoTyping then moves newEnd.
  newStart -= removed;
  oldStart -= removed;
}

void CTextEditTask::DoFwdDelete() {
  long start = 0, end = 0;
  pane->GetSelection(&start, &end);
  if (start != end) {
    pane->TypeChar(kBackspaceChar, short(modifiers));
    return;
  }
  const long length = pane->GetLength();
  if (start >= length) return;
  // As for Backspace: the pane may take a CR LF pair as one.
  const std::string after = CopiedText(pane, start, std::min(length, start + kWidestDeletion));
  pane->TypeChar(kFwdDeleteChar, short(modifiers));
  const long removed = std::min(length - pane->GetLength(), long(plat::CountUtf8Chars(after)));
  if (removed <= 0) return;
  const std::string gone = after.substr(0, ByteOfEditChar(after, removed));
  // Forward deletion works rightwards, so the piece is appended. After two characters typed at 5,
  // deleting "x" leaves the new range at 5 to 7 and makes the old one 5 to 6.
  if (!oldText) FailOSErr(plat::PtrToHand(gone.data(), &oldText, plat::Size(gone.size())));
  else FailOSErr(plat::PtrAndHand(gone.data(), oldText, plat::Size(gone.size())));
  oldEnd += removed;
}

void CTextEditTask::CancelTyping() {
  typing = false;
  // This is the selection Redo puts back.
  if (pane) pane->GetSelection(&selAfterStart, &selAfterEnd);
}

void CTextEditTask::SelectionChanged() {
  // Once undone, selection changes must not overwrite the one kept for Redo.
  if (!undone) CancelTyping();
}

bool CTextEditTask::CanStillType() { return typing && !undone; }

// ---- doing and undoing

void CTextEditTask::Do() {
  if (!pane) return;
  pane->PerformEditCommand(command);
  pane->GetSelection(&selAfterStart, &selAfterEnd);
  // The new range ends where the command leaves the selection: a four-character Paste over 5 to 8
  // that ends with the caret at 9 gives 5 to 9.
  newEnd = selAfterEnd;
  if (command != cmdCopy) ReportChange(true);
}

void CTextEditTask::Undo() {
  undone = true;
  if (!pane) return;
  if (changesText) {
    if (command == cmdTyping) CancelTyping();
    pane->Prepare();
    // The new text is read from the pane only here, and it has to be read before DeleteRange
    // removes it.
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
    // The new text can be dropped after use because the next Undo copies it again; the old text is
    // kept.
    RestoreRange(kNewRange, true);
  }
  if (usesClipboard) StoreToClip(kOldTextClip);
  if (command != cmdCopy) ReportChange(true);
}

void CTextEditTask::SaveRange(tRangeSelector which) {
  if (which == kNewRange) {
    plat::DisposeHandle(newText);
    // Cleared before copying, so a copy that fails does not leave a disposed handle for the
    // destructor to dispose of again.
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
  // Inserting nothing over the selection deletes it.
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
  // Emptied even when there is no text to put back, so undoing a Copy made with no text on the
  // clipboard leaves it empty.
  gClipboard->EmptyScrap();
  if (Handle h = which == kSavedClip ? savedClip : oldText) gClipboard->PutData(plat::kScrapFlavorTypeText, h);
  gClipboard->UpdateDisplay();
}

void CTextEditTask::ReportChange(bool done) {
  if (!pane) return;
  // The record lives only for the broadcast and its handles still belong to the task. newText is
  // null when done is true, because only Undo fills it; listeners can read the new range from the
  // pane.
  TextChangeRecord record{newText, newStart,       newEnd,       selAfterStart,  selAfterEnd, oldText,
                          oldStart, oldEnd,        selBeforeStart, selBeforeEnd, done};
  pane->BroadcastChange(kTextChanged, &record);
}

/*
 * Looks up, changes and searches lists of preset texts, keeping the lists that were asked for in
 * memory. A change gets the list object from GetPresetFieldRec and then goes through the
 * document's UpdateRecord, whose callback edits the entries and answers whether there is something
 * to write. FindClosestOrAddPreset builds on these: it looks for an equal text, then for the entry
 * with the longest common beginning, and may add the text through AddPresetField.
 */
#include "documents/presets/CPresetLists.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "platform/resources/Resources.h"
#include "documents/presets/CPresetField.h"
#include "documents/office/CPropsDoc.h"
#include "documents/shared/MultiUserDocFile.h"
#include "documents/office/PropsIds.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/demo/DemoState.h"

namespace {

constexpr short kAddQuestion = 85;
constexpr short kUseQuestion = 86;
constexpr long kAnswerAdd = 2320;
constexpr long kAnswerUse = 2321;
constexpr long kAnswerCancel = 101;

// Full Unicode upper case can lengthen a text: "ß" becomes "SS", so "Straße" and "STRASSE" compare
// as equal.
icu::UnicodeString Upper(const std::string& s) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
  u.toUpper();
  return u;
}

void ToPascal(const CString& s, Str255 p) {
  const char* c = s;
  const std::size_t n = std::min<std::size_t>(std::strlen(c), 255);
  p[0] = static_cast<unsigned char>(n);
  std::memcpy(p + 1, c, n);
}

}  // namespace

CDBObject* CPropsDoc_presetFieldList(unsigned short tag, long) {
  return tag == kTagPresetField ? new CPresetField : nullptr;
}

long PresetMatchCount(const std::string& entry, const std::string& text) {
  const icu::UnicodeString a = Upper(entry);
  const icu::UnicodeString b = Upper(text);
  const int32_t la = a.countChar32();
  const int32_t lb = b.countChar32();
  if (la < 2 || lb < 2 || a.char32At(0) != b.char32At(0)) return 0;
  int32_t ia = 0, ib = 0, count = 0;
  while (ia < a.length() && ib < b.length() && a.char32At(ia) == b.char32At(ib)) {
    ia = a.moveIndex32(ia, 1);
    ib = b.moveIndex32(ib, 1);
    ++count;
  }
  // One less than the shorter length at most: "Bern" against "Berne" agrees in 4 characters but
  // counts 3, and "Ber" against "Berlin" counts 2.
  return std::min<long>(count, std::min(la, lb) - 1);
}

bool PresetSameText(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

CPresetLists::CPresetLists(CPropsDoc* aDoc) : doc(aDoc), lists(std::make_unique<CObjectList>(true, false, false, false)) {
  lists->SetMasterProc(CPropsDoc_presetFieldList);
}

CPresetLists::~CPresetLists() = default;

CPresetField* CPresetLists::FindPresetByResID(long id) {
  for (long i = 1; i <= lists->GetNumItems(); ++i) {
    auto* list = static_cast<CPresetField*>(lists->NthItem(i)->GetBasedOn(kClassCPresetField));
    if (list && list->GetResID() == id) return list;
  }
  return nullptr;
}

CPresetField* CPresetLists::GetPresetFieldRec(long id) {
  if (CPresetField* found = FindPresetByResID(id)) return found;
  auto list = std::make_unique<CPresetField>(id);
  bool read = false;
  bool made = false;
  // Read, or made and added, under one hold: two users never both add it.
  doc->UpdateRecord(list.get(), [&] {
    // A time stamp or entries after the re-read mean the file already holds the list, so nothing
    // is written.
    read = list->GetResTimeStamp() != 0 || !list->Entries().empty();
    if (read) return false;
    if (id == kTitlePresetList) {
      for (short n = 1; n <= kMaxTitlePresets; ++n) {
        const std::string entry = plat::IndString(kTitlePresetTexts, n);
        // The first empty text ends the series, even before the limit of 100.
        if (entry.empty()) break;
        list->Entries().push_back(CutPresetText(entry));
      }
      list->Sort();
    }
    made = true;
    return true;
  });
  (void)made;
  // Released only after Append returns: if Append throws, the unique_ptr still frees the list.
  lists->Append(list.get());
  return list.release();
}

void CPresetLists::AddPresetField(long id, const std::string& text) {
  CPresetField* list = GetPresetFieldRec(id);
  doc->UpdateRecord(list, [&] {
    list->Append(text);
    return true;
  });
}

bool CPresetLists::DeletePresetField(long id, const std::string& text) {
  CPresetField* list = GetPresetFieldRec(id);
  bool found = false;
  doc->UpdateRecord(list, [&] {
    auto& entries = list->Entries();
    // The search text is cut as stored entries are, or a text over 59 bytes would match none. Of
    // equal entries only the first is erased.
    auto at = std::find(entries.begin(), entries.end(), CutPresetText(text));
    found = at != entries.end();
    if (found) entries.erase(at);
    return found;
  });
  return found;
}

bool CPresetLists::ChangePresetField(long id, const std::string& oldText, const std::string& newText) {
  CPresetField* list = GetPresetFieldRec(id);
  bool found = false;
  doc->UpdateRecord(list, [&] {
    auto& entries = list->Entries();
    auto at = std::find(entries.begin(), entries.end(), CutPresetText(oldText));
    found = at != entries.end();
    if (found) *at = CutPresetText(newText);
    return found;
  });
  return found;
}

// The text is cut to 59 bytes even when the answer is false, which means only that no entry
// replaced it.
bool CPresetLists::FindClosestOrAddPreset(long id, std::string* text) {
  if (text->empty()) return false;
  *text = CutPresetText(*text);
  CPresetField* list = GetPresetFieldRec(id);
  long best = 0;
  std::string bestEntry;
  for (const std::string& entry : list->Entries()) {
    if (PresetSameText(entry, *text)) {
      if (entry == *text) return false;
      *text = entry;
      return true;
    }
    const long count = PresetMatchCount(entry, *text);
    // A strict comparison: of entries that agree equally far, the first in the list wins.
    if (count > best) {
      best = count;
      bestEntry = entry;
    }
  }
  // At least 3 counted characters are needed to offer an entry, so a text such as "Ber", which
  // counts 2 at most, goes straight to the add question.
  if (!DemoRunning() && best > 2) {
    Str255 message;
    ToPascal(multidoc::ListMessage(kPropsMessages, kUseQuestion, *text, bestEntry, bestEntry), message);
    const long answer = Choose2Dialog(message, 45, 61, 2);
    if (answer == kAnswerCancel) Failure(kFailCancelled, 0);
    if (answer == kAnswerAdd) {
      AddPresetField(id, *text);
      return false;
    }
    if (answer == kAnswerUse) {
      *text = bestEntry;
      return true;
    }
  }
  if (DemoRunning()) {
    AddPresetField(id, *text);
    return false;
  }
  Str255 message;
  ToPascal(multidoc::ListMessage(kPropsMessages, kAddQuestion, *text), message);
  // Declining leaves the text as it is without adding it to the list.
  if (ConfirmDialog(message, 45, 0, 0)) AddPresetField(id, *text);
  return false;
}

/*
 * Turns typed quick-add text into a quantity and a code, and gathers the open documents of one
 * type that have a file. The two steps share no state.
 */
#include "contacts/window/QuickAdd.h"

#include <string>

#include "documents/base/CBaseDoc.h"
#include "framework/app/CApplication.h"
#include "framework/core/CArray.h"
#include "framework/core/CPtrArray.h"
#include "framework/core/PStrings.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "prefs/CLocale.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/text/NumberText.h"

QuickAddText SplitQuickAddText(const std::string& text) {
  QuickAddText split;
  // Searching from index 1 keeps a leading asterisk in the code: "*AB" is all code, while "3*AB"
  // splits at 1 into 3 and "AB".
  const std::size_t star = text.size() > 1 ? text.find('*', 1) : std::string::npos;
  if (star == std::string::npos) {
    split.code = text;
    return split;
  }
  split.code = text.substr(star + 1);
  const std::string amount = text.substr(0, star);
  double quantity = 0;
  bool read = false;
  // The two readers signal success differently: String2Double by 0, MyString2Double by true.
  if (CLocale* locale = CLocale::Current())
    read = locale->String2Double(amount.c_str(), &quantity) == 0;
  else
    read = MyString2Double(amount.c_str(), &quantity);
  // "0*AB" or an unreadable amount keeps the default 1, yet the code is still "AB".
  if (read && quantity > 0) split.quantity = quantity;
  return split;
}

void CollectOpenDocs(CArray* documents, unsigned long fileType) {
  if (!documents || !gApplication) return;
  CPtrArray<CDirector>* directors = gApplication->GetDirectors();
  // Items count from 1, and a null list gives 0, so the loop is skipped.
  for (long i = directors ? directors->GetNumItems() : 0; i >= 1; --i) {
    auto* doc = dynamic_cast<CBaseDoc*>(directors->NthItem(i));
    if (!doc || doc->GetFileType() != fileType) continue;
    if (doc->GetFile()) {
      documents->Add(&doc);
      continue;
    }
    Str255 name = {};
    doc->GetName(name);
    const std::string text = ReplaceParam(plat::IndString(kOpenDocsAlertList, kOpenDocsNeverSaved),
                                          plat::PStringView(name), 0);
    Str255 message = {};
    plat::SetPString(message, text);
    AlertDialog(message);
  }
}

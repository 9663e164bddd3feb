/*
 * Turns the folder chooser into a list of file copies, from which OK deletes the selected one. The
 * constructor retitles the buttons and hands the caller's array to the list. DoCommand deletes the
 * file first and its array entry second, so a failed deletion leaves the entry in place. The
 * dialog stays open until at most one entry remains.
 */
#include "ui/dialogs/CDeleteFileDir.h"

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/CArray.h"
#include "framework/core/Failures.h"
#include "framework/views/CScrollPane.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "ui/controls/CButton.h"
#include "ui/dialogs/CChooseFileDir.h"
#include "ui/dialogs/CDialog.h"
#include "ui/tables/CChooseFileRef.h"
#include "util/files/FileRef.h"
#include "util/files/FileRefs.h"

namespace {

constexpr short kDeleteOKItem = 1;
constexpr short kDeleteCancelItem = 3;
constexpr short kRescanItem = 5;
constexpr short kButtonTitlesList = 2003;
constexpr short kDeleteTitle = 32;
constexpr short kLeaveThemTitle = 39;

// A title of the button-title list; an empty or missing one keeps the
// layout's.
void TitleButton(CView* window, short item, short index) {
  auto* button = dynamic_cast<CButton*>(window->FindViewByID(item));
  std::string title;
  if (!button || !plat::GetIndString(title, kButtonTitlesList, index) || title.empty()) return;
  Str255 p;
  plat::SetPString(p, title);
  button->SetTitle(p);
}

}  // namespace

CDeleteFileDir::CDeleteFileDir(CArray* copies) : CChooseDir(0, kChooseFileDialog, false, nullptr), copies(copies) {
  if (CView* rescan = GetWindow()->FindViewByID(kRescanItem)) rescan->Hide();
  TitleButton(GetWindow(), kDeleteCancelItem, kLeaveThemTitle);
  TitleButton(GetWindow(), kDeleteOKItem, kDeleteTitle);
  if (auto* scroll = dynamic_cast<CScrollPane*>(GetScrollingField())) {
    list = new CChooseFileRef(scroll, kSharedFileIcon, this);
    list->SetArray(copies, false);
  }
}

void CDeleteFileDir::DoCommand(long command) {
  if (command != cmdOK) {
    CChooseDir::DoCommand(command);
    return;
  }
  const long line = list ? list->GetSelectedLine() : -1;
  // Lines count from 1, so -1 (no list) and 0 both stop here and OK does nothing.
  if (line < 1 || line > copies->GetNumItems()) return;
  std::vector<char> entry(std::size_t(copies->GetElementSize()));
  copies->GetArrayItem(entry.data(), line);
  FileRef ref;
  // The FileRef is taken from the entry's first bytes, so an entry must be at least that long; the
  // rest is ignored.
  std::memcpy(&ref, entry.data(), sizeof ref);
  plat::FSSpec spec;
  if (!FileRef2FSSpec(ref, &spec)) FailOSErr(plat::nsvErr);
  {
    const OSErr err = plat::FSpDelete(spec);
    // Someone else may have deleted it meanwhile: it is gone either way.
    if (err != plat::fnfErr) FailOSErr(err);
  }
  copies->DeleteItem(line);
  // With three copies, the first deletion leaves two and the dialog goes on; the second leaves one
  // and ends it.
  if (copies->GetNumItems() <= 1) EndDialog(cmdOK, false);
}

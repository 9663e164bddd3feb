// New products and the uniqueness of product codes within a list. A code
// names one product among the live products, those marked deleted but not
// yet saved, and the orphans: catalogue items and quote lines find their
// product by list and code.

#include <memory>
#include <string>

#include "catalogue/records/CProductIcon.h"
#include "framework/app/CApplication.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/documents/CFile.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/PriceList_p.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/text/NumberText.h"

namespace price_list_codes {

// The base of proposed codes (2007/16) and the untitled name (128/5).
constexpr short kMoneyTexts = 2007;
constexpr short kCodeBaseIndex = 16;
constexpr short kUntitledList = 128;
constexpr short kUntitledIndex = 5;
// The code in use (2060/1, "^0" the code) and the code question (2060/2),
// both asked in the text request dialog.
constexpr short kCodeInUseIndex = 1;
constexpr short kCodeQuestionIndex = 2;
constexpr short kAskDialog = 1031;
// A script's code in use: failure 5 of the scripting errors.
constexpr short kScriptErrors = 2201;
constexpr short kErrCodeInUse = 5;

CString CodeInUseText(const CString& code) {
  return CString(ReplaceParam(plat::IndString(price_list::kPriceListMessages, kCodeInUseIndex),
                              static_cast<const char*>(code), 0)
                     .c_str());
}

// The user's answer to `prompt` with `text` filled in; false for Cancel.
bool AskForCode(const CString& prompt, CString* text) {
  Str255 message;
  plat::SetPString(message, static_cast<const char*>(prompt));
  return AskDialog(text, message, kAskDialog, false, 0, 0);
}

// Whether the user may be told now: a script's sender may forbid it, and
// its refusal is the code's failure rather than the event manager's.
bool MayAskUser() {
  if (!gApplication) return false;
  try {
    return gApplication->RequestInteraction(true);
  } catch (const CException&) {
    return false;
  }
}

[[noreturn]] void FailCodeInUse() { Failure(kErrCodeInUse, SpecifyMsg(kScriptErrors, kErrCodeInUse)); }

}  // namespace price_list_codes

using namespace price_list_codes;

bool CPriceList::CanUseNewProdCode(const CString& code) {
  if (!products) return true;
  // The product list's own look-up also finds products marked deleted and
  // not yet saved: their record still holds the code.
  if (products->FindObjectByID(static_cast<const char*>(code))) return false;
  return FindOrphanByCode(code) == nullptr;
}

CPriceObject* CPriceList::FindOrphanByCode(const CString& code) {
  if (!orphans) return nullptr;
  return static_cast<CPriceObject*>(orphans->FindObjectByID(static_cast<const char*>(code)));
}

CString CPriceList::ProposeNewProdCode() {
  const std::string base = static_cast<const char*>(GetIndCString(kMoneyTexts, kCodeBaseIndex));
  CString code;
  for (long n = 1; n <= 0x7FFFFFFFL; ++n) {
    if (!code.IsEmpty() && CanUseNewProdCode(code)) break;
    code = CString((base + std::to_string(n)).c_str());
  }
  return code;
}

CPriceObject* CPriceList::CreateEmptyProduct(CString& code) {
  if (!CanUseNewProdCode(code)) {
    if (!MayAskUser()) FailCodeInUse();
    Str255 message;
    plat::SetPString(message, static_cast<const char*>(CodeInUseText(code)));
    AnswerDialog(message, 0);
    return nullptr;
  }
  auto product = std::make_unique<CPriceObject>();
  product->SetPriceList(this);
  product->SetProdCode(code);
  product->SetName(GetIndCString(kUntitledList, kUntitledIndex));
  // Held as an orphan while its window is open; the window's save appends
  // it to the products. It keeps record id 0 so that the save adds it
  // rather than taking it for a record another user deleted.
  AddOrphan(product.get());
  product->SetResID(0);
  CPriceObject* made = product.release();
  try {
    made->OpenInfoDoc(this, 1);
  } catch (const CException&) {
    // A product without its window could never be saved or reached.
    if (RemoveOrphan(made)) delete made;
    throw;
  }
  return made;
}

void CPriceList::DoNewProduct() {
  if (!GetFileRequired()) return;
  if (!CanChangeFile(kPriceListFunction, true)) Failure(kFailCancelled, 0);
  CString code = ProposeNewProdCode();
  if (!AskForCode(GetIndCString(price_list::kPriceListMessages, kCodeQuestionIndex), &code)) return;
  if (code.IsEmpty()) return;
  (void)CreateEmptyProduct(code);
}

CPriceObject* CPriceList::AddProductFromClip(CPriceObjectClip* clip, bool* renamed) {
  std::unique_ptr<CPriceObjectClip> owned(clip);
  if (renamed) *renamed = false;
  if (!owned) return nullptr;
  if (!CanChangeFile(kPriceListFunction, true)) Failure(kFailCancelled, 0);
  // The clip's ids belong to the list it came from: its group and icon are
  // found here by name and by picture.
  owned->SetGroupID(0);
  auto product = std::make_unique<CPriceObject>(*owned);
  product->SetPriceList(this);
  product->SetResID(0);
  product->SetIconID(0);
  bool changedCode = false;
  while (!CanUseNewProdCode(product->GetProdCode())) {
    CString code = product->GetProdCode();
    if (!AskForCode(CodeInUseText(code), &code) || code.IsEmpty()) Failure(kFailCancelled, 0);
    product->SetProdCode(code);
    changedCode = true;
  }
  if (!owned->GetIcon()->GetSuite().Empty()) product->SetIconID(AddNewIconCopy(owned->GetIcon()));
  if (!owned->GetGroupName().IsEmpty()) product->SetGroupID(GetProdGroupID(owned->GetGroupName(), 1));
  owned.reset();
  CPriceObject* added = product.release();
  products->Append(added);
  SetChanged(true);
  if (renamed) *renamed = changedCode;
  // A product whose code the user changed shows itself, so the user sees
  // which of the two it is.
  if (changedCode) added->OpenInfoDoc(this, 1);
  return added;
}

CAppleEventObject* CPriceList::DoQEventNew(OSType elementClass, CAppleEvent* event) {
  if (elementClass != kClassPriceObject) return CMultiUserDoc::DoQEventNew(elementClass, event);
  if (!CanChangeFile(kPriceListFunction, true)) Failure(kFailCancelled, 0);
  auto product = std::make_unique<CPriceObject>();
  product->LoadAE(event);
  if (!CanUseNewProdCode(product->GetProdCode())) FailCodeInUse();
  if (product->GetName().IsEmpty()) product->SetName(GetIndCString(kUntitledList, kUntitledIndex));
  product->SetPriceList(this);
  AppendObject(product.get(), products.get());
  return product.release();
}

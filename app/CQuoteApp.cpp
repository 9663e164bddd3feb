#include "app/CQuoteApp.h"

#include "framework/app/AppGlobals.h"
#include "framework/core/Failures.h"

namespace {
constexpr short kFailOperationCancelled = 18;
constexpr short kFailUserCanceled = -128;
}  // namespace

void CQuoteApp::IQuoteApp() {
  gSignature = FourCC("vCus");
  IApplication(kExtraMasters, kReserveSize, kNormalMinimum, kCriticalMinimum);
}

void CQuoteApp::Process1Event() {
  try {
    CApplication::Process1Event();
  } catch (const CException& e) {
    if (e.Code() == kFailOperationCancelled || e.Code() == kFailUserCanceled) Failure(kFailCancelled, 0);
    throw;
  }
}

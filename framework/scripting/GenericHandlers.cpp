/*
 * Wraps an incoming Apple event, hands it to a dispatch function that picks the object to answer,
 * and fills the reply. The OSErr entry points differ only in the dispatch function they pass to
 * the shared wrapper. Dispatch functions report trouble by raising, and the wrapper turns that
 * into the returned code and the reply's error text.
 */
#include "framework/scripting/GenericHandlers.h"

#include <memory>
#include <string>

#include "framework/app/CApplication.h"
#include "framework/core/ErrorAlert.h"
#include "framework/core/Failures.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/scripting/CAppleEventObject.h"

using namespace plat;

namespace {

CAppleEventObject* Application() {
  if (!gApplication) Failure(kAEErrEventNotHandled, 0);
  return gApplication;
}

void GenericResultHandler1(CAppleEvent* event, const AEDesc* token, AEDesc* result) {
  // Other descriptor types stop here, before TokenToPtr would read their data as a token.
  if (token->descriptorType != typeToken && token->descriptorType != typeNull) Failure(kAEErrEventNotHandled, 0);
  CAppleEventObject::TokenToPtr(token)->DoAppleEvent(event, result);
}

}  // namespace

OSErr GenericHandler(const AppleEvent* event, AppleEvent* reply, long refCon, const AEDispatchFunction& dispatch) {
  // Declared outside the try so the wrapped event lives until the reply is filled.
  std::unique_ptr<CAppleEvent> wrapped;
  // A sixth nested event, or one without a class or id, fails before the
  // handler's own catching; its code is the answer all the same.
  try {
    if (!gApplication) Failure(kAEErrEventNotHandled, 0);
    wrapped.reset(gApplication->PackageAppleEvent(event, reply, refCon));
  } catch (const CException& e) {
    return e.Code();
  } catch (...) {
    return kAEErrEventNotHandled;
  }

  AEDesc result;
  short code = noErr;
  long message = 0;
  try {
    dispatch(wrapped.get(), &result);
    // A null reply descriptor means the sender wants no answer. Failing to store the result raises
    // inside this try, so it is reported like a failed dispatch.
    if (result.descriptorType != typeNull && reply && reply->descriptorType != typeNull)
      FailOSErr(AEPutParamDesc(reply, keyDirectObject, &result));
  } catch (const CException& e) {
    code = e.Code();
    message = e.message;
  } catch (...) {
    code = kAEErrEventNotHandled;
  }

  // Runs after success too, with code and message still 0; an empty text adds no parameter.
  if (reply && reply->descriptorType != typeNull) {
    const std::string text = ErrorMessageText(code, message);
    if (!text.empty()) AEPutParamPtr(reply, keyErrorString, typeChar, text.data(), Size(text.size()));
  }

  // Reached on success and failure alike, since both catches fall through to here. The reply holds
  // its own copy by now.
  AEDisposeDesc(&result);
  try {
    wrapped.reset();
  } catch (...) {
    // The event's clean-up never turns an answer into a failure.
  }
  return code;
}

OSErr GenericResultHandler(const AppleEvent* event, AppleEvent* reply, SInt32 refCon) {
  return GenericHandler(event, reply, refCon, DispatchResult);
}

OSErr GenericNoResultHandler(const AppleEvent* event, AppleEvent* reply, SInt32 refCon) {
  return GenericHandler(event, reply, refCon, DispatchNoResult);
}

OSErr GenericInsertionHandler(const AppleEvent* event, AppleEvent* reply, SInt32 refCon) {
  return GenericHandler(event, reply, refCon, InsertionResult);
}

OSErr GenericAppHandler(const AppleEvent* event, AppleEvent* reply, SInt32 refCon) {
  return GenericHandler(event, reply, refCon, DispatchApp);
}

OSErr GenericGopherHandler(const AppleEvent* event, AppleEvent* reply, SInt32 refCon) {
  return GenericHandler(event, reply, refCon, DispatchGopher);
}

void DispatchResult(CAppleEvent* event, AEDesc* result) {
  AEDesc token;
  if (!event->GetDirectObject(&token)) {
    // Plain data as the direct object: the application answers.
    Application()->DoAppleEvent(event, result);
    return;
  }
  // The handler runs per item, so a direct object naming several objects sends the same event to
  // each and gathers their answers in `result`.
  CAppleEventObject::MapDesc(
      &token, [event](const AEDesc* item, AEDesc* out) { GenericResultHandler1(event, item, out); }, result);
}

void DispatchNoResult(CAppleEvent* event, AEDesc* result) {
  AEDesc token;
  if (!event->GetDirectObject(&token)) {
    Application()->DoAppleEvent(event, result);
    return;
  }
  CAppleEventObject::ApplyDesc(&token, [event](const AEDesc* item) {
    // A new holder for each item takes an answer nobody wants; `result` is left as the caller
    // passed it.
    DescHolder dropped;
    GenericResultHandler1(event, item, dropped.ptr());
  });
}

void InsertionResult(CAppleEvent* event, AEDesc* result) {
  AEDesc token;
  DescType position = kAEBeginning;
  event->GetInsertionLoc(false, &token, &position);
  if (token.descriptorType == typeNull) {
    Application()->DoAppleEvent(event, result);
    return;
  }
  if (token.descriptorType != typeToken) Failure(kAEErrEventNotHandled, 0);
  CAppleEventObject* object = CAppleEventObject::TokenToPtr(&token);
  // Before, after and replace concern the object's siblings, so its container acts: "after
  // paragraph 2" goes to whatever holds paragraph 2. Other positions, such as kAEBeginning, lie
  // inside the object, which then acts itself.
  if (position == kAEBefore || position == kAEAfter || position == kAEReplace) {
    // Beside an object that has no container: the application takes it.
    CAppleEventObject* container = object->GetContainer();
    (container ? container : Application())->DoAppleEvent(event, result);
    return;
  }
  object->DoAppleEvent(event, result);
}

void DispatchApp(CAppleEvent* event, AEDesc* result) { Application()->DoAppleEvent(event, result); }

void DispatchGopher(CAppleEvent* event, AEDesc* result) {
  CAppleEventObject* selection = Application()->GetSelection();
  // There is no fallback to the application here, unlike an insertion without a location: an event
  // meant for the selection fails when nothing is selected.
  if (!selection) Failure(kAEErrEventNotHandled, 0);
  selection->DoAppleEvent(event, result);
}

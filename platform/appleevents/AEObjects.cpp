/*
 * Turns nested object specifiers into tokens by calling the accessors and callbacks a program has
 * registered, and builds the specifier, range, comparison and logical records that resolution
 * reads. AEResolve creates a Resolver for one call; it recurses down the container chain to the
 * application, then calls accessors on the way back out, so a container's token exists before its
 * contents are asked for. Tests and ranges count and fetch elements through the same accessor path
 * unless the flags leave them to the accessors. The accessor table and the callbacks are shared by
 * the whole process, so they must be installed before resolving.
 */
#include "platform/appleevents/AEObjects.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/appleevents/AEDescData_p.h"
#include "platform/appleevents/HandlerTable_p.h"

namespace plat {
namespace {

// AESetObjectCallbacks fills this by position, so the field order must match the braces there. A
// null member means the program did not supply that callback, and code that needs it has to test
// for null first.
struct Callbacks {
  OSLCompareProcPtr compare = nullptr;
  OSLCountProcPtr count = nullptr;
  OSLDisposeTokenProcPtr disposeToken = nullptr;
  OSLGetMarkTokenProcPtr getMarkToken = nullptr;
  OSLMarkProcPtr mark = nullptr;
  OSLAdjustMarksProcPtr adjustMarks = nullptr;
  OSLGetErrDescProcPtr getErrDesc = nullptr;
};

HandlerTable<OSLAccessorUPP> gAccessors;
Callbacks gCallbacks;

// The callback comes first because it may need the descriptor's data to free what the token stands
// for; the descriptor itself goes afterwards. Null tokens, such as the one for the application,
// are not offered to the callback.
void ReleaseToken(AEDesc& token) {
  if (gCallbacks.disposeToken && token.descriptorType != typeNull) gCallbacks.disposeToken(&token);
  AEDisposeDesc(&token);
}

// A token that is either ours to release or only borrowed (the element under
// test, the container of a range), which its owner releases.
struct Token {
  Token() = default;
  // Two copies with the owned flag set would release the same token twice, so ownership moves
  // through Take instead.
  Token(const Token&) = delete;
  Token& operator=(const Token&) = delete;
  // Runs on every early return of the resolver, which is why the code below can leave on an error
  // without releasing its containers or operands by hand.
  ~Token() {
    if (owned) ReleaseToken(desc);
  }
  // Hands the descriptor over; the token no longer releases it.
  AEDesc Take() {
    AEDesc d = desc;
    desc = AEDesc{};
    owned = false;
    return d;
  }
  AEDesc desc;
  DescType objectClass = typeNull;
  // Set by ResolveSpecifier for tokens it obtains itself. It stays false for the application, the
  // examined element, the current container and literal operands.
  bool owned = false;
};

// The element being examined by a test and the container of a range.
struct Context {
  // Null outside a test, in which case a reference to the examined element answers
  // errAENoSuchObject; the current container below works the same way outside a range.
  const AEDesc* examined = nullptr;
  DescType examinedClass = typeNull;
  const AEDesc* current = nullptr;
  DescType currentClass = typeNull;
};

// Reads a fixed-size value and leaves the output untouched on failure. The size must match
// exactly: for a four-byte class code, a stored value that yields two or six bytes is refused
// rather than used half filled.
template <class T>
bool ReadKey(const AEDesc& record, AEKeyword key, DescType type, T& out) {
  Size size = 0;
  T v{};
  if (AEGetKeyPtr(&record, key, type, nullptr, &v, sizeof v, &size) != noErr || size != Size(sizeof v)) return false;
  out = v;
  return true;
}

// Follows the container chain only, not the key data. A property whose container is the examined
// element answers true, and so does a property of a property of it; a chain ending at the
// application answers false.
bool RefersToExamined(const AEDesc& spec) {
  if (spec.descriptorType == typeObjectBeingExamined) return true;
  if (spec.descriptorType != typeObjectSpecifier || !IsKeyed(spec)) return false;
  const AEDescItem* from = FindItem(spec.dataHandle->items, keyAEContainer);
  return from && RefersToExamined(from->desc);
}

// Lives for one AEResolve call and carries the flags and the first failure through the recursion,
// so that deep levels need not pass them back up.
class Resolver {
 public:
  explicit Resolver(SInt16 flags) : flags(flags) {}
  Resolver(const Resolver&) = delete;
  Resolver& operator=(const Resolver&) = delete;
  ~Resolver() { AEDisposeDesc(&failedSpec); }

  OSErr Resolve(const AEDesc& spec, const Context& ctx, Token& out) {
    OSErr err = ResolveOne(spec, ctx, out);
    // Inner calls return first, so the first specifier stored is the deepest one. If word 3 of
    // document 9 fails because there is no document 9, the document specifier is kept and the
    // outer return leaves it alone. Null can serve as "nothing stored yet" because resolving a
    // null descriptor does not fail.
    if (err != noErr && failedSpec.descriptorType == typeNull) failedSpec = CopyDesc(spec);  // the innermost failure
    return err;
  }

  // Gives the specifier that failed to the application's error descriptor.
  void ReportFailure() {
    if (!gCallbacks.getErrDesc || failedSpec.descriptorType == typeNull) return;
    AEDesc* appDesc = nullptr;
    if (gCallbacks.getErrDesc(&appDesc) != noErr || !appDesc) return;
    // The application's descriptor must be valid or null on entry, since its old content is
    // disposed of here. Ownership of the stored specifier then passes to it, and clearing the
    // member keeps the destructor from releasing it again.
    AEDisposeDesc(appDesc);
    *appDesc = failedSpec;
    failedSpec = AEDesc{};
  }

 private:
  // The first three cases hand out something without owning it, so the Token's owned flag stays
  // false. Only a keyed specifier leads to an accessor call.
  OSErr ResolveOne(const AEDesc& spec, const Context& ctx, Token& out) {
    switch (spec.descriptorType) {
      case typeNull:
        out.objectClass = typeNull;
        return noErr;  // the application
      case typeObjectBeingExamined:
        if (!ctx.examined) return errAENoSuchObject;
        out.desc = *ctx.examined;
        out.objectClass = ctx.examinedClass;
        return noErr;
      case typeCurrentContainer:
        if (!ctx.current) return errAENoSuchObject;
        out.desc = *ctx.current;
        out.objectClass = ctx.currentClass;
        return noErr;
      case typeObjectSpecifier:
        if (IsKeyed(spec)) return ResolveSpecifier(spec, ctx, out);
        return errAENotAnObjSpec;
      default:
        return errAENotAnObjSpec;
    }
  }

  // Produces the token in two steps: the container through Resolve, then the object within it by
  // key form. The container's token is released when this returns, so a token an accessor makes
  // must not depend on its container's token staying alive.
  OSErr ResolveSpecifier(const AEDesc& spec, const Context& ctx, Token& out) {
    DescType desired = 0, form = 0;
    if (!ReadKey(spec, keyAEDesiredClass, typeType, desired) || !ReadKey(spec, keyAEKeyForm, typeEnumerated, form))
      return errAENotAnObjSpec;
    const AEDescItem* keyData = FindItem(spec.dataHandle->items, keyAEKeyData);
    if (!keyData) return errAENotAnObjSpec;
    const AEDescItem* from = FindItem(spec.dataHandle->items, keyAEContainer);
    Token container;
    // A missing container entry is treated as a null descriptor, which means the application. The
    // context is passed on unchanged so that references to the examined element or current
    // container still work deep in the chain.
    if (OSErr err = Resolve(from ? from->desc : AEDesc{}, ctx, container)) return err;

    // The desired class is recorded here because the next level out passes it to its accessor as
    // the container class. Marking the token owned before it is filled does no harm: after a
    // failure the descriptor is still null.
    out.objectClass = desired;
    out.owned = true;
    // A test or range goes to the accessor like any other key form when the flags say that the
    // accessors take it.
    if (form == formTest && !(flags & kAEIDoWhose)) return Whose(desired, container, keyData->desc, out.desc);
    if (form == formRange && !(flags & kAEHandleSimpleRanges)) return Range(desired, container, keyData->desc, out.desc);
    return Access(desired, container, form, keyData->desc, out.desc);
  }

  // The accessor is chosen by the type of the container's token, not by the container's object
  // class, which is only passed along. The result is written to the caller after success, so a
  // failing accessor cannot leave a partial token there.
  OSErr Access(DescType desired, const Token& container, DescType form, const AEDesc& keyData, AEDesc& token) {
    const auto* a = gAccessors.Lookup(desired, container.desc.descriptorType);
    if (!a) return errAEAccessorNotFound;
    AEDesc result;
    OSErr err = a->proc(desired, &container.desc, container.objectClass, form, &keyData, &result, a->refcon);
    if (err != noErr) {
      AEDisposeDesc(&result);
      return err;
    }
    token = result;
    return noErr;
  }

  // Indexes start at 1. The key data is a temporary that is disposed of right after the call, so
  // an accessor that wants to keep it must copy it.
  OSErr ElementAt(DescType desired, const Token& container, SInt32 index, AEDesc& token) {
    AEDesc keyData;
    AECreateDesc(typeSInt32, &index, sizeof index, &keyData);
    OSErr err = Access(desired, container, formAbsolutePosition, keyData, token);
    AEDisposeDesc(&keyData);
    return err;
  }

  OSErr Count(DescType desired, const Token& container, SInt32& count) {
    if (!gCallbacks.count) return errAEEventNotHandled;
    return gCallbacks.count(desired, container.objectClass, &container.desc, &count);
  }

  OSErr StartMarking(DescType desired, const Token& container, AEDesc& mark) {
    // The mark callback is checked here as well, since the loops in Whose and Range call it
    // without testing it again.
    if (!gCallbacks.getMarkToken || !gCallbacks.mark) return errAEEventNotHandled;
    return gCallbacks.getMarkToken(&container.desc, desired, &mark);
  }

  OSErr Compare(DescType op, const AEDesc& a, const AEDesc& b, bool& result) {
    if (!gCallbacks.compare) return errAEEventNotHandled;
    Boolean r = false;
    OSErr err = gCallbacks.compare(op, &a, &b, &r);
    result = r;
    return err;
  }

  // An operand of a comparison: anything that names the element under test
  // is resolved against it; other operands go to the compare callback as they stand.
  OSErr Operand(const AEDesc& operand, const Context& ctx, Token& out) {
    // Sending an unrelated specifier to the callback unresolved means the compare callback must be
    // ready for an object specifier as well as for plain values and tokens.
    if (RefersToExamined(operand)) return Resolve(operand, ctx, out);
    out.desc = operand;
    return noErr;
  }

  // Evaluates one test against one element, recursing through logical terms until it reaches
  // comparisons. Unknown descriptor types are errors, not false results, so a malformed test ends
  // the whole resolution.
  OSErr Evaluate(const AEDesc& test, const Context& ctx, bool& result) {
    if (test.descriptorType == typeCompDescriptor && IsKeyed(test)) {
      DescType op = 0;
      if (!ReadKey(test, keyAECompOperator, typeEnumerated, op)) return errAEBadTestKey;
      const AEDescItem* obj1 = FindItem(test.dataHandle->items, keyAEObject1);
      const AEDescItem* obj2 = FindItem(test.dataHandle->items, keyAEObject2);
      if (!obj1 || !obj2) return errAEBadTestKey;
      // Both operands release themselves when the comparison is over. A property of the examined
      // element is a fresh, owned token; the element itself and a literal are borrowed and
      // survive.
      Token a, b;
      if (OSErr err = Operand(obj1->desc, ctx, a)) return err;
      if (OSErr err = Operand(obj2->desc, ctx, b)) return err;
      return Compare(op, a.desc, b.desc, result);
    }
    if (test.descriptorType == typeLogicalDescriptor && IsKeyed(test)) {
      DescType op = 0;
      if (!ReadKey(test, keyAELogicalOperator, typeEnumerated, op)) return errAENoSuchLogical;
      const AEDescItem* terms = FindItem(test.dataHandle->items, keyAELogicalTerms);
      if (!terms || terms->desc.descriptorType != typeAEList || !IsStructured(terms->desc)) return errAEBadTestKey;
      const auto& items = terms->desc.dataHandle->items;
      if (op == kAENOT) {
        // Negation needs exactly one term; with none or several there is no single value to
        // invert.
        if (items.size() != 1) return errAENoSuchLogical;
        if (OSErr err = Evaluate(items.front().desc, ctx, result)) return err;
        result = !result;
        return noErr;
      }
      if (op != kAEAND && op != kAEOR) return errAENoSuchLogical;
      // Stops at the first term that decides, as the words "and" and "or" read.
      result = op == kAEAND;
      // For "and" a false term decides, for "or" a true one. With terms true, false, true, "and"
      // stops at the second and answers false, while "or" stops at the first and answers true. An
      // empty list gives true for "and" and false for "or".
      for (const auto& term : items) {
        bool r = false;
        if (OSErr err = Evaluate(term.desc, ctx, r)) return err;
        if (r != (op == kAEAND)) {
          result = r;
          break;
        }
      }
      return noErr;
    }
    return errAEBadTestKey;
  }

  // Collects the elements that satisfy the test, visiting them from 1 to the count taken before
  // the loop. The result is either a list of tokens or a mark token, and any error gives up what
  // was collected so far.
  OSErr Whose(DescType desired, const Token& container, const AEDesc& test, AEDesc& token) {
    SInt32 count = 0;
    if (OSErr err = Count(desired, container, count)) return err;
    const bool marking = flags & kAEIDoMarking;
    AEDesc result;
    if (OSErr err = marking ? StartMarking(desired, container, result) : AECreateList(nullptr, 0, false, &result))
      return err;
    SInt32 marked = 0;
    for (SInt32 i = 1; i <= count; ++i) {
      AEDesc element;
      OSErr err = ElementAt(desired, container, i, element);
      bool match = false;
      // A fresh context is built for each element, so a test nested inside another refers to its
      // own innermost element and not to the outer one.
      if (err == noErr) err = Evaluate(test, {&element, desired, nullptr, typeNull}, match);
      // Marks are numbered by match, not by element position: if elements 2 and 5 match, they are
      // marked as 1 and 2.
      if (err == noErr && match && marking) err = gCallbacks.mark(&element, &result, ++marked);
      if (err == noErr && match && !marking) {
        err = AEPutDesc(&result, 0, &element);
        if (err == noErr) {
          // Only the local descriptor is disposed of, not the token through the callback, because
          // the token lives on inside the list.
          AEDisposeDesc(&element);  // the list holds it now
          continue;
        }
      }
      // Reached by elements that did not match, by marked ones, whose token is no longer needed,
      // and after errors.
      ReleaseToken(element);
      if (err != noErr) {
        ReleaseToken(result);
        return err;
      }
    }
    token = result;
    return noErr;
  }

  // Resolves both boundaries, looks for them among the elements in order and answers everything
  // between them, both ends included.
  OSErr Range(DescType desired, const Token& container, const AEDesc& range, AEDesc& token) {
    if (!IsKeyed(range)) return errAECorruptData;
    const AEDescItem* start = FindItem(range.dataHandle->items, keyAERangeStart);
    const AEDescItem* stop = FindItem(range.dataHandle->items, keyAERangeStop);
    if (!start || !stop) return errAECorruptData;
    // Boundaries are usually written relative to the current container, so the range's container
    // is supplied here as a borrowed token.
    const Context inside{nullptr, typeNull, &container.desc, container.objectClass};
    Token first, last;
    if (OSErr err = Resolve(start->desc, inside, first)) return err;
    if (OSErr err = Resolve(stop->desc, inside, last)) return err;

    SInt32 count = 0;
    if (OSErr err = Count(desired, container, count)) return err;
    // The boundaries are found among the elements by comparing tokens, so a
    // range may be given by any key form, not only by index.
    std::vector<AEDesc> elements;
    auto releaseAll = [&elements] {
      for (auto& e : elements) ReleaseToken(e);
    };
    SInt32 lo = 0, hi = 0;
    // Fetching stops as soon as both boundaries are known. With boundaries at 2 and 5 of 100
    // elements, five are fetched and the rest are left alone.
    for (SInt32 i = 1; i <= count && (lo == 0 || hi == 0); ++i) {
      AEDesc element;
      OSErr err = ElementAt(desired, container, i, element);
      if (err == noErr) elements.push_back(element);
      bool same = false;
      // Each boundary is compared only until it is found, and the first equal element wins. One
      // element can be both boundaries, giving a range of one.
      if (err == noErr && lo == 0 && (err = Compare(kAEEquals, element, first.desc, same)) == noErr && same) lo = i;
      if (err == noErr && hi == 0 && (err = Compare(kAEEquals, element, last.desc, same)) == noErr && same) hi = i;
      if (err != noErr) {
        releaseAll();
        return err;
      }
    }
    if (lo == 0 || hi == 0) {
      releaseAll();
      return errAENoSuchObject;
    }
    // A range written backwards is accepted: a start at 5 and a stop at 2 become 2 to 5, answered
    // in element order.
    if (lo > hi) std::swap(lo, hi);

    AEDesc result;
    OSErr err = noErr;
    if (flags & kAEIDoMarking) {
      // Everything fetched is marked, then the marks are narrowed to the range.
      err = StartMarking(desired, container, result);
      for (SInt32 i = 1; err == noErr && i <= SInt32(elements.size()); ++i)
        err = gCallbacks.mark(&elements[i - 1], &result, i);
      if (err == noErr && gCallbacks.adjustMarks) err = gCallbacks.adjustMarks(lo, hi, &result);
      // Marking leaves the tokens with us, so they are all released whether or not it succeeded.
      releaseAll();
    } else {
      AECreateList(nullptr, 0, false, &result);
      for (SInt32 i = 1; i <= SInt32(elements.size()); ++i) {
        AEDesc& e = elements[i - 1];
        // Every fetched token leaves by exactly one route: into the list, where the local
        // descriptor is dropped without the token callback, or through ReleaseToken. Once a put
        // fails, the error sticks and the remaining elements take the second route.
        if (i >= lo && i <= hi && err == noErr && (err = AEPutDesc(&result, 0, &e)) == noErr) AEDisposeDesc(&e);
        else ReleaseToken(e);
      }
    }
    if (err != noErr) {
      ReleaseToken(result);
      return err;
    }
    token = result;
    return noErr;
  }

  SInt16 flags = kAEIDoMinimum;
  AEDesc failedSpec;
};

void DisposeAll(std::initializer_list<AEDesc*> descs) {
  for (AEDesc* d : descs)
    if (d) AEDisposeDesc(d);
}

}  // namespace

// Nothing needs setting up, as the accessor table and callbacks are ready as static objects.
OSErr AEObjectInit() { return noErr; }

OSErr AEInstallObjectAccessor(DescType desiredClass, DescType containerType, OSLAccessorUPP accessor,
                              SInt32 accessorRefcon, Boolean) {
  return gAccessors.Install(desiredClass, containerType, accessor, accessorRefcon);
}

OSErr AERemoveObjectAccessor(DescType desiredClass, DescType containerType, OSLAccessorUPP accessor, Boolean) {
  if (!gAccessors.Remove(desiredClass, containerType, accessor)) return errAEAccessorNotFound;
  return noErr;
}

OSErr AEGetObjectAccessor(DescType desiredClass, DescType containerType, OSLAccessorUPP* accessor,
                          SInt32* accessorRefcon, Boolean) {
  const auto* a = gAccessors.Find(desiredClass, containerType);
  if (!a) return errAEAccessorNotFound;
  if (accessor) *accessor = a->proc;
  if (accessorRefcon) *accessorRefcon = a->refcon;
  return noErr;
}

OSErr AESetObjectCallbacks(OSLCompareProcPtr compare, OSLCountProcPtr count, OSLDisposeTokenProcPtr disposeToken,
                           OSLGetMarkTokenProcPtr getMarkToken, OSLMarkProcPtr mark,
                           OSLAdjustMarksProcPtr adjustMarks, OSLGetErrDescProcPtr getErrDesc) {
  // Replaces the whole set, so a callback passed as null removes the one installed earlier.
  gCallbacks = {compare, count, disposeToken, getMarkToken, mark, adjustMarks, getErrDesc};
  return noErr;
}

// Clears the caller's token before any work, so it is null after a failure. The empty context
// makes a bare reference to an examined element or current container fail at the top level; the
// token handed over is therefore null or owned, not borrowed.
OSErr AEResolve(const AEDesc* objectSpecifier, SInt16 callbackFlags, AEDesc* token) {
  if (!objectSpecifier || !token) return paramErr;
  AEInitializeDesc(token);
  Resolver resolver(callbackFlags);
  Token result;
  if (OSErr err = resolver.Resolve(*objectSpecifier, {}, result)) {
    resolver.ReportFailure();
    return err;
  }
  *token = result.Take();
  return noErr;
}

OSErr AEDisposeToken(AEDesc* token) {
  if (!token) return paramErr;
  ReleaseToken(*token);
  return noErr;
}

// Builds a plain keyed record first and gives it the specifier type at the end. The keys and types
// written must match what ResolveSpecifier reads back.
OSErr CreateObjSpecifier(DescType desiredClass, AEDesc* container, DescType keyForm, AEDesc* keyData,
                         Boolean disposeInputs, AEDesc* specifier) {
  if (!specifier || !container || !keyData) return paramErr;
  AEDesc spec;
  AECreateList(nullptr, 0, true, &spec);
  OSErr err = AEPutKeyPtr(&spec, keyAEDesiredClass, typeType, &desiredClass, sizeof desiredClass);
  if (err == noErr) err = AEPutKeyDesc(&spec, keyAEContainer, container);
  if (err == noErr) err = AEPutKeyPtr(&spec, keyAEKeyForm, typeEnumerated, &keyForm, sizeof keyForm);
  if (err == noErr) err = AEPutKeyDesc(&spec, keyAEKeyData, keyData);
  // Disposal waits until both inputs have been stored, and comes before the error check so that it
  // covers both outcomes. The output is assigned last, so it may be the same variable as a
  // disposed container, which helps when nesting specifiers.
  if (disposeInputs) DisposeAll({container, keyData});
  if (err != noErr) {
    AEDisposeDesc(&spec);
    return err;
  }
  spec.descriptorType = typeObjectSpecifier;
  *specifier = spec;
  return noErr;
}

OSErr CreateOffsetDescriptor(SInt32 offset, AEDesc* descriptor) {
  return AECreateDesc(typeSInt32, &offset, sizeof offset, descriptor);
}

// The boundaries are stored as given; whether they name elements of the container is found out
// when Range resolves them.
OSErr CreateRangeDescriptor(AEDesc* rangeStart, AEDesc* rangeStop, Boolean disposeInputs, AEDesc* range) {
  if (!range || !rangeStart || !rangeStop) return paramErr;
  AEDesc rec;
  AECreateList(nullptr, 0, true, &rec);
  OSErr err = AEPutKeyDesc(&rec, keyAERangeStart, rangeStart);
  if (err == noErr) err = AEPutKeyDesc(&rec, keyAERangeStop, rangeStop);
  if (disposeInputs) DisposeAll({rangeStart, rangeStop});
  if (err != noErr) {
    AEDisposeDesc(&rec);
    return err;
  }
  rec.descriptorType = typeRangeDescriptor;
  *range = rec;
  return noErr;
}

OSErr CreateCompDescriptor(DescType comparisonOperator, AEDesc* operand1, AEDesc* operand2, Boolean disposeInputs,
                           AEDesc* descriptor) {
  if (!descriptor || !operand1 || !operand2) return paramErr;
  AEDesc rec;
  AECreateList(nullptr, 0, true, &rec);
  OSErr err = AEPutKeyPtr(&rec, keyAECompOperator, typeEnumerated, &comparisonOperator, sizeof comparisonOperator);
  if (err == noErr) err = AEPutKeyDesc(&rec, keyAEObject1, operand1);
  if (err == noErr) err = AEPutKeyDesc(&rec, keyAEObject2, operand2);
  if (disposeInputs) DisposeAll({operand1, operand2});
  if (err != noErr) {
    AEDisposeDesc(&rec);
    return err;
  }
  rec.descriptorType = typeCompDescriptor;
  *descriptor = rec;
  return noErr;
}

// The number of terms and the operator are not checked here; Evaluate refuses a negation without
// exactly one term, and an unknown operator.
OSErr CreateLogicalDescriptor(AEDescList* terms, DescType logicalOperator, Boolean disposeInputs, AEDesc* descriptor) {
  if (!descriptor || !terms) return paramErr;
  AEDesc rec;
  AECreateList(nullptr, 0, true, &rec);
  OSErr err = AEPutKeyPtr(&rec, keyAELogicalOperator, typeEnumerated, &logicalOperator, sizeof logicalOperator);
  if (err == noErr) err = AEPutKeyDesc(&rec, keyAELogicalTerms, terms);
  if (disposeInputs) DisposeAll({terms});
  if (err != noErr) {
    AEDisposeDesc(&rec);
    return err;
  }
  rec.descriptorType = typeLogicalDescriptor;
  *descriptor = rec;
  return noErr;
}

}  // namespace plat

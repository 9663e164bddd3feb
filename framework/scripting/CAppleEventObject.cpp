/*
 * Gives scriptable objects their identity, lifetime and default behaviour, and connects them to
 * the Apple event object resolver. An object made on the main thread joins a list, newest first,
 * and an id table; its token carries the id, which TokenToPtr turns back into the object. Resolve
 * hands a specifier to AEResolve, whose callbacks, the My... functions, look up tokens and call
 * the object's access, count, compare and mark methods. BeginEvent notes the head of the list and
 * EndEvent disposes of the temporary objects added since, so the two have to be paired. The rest
 * compares descriptors and wraps Manager calls so that errors raise.
 */
#include "framework/scripting/CAppleEventObject.h"

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/app/CApplication.h"
#include "framework/app/ClassIdsApp.h"
#include "framework/core/Failures.h"
#include "framework/core/ThreadSafe.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/scripting/CProperty.h"
#include "framework/scripting/TextFold.h"
#include "platform/text/Utf8.h"

using namespace plat;

// The newest listed object; `next` leads to older ones and `prev` to newer ones.
CAppleEventObject* CAppleEventObject::head = nullptr;
// Each open scope keeps the object that was newest when it began, or null if the list was empty.
CAppleEventObject* CAppleEventObject::stack[kMaxScopes] = {};
short CAppleEventObject::stackTop = 0;
// Atomic because constructors on any thread draw ids from it, even though only main-thread objects
// are listed.
std::atomic<unsigned long> CAppleEventObject::lastElementID = 0;
short CAppleEventObject::callbackFlags = kAEIDoMinimum;
const AEDesc CAppleEventObject::nullDesc{};
// MyGetErrDesc lends this to the Manager, which records there the descriptor a failed resolution
// stopped at.
AEDesc gTCLErrorDesc;

namespace {

// Gives out the id table's nodes from blocks of many and takes them back
// onto a free list. Every record of an opened list registers its id; a heap
// block of its own per node was made and freed with each record.
// Element ids come in order, so the map's buckets (id modulo their count)
// and nodes carved in order from a block are read in order too. Only this
// thread's table uses it.
template <class T>
class NodePool {
 public:
  // Reuses the node freed last, if there is one, and otherwise carves the next slot from the
  // newest block. The result is raw storage in which the caller constructs the node.
  static T* Take() {
    if (Free* f = freeList) {
      freeList = f->next;
      return reinterpret_cast<T*>(f);
    }
    // The test for no blocks covers the first call, when `used` is still 0. With nothing given
    // back, call 4097 starts the second block.
    if (used == kPerBlock || blocks.empty()) {
      blocks.push_back(std::make_unique<Slot[]>(kPerBlock));
      used = 0;
    }
    return reinterpret_cast<T*>(&blocks.back()[used++]);
  }
  // The freed node's own memory holds the link, so its contents must already be destroyed. Blocks
  // are not returned to the heap here.
  static void Give(T* p) {
    auto* f = reinterpret_cast<Free*>(p);
    f->next = freeList;
    freeList = f;
  }

 private:
  struct Free {
    Free* next;
  };
  // A union, so each slot is large and aligned enough for either a free-list link or a node.
  union Slot {
    Free free;
    alignas(T) unsigned char bytes[sizeof(T)];
  };
  static constexpr std::size_t kPerBlock = 4096;
  static inline std::vector<std::unique_ptr<Slot[]>> blocks;
  static inline std::size_t used = 0;
  static inline Free* freeList = nullptr;
};

template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  // The map rebinds the allocator from its pair type to its own node type, which needs this
  // conversion; each such type has a pool of its own.
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) {}
  // Single nodes come from the pool, while bucket arrays, which ask for several elements at once,
  // go to the heap. deallocate has to split on the same test, or memory would return to the wrong
  // place.
  T* allocate(std::size_t n) { return n == 1 ? NodePool<T>::Take() : std::allocator<T>().allocate(n); }
  void deallocate(T* p, std::size_t n) {
    if (n == 1) NodePool<T>::Give(p);
    else std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const {
    // The allocator has no state of its own, so what one copy allocated another may free.
    return true;
  }
};

using IdTable = std::unordered_map<unsigned long, CAppleEventObject*, std::hash<unsigned long>,
                                   std::equal_to<unsigned long>,
                                   PoolAllocator<std::pair<const unsigned long, CAppleEventObject*>>>;

// A local static is built on first use, so an object constructed during static initialisation
// already finds the table.
IdTable& Registry() {
  static IdTable registry;
  return registry;
}

constexpr long kMaxNameLength = 255;

// Framework failures become their code, anything else "not handled".
template <class Fn>
OSErr Guard(Fn&& fn) {
  // The callbacks answer the Manager with a result code, so exceptions have to end here and not
  // travel through its frames.
  try {
    fn();
    return noErr;
  } catch (const CException& e) {
    return e.Code();
  } catch (...) {
    return kAEErrEventNotHandled;
  }
}

// The size is read after the coercion, since the text form may differ in length from the original
// data.
std::string DescText(const AEDesc* desc) {
  DescHolder text;
  FailOSErr(AECoerceDesc(desc, typeChar, text.ptr()));
  std::string s(size_t(AEGetDescDataSize(text.ptr())), '\0');
  if (!s.empty()) FailOSErr(AEGetDescData(text.ptr(), s.data(), Size(s.size())));
  return s;
}

// The raw bytes, without any coercion; CompareData uses them for equality once both types agree.
std::vector<UInt8> DescBytes(const AEDesc* desc) {
  std::vector<UInt8> bytes(size_t(AEGetDescDataSize(desc)));
  if (!bytes.empty()) AEGetDescData(desc, bytes.data(), Size(bytes.size()));
  return bytes;
}

// Both sides are coerced to text and folded before the test. The three substring tests come first,
// as they need no ordering, and an empty `b` satisfies each of them.
bool CompareTexts(DescType op, const AEDesc* a, const AEDesc* b) {
  const std::u32string x = FoldForCompare(DescText(a));
  const std::u32string y = FoldForCompare(DescText(b));
  switch (op) {
    case kAEContains:
      return x.find(y) != std::u32string::npos;
    case kAEBeginsWith:
      return x.size() >= y.size() && x.compare(0, y.size(), y) == 0;
    case kAEEndsWith:
      // The length test has to come first: with 2 characters against 5 the unsigned subtraction
      // would wrap to a huge position and compare would throw.
      return x.size() >= y.size() && x.compare(x.size() - y.size(), y.size(), y) == 0;
    default:
      break;
  }
  const int order = x.compare(y);
  switch (op) {
    case kAEEquals:
      return order == 0;
    case kAELessThan:
      return order < 0;
    case kAELessThanEquals:
      return order <= 0;
    case kAEGreaterThan:
      return order > 0;
    case kAEGreaterThanEquals:
      return order >= 0;
    default:
      Failure(kAEErrEventNotHandled, 0);
  }
}

double DescDouble(const AEDesc* desc) {
  double v = 0;
  Size actual = 0;
  DescHolder d;
  FailOSErr(AECoerceDesc(desc, typeIEEE64BitFloatingPoint, d.ptr()));
  FailOSErr(AEGetDescData(d.ptr(), &v, sizeof v));
  actual = AEGetDescDataSize(d.ptr());
  if (actual != Size(sizeof v)) Failure(kAEErrCorruptData, 0);
  return v;
}

// Both sides are compared as doubles, so an integer can meet a floating point value. Operators
// that make sense only for text raise.
bool CompareNumbers(DescType op, const AEDesc* a, const AEDesc* b) {
  const double x = DescDouble(a), y = DescDouble(b);
  switch (op) {
    case kAEEquals:
      return x == y;
    case kAELessThan:
      return x < y;
    case kAELessThanEquals:
      return x <= y;
    case kAEGreaterThan:
      return x > y;
    case kAEGreaterThanEquals:
      return x >= y;
    default:
      Failure(kAEErrEventNotHandled, 0);
  }
}

// The first element of the class that `matches`, by index; the others met
// on the way are let go.
template <class Match>
void FindElement(CAppleEventObject* container, DescType desiredClass, AEDesc* token, Match&& matches) {
  // With three elements and a match at the second, the first is disposed of, the second's token
  // goes to the caller and the third is not fetched.
  const long count = container->CountObjects(desiredClass);
  for (long i = 1; i <= count; ++i) {
    DescHolder element;
    container->GetElementByIndex(desiredClass, i, element.ptr());
    CAppleEventObject* object = CAppleEventObject::TokenToPtr(element.ptr());
    if (matches(object)) {
      *token = element.release();
      return;
    }
    // An element made just for this lookup would otherwise stay until the event scope ends;
    // permanent ones ignore the call.
    object->DisposeSelf();
  }
  Failure(kAEErrNoSuchElement, 0);
}

}  // namespace

// ---- life and event scopes ----

CAppleEventObject::CAppleEventObject(bool isTemporary) : temporary(isTemporary) {
  // Ids start at 1, and an object gets one on any thread, even when it is not listed.
  elementID = ++lastElementID;
  // The list, the scopes and the table have no lock, so only the main thread touches them. An
  // object made elsewhere cannot be found through a token and is not swept up by EndEvent.
  if (!OnMainThread()) return;
  LinkObject(this);
  Registry()[elementID] = this;
  listed = true;
}

CAppleEventObject::~CAppleEventObject() {
  // An unlisted object never entered the list or the table, so there is nothing to undo.
  if (!listed) return;
  DelinkObject(this);
  Registry().erase(elementID);
}

void* CAppleEventObject::GetBasedOn(short classId) { return classId == kClassCAppleEventObject ? this : nullptr; }

// May delete the object, so a caller must not use it afterwards unless it knows the object is
// permanent.
void CAppleEventObject::DisposeSelf() {
  if (temporary) delete this;
}

// A scope whose mark is going away takes the next older object instead. With the list C, B, A and
// mark B, deleting B moves the mark to A; otherwise DoEndEvent would miss its stop and dispose of
// older temporaries too.
void CAppleEventObject::DestackObject(CAppleEventObject* object) {
  for (short i = 0; i < stackTop; ++i)
    if (stack[i] == object) stack[i] = object->next;
}

void CAppleEventObject::DelinkObject(CAppleEventObject* object) {
  // Must come before the links are cleared, because the scopes take over object->next.
  DestackObject(object);
  if (object->prev) object->prev->next = object->next;
  if (object->next) object->next->prev = object->prev;
  if (head == object) head = object->next;
  object->next = object->prev = nullptr;
}

void CAppleEventObject::LinkObject(CAppleEventObject* object) {
  object->prev = nullptr;
  object->next = head;
  if (head) head->prev = object;
  head = object;
}

// Objects are added at the head, so what comes before this mark later was made inside the scope.
void CAppleEventObject::BeginEvent() {
  if (stackTop >= kMaxScopes) Failure(kAEErrEventNotHandled, 0);
  stack[stackTop++] = head;
}

void CAppleEventObject::EndEvent() {
  // An extra call without an open scope does nothing.
  if (stackTop <= 0) {
    stackTop = 0;
    return;
  }
  CAppleEventObject* mark = stack[--stackTop];
  // The mark is popped first, so the deletions below no longer adjust this scope.
  if (head) head->DoEndEvent(mark);
}

void CAppleEventObject::DoEndEvent(CAppleEventObject* mark) {
  for (CAppleEventObject* object = this; object && object != mark;) {
    // Read before DisposeSelf, which may delete the object. Permanent objects met on the way stay
    // listed.
    CAppleEventObject* older = object->next;
    object->DisposeSelf();
    object = older;
  }
}

// ---- tokens ----

CAppleEventObject* CAppleEventObject::FindByElementID(unsigned long id) {
  auto it = Registry().find(id);
  return it == Registry().end() ? nullptr : it->second;
}

// The token holds a 4-byte id and no pointer, so one that outlives its object is recognised by a
// failed lookup.
void CAppleEventObject::MakeToken(AEDesc* token) {
  const UInt32 id = UInt32(elementID);
  CreateDesc(typeToken, &id, sizeof id, token);
}

// Does not return null: a null descriptor stands for the application, and a foreign type, a wrong
// size or an id no longer registered raises.
CAppleEventObject* CAppleEventObject::TokenToPtr(const AEDesc* token) {
  if (token->descriptorType == typeNull) {
    if (!gApplication) Failure(kAEErrEventNotHandled, 0);
    return gApplication;
  }
  if (token->descriptorType != typeToken || AEGetDescDataSize(token) != Size(sizeof(UInt32)))
    Failure(kAEErrEventNotHandled, 0);
  UInt32 id = 0;
  AEGetDescData(token, &id, sizeof id);
  CAppleEventObject* object = FindByElementID(id);
  if (!object) Failure(kAEErrEventNotHandled, 0);
  return object;
}

bool CAppleEventObject::IsMarkToken(const AEDesc* token) {
  if (token->descriptorType != typeToken) return false;
  // A token whose object has gone counts as no mark, so the test itself raises no framework
  // failure.
  try {
    return TokenToPtr(token)->IsMarkObject();
  } catch (const CException&) {
    return false;
  }
}

// Disposes of the object behind the token as well as the descriptor, if it is temporary; a stale
// id or a null token affects only the descriptor.
void CAppleEventObject::DisposeToken(AEDesc* token) {
  if (token->descriptorType == typeToken) {
    UInt32 id = 0;
    if (AEGetDescDataSize(token) == Size(sizeof id)) {
      AEGetDescData(token, &id, sizeof id);
      if (CAppleEventObject* object = FindByElementID(id)) object->DisposeSelf();
    }
  }
  AEDisposeDesc(token);
}

// ---- resolution and callbacks ----

void CAppleEventObject::Resolve(const AEDesc* specifier, AEDesc* token) {
  OSErr err = AEResolve(specifier, callbackFlags, token);
  if (err != noErr) {
    // The caller's holder will dispose of the token, so after an error it has to be an empty
    // descriptor.
    AEInitializeDesc(token);
    Failure(err, 0);
  }
}

// Answers the old flags so that the caller can put them back after its own resolution.
short CAppleEventObject::SetCallbackFlags(short flags) {
  short old = callbackFlags;
  callbackFlags = flags;
  return old;
}

// Nested lists keep their shape: {a, {b, c}} becomes {fn(a), {fn(b), fn(c)}}. The result is set
// only once the whole list is built, and an empty list gives an empty list.
void CAppleEventObject::MapDesc(const AEDesc* desc, const DescFunction& fn, AEDesc* result) {
  if (desc->descriptorType != typeAEList) {
    fn(desc, result);
    return;
  }
  DescHolder list;
  CreateList(list.ptr());
  const long count = CountItems(desc);
  for (long i = 1; i <= count; ++i) {
    DescHolder item, mapped;
    GetNthDesc(desc, i, typeWildCard, item.ptr());
    MapDesc(item.ptr(), fn, mapped.ptr());
    AppendDesc(list.ptr(), mapped.ptr());
  }
  *result = list.release();
}

// Visits the leaves of nested lists in order, for actions without a result.
void CAppleEventObject::ApplyDesc(const AEDesc* desc, const DescAction& fn) {
  if (desc->descriptorType != typeAEList) {
    fn(desc);
    return;
  }
  const long count = CountItems(desc);
  for (long i = 1; i <= count; ++i) {
    DescHolder item;
    GetNthDesc(desc, i, typeWildCard, item.ptr());
    ApplyDesc(item.ptr(), fn);
  }
}

// Adds up the leaves at all depths: if fn gives 2, 3 and 4 for {a, {b, c}}, the inner list gives 7
// and the whole 9. An empty list gives 0.
void CAppleEventObject::SumDesc(const AEDesc* desc, const DescFunction& fn, AEDesc* result) {
  if (desc->descriptorType != typeAEList) {
    fn(desc, result);
    return;
  }
  long sum = 0;
  const long count = CountItems(desc);
  for (long i = 1; i <= count; ++i) {
    DescHolder item, mapped;
    GetNthDesc(desc, i, typeWildCard, item.ptr());
    SumDesc(item.ptr(), fn, mapped.ptr());
    // Each partial result has to be a 32-bit integer before GetDescLong reads it; inner sums
    // already are.
    if (mapped.get().descriptorType != typeSInt32) Failure(kAEErrEventNotHandled, 0);
    sum += GetDescLong(mapped.ptr());
  }
  CreateLongDesc(typeSInt32, sum, result);
}

OSErr CAppleEventObject::MyAccessObject(DescType desiredClass, const AEDesc* containerToken, DescType containerClass,
                                        DescType keyForm, const AEDesc* keyData, AEDesc* token, SInt32) {
  return Guard([&] {
    // The container may itself be a list, as after a request for every element, so each token in
    // it is asked in turn and the result has the same shape.
    MapDesc(
        containerToken,
        [&](const AEDesc* container, AEDesc* result) {
          TokenToPtr(container)->AccessObject(desiredClass, container, containerClass, keyForm, keyData, result);
        },
        token);
  });
}

OSErr CAppleEventObject::MyCountObjects(DescType desiredClass, DescType, const AEDesc* container, SInt32* count) {
  return Guard([&] {
    // A list is counted by its items, whatever class was asked for.
    if (container->descriptorType == typeAEList) *count = SInt32(CountItems(container));
    else if (container->descriptorType == typeNull || container->descriptorType == typeToken)
      *count = SInt32(TokenToPtr(container)->CountObjects(desiredClass));
    else Failure(kAEErrEventNotHandled, 0);
  });
}

OSErr CAppleEventObject::MyCompareObjects(DescType op, const AEDesc* first, const AEDesc* second, Boolean* result) {
  return Guard([&] {
    DescHolder firstResolved, secondResolved;
    // Specifiers are resolved first so that the choice below sees only tokens and plain data. The
    // holders keep the resolved tokens until the comparison is done.
    if (first->descriptorType == typeObjectSpecifier) {
      Resolve(first, firstResolved.ptr());
      first = firstResolved.ptr();
    }
    if (second->descriptorType == typeObjectSpecifier) {
      Resolve(second, secondResolved.ptr());
      second = secondResolved.ptr();
    }
    // When only the second operand is a token, its object does the comparing with isFirst false,
    // which keeps the order: 5 < token is not turned into token < 5.
    if (first->descriptorType == typeToken) *result = TokenToPtr(first)->CompareObjects(op, true, second);
    else if (second->descriptorType != typeToken) *result = CompareData(op, first, second);
    else *result = TokenToPtr(second)->CompareObjects(op, false, first);
  });
}

OSErr CAppleEventObject::MyGetMarkToken(const AEDesc* container, DescType, AEDesc* mark) {
  return Guard([&] { TokenToPtr(container)->GetMarkToken(mark); });
}

OSErr CAppleEventObject::MyMarkObject(const AEDesc* token, const AEDesc* mark, SInt32 index) {
  // The call goes to the object behind the mark, not to the one being marked.
  return Guard([&] { TokenToPtr(mark)->MarkObject(token, index); });
}

OSErr CAppleEventObject::MyAdjustMarks(SInt32 newStart, SInt32 newStop, const AEDesc* mark) {
  return Guard([&] { TokenToPtr(mark)->AdjustMarks(newStart, newStop); });
}

OSErr CAppleEventObject::MyGetErrDesc(AEDesc** errDesc) {
  *errDesc = &gTCLErrorDesc;
  return noErr;
}

// ---- element access ----

void CAppleEventObject::AccessObject(DescType desiredClass, const AEDesc*, DescType, DescType keyForm,
                                     const AEDesc* keyData, AEDesc* token) {
  // Answers the properties common to scriptable objects. Any other property leaves `type` at 0 and
  // goes on to the key forms, where a property key ends in "no such element".
  if (desiredClass == cProperty) {
    if (keyData->descriptorType != typeType) Failure(kAEErrWrongDataType, 0);
    if (AEGetDescDataSize(keyData) != 4) Failure(kAEErrCorruptData, 0);
    DescType property = 0;
    AEGetDescData(keyData, &property, sizeof property);
    DescType type = 0;
    switch (property) {
      case pBestType:
      case pClass:
      case pDefaultType:
        type = typeType;
        break;
      case pIndex:
      case pID:
        type = typeSInt32;
        break;
      case pName:
        type = typeTextPropertyValue;
        break;
      default:
        break;
    }
    if (type) {
      // The token refers to the new property object by its id; no pointer to it is kept here.
      auto* prop = new CProperty(this, property, type);
      prop->MakeToken(token);
      return;
    }
  }

  if (keyForm == formName) {
    Str255 name;
    GetDescString(keyData, name, kMaxNameLength);
    GetElementByName(desiredClass, name, token);
    return;
  }
  if (keyForm == formUniqueID) {
    if (AEGetDescDataSize(keyData) != 4) Failure(kAEErrCorruptData, 0);
    UInt32 id = 0;
    AEGetDescData(keyData, &id, sizeof id);
    GetElementByID(desiredClass, id, token);
    return;
  }
  if (keyForm != formAbsolutePosition) Failure(kAEErrNoSuchElement, 0);

  const long count = CountObjects(desiredClass);
  // Comes before the ordinals, so asking for every element of an empty container raises and does
  // not give an empty list.
  if (count < 1) Failure(kAEErrIndexTooLarge, 0);
  if (keyData->descriptorType == typeSInt32) {
    long index = GetDescLong(keyData);
    // Negative positions count from the end: of five elements, -1 becomes 5 and -5 becomes 1,
    // while -6 becomes 0 and is refused, as is 0 itself.
    if (index < 0) index += count + 1;
    if (index < 1 || index > count) Failure(kAEErrIndexTooLarge, 0);
    GetElementByIndex(desiredClass, index, token);
    return;
  }
  if (keyData->descriptorType != typeAbsoluteOrdinal) Failure(kAEErrNoSuchElement, 0);
  const DescType ordinal = DescType(GetDescLong(keyData));
  long index = 0;
  switch (ordinal) {
    case kAEFirst:
      index = 1;
      break;
    case kAELast:
      index = count;
      break;
    case kAEMiddle:
      // Five elements give 3 and so do four, the later of the two middle ones; a single element
      // gives 1.
      index = count / 2 + 1;
      break;
    case kAEAny: {
      // Seeded once and kept between calls; the distribution includes both 1 and `count`.
      static std::minstd_rand generator{std::random_device{}()};
      index = std::uniform_int_distribution<long>(1, count)(generator);
      break;
    }
    // The one ordinal that answers a list of tokens, which MapDesc and its relatives later take
    // apart.
    case kAEAll: {
      DescHolder list;
      CreateList(list.ptr());
      for (long i = 1; i <= count; ++i) {
        DescHolder element;
        GetElementByIndex(desiredClass, i, element.ptr());
        AppendDesc(list.ptr(), element.ptr());
      }
      *token = list.release();
      return;
    }
    default:
      Failure(kAEErrCorruptData, 0);
  }
  GetElementByIndex(desiredClass, index, token);
}

void CAppleEventObject::GetElementByIndex(DescType, long, AEDesc*) { Failure(kAEErrNoSuchElement, 0); }

void CAppleEventObject::GetElementByName(DescType desiredClass, ConstStringPtr name, AEDesc* token) {
  const std::string_view wanted = PStringView(name);
  // Names are compared folded, so differences that EqualFolded ignores do not matter, and the
  // first match by index wins.
  FindElement(this, desiredClass, token, [wanted](CAppleEventObject* object) {
    Str255 elementName;
    object->GetElementName(elementName);
    return EqualFolded(PStringView(elementName), wanted);
  });
}

void CAppleEventObject::GetElementByID(DescType desiredClass, unsigned long id, AEDesc* token) {
  FindElement(this, desiredClass, token, [id](CAppleEventObject* object) { return object->GetElementID() == id; });
}

// Searches the container with EqualObject, since a container may answer a fresh object for the
// same element, which a class can recognise by overriding it. An object that is not found gets one
// past the end, such as 4 among three.
long CAppleEventObject::GetElementIndex() {
  CAppleEventObject* container = GetContainer();
  // An object without a container (the application) is the one of its kind.
  if (!container) return 1;
  const DescType cls = GetClassID();
  const long count = container->CountObjects(cls);
  for (long i = 1; i <= count; ++i) {
    DescHolder element;
    container->GetElementByIndex(cls, i, element.ptr());
    if (TokenToPtr(element.ptr())->EqualObject(this)) return i;
  }
  return count + 1;
}

// Lets the selection stand in as the container and passes the key on unchanged; having no
// selection is an error of its own.
void CAppleEventObject::AccessSelection(DescType desiredClass, const AEDesc* container, DescType containerClass,
                                        DescType keyForm, const AEDesc* keyData, AEDesc* token) {
  CAppleEventObject* selection = GetSelection();
  if (!selection) Failure(kAEErrNoUserSelection, 0);
  selection->AccessObject(desiredClass, container, containerClass, keyForm, keyData, token);
}

long CAppleEventObject::CountObjects(DescType) { Failure(kAEErrEventNotHandled, 0); }

// ---- defaults of the object's place ----

void CAppleEventObject::BecomeSelection() { Failure(kAEErrCantSupplyType, 0); }
CAppleEventObject* CAppleEventObject::GetSelection() { return nullptr; }
CAppleEventObject* CAppleEventObject::GetContainer() { return nullptr; }
DescType CAppleEventObject::GetClassID() { return kClassObject; }
DescType CAppleEventObject::GetDefaultType() { return typeObjectSpecifier; }
// Follows GetDefaultType, so a class that overrides only that one changes both.
DescType CAppleEventObject::GetBestType() { return GetDefaultType(); }
void CAppleEventObject::GetElementName(Str255) { Failure(kAEErrEventNotHandled, 0); }

void CAppleEventObject::GetElementNameDesc(AEDesc* result) {
  Str255 name;
  GetElementName(name);
  const std::string_view text = PStringView(name);
  CreateDesc(typeChar, text.data(), long(text.size()), result);
}

bool CAppleEventObject::EqualObject(CAppleEventObject* other) { return other == this; }
// Marking is off by default: this raises, the two mark actions do nothing, and no object counts as
// a mark.
void CAppleEventObject::GetMarkToken(AEDesc*) { Failure(kAEErrEventNotHandled, 0); }
void CAppleEventObject::MarkObject(const AEDesc*, long) {}
void CAppleEventObject::AdjustMarks(long, long) {}
bool CAppleEventObject::IsMarkObject() { return false; }

// ---- self-specifiers ----

void CAppleEventObject::MakeSelfDescriptor(DescType* keyForm, AEDesc* keyData) {
  *keyForm = formAbsolutePosition;
  CreateLongDesc(typeSInt32, GetElementIndex(), keyData);
}

// Works outwards: each container describes itself first and becomes the container of the next
// specifier. Without a container the descriptor stays null, which stands for the application.
void CAppleEventObject::MakeSelfSpecifier(AEDesc* specifier) {
  DescType keyForm = 0;
  DescHolder keyData, containerSpec;
  MakeSelfDescriptor(&keyForm, keyData.ptr());
  if (CAppleEventObject* container = GetContainer()) container->MakeSelfSpecifier(containerSpec.ptr());
  // The false leaves the inputs to the holders, which dispose of them; true would free them twice.
  FailOSErr(CreateObjSpecifier(GetClassID(), containerSpec.ptr(), keyForm, keyData.ptr(), false, specifier));
}

// ---- comparisons ----

bool CAppleEventObject::CompareObjects(DescType op, bool isFirst, const AEDesc* other) {
  // Compares data and not identity: each object is asked for its value in its own default type,
  // and plain data on the other side is used as it is.
  DescHolder mine, theirs;
  DescHolder myType, theirType;
  const DescType myDefault = GetDefaultType();
  CreateDesc(typeType, &myDefault, sizeof myDefault, myType.ptr());
  DoGetData(myType.ptr(), mine.ptr());
  const AEDesc* otherData = other;
  if (other->descriptorType == typeToken) {
    CAppleEventObject* object = TokenToPtr(other);
    const DescType otherDefault = object->GetDefaultType();
    CreateDesc(typeType, &otherDefault, sizeof otherDefault, theirType.ptr());
    object->DoGetData(theirType.ptr(), theirs.ptr());
    otherData = theirs.ptr();
  }
  // The operands go back to their original order, which matters for operators such as "less than"
  // or "contains".
  return isFirst ? CompareData(op, mine.ptr(), otherData) : CompareData(op, otherData, mine.ptr());
}

// One side is enough to choose the rule, and text comes before numbers: the text "10" against the
// number 9 is compared as text, where "10" is the smaller.
bool CAppleEventObject::CompareData(DescType op, const AEDesc* a, const AEDesc* b) {
  if (IsString(a) || IsString(b)) return CompareTexts(op, a, b);
  if (IsNumber(a) || IsNumber(b)) return CompareNumbers(op, a, b);
  if (IsBoolean(a) || IsBoolean(b)) {
    if (op != kAEEquals) Failure(kAEErrEventNotHandled, 0);
    DescHolder x, y;
    // Both sides are brought to one form, so a typeTrue descriptor can equal a boolean holding 1.
    FailOSErr(AECoerceDesc(a, typeBoolean, x.ptr()));
    FailOSErr(AECoerceDesc(b, typeBoolean, y.ptr()));
    return DescBytes(x.ptr()) == DescBytes(y.ptr());
  }
  if (op != kAEEquals) Failure(kAEErrEventNotHandled, 0);
  if (a->descriptorType == typeNull && b->descriptorType == typeNull) return true;
  DescHolder coerced;
  const AEDesc* x = a;
  const AEDesc* y = b;
  if (a->descriptorType != b->descriptorType) {
    // The second value is tried in the first one's type, then the other way round. If neither
    // works the types still differ and the comparison raises instead of answering false.
    if (AECoerceDesc(b, a->descriptorType, coerced.ptr()) == noErr) {
      y = coerced.ptr();
    } else if (AECoerceDesc(a, b->descriptorType, coerced.ptr()) == noErr) {
      x = coerced.ptr();
    }
    if (x->descriptorType != y->descriptorType) Failure(kAEErrEventNotHandled, 0);
  }
  return DescBytes(x) == DescBytes(y);
}

// ---- descriptor helpers ----

bool CAppleEventObject::IsString(const AEDesc* desc) {
  return desc->descriptorType == typeChar || desc->descriptorType == typeIntlText;
}

bool CAppleEventObject::IsNumber(const AEDesc* desc) {
  switch (desc->descriptorType) {
    case typeSInt16:
    case typeSInt32:
    case typeIEEE32BitFloatingPoint:
    case typeIEEE64BitFloatingPoint:
    case FourCC("exte"):
    case typeSInt64:
    case typeUInt32:
      return true;
    default:
      return false;
  }
}

bool CAppleEventObject::IsBoolean(const AEDesc* desc) { return desc->descriptorType == typeBoolean; }

void CAppleEventObject::CreateDesc(DescType type, const void* data, long size, AEDesc* out) {
  FailOSErr(AECreateDesc(type, data, size, out));
}

void CAppleEventObject::CreateLongDesc(DescType type, long value, AEDesc* out) {
  // Narrowed to 32 bits, the size GetDescLong reads back.
  const SInt32 v = SInt32(value);
  CreateDesc(type, &v, sizeof v, out);
}

void CAppleEventObject::CreateBooleanDesc(bool value, AEDesc* out) {
  const UInt8 v = value ? 1 : 0;
  CreateDesc(typeBoolean, &v, sizeof v, out);
}

void CAppleEventObject::CreateList(AEDesc* out) { FailOSErr(AECreateList(nullptr, 0, false, out)); }
// Index 0 tells the Manager to add at the end of the list.
void CAppleEventObject::AppendDesc(AEDesc* list, const AEDesc* desc) { FailOSErr(AEPutDesc(list, 0, desc)); }

void CAppleEventObject::AppendPtr(AEDesc* list, DescType type, const void* data, long size) {
  FailOSErr(AEPutPtr(list, 0, type, data, size));
}

// `n` counts from 1, and typeWildCard gives the item in the type it already has.
void CAppleEventObject::GetNthDesc(const AEDesc* list, long n, DescType type, AEDesc* out) {
  FailOSErr(AEGetNthDesc(list, SInt32(n), type, nullptr, out));
}

long CAppleEventObject::CountItems(const AEDesc* list) {
  SInt32 count = 0;
  FailOSErr(AECountItems(list, &count));
  return count;
}

void CAppleEventObject::GetDescData(const AEDesc* desc, void* buffer, long size) {
  // The size has to match exactly, so a value is neither cut short nor left partly filled.
  if (AEGetDescDataSize(desc) != size) Failure(kAEErrCorruptData, 0);
  FailOSErr(AEGetDescData(desc, buffer, size));
}

long CAppleEventObject::GetDescLong(const AEDesc* desc) {
  SInt32 v = 0;
  GetDescData(desc, &v, sizeof v);
  return v;
}

bool CAppleEventObject::GetDescBoolean(const AEDesc* desc) {
  if (desc->descriptorType == typeBoolean) {
    UInt8 v = 0;
    GetDescData(desc, &v, sizeof v);
    return v != 0;
  }
  // These two types carry their value in the type itself and have no data to read.
  if (desc->descriptorType == typeTrue) return true;
  if (desc->descriptorType == typeFalse) return false;
  Failure(kAEErrWrongDataType, 0);
}

void CAppleEventObject::GetDescPoint(const AEDesc* desc, Point* point) {
  DescHolder d;
  FailOSErr(AECoerceDesc(desc, typeQDPoint, d.ptr()));
  GetDescData(d.ptr(), point, sizeof *point);
}

void CAppleEventObject::GetDescRect(const AEDesc* desc, Rect* rect) {
  DescHolder d;
  FailOSErr(AECoerceDesc(desc, typeQDRectangle, d.ptr()));
  if (d.get().descriptorType != typeQDRectangle) Failure(kAEErrWrongDataType, 0);
  GetDescData(d.ptr(), rect, sizeof *rect);
}

// The buffer needs room for `max` bytes plus one, for the length in front or the zero at the end.
void CAppleEventObject::GetDescAnyString(const AEDesc* desc, char* buffer, long max, bool lengthPrefixed) {
  std::string text;
  if (desc->descriptorType == typeChar) {
    text.resize(size_t(AEGetDescDataSize(desc)));
    if (!text.empty()) FailOSErr(AEGetDescData(desc, text.data(), Size(text.size())));
  } else {
    text = DescText(desc);  // "itxt" loses its script and language prefix here
  }
  // The length has to fit in the single byte in front, so a larger limit is lowered to 255.
  if (lengthPrefixed && max > kMaxNameLength) max = kMaxNameLength;
  // A negative limit counts as 0 and gives an empty string.
  const size_t length = Utf8CutLength(text, size_t(max < 0 ? 0 : max));
  if (lengthPrefixed) {
    buffer[0] = char(length);
    std::memcpy(buffer + 1, text.data(), length);
  } else {
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
  }
}

void CAppleEventObject::GetDescString(const AEDesc* desc, Str255 string, long max) {
  GetDescAnyString(desc, reinterpret_cast<char*>(string), max, true);
}

void CAppleEventObject::GetDescStr(const AEDesc* desc, char* text, long max) {
  GetDescAnyString(desc, text, max, false);
}

void CAppleEventObject::CoerceDesc(DescType type, AEDesc* desc) { FailOSErr(MayCoerceDesc(type, desc)); }

OSErr CAppleEventObject::MayCoerceDesc(DescType type, AEDesc* desc) {
  if (desc->descriptorType == type || type == typeWildCard) return noErr;
  AEDesc coerced;
  OSErr err = AECoerceDesc(desc, type, &coerced);
  if (err != noErr) return err;
  // The old data is dropped only after the coercion succeeded, so on an error the caller still has
  // the descriptor unchanged.
  AEDisposeDesc(desc);
  *desc = coerced;
  return noErr;
}

#pragma once
// Small stored classes for the object tests: a record with a string id, a
// name and one number of its own, a record with neither, and a factory that
// makes them from their class tags.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../stream/StreamTestSupport.h"
#include "framework/core/CException.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"

namespace objtest {

using namespace streamtest;

constexpr unsigned short kTagNamed = 0x0100;
constexpr unsigned short kTagPlain = 0x0101;
constexpr OSType kClassNamed = FourCC("tNam");
constexpr OSType kClassPlain = FourCC("tPln");
constexpr OSType kTypeNamed = FourCC("tNmR");
constexpr OSType kTypePlain = FourCC("tPlR");

// A record with string id and name and a 32-bit number after them.
class NamedRecord : public CDBResObject {
 public:
  NamedRecord() : CDBResObject(kTagNamed, kClassNamed, kTypeNamed, true, true) {}
  NamedRecord(const char* id, const char* aName, long n) : NamedRecord() {
    SetStringID(id);
    SetName(aName);
    number = n;
  }
  [[nodiscard]] NamedRecord* Copy() override { return new NamedRecord(*this); }
  void StoreDB(CDBStream* s) override {
    CDBResObject::StoreDB(s);
    s->StoreLong(number);
  }
  void LoadDB(CDBStream* s) override {
    CDBResObject::LoadDB(s);
    s->LoadLong(&number);
  }
  long number = 0;
};

// A record with neither string id nor name.
class PlainRecord : public CDBResObject {
 public:
  PlainRecord() : CDBResObject(kTagPlain, kClassPlain, kTypePlain, false, false) {}
  [[nodiscard]] PlainRecord* Copy() override { return new PlainRecord(*this); }
};

inline CDBObject* MakeObject(unsigned short tag, long) {
  switch (tag) {
    case kTagNamed:
      return new NamedRecord;
    case kTagPlain:
      return new PlainRecord;
    default:
      return nullptr;
  }
}

// The failure code a call raises, or 0.
template <class Fn>
short FailureOf(Fn&& fn) {
  try {
    fn();
  } catch (const CException& e) {
    return e.Code();
  }
  return 0;
}

// What a stored object writes, after the version word.
template <class Obj>
Bytes Stored(Obj& object, long version = kStreamVersion) {
  CDBStream s(version);
  object.StoreDB(&s);
  return Payload(s);
}

inline Bytes Tag(unsigned short tag) { return {(unsigned char)(tag >> 8), (unsigned char)tag}; }
inline Bytes Z(const std::string& s) {
  Bytes b = Text(s);
  b.push_back(0);
  return b;
}

// A named record's stored form in the current layout.
inline Bytes NamedForm(const std::string& id, const std::string& name, unsigned long stamp, unsigned long number) {
  return Cat({Tag(kTagNamed), Word(stamp), Hex("00 03"), Tag(kTagNamed), Z(id), Z(name), Word(number)});
}

// A plain record's stored form in the current layout.
inline Bytes PlainForm(unsigned long stamp) { return Cat({Tag(kTagPlain), Word(stamp), Hex("00 00"), Tag(kTagPlain)}); }

// The string ids of a list's objects, in order ("-" for an object without one).
inline std::vector<std::string> Ids(CObjectList& list) {
  std::vector<std::string> out;
  list.DoForEach([&out](CDBObject* o) {
    auto* e = static_cast<CDBEventObj*>(o->GetBasedOn(kClassCDBEventObj));
    out.push_back(e && e->HasStringID() ? std::string(static_cast<const char*>(e->GetStringID())) : "-");
  });
  return out;
}

// Records the change notices a collaborator receives.
class Recorder : public CCollaborator {
 public:
  struct Notice {
    CCollaborator* provider;
    long reason;
    void* info;
  };
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override {
    notices.push_back({provider, reason, info});
  }
  long Count(long reason) const {
    long n = 0;
    for (const Notice& x : notices) n += x.reason == reason;
    return n;
  }
  std::vector<Notice> notices;
};

}  // namespace objtest

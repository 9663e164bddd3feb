// Feeds arbitrary bytes as the stream of a drag clip file to the walk that
// opening the file makes over it. The actions make small objects for two
// tags, as the program's do for to-dos and links. The walk may fail only
// with the stream's own failures (7, and 15 or 16 for a version it does not
// read), acts on nothing then, and must never read out of bounds or leak.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/core/CException.h"
#include "store/stream/CDBStream.h"
#include "ui/drag/DragFileWalk.h"

namespace {

class NamedObject : public CDBObject {
 public:
  explicit NamedObject(unsigned short tag) : CDBObject(tag) {}
  void LoadDB(CDBStream* s) override {
    CDBObject::LoadDB(s);
    s->LoadCString(name);
    s->LoadLong(&number);
  }
  CString name;
  long number = 0;
};

class FuzzActions : public DragFileActions {
 public:
  CDBObject* MakeObject(unsigned short tag) override {
    return tag == kTagToDoClip || IsDragLinkTag(tag) ? new NamedObject(tag) : nullptr;
  }
  void Act(unsigned short, CDBObject*) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CDBStream stream(reinterpret_cast<const char*>(data), long(size));
  FuzzActions actions;
  try {
    const auto objects = ReadDragFileObjects(&stream, &actions);
    for (const auto& o : objects)
      if (!o.object || o.tag == 0) std::abort();
  } catch (const CException& e) {
    if (e.Code() != 7 && e.Code() != 15 && e.Code() != 16) std::abort();
  }
  return 0;
}

/*
 * Builds clone streams of several versions in memory and passes them to InstallClones, checking
 * which are installed and which are refused with an exception. NumberDoc supplies the step for one
 * object, reading back the tag and long in the order the test stored them.
 */
#include "ui/drag/CDragDoc.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "store/stream/CDBStream.h"

namespace c_drag_doc_test {

// Installs numbers: each object is a tag of 5 and a long.
class NumberDoc : public CDragDoc {
 public:
  bool Install1Clone(CDBStream* stream, Point, bool) override {
    unsigned short tag = 0;
    stream->LoadBlockStart(&tag);
    long v = 0;
    stream->LoadLong(&v);
    got.push_back(v);
    return true;
  }
  std::vector<long> got;
};

TEST(CDragDoc, InstallsEachObjectOfAStreamItCanRead) {
  struct Case {
    const char* what;
    long version;
    short failure;  // 0: installs
  };
  // The readable versions run from 29 to 80 inclusive, and 28 and 81 test the first value beyond
  // each end.
  const Case cases[] = {
      {"older than the oldest readable", 28, kFailCloneTooOld},
      {"the oldest readable", 29, 0},
      {"the present version", 80, 0},
      {"newer than the program", 81, kFailCloneTooNew},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDBStream stream(c.version);
    for (long v : {7L, 8L}) {
      stream.StoreBlockStart(5);
      stream.StoreLong(v);
    }
    // A tag of 0 ends the objects, so the 9 stored after it must not reach got.
    stream.StoreBlockStart(0);
    stream.StoreBlockStart(5);  // after the end mark: not installed
    stream.StoreLong(9);
    NumberDoc doc;
    short raised = 0;
    long message = 0;
    try {
      doc.InstallClones(&stream, Point{0, 0}, true);
    } catch (const CException& e) {
      raised = e.Code();
      message = e.message;
    }
    EXPECT_EQ(raised, c.failure);
    if (c.failure) {
      EXPECT_EQ(message, SpecifyMsg(kDataErrorList, c.failure));
      // A refusal must come before the first object is installed, not halfway through the stream.
      EXPECT_TRUE(doc.got.empty());
    } else {
      EXPECT_EQ(doc.got, (std::vector<long>{7, 8}));
    }
  }
}

}  // namespace c_drag_doc_test

// A save killed at any moment leaves the document's file with its old or
// its new contents, whole; a Save As leaves its target untouched or new.

#include <gtest/gtest.h>

#include <string>

#include "documents/base/CBaseDoc.h"
#include "documents/base/CDBStreamFile.h"
#include "tests/documents/base/KilledSave.h"
#include "tests/framework/documents/DocFixture.h"

namespace save_crash_test {

using killedsave::KilledIn;
using killedsave::KillingTempFile;

// A document that stores one repeated letter, so its file can be predicted byte for byte, and
// whose save runs through a temporary file that kills the process at step `killAt`.
class BigDoc : public CBaseDoc {
 public:
  BigDoc(char fill, int killAt) : CBaseDoc(false, 0, plat::FourCC("VQbg")), fill(fill), killAt(killAt) {
    SetBuildsWindow(false);
    SetHidden(true);
  }
  void StoreDB(CDBStream* s) override {
    // Five buffers' worth in parts of 1,000 bytes.
    const std::string part(1000, fill);
    for (int i = 0; i < 100; ++i) s->StorePart(part.data(), long(part.size()));
  }

 protected:
  CSafeTempFile* MakeSaveTempFile() override { return new KillingTempFile(killAt); }

 private:
  char fill;
  int killAt;
};

std::string Expected(char fill) {
  const std::string rect(8, '\0');
  // The length 4 is needed because the literal begins with zero bytes; 'P' is 80, so these are the
  // version word 00 00 00 50.
  return std::string("\0\0\0P", 4) + rect + std::string(100000, fill);
}

class SaveCrashTest : public DocTest {};

TEST_F(SaveCrashTest, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
  const fs::path path = folder / "Catalogue";
  // Both contents are 100,012 bytes long, so only the letters tell old from new or show a mixture.
  const std::string old = Expected('o');
  const std::string fresh = Expected('n');
  int killed = 0;
  for (int round = 0; round < 3; ++round) {
    // The later steps lie past the last kill point, so those saves run to their end.
    for (int step = 0; step < 12; ++step) {
      SCOPED_TRACE(step);
      // An earlier pass may have left the new contents here.
      WriteFile(path, old);
      const bool wasKilled = KilledIn([&] {
        BigDoc doc('n', step);
        plat::FSSpec spec = SpecOf(path);
        doc.OpenFSFile(&spec);
        doc.DoSave();
      });
      killed += wasKilled;
      const std::string now = Contents(path);
      EXPECT_TRUE(now == old || now == fresh) << now.size();
      // A child that ends on an exception also counts as not killed, so this catches a save that
      // failed.
      if (!wasKilled) {
        EXPECT_EQ(now, fresh);
      }
    }
  }
  // Three steps lie outside the writes, so eight kills a round need at least five writes.
  EXPECT_GE(killed, 3 * 8);
}

TEST_F(SaveCrashTest, AKilledSaveAsLeavesItsTargetUntouchedOrNew) {
  const fs::path target = folder / "Price list";
  const std::string existing = "the file that was there";
  const std::string fresh = Expected('n');
  for (int round = 0; round < 3; ++round) {
    for (int step = 0; step < 12; ++step) {
      SCOPED_TRACE(step);
      WriteFile(target, existing);
      KilledIn([&] {
        BigDoc doc('n', step);
        plat::FSSpec spec = SpecOf(target);
        doc.DoSaveAs(&spec);
      });
      const std::string now = Contents(target);
      EXPECT_TRUE(now == existing || now == fresh) << now.size();
    }
  }
}

}  // namespace save_crash_test

/*
 * Checks the program's terminology and version resources twice over: by parsing their raw bytes,
 * then by sending the started application Apple events and comparing its replies with those same
 * bytes. The fixture clears and reloads the resources around each test, so none depends on what
 * another left loaded. ReadTerms drives one Reader through the terminology in storage order; with
 * no index to jump by, even unwanted fields must be read to find the next. The walk counts as
 * exact only if no read failed and it stopped at the last byte.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "tests/app/main/QuietStart.h"
#include "platform/appleevents/AEManager.h"
#include "platform/clock/Ticks.h"
#include "platform/events/Events.h"
#include "platform/resources/Resources.h"

namespace scripting_resources_test {

using plat::FourCC;
using Bytes = std::vector<plat::UInt8>;

// Reads a terminology block, failing the test at the first field that runs
// past the end.
class Reader {
 public:
  explicit Reader(const Bytes& b) : b(b) {}
  bool ok = true;
  size_t at = 0;

  // Big-endian and signed: bytes 00 02 give 2, while FF FF gives -1, which a count loop treats as
  // nothing to read.
  int I16() {
    if (!Need(2)) return 0;
    int v = int16_t(b[at] << 8 | b[at + 1]);
    at += 2;
    return v;
  }
  std::string Code() {
    if (!Need(4)) return {};
    std::string c(b.begin() + long(at), b.begin() + long(at + 4));
    at += 4;
    return c;
  }
  // The length byte is checked before it is read, then the text together with it: 03 "0.1" moves
  // the position on by 4.
  std::string PString() {
    if (!Need(1)) return {};
    size_t n = b[at];
    if (!Need(1 + n)) return {};
    std::string s(b.begin() + long(at + 1), b.begin() + long(at + 1 + n));
    at += 1 + n;
    return s;
  }
  // Evenness is counted from the start of the block, so 7 becomes 8 and 8 stays. The pad byte is
  // not bounds-checked here; if it is absent, the position ends beyond the size and the exact test
  // fails.
  void Align() {
    if (at % 2) at++;
  }

 private:
  // Failure sticks: once ok is false, later reads return zero or an empty string even where their
  // bytes would fit.
  bool Need(size_t n) {
    if (at + n > b.size()) ok = false;
    return ok;
  }
  // Only a reference, so the bytes must outlive the reader.
  const Bytes& b;
};

struct Terms {
  std::vector<std::string> suites;
  std::vector<std::string> classes;
  std::vector<std::string> properties;  // "name code type"
};

// Walks the whole block as a script editor reads it.
Terms ReadTerms(const Bytes& bytes, bool* exact) {
  Terms t;
  Reader r(bytes);
  r.I16();  // version
  r.I16();  // language
  r.I16();  // script
  // Testing ok beside the count stops a damaged count, say 30000, from adding empty entries long
  // after the data ran out.
  for (int s = r.I16(); s > 0 && r.ok; --s) {
    r.PString();
    r.PString();
    r.Align();
    t.suites.push_back(r.Code());
    r.I16();
    r.I16();
    // Events are stepped over, not kept. The comma operator guarantees left-to-right reads, which
    // function arguments would not.
    for (int e = r.I16(); e > 0 && r.ok; --e) {
      r.PString(), r.PString(), r.Align();
      r.Code(), r.Code(), r.Code(), r.PString(), r.Align(), r.I16();
      r.Code(), r.PString(), r.Align(), r.I16();
      for (int p = r.I16(); p > 0 && r.ok; --p)
        r.PString(), r.Align(), r.Code(), r.Code(), r.PString(), r.Align(), r.I16();
    }
    for (int c = r.I16(); c > 0 && r.ok; --c) {
      r.PString();
      r.Align();
      t.classes.push_back(r.Code());
      r.PString();
      r.Align();
      for (int p = r.I16(); p > 0 && r.ok; --p) {
        std::string name = r.PString();
        r.Align();
        std::string code = r.Code(), type = r.Code();
        r.PString(), r.Align(), r.I16();
        t.properties.push_back(name + " " + code + " " + type);
      }
      for (int e = r.I16(); e > 0 && r.ok; --e) {
        r.Code();
        for (int k = r.I16(); k > 0 && r.ok; --k) r.Code();
      }
    }
    for (int c = r.I16(); c > 0 && r.ok; --c) r.PString(), r.Align(), r.Code(), r.PString(), r.Align();
    for (int e = r.I16(); e > 0 && r.ok; --e) {
      r.Code();
      for (int n = r.I16(); n > 0 && r.ok; --n) r.PString(), r.Align(), r.Code(), r.PString(), r.Align();
    }
  }
  *exact = r.ok && r.at == bytes.size();
  return t;
}

class ScriptingResources : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::UseManualClock(true);
    plat::FlushEvents();
    plat::ClearResources();
    ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder()), plat::noErr);
  }
  void TearDown() override {
    plat::ClearResources();
    plat::FlushEvents();
    plat::UseManualClock(false);
  }
};

TEST_F(ScriptingResources, TheTerminologyIsOneWholeSuiteInEnglish) {
  const Bytes aete = plat::GetResourceBytes(FourCC("aete"), 0);
  ASSERT_GE(aete.size(), 6u);
  EXPECT_EQ(aete[0], 1);                                       // version 1.0
  EXPECT_EQ(Bytes(aete.begin() + 2, aete.begin() + 6), Bytes(4, 0));  // English, Roman script
  bool exact = false;
  const Terms terms = ReadTerms(aete, &exact);
  EXPECT_TRUE(exact) << "the block does not end where its counts say";
  EXPECT_EQ(terms.suites, std::vector<std::string>{"vCus"});
  EXPECT_EQ(terms.classes, std::vector<std::string>{"capp"});
  EXPECT_EQ(terms.properties, (std::vector<std::string>{"frontmost pisf bool", "version vers vers"}));
}

TEST_F(ScriptingResources, TheVersionIsZeroPointOne) {
  const Bytes vers = plat::GetResourceBytes(FourCC("vers"), 1);
  ASSERT_GE(vers.size(), 7u);
  EXPECT_EQ(vers[0], 0x00);  // major, in BCD
  EXPECT_EQ(vers[1], 0x10);  // minor and bug fix, in BCD
  Reader r(vers);
  // Skips the fixed fields to the two strings: 4 bytes to offset 10, then 15 more, so the resource
  // must be 25 bytes long.
  r.at = 6;
  EXPECT_EQ(r.PString(), "0.1");
  EXPECT_EQ(r.PString(), "Vendiquill 0.1");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.at, vers.size());
}

TEST_F(ScriptingResources, TheProgramAnswersWithThem) {
  // Declared before the application so that it is destroyed after it.
  quietstart::QuietDialogs dialogs;
  CQuoteApp app;
  app.SetHomeFolder(quietstart::Home());
  app.IQuoteApp();
  struct Case {
    // For a property row, id is the property's code and the event sent is core/getd instead.
    OSType cls, id;
    bool property;  // a get-data of the application's property `id`
    OSType answerType;
    Bytes expected;
  };
  const Case cases[] = {
      {FourCC("ascr"), FourCC("gdte"), false, FourCC("aete"), plat::GetResourceBytes(FourCC("aete"), 0)},
      {FourCC("core"), FourCC("vers"), true, FourCC("vers"), plat::GetResourceBytes(FourCC("vers"), 1)},
  };
  for (const Case& c : cases) {
    AppleEvent event, reply;
    plat::AECreateAppleEvent(c.property ? FourCC("core") : c.cls, c.property ? FourCC("getd") : c.id,
                             &CApplication::selfPsnDesc, plat::kAutoGenerateReturnID, plat::kAnyTransactionID,
                             &event);
    if (c.property) {
      // The empty app0 descriptor is the null container, meaning the application itself. Passing
      // true makes CreateObjSpecifier dispose of key and app0, leaving only spec to release here.
      AEDesc key, app0{}, spec;
      const DescType property = c.id;
      plat::AECreateDesc(typeType, &property, sizeof property, &key);
      plat::CreateObjSpecifier(plat::cProperty, &app0, plat::formPropertyID, &key, true, &spec);
      plat::AEPutParamDesc(&event, plat::keyDirectObject, &spec);
      plat::AEDisposeDesc(&spec);
    } else {
      const plat::SInt32 english = 0;
      plat::AEPutParamPtr(&event, plat::keyDirectObject, plat::typeSInt32, &english, sizeof english);
    }
    ASSERT_EQ(plat::AESend(&event, &reply, plat::kAEWaitReply, plat::kAENormalPriority, plat::kAEDefaultTimeout,
                           nullptr, nullptr),
              plat::noErr);
    AEDesc answer;
    // The wildcard asks for no coercion, so the type checked next is the one the reply really
    // carried.
    ASSERT_EQ(plat::AEGetParamDesc(&reply, plat::keyDirectObject, typeWildCard, &answer), plat::noErr);
    EXPECT_EQ(answer.descriptorType, c.answerType);
    Bytes got(size_t(plat::AEGetDescDataSize(&answer)));
    plat::AEGetDescData(&answer, got.data(), plat::Size(got.size()));
    EXPECT_EQ(got, c.expected);
    plat::AEDisposeDesc(&answer);
    plat::AEDisposeDesc(&reply);
    plat::AEDisposeDesc(&event);
  }
}

}  // namespace scripting_resources_test

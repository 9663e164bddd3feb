// The caller-ID monitor: the escaped texts of a device, the marker search,
// the device definitions, numbers and names cut out of what a modem sends,
// the modem's start, and the calls logged.

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/PluginLists.h"
#include "comms/CDialMonitor.h"
#include "comms/CallerCalls.h"
#include "comms/CallerIdText.h"
#include "framework/core/Failures.h"
#include "platform/clock/Ticks.h"
#include "platform/dialogs/Alerts.h"
#include "platform/resources/Resources.h"
#include "platform/serial/SerialPorts.h"
#include "platform/text/Utf8.h"
#include "tests/comms/FakeModem.h"
#include "util/files/FileTypes.h"
#include "tests/comms/ScriptedPort.h"
#include "tests/prefs/window/PluginAppFixture.h"

namespace caller_id_test {

namespace fs = std::filesystem;
using scriptedport::ScriptedPort;

TEST(CallerIdText, EscapedTextsBecomeTheirBytes) {
  struct Case {
    std::string text;
    std::string bytes;
  };
  // A backslash takes up to four decimal digits and keeps the low byte: 1234 - 4 * 256 = 210,
  // which is D2, and a fifth digit stays as text. An x needs two hex digits, else it stands for
  // itself. An unknown letter after a backslash gives a 0 byte, and a lone backslash at the end is
  // kept.
  const Case cases[] = {
      {"\\r", "\r"},
      {"x0D", "\r"},
      {"x0d", "\r"},
      {"\\13", "\r"},
      {"\\\\", "\\"},
      {"\\x", "x"},
      {"\\t", "\t"},
      {"\\n", "\n"},
      {"\\1234", "\xD2"},
      {"\\12345", "\xD2" "5"},
      {"\\q", std::string(1, '\0')},
      {"x4", "x4"},
      {"xZZ", "xZZ"},
      {"x", "x"},
      {"AT#CID=1\\r", "AT#CID=1\r"},
      {"NMBR = ", "NMBR = "},
      {"\\", "\\"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertPortStringPtr(c.text), c.bytes) << c.text;
}

TEST(CallerIdText, MarkersAreFoundWholeWithinWhatCame) {
  const std::string line = "NMBR = 5551234\rNAME";
  struct Case {
    std::string received;
    std::string marker;
    long from;
    long at;
  };
  // Positions count from 0, and -1 means not found. A percent sign is not searched for literally:
  // in the first line it is found at the carriage return at 14, passing the blank at 4, and in the
  // second text at the trailing blank at 7. NAME is at 15, but the longer marker with its equals
  // sign runs past the end and so is not found. An empty marker matches nothing.
  const Case cases[] = {
      {line, "NMBR = ", 0, 0},
      {line, "\r", 0, 14},
      {line, "%", 0, 14},
      {"5551234 ", "%", 0, 7},
      {"X", "%", 0, -1},
      {line, "NAME = ", 0, -1},
      {line, "NAME", 0, 15},
      {line, "NMBR", 1, -1},
      {line, "", 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StringContainsWhere(c.received, c.from, c.marker), c.at) << c.marker << " in " << c.received;
  // The end position is not included: 7 to 14 gives the seven bytes 7 to 13.
  EXPECT_EQ(ExtractStringPart(line, 7, 14), "5551234");
  EXPECT_EQ(ExtractStringPart(line, 15, 99), "NAME") << "within what came";
  // A part is cut to 255 bytes, the most that a text with a length byte can hold.
  EXPECT_EQ(ExtractStringPart(std::string(400, 'a'), 0, 400).size(), 255u);
}

// The built-in modem, as a definition file would give it: big-endian.
std::vector<unsigned char> BuiltInFileBytes() {
  // Filled with 0 first, so each text copied in below without its terminator is still ended, and
  // every field not named stays 0.
  std::vector<unsigned char> d(CallPluginEntry::kSize, 0);
  const unsigned char head[] = {0x00, 0x00, 0x00, 0x00, 0x4B, 0x00,   // 0: 0, 2: baud 19200
                                0x00, 0x00, 0x00, 0x08, 0x00, 0x00,   // parity 0, data bits 8, stop 0
                                0x00, 0x02, 0x00, 0x01};              // input flow 2, output 1
  std::memcpy(d.data(), head, sizeof head);
  // The text fields start 50 bytes apart: 16, 66 and 116 here, then 424 and 474 for the name.
  std::memcpy(d.data() + 16, "AT#CID=1\r", 9);
  std::memcpy(d.data() + 66, "NMBR = ", 7);
  d[116] = '\r';
  d[167] = 1;
  std::memcpy(d.data() + 424, "NAME = ", 7);
  d[474] = '\r';
  return d;
}

// Registered devices live in the application object's plug-in list, so each test gets a fresh
// application and with it a fresh list.
class CallerIdDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = fs::path(::testing::TempDir()) / "callerid-home";
    fs::create_directories(home);
    InstallFileTypeResolver();
    app = std::make_unique<prefwindowtest::PluginApp>(home);
  }
  void TearDown() override { app.reset(); }
  fs::path home;
  std::unique_ptr<prefwindowtest::PluginApp> app;
};

TEST_F(CallerIdDeviceTest, TheBuiltInModemIsRegisteredOnceAsADefinitionFileWouldGiveIt) {
  RegisterCallerIDPlugin();
  // The second registration must find the first and add nothing.
  RegisterCallerIDPlugin();
  CArray* list = app->Get()->GetCallPlugins();
  ASSERT_EQ(list->GetNumItems(), 1);
  CallPluginEntry entry;
  // CArray counts its items from 1.
  list->GetArrayItem(&entry, 1);
  EXPECT_EQ(plat::PStringView(entry.spec.name), "Modem with Caller ID");

  std::vector<unsigned char> file = BuiltInFileBytes();
  // Converts the big-endian numbers in place to the form a registered entry holds, after which the
  // two blocks can be compared byte for byte.
  PCNumCallPlugin(file.data());
  EXPECT_EQ(std::memcmp(entry.description, file.data(), file.size()), 0) << "every other byte 0";

  CallerIdDevice device;
  // Reads the raw description back into named settings, which shows that the offsets used in
  // BuiltInFileBytes are the ones the reader uses.
  ASSERT_TRUE(FindCallerIdDevice("Modem with Caller ID", &device));
  EXPECT_EQ(device.settings.baud, 19200);
  EXPECT_EQ(device.settings.dataBits, 8);
  EXPECT_EQ(device.settings.inputFlow, 2);
  EXPECT_EQ(device.settings.outputFlow, 1);
  EXPECT_EQ(device.initCommand, "AT#CID=1\r");
  EXPECT_TRUE(device.waitForOk);
  EXPECT_FALSE(device.lengthPrefixed);
  EXPECT_EQ(device.nameMarker, "NAME = ");
  EXPECT_FALSE(FindCallerIdDevice("modem with caller id", &device)) << "the same bytes";
}

// The entry is a block with set offsets: the number with its length byte at 0, the kind at 64, the
// text with its length byte at 66, the actions at 322, the time at 324, and the two ids at 396 and
// 400. The text has 255 bytes from 67 on, which is why the actions begin at 67 + 255 = 322.
TEST(CallerCallsTest, AnEntryIsStoredBigEndianAndTextsFromOutsideMadeValid) {
  CallerCall call;
  call.number = "5551234";
  call.kind = kCallUnknown;
  // E9 alone is not valid UTF-8 and is stored as the two bytes C3 A9. The text grows from 305 to
  // 306 bytes by that and is then cut to 255.
  call.text = "Jos\xE9 " + std::string(300, 'a');
  call.actions = kCallActionContactMade | kCallActionWindowShown;
  call.time = 0x01020304;
  call.recordId = 0x0A0B0C0D;
  call.addressId = 7;
  const CallerLogEntry entry = EncodeCallerCall(call);
  EXPECT_EQ(entry[0], 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&entry[1]), 7), "5551234");
  const unsigned char kind[] = {0x00, 0x02};
  EXPECT_EQ(std::memcmp(&entry[64], kind, 2), 0);
  EXPECT_EQ(entry[66], 255) << "cut to the field";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&entry[67]), 6), "Jos\xC3\xA9 ");
  // The two action bits add up to 9, stored in two bytes, and the time follows directly in four.
  const unsigned char tail[] = {0x00, 0x09, 0x01, 0x02, 0x03, 0x04};
  EXPECT_EQ(std::memcmp(&entry[322], tail, sizeof tail), 0);
  const unsigned char ids[] = {0x0A, 0x0B, 0x0C, 0x0D, 0x00, 0x00, 0x00, 0x07};
  EXPECT_EQ(std::memcmp(&entry[396], ids, sizeof ids), 0);

  // Decoding gives back the stored text, so the cut and the converted letter remain; the numbers
  // return unchanged.
  const CallerCall back = DecodeCallerCall(entry);
  EXPECT_EQ(back.number, "5551234");
  EXPECT_EQ(back.kind, kCallUnknown);
  EXPECT_EQ(back.text.substr(0, 6), "Jos\xC3\xA9 ");
  EXPECT_EQ(back.text.size(), 255u);
  EXPECT_EQ(back.actions, 9);
  EXPECT_EQ(back.time, 0x01020304u);
  EXPECT_EQ(back.recordId, 0x0A0B0C0D);
  EXPECT_EQ(back.addressId, 7);
}

// A monitor whose look-ups are only written down.
class RecordingMonitor : public CDialMonitor {
 public:
  using CDialMonitor::CDialMonitor;
  struct Call {
    std::string number, name;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  bool lookUp = false;  // hand the number on to the monitor's own look-up

 protected:
  // The call is written down before it is handed on, so calls holds it whether or not the base
  // look-up runs.
  void FindNumber(const std::string& number, const std::string& name) override {
    calls.push_back({number, name});
    if (lookUp) CDialMonitor::FindNumber(number, name);
  }
};

// The same markers as the registered modem, but without its start command, so a scripted port need
// not answer one. The ends are written as escapes, a backslash and an r, which the monitor turns
// into a carriage return.
CallerIdDevice BuiltIn() {
  CallerIdDevice device;
  device.name = "Modem with Caller ID";
  device.numberMarker = "NMBR = ";
  device.numberEnd = "\\r";
  device.nameMarker = "NAME = ";
  device.nameEnd = "\\r";
  return device;
}

// The monitor takes its time from the tick clock and logs through gUserPrefs. Both are replaced
// for each test, and the earlier preferences are put back afterwards.
class MonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::UseManualClock(true);
    plat::SetTicks(1000);
    plat::ClearAlertsShown();
    prefs = std::make_unique<CUserPrefs>();
    saved = gUserPrefs;
    gUserPrefs = prefs.get();
  }
  void TearDown() override {
    // The monitor goes first, while the clock and preferences it was working with are still in
    // place.
    monitor.reset();
    gUserPrefs = saved;
    plat::UseManualClock(false);
  }

  // The monitor owns the port. The returned pointer is for scripting it and is valid until the
  // next Start or TearDown replaces or destroys the monitor.
  ScriptedPort* Start(const CallerIdDevice& device) {
    auto port = std::make_unique<ScriptedPort>();
    ScriptedPort* raw = port.get();
    monitor = std::make_unique<RecordingMonitor>(device, std::move(port), "");
    return raw;
  }
  // Idle passes until the port has brought everything and a little after.
  void RunUntilDone(ScriptedPort* port) {
    // The order of the conditions matters: quiet is raised only once the port is done and a first
    // pass has run. The values 0 to 30 let 31 more passes through, and the next test ends the
    // loop. The 2000 bounds a port that is never done.
    for (int pass = 0; pass < 2000 && !(port->Done() && pass > 0 && quiet++ > 30); ++pass) {
      // One tick more than the polling interval, so that the monitor is due in each pass.
      plat::AdvanceTicks(kPollTicks + 1);
      long sleep = kChoreNoSleepLimit;
      monitor->Perform(&sleep);
    }
  }

  int quiet = 0;
  std::unique_ptr<CUserPrefs> prefs;
  CUserPrefs* saved = nullptr;
  std::unique_ptr<RecordingMonitor> monitor;
};

TEST_F(MonitorTest, NumbersAndNamesAreCutOutAsEachDeviceSendsThem) {
  struct Case {
    const char* what;
    CallerIdDevice device;
    std::vector<std::pair<std::uint32_t, std::string>> chunks;
    RecordingMonitor::Call call;
  };
  // No end marker here: the seven bytes after the marker are the number, and the XYZ behind it is
  // left out.
  CallerIdDevice fixed;
  fixed.numberMarker = "NMBR=";
  fixed.fixedLength = 7;
  CallerIdDevice offset;
  offset.numberMarker = "NMBR=";
  // Two bytes, the blanks in this case, are passed over between marker and number.
  offset.numberOffset = 2;
  offset.numberEnd = "\\r";
  CallerIdDevice prefixed;
  prefixed.numberMarker = "N";
  // The offset steps over the length byte itself, so the number starts behind it.
  prefixed.numberOffset = 1;
  prefixed.lengthPrefixed = true;
  // In the row with a length byte of 1, that byte and the two behind it are passed over, and the
  // next byte, 7, is taken as the length. In the last row the number has no end after the first
  // read, so 55512 has to be held until 34 and the carriage return come 60 ticks later.
  const Case cases[] = {
      {"built-in", BuiltIn(), {{0, "NAME = JOHN SMITH\rNMBR = 5551234\r"}}, {"5551234", "JOHN SMITH"}},
      {"fixed length", fixed, {{0, "NMBR=5551234XYZ"}}, {"5551234", ""}},
      {"number offset", offset, {{0, "NMBR=  5551234\r"}}, {"5551234", ""}},
      {"length-prefixed", prefixed, {{0, std::string("N\x07" "5551234")}}, {"5551234", ""}},
      {"length byte 1", prefixed, {{0, std::string("N\x01" "ab\x07" "5551234")}}, {"5551234", ""}},
      {"split over two reads", BuiltIn(), {{0, "NMBR = 55512"}, {60, "34\r"}}, {"5551234", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The chunks are timed from 1000, so the clock is set back before each case.
    plat::SetTicks(1000);
    ScriptedPort* port = Start(c.device);
    for (const auto& [tick, bytes] : c.chunks) port->At(1000 + tick, bytes);
    // RunUntilDone leaves its count behind; without this the next case would get almost no passes
    // after its last byte.
    quiet = 0;
    RunUntilDone(port);
    // One call exactly: a number must be neither missed nor reported again from bytes still held.
    ASSERT_EQ(monitor->calls.size(), 1u);
    EXPECT_EQ(monitor->calls[0], c.call);
  }
}

TEST_F(MonitorTest, ANameIsConsumedWithItsNumberSoTheNextCallerIsNotGivenIt) {
  ScriptedPort* port = Start(BuiltIn());
  // The name after its number, then a caller without a name.
  port->At(1000, "NMBR = 5551234\rNAME = ALICE\r");
  // Comes 300 ticks later, so the first caller has been dealt with and only a name left over could
  // attach to this number.
  port->At(1300, "NMBR = 5559876\r");
  RunUntilDone(port);
  EXPECT_EQ(monitor->calls, (std::vector<RecordingMonitor::Call>{{"5551234", "ALICE"}, {"5559876", ""}}));
  // Both lines were used up whole, names included, so nothing is held for a later search.
  EXPECT_TRUE(monitor->GetSerialPort()->GetBufferHandle().empty());
}

TEST_F(MonitorTest, APortThatNeverStopsSendingEndsThePassAtTheBound) {
  ScriptedPort* port = Start(BuiltIn());
  // The number marker comes again and again but its closing carriage return does not, so no number
  // is ever complete and the bytes would pile up without a limit.
  port->Endless("NMBR = 555");
  for (int pass = 0; pass < 5; ++pass) {
    plat::AdvanceTicks(kPollTicks + 1);
    long sleep = kChoreNoSleepLimit;
    // Returning at all is part of the test: a pass that read until the port was empty would not
    // end.
    monitor->Perform(&sleep);
    EXPECT_LE(monitor->GetSerialPort()->GetBufferHandle().size(), kMaxHeldBytes);
  }
  EXPECT_TRUE(monitor->calls.empty());
  EXPECT_FALSE(monitor->Stopped());
}

TEST_F(MonitorTest, AGarbledLengthPrefixedLineIsReadWithinWhatCame) {
  CallerIdDevice prefixed;
  prefixed.numberMarker = "N";
  prefixed.numberOffset = 1;
  prefixed.lengthPrefixed = true;
  ScriptedPort* port = Start(prefixed);
  // Length bytes of 1 over and over, to the very end, then a length far
  // beyond what came.
  port->At(1000, std::string("N\x01" "ab\x01" "cd\x01" "ef\x01"));
  // F0 announces 240 bytes and five came, so there is no whole number to look up.
  port->At(1300, std::string("N\xF0" "12345"));
  RunUntilDone(port);
  EXPECT_TRUE(monitor->calls.empty());
  EXPECT_FALSE(monitor->Stopped());
}

TEST_F(MonitorTest, ShortWithheldAndUnavailableNumbersAreLoggedByKind) {
  CallerIdDevice device = BuiltIn();
  device.withheldMarker = "P";
  device.unavailableMarker = "O";
  ScriptedPort* port = Start(device);
  // The kinds are decided in the monitor's own look-up, so the recorded calls must be passed on to
  // it for anything to be logged.
  monitor->lookUp = true;
  // Four digits are too few for a look-up, and the call is logged as short with the digits kept.
  port->At(1000, "NMBR = 5551\r");
  port->At(1100, "NMBR = P\r");
  port->At(1200, "NMBR = O\r");
  port->At(1300, "NAME = J SMITH\rNMBR = 0219998888\r");
  RunUntilDone(port);
  std::vector<CallerCall> logged;
  for (const CallerLogEntry& entry : prefs->Fields().callerLog) logged.push_back(DecodeCallerCall(entry));
  ASSERT_EQ(logged.size(), 4u);
  // Newest first.
  EXPECT_EQ(logged[3].kind, kCallShort);
  EXPECT_EQ(logged[3].number, "5551");
  EXPECT_EQ(logged[2].kind, kCallWithheld);
  EXPECT_EQ(logged[1].kind, kCallUnavailable);
  EXPECT_EQ(logged[0].kind, kCallUnknown);
  EXPECT_EQ(logged[0].number, "0219998888");
  EXPECT_EQ(logged[0].text, "J SMITH");
  EXPECT_GT(logged[0].time, 0u);
  EXPECT_FALSE(monitor->Stopped());
}

TEST_F(MonitorTest, APeriodicCommandAndTheAcknowledgeAreSent) {
  CallerIdDevice device = BuiltIn();
  device.periodicCommand = "ATZ\\r";
  // Two seconds of 60 ticks each make the 120 ticks counted below.
  device.periodicInterval = 2;
  device.acknowledge = "ACK";
  ScriptedPort* port = Start(device);
  // This holds no number, so the one acknowledge expected below answers the arrival of data and
  // not a call.
  port->At(1000, "RING\r");
  for (int pass = 0; pass < 20; ++pass) {
    plat::AdvanceTicks(kPollTicks + 1);
    long sleep = kChoreNoSleepLimit;
    monitor->Perform(&sleep);
  }
  // 220 ticks: the periodic command at the first pass and after 120 ticks.
  EXPECT_EQ(std::count(port->sent.begin(), port->sent.end(), "ATZ\r"), 2);
  EXPECT_EQ(std::count(port->sent.begin(), port->sent.end(), "ACK"), 1);
}

// Random device definitions fed random bytes in random chunks: every pass
// ends, nothing is read outside what came (the sanitizer build watches),
// and no more than 1,000 bytes are held after a pass.
TEST_F(MonitorTest, RandomDevicesAndBytesNeverHoldThePassOrReadOutsideTheBuffer) {
  // A set seed, with plain remainders instead of a library distribution, gives the same rounds on
  // every platform, so a failing round can be run again.
  std::mt19937 random(20261218);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  // Empty texts, escapes, half escapes and the percent sign are mixed with real markers. The 11
  // passed to pick below must stay equal to the number of entries.
  const char* const texts[] = {"", "N", "NMBR = ", "\\r", "%", "x0D", "\\", "x", "NAME", "\\1234", "ab"};
  auto text = [&] { return std::string(texts[pick(11)]); };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    CallerIdDevice device;
    device.numberMarker = text();
    device.numberEnd = text();
    device.nameMarker = text();
    device.nameEnd = text();
    device.withheldMarker = text();
    device.unavailableMarker = text();
    device.lengthPrefixed = pick(2) == 1;
    device.fixedLength = short(pick(4) == 0 ? pick(20) : 0);
    // A third of the devices get an offset from -1 to 4, so one that points back into the marker
    // is tried too.
    device.numberOffset = short(pick(3) == 0 ? pick(6) - 1 : 0);
    plat::SetTicks(1000);
    ScriptedPort* port = Start(device);
    std::uint32_t tick = 1000;
    // Counts down to 0 inclusive, which gives one to six chunks.
    for (int chunk = pick(6); chunk >= 0; --chunk) {
      std::string bytes;
      // About a quarter of the bytes come from the characters markers and length bytes are made
      // of, or random data would hardly ever form one. The index 13 picks the literal's closing 0
      // byte.
      for (int n = pick(700); n > 0; --n) bytes += char(pick(4) == 0 ? "NMBRAE =%\r\n\x01\x07"[pick(14)] : pick(256));
      tick += std::uint32_t(pick(200));
      port->At(tick, bytes);
    }
    for (int pass = 0; pass < 60; ++pass) {
      plat::AdvanceTicks(kPollTicks + 1);
      long sleep = kChoreNoSleepLimit;
      monitor->Perform(&sleep);
      ASSERT_LE(monitor->GetSerialPort()->GetBufferHandle().size(), kMaxHeldBytes);
    }
    for (const auto& call : monitor->calls) EXPECT_LE(call.number.size(), 255u);
  }
  std::string escaped;
  for (int round = 0; round < 2000; ++round) {
    escaped.clear();
    // Sixteen choices: the 15 characters written, of which the last is a 0 byte, and the literal's
    // own terminator.
    for (int n = pick(12); n > 0; --n) escaped += "x\\0123456789aZ\0"[pick(16)];
    // An escape takes at least as many characters as the byte it gives, so a converted text cannot
    // be longer than its source.
    EXPECT_LE(ConvertPortStringPtr(escaped).size(), escaped.size());
  }
}

// The modem's start, over a pseudo-terminal.
class MonitorStartTest : public CallerIdDeviceTest {
 protected:
  void SetUp() override {
    CallerIdDeviceTest::SetUp();
    // With an empty folder as the serial class, ports of the machine running the tests stay out of
    // the list and the fake modem is the one to be found.
    const fs::path none = fs::path(::testing::TempDir()) / "no-tty-class";
    fs::create_directories(none);
    plat::SetSerialClassFolder(none);
    plat::UseManualClock(true);
    plat::SetTicks(5000);
    plat::ClearAlertsShown();
    // The alerts are compared with texts from the resources, so these must be loaded before a
    // monitor starts.
    ASSERT_EQ(plat::LoadResourceFolder(fs::path(vqTestSourceDir) / "resources"), plat::noErr);
    modem = std::make_unique<fakemodem::FakeModem>("modem");
    RegisterCallerIDPlugin();
    // callerIdSource names the port and phoneText4 the device definition; the failing starts below
    // change one or the other.
    prefs.Fields().callerIdSource = "modem";
    prefs.Fields().phoneText4 = "Modem with Caller ID";
  }
  void TearDown() override {
    modem.reset();
    plat::UseManualClock(false);
    plat::SetSerialClassFolder({});
    CallerIdDeviceTest::TearDown();
  }
  std::unique_ptr<fakemodem::FakeModem> modem;
  CUserPrefs prefs;
};

TEST_F(MonitorStartTest, TheModemMustAnswerOkToItsStart) {
  struct Case {
    const char* what;
    bool ignore;
    std::string reply;
    bool starts;
  };
  // An empty reply leaves the fake modem its usual answer. The second row gives its length of 7
  // because the text begins with a 0 byte, at which a plain literal would end; it also shows that
  // small letters are accepted.
  const Case cases[] = {
      {"OK", false, "", true},
      {"ok after a 0 byte", false, std::string("\0\r\nok\r\n", 7), true},
      {"ERROR", false, "\r\nERROR\r\n", false},
      {"silence", true, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.ignore) modem->Ignore("AT#CID=1");
    if (!c.reply.empty()) modem->Answer("AT#CID=1", c.reply);
    plat::ClearAlertsShown();
    // The start runs inside the constructor, so the outcome can be read right away without a pass.
    CDialMonitor monitor(&prefs);
    EXPECT_EQ(monitor.Stopped(), !c.starts);
    if (c.starts) {
      EXPECT_TRUE(monitor.GetSerialPort()->PortOpen());
      EXPECT_TRUE(plat::AlertsShown().empty());
    } else {
      EXPECT_EQ(monitor.GetSerialPort(), nullptr) << "the port is let go";
      ASSERT_EQ(plat::AlertsShown().size(), 1u);
      EXPECT_NE(plat::AlertsShown()[0].params[0].find(plat::IndString(kDataErrorList, kModemNoOkMessage)),
                std::string::npos)
          << plat::AlertsShown()[0].params[0];
    }
    // Holds for the failing rows too: the command went out, and only the answer decides.
    EXPECT_TRUE(modem->ReceivedCommand("AT#CID=1"));
    modem.reset();  // its port leaves the list with it
    // A new modem forgets the Ignore and Answer of this case. The old one is gone first, so there
    // are not two ports of the same name.
    modem = std::make_unique<fakemodem::FakeModem>("modem");
  }
}

TEST_F(MonitorStartTest, ADeviceNoDefinitionHasIsReportedOnceAndTheMonitorStaysSilent) {
  prefs.Fields().phoneText4 = "Gone Modem";
  CDialMonitor monitor(&prefs);
  EXPECT_TRUE(monitor.Stopped());
  ASSERT_EQ(plat::AlertsShown().size(), 1u);
  EXPECT_NE(plat::AlertsShown()[0].params[0].find("Caller identification has stopped"), std::string::npos);
  // A call waiting on the line must neither bring a second alert nor make the stopped monitor open
  // the port.
  modem->SendAt(5000, "NMBR = 5551234\r");
  for (int pass = 0; pass < 10; ++pass) {
    plat::AdvanceTicks(kPollTicks + 1);
    long sleep = kChoreNoSleepLimit;
    monitor.Perform(&sleep);
  }
  EXPECT_EQ(plat::AlertsShown().size(), 1u);
  EXPECT_TRUE(modem->Received().empty()) << "the port was never opened";
}

TEST_F(MonitorStartTest, APortNoListHasIsReportedAndTheMonitorStaysStopped) {
  // The device definition is still valid here, so the port alone causes the failure.
  prefs.Fields().callerIdSource = "nowhere";
  CDialMonitor monitor(&prefs);
  EXPECT_TRUE(monitor.Stopped());
  ASSERT_EQ(plat::AlertsShown().size(), 1u);
  EXPECT_NE(plat::AlertsShown()[0].params[0].find(plat::IndString(kDataErrorList, kErrPortNotFound)),
            std::string::npos);
}

TEST_F(MonitorStartTest, TheBuiltInModemStartsAndACallIsTakenFromThePort) {
  CUserPrefs* was = gUserPrefs;
  // The monitor is given its preferences directly, but calls are logged through the global, so
  // both must be the same object for the entry to show up here.
  gUserPrefs = &prefs;
  CDialMonitor monitor(&prefs);
  ASSERT_FALSE(monitor.Stopped());
  modem->SendAt(5100, "NAME = J SMITH\r\nNMBR = 0219998888\r\n");
  // Ends with the first entry logged; 40 passes are far more than the 100 ticks until the modem
  // sends.
  for (int pass = 0; pass < 40 && prefs.Fields().callerLog.empty(); ++pass) {
    plat::AdvanceTicks(kPollTicks + 1);
    long sleep = kChoreNoSleepLimit;
    monitor.Perform(&sleep);
  }
  // Put back before the checks, since an ASSERT returns from the test at once.
  gUserPrefs = was;
  ASSERT_EQ(prefs.Fields().callerLog.size(), 1u);
  const CallerCall call = DecodeCallerCall(prefs.Fields().callerLog[0]);
  EXPECT_EQ(call.kind, kCallUnknown);
  EXPECT_EQ(call.number, "0219998888");
  EXPECT_EQ(call.text, "J SMITH");
}

}  // namespace caller_id_test

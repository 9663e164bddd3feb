// A serial port opened by name against a scripted modem on a
// pseudo-terminal, on the manual clock.

#include "comms/CSerialPort.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/Failures.h"
#include "platform/clock/Ticks.h"
#include "platform/dialogs/Alerts.h"
#include "platform/resources/Resources.h"
#include "platform/serial/SerialLines.h"
#include "platform/serial/SerialPorts.h"
#include "tests/comms/FakeModem.h"

namespace serial_port_test {

namespace fs = std::filesystem;

class CSerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path none = fs::path(::testing::TempDir()) / "no-tty-class";
    fs::create_directories(none);
    plat::SetSerialClassFolder(none);
    // Time moves only when something advances the ticks. Starting from 10,000, deadlines can be
    // checked to the exact tick.
    plat::UseManualClock(true);
    plat::SetTicks(10'000);
    // Alerts shown by earlier tests would otherwise be counted in this one.
    plat::ClearAlertsShown();
    ASSERT_EQ(plat::LoadResourceFolder(fs::path(vqTestSourceDir) / "resources"), plat::noErr);
    modem = std::make_unique<fakemodem::FakeModem>("modem");
  }
  void TearDown() override {
    // The port goes first, so it closes while the modem's end of the line still exists.
    port.reset();
    modem.reset();
    plat::UseManualClock(false);
    plat::SetSerialClassFolder({});
  }

  std::string Log() const { return std::string(static_cast<const char*>(port->GetLog())); }

  // Looks at the port tick by tick until something came.
  bool WaitForResponse() {
    // Gives up after 600 ticks. GotResponse is asked without the deadline check, so a missing
    // answer comes back as false and not as an exception.
    for (int tick = 0; tick < 600; ++tick) {
      if (port->GotResponse(false)) return true;
      plat::AdvanceTicks(1);
    }
    return false;
  }

  std::unique_ptr<fakemodem::FakeModem> modem;
  std::unique_ptr<CSerialPort> port = std::make_unique<CSerialPort>();
  SerialSettings settings;
};

TEST_F(CSerialPortTest, OpensThePortByItsNameIgnoringCaseAndLogsTheOpening) {
  port->InitSerialPort("MODEM", &settings);
  EXPECT_TRUE(port->PortOpen());
  // The log keeps the name as the caller wrote it, although the port was found without regard to
  // case. Each line ends in a carriage return.
  EXPECT_EQ(Log(), "I: Opening port\rI: MODEM\r");
  // A second user of the same port is refused while it is open.
  CSerialPort other;
  EXPECT_THROW(other.InitSerialPort("modem", &settings), CException);
  EXPECT_FALSE(other.PortOpen());
  // Closed by the destructor: the port can be opened again.
  port = std::make_unique<CSerialPort>();
  // The assignment above has already destroyed the first port object and so released the device;
  // without that this call would be refused like the second user's.
  port->InitSerialPort("modem", &settings);
  EXPECT_TRUE(port->PortOpen());
}

TEST_F(CSerialPortTest, AnUnknownNameLogsPortNotFoundAndFailsWith27) {
  try {
    port->InitSerialPort("nowhere", &settings);
    FAIL() << "opened a port that is not there";
  } catch (const CException& failure) {
    EXPECT_EQ(failure.Code(), kErrPortNotFound);
    EXPECT_EQ(failure.message, SpecifyMsg(kDataErrorList, kErrPortNotFound));
  }
  // The name is logged before the search, so a failed opening still shows which port was asked
  // for.
  EXPECT_EQ(Log(), "I: Opening port\rI: nowhere\rE: Port not found\r");
  EXPECT_FALSE(port->PortOpen());
}

TEST_F(CSerialPortTest, SettingsBecomeTheLineTheyAskFor) {
  struct Case {
    SerialSettings settings;
    long baud;
    int dataBits;
    int parity;
    bool hardwareFlow;
  };
  // Settings run speed, parity, data bits, a value not checked here, input flow and output flow.
  // Two cases are adjusted: 14400 baud becomes 19200, and 9 data bits become 8.
  const Case cases[] = {
      {{14400, 2, 7, 0, 0, 0}, 19200, 7, 2, false},
      {{2400, 0, 8, 1, 1, 0}, 2400, 8, 0, false},  // DTR has no flow control here
      {{57600, 1, 5, 0, 2, 0}, 57600, 5, 1, true},  // input by RTS
      {{300, 0, 9, 0, 0, 1}, 300, 8, 0, true},      // output by CTS
      {{9600, 0, 6, 0, 0, 2}, 9600, 6, 0, false},   // DSR has none either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings.baud);
    const plat::SerialLineSettings line = SerialLineSettingsFor(c.settings);
    const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    // The table starts at five bits, so 7 data bits pick entry 2, CS7. The size is checked on the
    // computed attributes because a Linux pseudo-terminal stays at eight bits whatever is asked.
    EXPECT_EQ(plat::SerialLineAttributes(termios{}, line).c_cflag & CSIZE, sizes[c.dataBits - 5]);
    EXPECT_EQ(line.parity, c.parity);
    // The terminal has one CRTSCTS flag for both directions, so either kind of hardware flow
    // control is expected to set it.
    EXPECT_EQ(line.inputByRts || line.outputByCts, c.hardwareFlow);

    port = std::make_unique<CSerialPort>();
    port->InitSerialPort("modem", &c.settings);
    termios now{};
    // Line settings belong to the terminal and not to a descriptor, so a second one sees what the
    // port set. O_NOCTTY keeps it from becoming the controlling terminal.
    const int fd = ::open(modem->Device().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::tcgetattr(fd, &now), 0);
    ::close(fd);
    EXPECT_EQ(plat::SerialLineSpeed(now), c.baud);
    EXPECT_EQ((now.c_cflag & CRTSCTS) != 0, c.hardwareFlow);
    // Echo, line editing and signal characters must all be off, or the terminal would alter or
    // hold back bytes on their way.
    EXPECT_EQ(now.c_lflag & (ECHO | ICANON | ISIG), 0u);
  }
}

TEST_F(CSerialPortTest, CommandsAndAnswersAreLoggedWithOneLineEndEach) {
  port->InitSerialPort("modem", &settings);
  port->SetLogging(true);
  port->SendCommand("AT\r", 3);
  // The deadline counts from the tick of sending, and the clock has not moved yet.
  EXPECT_EQ(port->ResponseDeadline(), 10'000u + kResponseTicks);
  ASSERT_TRUE(WaitForResponse());
  modem->Answer("ATI", "OK");  // no line end
  port->SendCommand("ATI\r", 4);
  ASSERT_TRUE(WaitForResponse());
  EXPECT_TRUE(modem->ReceivedCommand("AT"));
  EXPECT_TRUE(modem->ReceivedCommand("ATI"));
  const std::string log = Log();
  // The first answer ends its own line and gets nothing added; the bare OK gets one carriage
  // return.
  EXPECT_NE(log.find("S: AT\rR: \r\nOK\r\nS: ATI\rR: OK\r"), std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - 6), "R: OK\r") << log;

  // Answers pile up in the buffer across commands until they are shifted out: six bytes from the
  // first and two from the second.
  EXPECT_EQ(port->GetBufferHandle(), "\r\nOK\r\nOK");
  port->ShiftBufferForward(6);
  EXPECT_EQ(std::string(static_cast<const char*>(port->GetBufferString())), "OK");
  // Shifting by more than the two bytes left empties the buffer.
  port->ShiftBufferForward(99);
  EXPECT_TRUE(port->GetBufferHandle().empty());

  // Without logging the exchange leaves no lines.
  port->SetLogging(false);
  const std::string before = Log();
  port->SendCommand("ATH\r", 4);
  ASSERT_TRUE(WaitForResponse());
  EXPECT_EQ(Log(), before);
}

TEST_F(CSerialPortTest, NothingWaitingIsFalseUntilTheDeadlineIsCheckedAndPassed) {
  port->InitSerialPort("modem", &settings);
  modem->Ignore("ATX");
  port->SendCommand("ATX\r", 4);
  EXPECT_FALSE(port->GotResponse(false));
  // However much time passes, GotResponse(false) neither throws nor marks a time-out.
  plat::AdvanceTicks(5000);
  EXPECT_FALSE(port->GotResponse(false)) << "without the check no time runs out";
  EXPECT_FALSE(port->TimedOut());

  // Sending again starts a new deadline from tick 15,000; the old one has long passed.
  port->SendCommand("ATX\r", 4);
  plat::AdvanceTicks(kResponseTicks);
  EXPECT_FALSE(port->GotResponse(true)) << "the deadline itself is still in time";
  EXPECT_TRUE(plat::AlertsShown().empty());
  // One tick beyond the deadline, the checked call shows the alert and throws.
  plat::AdvanceTicks(1);
  try {
    port->GotResponse(true);
    FAIL() << "no time-out";
  } catch (const CException& failure) {
    EXPECT_EQ(failure.Code(), kFailCancelled);
  }
  EXPECT_TRUE(port->TimedOut());
  ASSERT_EQ(plat::AlertsShown().size(), 1u);
  EXPECT_EQ(plat::AlertsShown()[0].params[0], "The modem did not answer.");
}

TEST_F(CSerialPortTest, ACommandThePortCannotTakeFailsWithATimeOutInsteadOfCountingAsSent) {
  port->InitSerialPort("modem", &settings);
  modem->SetDeaf(true);
  // 1,048,576 bytes are far more than a pseudo-terminal buffers, so with the modem not reading the
  // write cannot finish.
  const std::string block(1 << 20, 'x');
  try {
    port->SendCommand(block.data(), long(block.size()));
    FAIL() << "a megabyte went into a port nobody reads";
  } catch (const CException& failure) {
    EXPECT_EQ(failure.error, ETIMEDOUT);
  }
  // This test never advances the clock itself, so the ticks must have moved during the send, by at
  // least the full response time.
  EXPECT_GT(plat::TickCount(), 10'000u + kResponseTicks - 1);
  // Closing does not wait on the held-back output for ever.
  port->CloseSerialPort();
  EXPECT_FALSE(port->PortOpen());
}

}  // namespace serial_port_test

// A serial line over a pseudo-terminal pair: this side is the port, the
// master side the modem.

#include "platform/serial/SerialLines.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

namespace serial_lines_test {

// The fixture owns both ends: the master from openpty, closed last, and the port's descriptor from
// Open(), which stays -1 while no line is open.
class SerialLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    device = name;
    // The pair lives on while the master is open; the port opens the slave
    // by its path, as a real device is opened.
    ::close(slave);
  }
  void TearDown() override {
    // A test that closes the line itself sets fd back to -1; otherwise this would close the same
    // descriptor number a second time.
    if (fd >= 0) plat::CloseSerialLine(fd, saved);
    ::close(master);
  }

  void Open() {
    ASSERT_EQ(plat::OpenSerialLine(device.c_str(), &fd, &saved), 0);
    ASSERT_GE(fd, 0);
  }
  termios Current() const {
    termios now{};
    EXPECT_EQ(::tcgetattr(fd, &now), 0);
    return now;
  }

  int master = -1;
  std::string device;
  int fd = -1;
  // The attributes found at opening. ConfigureSerialLine builds on them and CloseSerialLine puts
  // them back, so they must stay unchanged in between.
  termios saved{};
};

TEST_F(SerialLinesTest, ConfiguresARawLineWithItsSpeedSizeParityAndFlowControl) {
  Open();
  struct Case {
    plat::SerialLineSettings settings;
    long speed;
    tcflag_t size;
    tcflag_t parity;
    bool hardwareFlow;
  };
  // Parity 2 gives odd and 1 gives even. A speed of 14400 becomes 19200, and a size of 9 falls
  // back to 8 bits. Either of the two flags is enough for hardware flow control: the first row
  // sets one, the third row the other.
  const Case cases[] = {
      {{2400, 7, 2, true, false}, 2400, CS7, PARENB | PARODD, true},
      {{14400, 8, 0, false, false}, 19200, CS8, 0, false},
      {{57600, 5, 1, false, true}, 57600, CS5, PARENB, true},
      {{110, 9, 0, false, false}, 110, CS8, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings.baud);
    // A pseudo-terminal has no modem lines: those steps are skipped, not failed.
    ASSERT_EQ(plat::ConfigureSerialLine(fd, saved, c.settings), 0);
    const termios now = Current();
    EXPECT_EQ(plat::SerialLineSpeed(now), c.speed);
    // The kernel keeps a pseudo-terminal at 8 bits without parity, so the
    // character's form is checked on what was applied.
    const termios applied = plat::SerialLineAttributes(saved, c.settings);
    EXPECT_EQ(applied.c_cflag & CSIZE, c.size);
    EXPECT_EQ(applied.c_cflag & (PARENB | PARODD), c.parity);
    EXPECT_EQ((now.c_cflag & CRTSCTS) != 0, c.hardwareFlow);
    EXPECT_EQ(now.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(now.c_oflag & OPOST, 0u);
    EXPECT_EQ(now.c_iflag & (ICRNL | IXON | INLCR | ISTRIP), 0u);
    EXPECT_EQ(now.c_cc[VMIN], 1);
    // VTIME counts tenths of a second, so 10 stands for one second.
    EXPECT_EQ(now.c_cc[VTIME], 10);
  }
}

TEST_F(SerialLinesTest, ASecondOpenIsRefusedAsBusyUntilTheFirstCloses) {
  Open();
  int second = -1;
  termios other{};
  EXPECT_EQ(plat::OpenSerialLine(device.c_str(), &second, &other), EBUSY);
  EXPECT_EQ(second, -1);
  ASSERT_EQ(plat::CloseSerialLine(fd, saved), 0);
  fd = -1;
  // This second opening succeeds only if closing gave up the claim that made the device busy.
  Open();
}

TEST_F(SerialLinesTest, AMissingDeviceAnswersTheSystemsError) {
  int none = -1;
  termios attributes{};
  EXPECT_EQ(plat::OpenSerialLine("/nonexistent/ttyNONE", &none, &attributes), ENOENT);
  EXPECT_EQ(none, -1);
}

TEST_F(SerialLinesTest, ReadsWhatIsWaitingAndNothingWaitingIsACountOfZero) {
  Open();
  ASSERT_EQ(plat::ConfigureSerialLine(fd, saved, {}), 0);
  char buffer[64];
  // Starting at 99 shows that the call itself stores the zero.
  std::size_t count = 99;
  EXPECT_EQ(plat::ReadSerialLine(fd, buffer, sizeof buffer, &count), 0);
  EXPECT_EQ(count, 0u);

  ASSERT_EQ(::write(master, "OK\r\n", 4), 4);
  std::string got;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The bytes may arrive in pieces, and a read with nothing waiting succeeds with a count of zero,
  // so the loop gathers until it has four or twenty seconds have passed.
  while (got.size() < 4 && std::chrono::steady_clock::now() < until) {
    ASSERT_EQ(plat::ReadSerialLine(fd, buffer, sizeof buffer, &count), 0);
    got.append(buffer, count);
  }
  EXPECT_EQ(got, "OK\r\n");

  std::size_t written = 0;
  ASSERT_EQ(plat::WriteSerialLine(fd, "AT\r", 3, &written), 0);
  EXPECT_EQ(written, 3u);
  // Zeroed and longer than the three bytes expected, so the text is still terminated when it
  // becomes a string.
  char answer[8] = {};
  ASSERT_EQ(::read(master, answer, sizeof answer), 3);
  EXPECT_EQ(std::string(answer), "AT\r");
}

TEST_F(SerialLinesTest, ClosingWhileTheFarEndNeverReadsEndsWithinItsBound) {
  Open();
  ASSERT_EQ(plat::ConfigureSerialLine(fd, saved, {}), 0);
  // Fill the line until it takes nothing more.
  const std::string block(4096, 'x');
  // Starts above zero so that the loop is entered. A full line is no error: the write returns 0
  // with nothing written, which ends the loop. The cap of 10'000 blocks, about 41 MB, stops a line
  // that never fills.
  std::size_t written = 1;
  for (int i = 0; i < 10'000 && written > 0; ++i) ASSERT_EQ(plat::WriteSerialLine(fd, block.data(), block.size(), &written), 0);
  EXPECT_EQ(written, 0u);

  const auto start = std::chrono::steady_clock::now();
  // Nothing reads the master, so the queued output can never drain; closing has to give up waiting
  // and still answer success.
  EXPECT_EQ(plat::CloseSerialLine(fd, saved), 0);
  fd = -1;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(SerialLinesTest, ClosingPutsBackTheAttributesTheDeviceHad) {
  // The device's own settings before the program opens it: cooked, echoing, 1200.
  {
    // The open master keeps the pair alive, so attributes set here outlast this descriptor and are
    // what Open() finds. O_NOCTTY keeps the terminal from becoming the controlling terminal of the
    // test process.
    const int plain = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(plain, 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(plain, &before), 0);
    before.c_lflag |= ECHO | ICANON;
    ::cfsetospeed(&before, B1200);
    ::cfsetispeed(&before, B1200);
    ASSERT_EQ(::tcsetattr(plain, TCSANOW, &before), 0);
    ::close(plain);
  }
  Open();
  // The speed differs from the device's 1200 and the line becomes raw, so the checks after closing
  // can tell restored attributes from configured ones.
  ASSERT_EQ(plat::ConfigureSerialLine(fd, saved, {9600, 7, 1, false, false}), 0);
  ASSERT_EQ(plat::CloseSerialLine(fd, saved), 0);
  fd = -1;

  const int plain = ::open(device.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(plain, 0);
  termios after{};
  ASSERT_EQ(::tcgetattr(plain, &after), 0);
  ::close(plain);
  EXPECT_EQ(after.c_lflag & (ECHO | ICANON), tcflag_t(ECHO | ICANON));
  EXPECT_EQ(plat::SerialLineSpeed(after), 1200);
  EXPECT_EQ(after.c_cflag & CSIZE, tcflag_t(CS8));
}

}  // namespace serial_lines_test

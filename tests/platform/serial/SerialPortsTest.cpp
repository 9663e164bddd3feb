// The machine's serial ports as the kernel's tty class shows them, in a
// tree of the test's own, and the ports a test adds (a pseudo-terminal).

#include "platform/serial/SerialPorts.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace serial_ports_test {

namespace fs = std::filesystem;

struct Tty {
  const char* name;
  bool device;          // a device link behind it
  const char* type;     // the UART type file, or none
  const char* product;  // the adapter's product text two levels up, or none
};

class SerialPortsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(::testing::TempDir()) / ("serial-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "class");
    plat::SetSerialClassFolder(root / "class");
  }
  void TearDown() override {
    plat::SetSerialClassFolder({});
    plat::ClearAddedSerialPorts();
    if (master >= 0) ::close(master);
    fs::remove_all(root);
  }

  // As sysfs lays it out: the tty's folder with a `device` link to the
  // adapter's interface, whose parent describes the adapter.
  void Add(const Tty& tty) {
    const fs::path dir = root / "class" / tty.name;
    fs::create_directories(dir);
    if (tty.type) std::ofstream(dir / "type") << tty.type << "\n";
    if (!tty.device) return;
    const fs::path usb = root / "devices" / tty.name;
    const fs::path interface = usb / "1-1:1.0";
    fs::create_directories(interface);
    if (tty.product) std::ofstream(usb / "product") << tty.product << "\n";
    fs::create_directory_symlink(interface, dir / "device");
  }

  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const plat::SerialPortInfo& port : plat::ListSerialPorts()) names.push_back(port.name);
    return names;
  }

  // A pseudo-terminal's other end, as a scripted modem would hold it.
  std::string OpenPty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(::grantpt(master), 0);
    EXPECT_EQ(::unlockpt(master), 0);
    return ::ptsname(master);
  }

  fs::path root;
  int master = -1;
};

TEST_F(SerialPortsTest, OnlyTerminalsWithAChipBehindThemAreListedInKernelOrder) {
  const Tty ttys[] = {
      {"ttyUSB0", true, nullptr, "USB\x01 Serial  "},
      {"tty0", false, nullptr, nullptr},      // a virtual console
      {"ttyS0", true, "0", nullptr},          // an empty UART slot
      {"ttyS1", true, "4", nullptr},
      {"ttyACM0", true, nullptr, nullptr},    // an adapter that gives no name
      {"ptmx", false, nullptr, nullptr},
  };
  for (const Tty& tty : ttys) Add(tty);
  const std::vector<plat::SerialPortInfo> ports = plat::ListSerialPorts();
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[0].name, "ttyACM0");
  EXPECT_EQ(ports[0].device, fs::path("/dev/ttyACM0"));
  EXPECT_EQ(ports[1].name, "ttyS1");
  EXPECT_EQ(ports[1].device, fs::path("/dev/ttyS1"));
  EXPECT_EQ(ports[2].name, "USB Serial (ttyUSB0)") << "control characters and edge spaces go";
  EXPECT_EQ(ports[2].device, fs::path("/dev/ttyUSB0"));

  plat::SerialPortInfo port;
  EXPECT_TRUE(plat::GetIndexedSerialPort(2, &port));
  EXPECT_EQ(port.name, "ttyS1");
  for (long index : {0L, 4L, -1L}) {
    port.name = "stale";
    EXPECT_FALSE(plat::GetIndexedSerialPort(index, &port)) << index;
    EXPECT_TRUE(port.name.empty()) << index;
    EXPECT_TRUE(port.device.empty()) << index;
  }
}

TEST_F(SerialPortsTest, ALongAdapterNameIsCutOnACharacterAndKeepsTheKernelName) {
  std::string product;
  for (int i = 0; i < 200; ++i) product += "é";  // 400 bytes
  const std::string name = "ttyUSB3";
  Add({name.c_str(), true, nullptr, product.c_str()});
  const std::vector<std::string> names = Names();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_LE(names[0].size(), 255u);
  EXPECT_TRUE(names[0].ends_with(" (ttyUSB3)"));
  const std::string kept = names[0].substr(0, names[0].size() - std::string(" (ttyUSB3)").size());
  EXPECT_EQ(kept.size() % 2, 0u) << "no half character";
  EXPECT_EQ(kept, product.substr(0, kept.size()));
}

TEST_F(SerialPortsTest, AddedPortsFollowTheMachinesAndAPseudoTerminalOpens) {
  Add({"ttyS1", true, "4", nullptr});
  const std::string pty = OpenPty();
  plat::AddSerialPort("Test modem", pty);
  plat::AddSerialPort("Second", "/dev/null");
  plat::AddSerialPort("Test modem", pty);  // named again: one port
  EXPECT_EQ(Names(), (std::vector<std::string>{"ttyS1", "Test modem", "Second"}));
  plat::SerialPortInfo port;
  ASSERT_TRUE(plat::GetIndexedSerialPort(2, &port));
  EXPECT_EQ(port.device, fs::path(pty));
  const int fd = ::open(port.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  EXPECT_GE(fd, 0) << "the listed device is the terminal's";
  if (fd >= 0) ::close(fd);

  plat::ClearAddedSerialPorts();
  EXPECT_EQ(Names(), (std::vector<std::string>{"ttyS1"}));
  plat::SetSerialClassFolder(root / "missing");
  EXPECT_TRUE(Names().empty()) << "no tty class at all: no port";
}

}  // namespace serial_ports_test

/*
 * Takes a terminal device for exclusive use, sets it raw, moves bytes through it and gives it
 * back. Opening saves the attributes the device had; configuring starts from that saved copy and
 * closing restores it, so the caller keeps it beside the descriptor for the whole session. Reads
 * and writes turn "nothing now" into success with a count of 0, and no state is kept here between
 * calls.
 */
#include "platform/serial/SerialLines.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace plat {

namespace {

struct SpeedEntry {
  long baud;
  speed_t speed;
};

constexpr SpeedEntry kSpeeds[] = {
    {110, B110},     {300, B300},     {1200, B1200},   {2400, B2400},   {4800, B4800},
    {9600, B9600},   {19200, B19200}, {38400, B38400}, {57600, B57600},
};

constexpr auto kDrainBound = std::chrono::seconds(2);
constexpr auto kDrainPoll = std::chrono::milliseconds(10);

speed_t SpeedFor(long baud) {
  for (const SpeedEntry& entry : kSpeeds)
    if (entry.baud == baud) return entry.speed;
  return B19200;
}

tcflag_t SizeFor(int dataBits) {
  switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

// A device without modem lines answers these.
bool NoModemLines(int err) { return err == ENOTTY || err == EINVAL; }

// TIOCMBIS and TIOCMBIC touch DTR alone, which makes the pulse; TIOCMSET then replaces the whole
// set. The first ENOTTY or EINVAL ends the sequence with 0, so a pseudo-terminal still counts as
// configured.
int ModemLines(int fd) {
  int bits = TIOCM_DTR;
  if (::ioctl(fd, TIOCMBIS, &bits) != 0) return NoModemLines(errno) ? 0 : errno;
  if (::ioctl(fd, TIOCMBIC, &bits) != 0) return NoModemLines(errno) ? 0 : errno;
  bits = TIOCM_DTR | TIOCM_RTS | TIOCM_CTS | TIOCM_DSR;
  if (::ioctl(fd, TIOCMSET, &bits) != 0) return NoModemLines(errno) ? 0 : errno;
  if (::ioctl(fd, TIOCMGET, &bits) != 0) return NoModemLines(errno) ? 0 : errno;
  return 0;
}

// Output that still waits in the driver; 0 when the driver cannot say.
int PendingOutput(int fd) {
  int pending = 0;
  if (::ioctl(fd, TIOCOUTQ, &pending) != 0) return 0;
  return pending;
}

}  // namespace

int OpenSerialLine(const char* device, int* fd, termios* saved) {
  *fd = -1;
  // O_NONBLOCK also keeps the open itself from waiting for a carrier signal.
  const int opened = ::open(device, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (opened < 0) return errno;
  // The terminal's own exclusive mode does not hold against a privileged
  // process, so a lock on the device keeps a second user out as well.
  int err = 0;
  if (::flock(opened, LOCK_EX | LOCK_NB) != 0) err = errno == EWOULDBLOCK ? EBUSY : errno;
  if (!err && ::ioctl(opened, TIOCEXCL) != 0 && !NoModemLines(errno)) err = errno;
  if (!err && ::tcgetattr(opened, saved) != 0) err = errno;
  if (err) {
    ::close(opened);
    return err;
  }
  *fd = opened;
  return 0;
}

termios SerialLineAttributes(const termios& saved, const SerialLineSettings& settings) {
  termios line = saved;
  ::cfmakeraw(&line);
  line.c_cc[VMIN] = 1;
  line.c_cc[VTIME] = 10;
  const speed_t speed = SpeedFor(settings.baud);
  ::cfsetispeed(&line, speed);
  ::cfsetospeed(&line, speed);
  // CSIZE is a field of several bits, so it has to be cleared before a size is put in; CSTOPB
  // cleared means one stop bit. With 7 data bits and parity 1 the result is CS7 with PARENB set
  // and PARODD clear.
  line.c_cflag &= ~(CSIZE | PARENB | PARODD | CRTSCTS | CSTOPB);
  line.c_cflag |= SizeFor(settings.dataBits) | CREAD | CLOCAL;
  if (settings.parity == 1) line.c_cflag |= PARENB;
  else if (settings.parity != 0) line.c_cflag |= PARENB | PARODD;
  if (settings.inputByRts || settings.outputByCts) line.c_cflag |= CRTSCTS;
  return line;
}

int ConfigureSerialLine(int fd, const termios& saved, const SerialLineSettings& settings) {
  const termios line = SerialLineAttributes(saved, settings);
  if (::tcsetattr(fd, TCSANOW, &line) != 0) return errno;
  return ModemLines(fd);
}

int ReadSerialLine(int fd, void* buffer, std::size_t max, std::size_t* count) {
  *count = 0;
  if (max == 0) return 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, max);
    if (got >= 0) {
      *count = std::size_t(got);
      return 0;
    }
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : errno;
  }
}

int WriteSerialLine(int fd, const void* bytes, std::size_t size, std::size_t* written) {
  *written = 0;
  if (size == 0) return 0;
  for (;;) {
    // The line may take just part of the bytes: if 100 are offered and 60 fit, `written` is 60 and
    // the caller has to offer the other 40 again.
    const ssize_t put = ::write(fd, bytes, size);
    if (put >= 0) {
      *written = std::size_t(put);
      return 0;
    }
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : errno;
  }
}

bool WaitSerialWritable(int fd, int milliseconds) {
  pollfd one{fd, POLLOUT, 0};
  // poll takes a negative time as no limit, so it becomes 0 here. A hang-up or an error alone also
  // makes poll answer 1, hence the look at POLLOUT.
  return ::poll(&one, 1, milliseconds < 0 ? 0 : milliseconds) == 1 && (one.revents & POLLOUT);
}

int CloseSerialLine(int fd, const termios& saved) {
  if (fd < 0) return EBADF;
  // tcdrain has no bound: output held back by flow control would hold the
  // program for ever.
  const auto until = std::chrono::steady_clock::now() + kDrainBound;
  while (PendingOutput(fd) > 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(kDrainPoll);
  int err = 0;
  // Output that flow control still holds back is dropped first, since restoring and closing must
  // not depend on the other end taking it.
  if (::tcflush(fd, TCOFLUSH) != 0) err = errno;
  if (::tcsetattr(fd, TCSANOW, &saved) != 0 && !err) err = errno;
  ::ioctl(fd, TIOCNXCL);
  ::flock(fd, LOCK_UN);
  // On Linux the descriptor is gone even after EINTR, so the close is not repeated and EINTR is
  // not answered as an error.
  if (::close(fd) != 0 && !err && errno != EINTR) err = errno;
  return err;
}

long SerialLineSpeed(const termios& attributes) {
  const speed_t speed = ::cfgetospeed(&attributes);
  for (const SpeedEntry& entry : kSpeeds)
    if (entry.speed == speed) return entry.baud;
  return 0;
}

}  // namespace plat

#pragma once
// An open serial line: a terminal device taken for the program's sole use,
// configured raw, read and written without ever blocking, and given back as
// it was found. Every call answers 0 or the system's error number.

#include <termios.h>

#include <cstddef>

namespace plat {

struct SerialLineSettings {
  long baud = 19200;   // 110 … 57600; any other speed gives 19200
  int dataBits = 8;    // 5 to 8; any other value gives 8
  int parity = 0;      // 0 none, 1 even, 2 odd
  // Linux terminals know one hardware flow control, RTS/CTS; it is used
  // when input is held back by RTS or output by CTS. The DTR and DSR
  // directions have none and run without hardware flow control.
  bool inputByRts = false;
  bool outputByCts = false;
};

// The device opened for reading and writing, not blocking and not as the
// controlling terminal, locked for exclusive use (another open answers
// EBUSY) and its attributes saved into `saved`. Nothing stays open on an
// error.
int OpenSerialLine(const char* device, int* fd, termios* saved);
// Raw (no processing, echo or signals; a read returns from one byte or
// after a second), the settings applied at once, then the modem lines: DTR
// raised and lowered, then DTR, RTS, CTS and DSR set together and read
// back. A device without modem lines (a pseudo-terminal) skips them.
int ConfigureSerialLine(int fd, const termios& saved, const SerialLineSettings& settings);
// The attributes ConfigureSerialLine applies. A pseudo-terminal always
// reads back 8 bits without parity, whatever it was given.
termios SerialLineAttributes(const termios& saved, const SerialLineSettings& settings);
// What is waiting, at most `max` bytes; nothing waiting is a count of 0.
int ReadSerialLine(int fd, void* buffer, std::size_t max, std::size_t* count);
// One write; a line that takes nothing now answers a count of 0.
int WriteSerialLine(int fd, const void* bytes, std::size_t size, std::size_t* written);
// Waits at most `milliseconds` for the line to take more output; true when
// it will.
bool WaitSerialWritable(int fd, int milliseconds);
// Waits at most two seconds for the output to leave, discards what is left,
// restores `saved` and closes the descriptor whatever went wrong before;
// the first error is answered.
int CloseSerialLine(int fd, const termios& saved);

// The line's speed as the terminal reports it, in bits a second (0 when
// unknown).
long SerialLineSpeed(const termios& attributes);

}  // namespace plat

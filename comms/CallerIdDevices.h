#pragma once
// Caller-ID devices: the definitions in the application's list of
// caller-ID plug-ins, each named by its file's name, and the modem the
// program knows itself. A definition's numbers stand in the processor's
// order once the plug-in list has read them (plug-in files hold them
// big-endian, see app/FORMATS.md).

#include <cstddef>
#include <string>

#include "comms/SerialDrivers.h"

constexpr const char* kBuiltInCallerIdDevice = "Modem with Caller ID";

// Offsets in a definition.
namespace callerid {
constexpr std::size_t kBaud = 2;
constexpr std::size_t kParity = 6;
constexpr std::size_t kDataBits = 8;
constexpr std::size_t kStopBits = 10;
constexpr std::size_t kInputFlow = 12;
constexpr std::size_t kOutputFlow = 14;
constexpr std::size_t kInitCommand = 16;
constexpr std::size_t kNumberMarker = 66;
constexpr std::size_t kNumberEnd = 116;
constexpr std::size_t kLengthPrefixed = 166;
constexpr std::size_t kWaitForOk = 167;
constexpr std::size_t kFixedLength = 168;
constexpr std::size_t kNumberOffset = 170;
constexpr std::size_t kPeriodicCommand = 172;
constexpr std::size_t kPeriodicInterval = 222;
constexpr std::size_t kAcknowledge = 224;
constexpr std::size_t kWithheldMarker = 274;
constexpr std::size_t kUnavailableMarker = 324;
constexpr std::size_t kNameMarker = 424;
constexpr std::size_t kNameEnd = 474;
constexpr std::size_t kTextBytes = 50;
}  // namespace callerid

// A definition read out: texts as typed (escapes not yet converted).
struct CallerIdDevice {
  std::string name;
  SerialSettings settings;
  std::string initCommand, numberMarker, numberEnd;
  bool lengthPrefixed = false;
  bool waitForOk = false;
  short fixedLength = 0;
  short numberOffset = 0;
  std::string periodicCommand;
  short periodicInterval = 0;  // seconds; 0 none
  std::string acknowledge, withheldMarker, unavailableMarker, nameMarker, nameEnd;
};

// Reads a definition (524 bytes, numbers in the processor's order).
CallerIdDevice ReadCallerIdDevice(const unsigned char* description, std::string name);
// Writes one, every byte it does not set 0.
void WriteCallerIdDevice(const CallerIdDevice& device, unsigned char* description);

// Adds the built-in modem to the application's list once.
void RegisterCallerIDPlugin();
// The device whose name is `name` (same bytes); false when none is.
bool FindCallerIdDevice(const std::string& name, CallerIdDevice* device);

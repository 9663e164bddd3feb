/*
 * Translates caller-ID definitions between their fixed byte layout and CallerIdDevice, and puts
 * the built-in modem into the application's plug-in list. ReadCallerIdDevice and
 * WriteCallerIdDevice use the same offsets and must change together. RegisterCallerIDPlugin asks
 * FindCallerIdDevice for the name before it adds the encoded modem, and later lookups decode that
 * entry like one from a plug-in. Without an application or its list, registering does nothing and
 * finding answers false.
 */
#include "comms/CallerIdDevices.h"

#include <algorithm>
#include <cstring>

#include "app/CKeelixApp.h"
#include "app/PluginLists.h"
#include "platform/text/Utf8.h"

namespace {

// Copies the bytes because the address need not be aligned for a short. No bytes are swapped: the
// definition must already be in the processor's order.
short DeviceWord(const unsigned char* at) {
  short value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void PutDeviceWord(unsigned char* at, short value) { std::memcpy(at, &value, sizeof value); }

// A zero-terminated text of at most 50 bytes; a field without its 0 ends
// at the field's end.
std::string DeviceText(const unsigned char* at) {
  const auto* begin = reinterpret_cast<const char*>(at);
  return std::string(begin, std::find(begin, begin + callerid::kTextBytes, '\0'));
}

// Copies at most 49 bytes into the cleared field, so a terminating 0 always remains. DeviceText
// accepts 50 bytes without a 0, so a text that fills its field loses its last byte when written
// back.
void PutDeviceText(unsigned char* at, const std::string& text) {
  std::memset(at, 0, callerid::kTextBytes);
  std::memcpy(at, text.data(), std::min(text.size(), callerid::kTextBytes - 1));
}

// Fields not set here keep their defaults: no length prefix, no fixed length, no periodic command.
// The texts hold real CR bytes instead of typed escapes, and ConvertPortStringPtr passes those
// through unchanged. In "NMBR = 5551234\r" the number stands between numberMarker and numberEnd.
CallerIdDevice BuiltInDevice() {
  CallerIdDevice device;
  // Appended rather than assigned: GCC 12 at -O3 reports a false overlap on
  // assigning a short literal to a fresh string.
  device.name.append(kBuiltInCallerIdDevice);
  // The values are positional, in the order ReadCallerIdDevice uses: baud, parity, data bits, stop
  // bits, input flow, output flow. Two small numbers swapped by mistake would still compile.
  device.settings = {19200, 0, 8, 0, 2, 1};
  device.initCommand.append("AT#CID=1\r");
  device.numberMarker.append("NMBR = ");
  device.numberEnd.push_back('\r');
  device.waitForOk = true;
  device.nameMarker.append("NAME = ");
  device.nameEnd.push_back('\r');
  return device;
}

}  // namespace

// The name comes from the caller because the definition has no field for it. All 524 bytes must be
// readable: the last field starts at 474 and is 50 long.
CallerIdDevice ReadCallerIdDevice(const unsigned char* d, std::string name) {
  CallerIdDevice device;
  device.name = std::move(name);
  std::int32_t baud = 0;
  // The rate is 4 bytes wide but stands at offset 2, so it is copied rather than read through a
  // cast pointer.
  std::memcpy(&baud, d + callerid::kBaud, sizeof baud);
  // The serial fields are 16 bits wide; their low bytes are the settings.
  device.settings = {baud,
                     std::uint8_t(DeviceWord(d + callerid::kParity)),
                     std::uint8_t(DeviceWord(d + callerid::kDataBits)),
                     std::uint8_t(DeviceWord(d + callerid::kStopBits)),
                     std::uint8_t(DeviceWord(d + callerid::kInputFlow)),
                     std::uint8_t(DeviceWord(d + callerid::kOutputFlow))};
  device.initCommand = DeviceText(d + callerid::kInitCommand);
  device.numberMarker = DeviceText(d + callerid::kNumberMarker);
  device.numberEnd = DeviceText(d + callerid::kNumberEnd);
  // Any byte other than 0 counts as true; writing the device back stores 1.
  device.lengthPrefixed = d[callerid::kLengthPrefixed] != 0;
  device.waitForOk = d[callerid::kWaitForOk] != 0;
  device.fixedLength = DeviceWord(d + callerid::kFixedLength);
  device.numberOffset = DeviceWord(d + callerid::kNumberOffset);
  device.periodicCommand = DeviceText(d + callerid::kPeriodicCommand);
  device.periodicInterval = DeviceWord(d + callerid::kPeriodicInterval);
  device.acknowledge = DeviceText(d + callerid::kAcknowledge);
  device.withheldMarker = DeviceText(d + callerid::kWithheldMarker);
  device.unavailableMarker = DeviceText(d + callerid::kUnavailableMarker);
  device.nameMarker = DeviceText(d + callerid::kNameMarker);
  device.nameEnd = DeviceText(d + callerid::kNameEnd);
  return device;
}

void WriteCallerIdDevice(const CallerIdDevice& device, unsigned char* d) {
  // Clearing first gives the gaps between fields a fixed value, such as bytes 374 to 423 between
  // the unavailable marker and the name marker.
  std::memset(d, 0, CallPluginEntry::kSize);
  std::memcpy(d + callerid::kBaud, &device.settings.baud, sizeof device.settings.baud);
  PutDeviceWord(d + callerid::kParity, device.settings.parity);
  PutDeviceWord(d + callerid::kDataBits, device.settings.dataBits);
  PutDeviceWord(d + callerid::kStopBits, device.settings.stopBits);
  PutDeviceWord(d + callerid::kInputFlow, device.settings.inputFlow);
  PutDeviceWord(d + callerid::kOutputFlow, device.settings.outputFlow);
  PutDeviceText(d + callerid::kInitCommand, device.initCommand);
  PutDeviceText(d + callerid::kNumberMarker, device.numberMarker);
  PutDeviceText(d + callerid::kNumberEnd, device.numberEnd);
  d[callerid::kLengthPrefixed] = device.lengthPrefixed;
  d[callerid::kWaitForOk] = device.waitForOk;
  PutDeviceWord(d + callerid::kFixedLength, device.fixedLength);
  PutDeviceWord(d + callerid::kNumberOffset, device.numberOffset);
  PutDeviceText(d + callerid::kPeriodicCommand, device.periodicCommand);
  PutDeviceWord(d + callerid::kPeriodicInterval, device.periodicInterval);
  PutDeviceText(d + callerid::kAcknowledge, device.acknowledge);
  PutDeviceText(d + callerid::kWithheldMarker, device.withheldMarker);
  PutDeviceText(d + callerid::kUnavailableMarker, device.unavailableMarker);
  PutDeviceText(d + callerid::kNameMarker, device.nameMarker);
  PutDeviceText(d + callerid::kNameEnd, device.nameEnd);
}

void RegisterCallerIDPlugin() {
  CArray* list = gKeelixApp ? gKeelixApp->GetCallPlugins() : nullptr;
  if (!list) return;
  CallerIdDevice found;
  // An entry that already has this name stays as it is, whether an earlier call or a plug-in put
  // it there, so repeated calls add no duplicates.
  if (FindCallerIdDevice(kBuiltInCallerIdDevice, &found)) return;
  CallPluginEntry entry;
  plat::SetPString(entry.spec.name, kBuiltInCallerIdDevice);
  WriteCallerIdDevice(BuiltInDevice(), entry.description);
  list->Add(&entry);
}

// The first entry with the name wins, and upper and lower case count as different. The device is
// written only on a match.
bool FindCallerIdDevice(const std::string& name, CallerIdDevice* device) {
  CArray* list = gKeelixApp ? gKeelixApp->GetCallPlugins() : nullptr;
  if (!list) return false;
  for (long i = 1; i <= list->GetNumItems(); ++i) {
    CallPluginEntry entry;
    list->GetArrayItem(&entry, i);
    if (plat::PStringView(entry.spec.name) != name) continue;
    *device = ReadCallerIdDevice(entry.description, name);
    return true;
  }
  return false;
}

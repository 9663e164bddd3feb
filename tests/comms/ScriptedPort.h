#pragma once
// A serial port without a device for the caller-ID monitor's tests and
// fuzzing: bytes arrive in chunks at given ticks of the manual clock (or on
// every read, for a line that never stops), and commands are recorded.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "comms/CSerialPort.h"
#include "platform/clock/Ticks.h"

namespace scriptedport {

class ScriptedPort : public CSerialPort {
 public:
  void At(std::uint32_t tick, const std::string& bytes) { chunks.insert({tick, bytes}); }
  // Every read brings these bytes, for ever.
  void Endless(const std::string& bytes) { endless = bytes; }
  bool Done() const { return chunks.empty(); }

  bool PortOpen() const override { return true; }
  void SendCommand(const char* bytes, long count) override { sent.emplace_back(bytes, std::size_t(count)); }
  bool GotResponse(bool) override {
    ++reads;
    if (!endless.empty()) {
      Received(endless.data(), long(endless.size()));
      return true;
    }
    auto it = chunks.begin();
    if (it == chunks.end() || it->first > plat::TickCount()) return false;
    Received(it->second.data(), long(it->second.size()));
    chunks.erase(it);
    return true;
  }

  std::vector<std::string> sent;
  long reads = 0;

 private:
  std::multimap<std::uint32_t, std::string> chunks;
  std::string endless;
};

}  // namespace scriptedport

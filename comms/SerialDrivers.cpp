#include "comms/SerialDrivers.h"

#include "platform/serial/SerialPorts.h"
#include "platform/text/Utf8.h"

void GetSerialDriverData(short index, unsigned char* name, unsigned char* device) {
  plat::SerialPortInfo port;
  plat::GetIndexedSerialPort(index, &port);
  if (name) plat::SetPString(name, port.name);
  if (device) plat::SetPString(device, port.device.string());
}

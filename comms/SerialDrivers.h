#pragma once
// The serial layer's list of ports, as the settings that offer a port ask
// for it: one port at a time by its position, until the name is empty.

// Port `index` (from 1) of the machine's serial and modem ports: its name
// into `name` and its device file into `device` (length-prefixed texts of
// at most 255 bytes; `device` may be null). Past the last port both are
// empty. The name is what the preferences store and what a port is opened
// by again.
void GetSerialDriverData(short index, unsigned char* name, unsigned char* device);

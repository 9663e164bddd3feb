#pragma once
// The console log: one line on standard output per call,
// "Vendiquill Log: <time of day> <ticks modulo 60> <text>".

void SysLog(const char* text);
// Adds " this=<value in hexadecimal> val=<value in decimal>".
void SysLog(const char* text, long value);

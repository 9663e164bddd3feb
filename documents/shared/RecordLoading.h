#pragma once
// What loading a shared file's records reads of their bytes before and
// beside the objects that read them: the stream version at their start, and
// the string id of a record that cannot be read. Records are written by
// other programs and older versions, so they are outside input: nothing
// here reads beyond `size` bytes.

#include <string>

namespace recordload {

// The stream versions objects are read in.
constexpr long kOldestVersion = 29;
constexpr long kCurrentVersion = 80;
// Where a record's string id starts in the current layout.
constexpr long kStringIDAt = 14;

enum class Verdict {
  load,     // an object may read it
  noData,   // shorter than its version: failure 7
  tooOld,   // failure 14
  tooNew,   // failure 13
};
// The record's stream version (0 when it has none) and what to do with it.
Verdict CheckVersion(const unsigned char* data, long size, unsigned long* version);
// The failure a verdict other than load raises.
short VerdictFailure(Verdict verdict);

// Failures of reading one record that count as a damaged record: 7 (data
// cut short), 9 (an unknown class tag), 12 (another class's record) and
// -39 (the record's bytes end early in the file).
bool IsDamage(short code);
// Damage that is another version's data rather than broken bytes (9, 12):
// such a record is kept as it is, never saved over or removed.
bool IsForeign(short code);

// The text stored from byte 14 to the end of the data, up to a zero byte:
// the string id a damaged record's placeholder takes; empty when the data
// ends before it.
std::string PlaceholderStringID(const unsigned char* data, long size);

}  // namespace recordload

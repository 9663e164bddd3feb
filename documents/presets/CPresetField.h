#pragma once
// A preset choice list of the properties file ("fPst", its record id the
// list's id): a short list of texts shared by the office, kept sorted by
// their bytes, so upper case comes before lower case.

#include <string>
#include <vector>

#include "store/objects/CDBResObject.h"

constexpr unsigned short kTagPresetField = 16715;
constexpr short kClassCPresetField = 4112;
constexpr OSType kRecPresetField = FourCC("fPst");
// An entry is stored in 60 bytes: a length byte and up to 59 bytes.
constexpr long kPresetEntrySize = 60;
constexpr long kMaxPresetText = 59;

// The text cut to 59 bytes on a character boundary.
[[nodiscard]] std::string CutPresetText(const std::string& text);

class CPresetField : public CDBResObject {
 public:
  explicit CPresetField(long id = 0);
  CPresetField(const CPresetField& other) = default;
  ~CPresetField() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CPresetField* Copy() override;

  // After the record part: u32 count, then each entry's 60 bytes as they
  // stand (length byte, text, the rest).
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  // Adds the entry (cut) and sorts the list.
  void Append(const std::string& text);
  void Sort();
  const std::vector<std::string>& Entries() const { return entries; }
  std::vector<std::string>& Entries() { return entries; }

 private:
  std::vector<std::string> entries;
};

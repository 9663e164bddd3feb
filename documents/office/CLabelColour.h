#pragma once
// One of the office's named colours with which records are marked. The
// office's labels are a list inside the properties file's defaults record.

#include "platform/types.h"
#include "store/objects/CDBObject.h"

class CLabelColour : public CDBObject {
 public:
  // Black, without a name.
  CLabelColour();
  CLabelColour(const RGBColor& colour, const char* name);
  CLabelColour(const CLabelColour& other) = default;
  ~CLabelColour() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CLabelColour* Copy() override;

  // The class tag, red, green and blue (u16 each), the name as a plain
  // string.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  void GetColour(RGBColor* out) const { *out = colour; }
  void SetColour(const RGBColor* c) { colour = *c; }
  const CString& GetName() const { return name; }
  void SetName(const char* text) { name = text ? text : ""; }

 private:
  RGBColor colour;
  CString name;
};

/*
 * Holds a colour with its name and stores both after the base part, in the order in which loading
 * expects them.
 */
#include "documents/office/CLabelColour.h"

#include "documents/office/PropsIds.h"
#include "store/stream/CDBStream.h"

CLabelColour::CLabelColour() : CDBObject(kTagLabelColour) {}

CLabelColour::CLabelColour(const RGBColor& c, const char* text) : CDBObject(kTagLabelColour), colour(c) {
  SetName(text);
}

void* CLabelColour::GetBasedOn(short classId) {
  return classId == kClassCLabelColour ? this : CDBObject::GetBasedOn(classId);
}

CLabelColour* CLabelColour::Copy() { return new CLabelColour(*this); }

void CLabelColour::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreRGBColor(&colour);
  stream->StoreCString(name);
}

void CLabelColour::LoadDB(CDBStream* stream) {
  CDBObject::LoadDB(stream);
  // Both values are read into locals first, so a stream that fails midway leaves the old colour
  // and name together.
  RGBColor c;
  CString text;
  stream->LoadRGBColor(&c);
  stream->LoadCString(text);
  colour = c;
  name = text;
}

#include "contacts/records/CLimboCustomer.h"

CLimboCustomer::CLimboCustomer() : CCustomer(true) {}

CLimboCustomer::CLimboCustomer(const CCustomer& listed, LongDateTime when) : CCustomer(listed), itsLimboTime(when) {}

CLimboCustomer* CLimboCustomer::Copy() { return new CLimboCustomer(*this); }

bool CLimboCustomer::OutDated(LongDateTime now) const {
  // Compared against now moved back, not the time moved on: a damaged
  // index may hold any time, and the sum could overflow.
  return itsLimboTime < now - kLimboKeepSeconds || itsLimboTime > now;
}

void CLimboCustomer::StoreDB(CDBStream* stream) {
  CCustomer::StoreDB(stream);
  stream->StoreTime(itsLimboTime);
}

void CLimboCustomer::LoadDB(CDBStream* stream) {
  CCustomer::LoadDB(stream);
  long long when = 0;
  if (stream->GetVersionNum() >= kLimboLongTimeVersion)
    stream->LoadTime(&when);
  else
    stream->LoadOldTime(&when);
  itsLimboTime = when;
}

CDBObject* MakeLimboCustomer(unsigned short tag, long) {
  return tag == kTagCustomer ? new CLimboCustomer : nullptr;
}

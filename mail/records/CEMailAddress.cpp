#include "mail/records/CEMailAddress.h"

#include <array>

#include "store/stream/CDBStream.h"

namespace {

// The last stream version that stored an address's kind one lower.
constexpr long kLastLowerKindVersion = 77;

// A ring of result texts, one ring per form and thread.
template <std::size_t N>
CString& NextResult(std::array<CString, N>& ring, std::size_t& next) {
  CString& slot = ring[next];
  next = (next + 1) % N;
  return slot;
}

}  // namespace

// ---- CPlugInAddress

CPlugInAddress::CPlugInAddress() : CDBObject(0) {}

CPlugInAddress::CPlugInAddress(unsigned short tag) : CDBObject(tag) {}

void* CPlugInAddress::GetBasedOn(short classId) {
  return classId == kClassCPlugInAddress ? this : CDBObject::GetBasedOn(classId);
}

CPlugInAddress* CPlugInAddress::Copy() { return new CPlugInAddress(*this); }

void CPlugInAddress::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreCString(destination);
  stream->StoreCString(firstName);
  stream->StoreCString(lastName);
  stream->StoreCString(company);
  stream->StoreChar(kind);
}

void CPlugInAddress::LoadDB(CDBStream* stream) {
  CDBObject::LoadDB(stream);
  CString dest, first, last, firm;
  unsigned char k = 0;
  stream->LoadCString(dest);
  stream->LoadCString(first);
  stream->LoadCString(last);
  stream->LoadCString(firm);
  stream->LoadChar(&k);
  if (stream->GetVersionNum() <= kLastLowerKindVersion) ++k;
  destination = dest;
  firstName = first;
  lastName = last;
  company = firm;
  kind = k;
}

const CString& CPlugInAddress::GetWholeName() {
  thread_local std::array<CString, 5> ring;
  thread_local std::size_t next = 0;
  CString& out = NextResult(ring, next);
  out = "";
  if (!firstName.IsEmpty()) {
    out += "\"";
    out += firstName;
  }
  if (!lastName.IsEmpty()) {
    out += out.IsEmpty() ? "\"" : " ";
    out += lastName;
  }
  if (!out.IsEmpty()) out += "\"";
  return out;
}

const CString& CPlugInAddress::GetCompleteString() {
  thread_local std::array<CString, 5> ring;
  thread_local std::size_t next = 0;
  CString& out = NextResult(ring, next);
  out = GetWholeName();
  if (out.IsEmpty() && !company.IsEmpty()) {
    out = "\"";
    out += company;
    out += "\"";
  }
  if (!out.IsEmpty()) out += ", ";
  out += destination;
  return out;
}

// ---- CEMailAddress

CEMailAddress::CEMailAddress() : CPlugInAddress(kTagEMailAddress) {}

void* CEMailAddress::GetBasedOn(short classId) {
  return classId == kClassCEMailAddress ? this : CPlugInAddress::GetBasedOn(classId);
}

CEMailAddress* CEMailAddress::Copy() { return new CEMailAddress(*this); }

void CEMailAddress::StoreDB(CDBStream* stream) {
  CPlugInAddress::StoreDB(stream);
  stream->StoreBoolean(linkedToCustomer);
}

void CEMailAddress::LoadDB(CDBStream* stream) {
  // A record cut after the plug-in part leaves the address as it was.
  const CString dest = destination, first = firstName, last = lastName, firm = company;
  const unsigned char k = kind;
  unsigned char linked = 0;
  try {
    CPlugInAddress::LoadDB(stream);
    stream->LoadBoolean(&linked);
  } catch (...) {
    destination = dest;
    firstName = first;
    lastName = last;
    company = firm;
    kind = k;
    throw;
  }
  linkedToCustomer = linked ? 1 : 0;
}

const CString& CEMailAddress::GetCompleteString() {
  thread_local std::array<CString, 4> ring;
  thread_local std::size_t next = 0;
  CString& out = NextResult(ring, next);
  out = firstName;
  if (!lastName.IsEmpty()) {
    if (!firstName.IsEmpty()) out += " ";
    out += lastName;
  }
  if (out.IsEmpty()) out = company;
  if (!out.IsEmpty()) out += " ";
  if (destination.IsEmpty()) return out;
  if (out.IsEmpty()) {
    out = destination;
  } else {
    out += "<";
    out += destination;
    out += ">";
  }
  return out;
}

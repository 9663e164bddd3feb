#include "todo/records/CTodoDocHeader.h"

#include "framework/core/Failures.h"
#include "store/stream/CDBStream.h"
#include "todo/records/CTodoDoc.h"

namespace {
// The week view's frame came with this version.
constexpr long kTodoWeekFrameFrom = 50;
// Up to this version a short followed the list columns; it meant nothing
// the program keeps.
constexpr long kTodoDroppedShortTo = 74;

[[noreturn]] void FailDamagedTodoHeader() { Failure(kFailEndOfData, SpecifyMsg(kDataErrorList, kFailEndOfData)); }

}  // namespace

TodoHeaderFields::TodoHeaderFields() = default;
TodoHeaderFields::~TodoHeaderFields() = default;
TodoHeaderFields::TodoHeaderFields(TodoHeaderFields&&) noexcept = default;
TodoHeaderFields& TodoHeaderFields::operator=(TodoHeaderFields&&) noexcept = default;

CTodoDocHeader::CTodoDocHeader(CTodoDoc* aDoc)
    : CDBResObject(kTagTodoDocHeader, kClassTodoDocHeader, kRecTodoDocHeader, false, false), doc(aDoc) {
  if (doc) {
    fields = &doc->Fields();
  } else {
    own = std::make_unique<TodoHeaderFields>();
    fields = own.get();
  }
}

CTodoDocHeader::~CTodoDocHeader() = default;

void CTodoDocHeader::StoreDB(CDBStream* stream) {
  const TodoHeaderFields& f = *fields;
  CDBResObject::StoreDB(stream);
  const CString name = doc ? doc->GetUsersName() : f.ownerName;
  stream->StoreCString(name);
  stream->StoreLong(long(f.remoteViewBits));
  stream->StoreRect(&f.listFrame);
  stream->StoreRect(&f.monthFrame);
  stream->StoreRect(&f.dayFrame);
  stream->StoreRect(&f.weekFrame);
  stream->StoreShort(f.listShowBits);
  stream->StoreShort(f.listPeriodChoice);
  stream->StoreShort(f.listDisplayChoice);
  stream->StoreColDefs(f.listColumns, kTodoListColumns);
  stream->StoreShort(f.listSortColumn);
  stream->StoreChar(f.listSortAscending);
  stream->StoreUnsignedLong(f.checkPassStamp);
  stream->StoreLong(long(f.openStickies.size()));
  for (long id : f.openStickies) stream->StoreLong(id);
  stream->StoreUnsignedLong(f.owner);
  stream->StoreAlias(f.centreAlias.get());
  stream->StoreCString(f.centreName);
}

void CTodoDocHeader::LoadDB(CDBStream* stream) {
  const long version = stream->GetVersionNum();
  if (version < kOldestStreamVersion || version > kStreamVersion) FailDamagedTodoHeader();
  // Read whole into a copy, so that a damaged record changes nothing of
  // the document.
  TodoHeaderFields read;
  const long resIDBefore = resID;
  const unsigned long stampBefore = timeStamp;
  try {
    CDBResObject::LoadDB(stream);
    stream->LoadCString(read.ownerName);
    long bits = 0;
    stream->LoadLong(&bits);
    read.remoteViewBits = static_cast<unsigned long>(static_cast<plat::UInt32>(bits));
    stream->LoadRect(&read.listFrame);
    stream->LoadRect(&read.monthFrame);
    stream->LoadRect(&read.dayFrame);
    if (version >= kTodoWeekFrameFrom) stream->LoadRect(&read.weekFrame);
    stream->LoadShort(&read.listShowBits);
    stream->LoadShort(&read.listPeriodChoice);
    stream->LoadShort(&read.listDisplayChoice);
    for (PopTableColDef& column : read.listColumns) column = {};
    stream->LoadColDefs(read.listColumns, kTodoListColumns);
    if (version <= kTodoDroppedShortTo) {
      short dropped = 0;
      stream->LoadShort(&dropped);
    }
    stream->LoadShort(&read.listSortColumn);
    stream->LoadChar(&read.listSortAscending);
    stream->LoadUnsignedLong(&read.checkPassStamp);
    long count = 0;
    stream->LoadLong(&count);
    // The count comes from the file: it must fit in what is left before
    // anything is made for it.
    if (count > 0) {
      if (!stream->CanReadMore(count * 4)) FailDamagedTodoHeader();
      read.openStickies.reserve(std::size_t(count));
      for (long i = 0; i < count; ++i) {
        long id = 0;
        stream->LoadLong(&id);
        read.openStickies.push_back(id);
      }
    }
    stream->LoadUnsignedLong(&read.owner);
    // User numbers are one byte of every record id: a larger owner cannot
    // be a user of this file's office.
    if (read.owner > kHighestTodoOwner) FailDamagedTodoHeader();
    plat::AliasRecord* alias = nullptr;
    stream->LoadAlias(&alias);
    read.centreAlias.reset(alias);
    stream->LoadCString(read.centreName);
  } catch (const CException&) {
    resID = resIDBefore;
    timeStamp = stampBefore;
    throw;
  }
  *fields = std::move(read);
}

/*
 * Keeps one row of a report: a CSearchValue cell for each column and, optionally, a hot link owned
 * by the row. It is stored as the cell list, a marker and then the link if there is one, and the
 * clipboard form puts a tag before the same data.
 */
#include "reports/model/CReportRow.h"

#include "reports/model/CSearchForList.h"

#include "documents/links/CCustHotLinks.h"
#include "documents/links/LinkIds.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"

namespace {

// The list is given this function to make its cells; a tag other than a search line's yields none.
CDBObject* MakeReportCell(unsigned short tag, long /*unused*/) {
  return tag == kTagSearchLine ? new CSearchValue : nullptr;
}

}  // namespace

CReportRow::CReportRow() : CObjectList(true, false, false, false) { SetMasterProc(MakeReportCell); }

// Cells follow the order of the columns; a null list gives an empty row.
CReportRow::CReportRow(CSearchForList* forList) : CReportRow() {
  for (long i = 1; forList && i <= forList->GetNumItems(); ++i) Append(new CSearchValue(*forList->GetLine(i)));
}

// The link is copied too, so that each row deletes its own.
CReportRow::CReportRow(const CReportRow& other)
    : CObjectList(other), itsHotLink(other.itsHotLink ? other.itsHotLink->Copy() : nullptr) {}

CReportRow::~CReportRow() = default;

// If two columns have the same filters, the first cell is answered.
CSearchValue* CReportRow::GetColValue(const CSearchLine& line) {
  return static_cast<CSearchValue*>(
      FirstSuccess([&line](CDBObject* o) { return static_cast<CSearchValue*>(o)->SameFiltersAs(line); }));
}

void CReportRow::StoreDB(CDBStream* stream) {
  CObjectList::StoreDB(stream);
  if (!itsHotLink) {
    // A marker of 0 tells LoadDB that no link follows.
    stream->StoreUnsignedShort(0);
    return;
  }
  stream->StoreUnsignedShort(itsHotLink->GetBlockStart());
  itsHotLink->StoreDB(stream);
}

void CReportRow::LoadDB(CDBStream* stream) {
  CObjectList::LoadDB(stream);
  try {
    unsigned short marker = 0;
    stream->LoadUnsignedShort(&marker);
    // Held locally until fully read, so a failed load frees the new link and leaves itsHotLink as
    // it was.
    std::unique_ptr<CFileHotLink> link;
    switch (marker) {
      case 0:
        break;
      case kTagCFileHotLink:
      case kTagCQuoteHotLink:
      case kTagCMemoHotLink:
      case kTagCDialHotLink:
      case kTagCAddressHotLink:
      case kTagCDocHotLink:
      case kTagCEMailHotLink:
        link.reset(static_cast<CFileHotLink*>(MakeLinkObject(marker, 0)));
        link->LoadDB(stream);
        break;
      default:
        FailStore(kErrUnknownTagLoading);
    }
    itsHotLink = std::move(link);
  } catch (...) {
    // A row is read whole or not at all.
    DisposeItems();
    throw;
  }
}

void CReportRow::GetClipData(CDBStream* stream) {
  stream->StoreUnsignedShort(kReportRowClipTag);
  StoreDB(stream);
}

void CReportRow::SetClipData(CDBStream* stream) {
  unsigned short tag = 0;
  // Moves past the tag GetClipData wrote, so that LoadDB starts at the list.
  stream->LoadUnsignedShort(&tag);
  LoadDB(stream);
}

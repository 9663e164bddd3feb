/*
 * Registers one static maker that answers discard requests with links made under id 0.
 */
#include "documents/links/LinkDiscardMaker.h"

#include "documents/links/CCustHotLinks.h"

CDBObject* CLinkDiscardMaker::MakeForDiscard(unsigned short tag) { return MakeLinkObject(tag, 0); }

void InstallLinkDiscardMaker() {
  static CLinkDiscardMaker maker;
  RegisterCloneDiscardMaker(&maker);
}

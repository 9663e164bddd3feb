#pragma once
// Hot links (tags 75, 76, 78, 104 and 109) travel in dropped and pasted
// objects, and a document that does not take them reads them past: this
// maker gives the document base an empty link of each kind to read.

#include "documents/base/CBaseDoc.h"

class CLinkDiscardMaker : public CCloneDiscardMaker {
 public:
  CDBObject* MakeForDiscard(unsigned short tag) override;
};

// Registers the one maker with the document base.
void InstallLinkDiscardMaker();

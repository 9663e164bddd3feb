#pragma once
// Reading the objects of a drag clip file's stream, and what is done with
// each. The objects belong to layers far above the windows (to-dos, links,
// catalogue items, quote lines, products), so the application object
// implements DragFileActions for them; a tag it does not know ends the walk.

#include <memory>
#include <string>
#include <vector>

#include "store/objects/CDBObject.h"

class CDBStream;

// Class tags of the objects a clip file may hold.
constexpr unsigned short kTagToDoClip = 73;
constexpr unsigned short kTagProductClip = 48;
constexpr unsigned short kTagCatalogueItem = 54;
constexpr unsigned short kTagQuoteLine = 55;
constexpr unsigned short kTagCatalogueBundle = 57;
constexpr unsigned short kTagQuoteBundle = 65;
constexpr unsigned short kLinkTags[] = {75, 76, 78, 104, 109, 16727};

bool IsDragLinkTag(unsigned short tag);

class DragFileActions {
 public:
  virtual ~DragFileActions() = default;
  // An empty object of the tag, owned by the caller, or null for a tag
  // that is not acted on.
  virtual CDBObject* MakeObject(unsigned short tag) = 0;
  // A link's name, for the question asked before links are opened.
  virtual std::string LinkName(CDBObject* /*link*/) { return {}; }
  // Opens the to-do as a note, the link, or the product's information.
  virtual void Act(unsigned short tag, CDBObject* object) = 0;
};

struct DragFileObject {
  unsigned short tag = 0;
  std::unique_ptr<CDBObject> object;
};

// Checks the stream's version (below 29 fails with 16, above 80 with 15)
// and reads tagged objects while two bytes remain, each from its clipboard
// form, until a tag the actions do not make. A damaged object raises the
// stream's failure and the objects read are deleted.
std::vector<DragFileObject> ReadDragFileObjects(CDBStream* stream, DragFileActions* actions);

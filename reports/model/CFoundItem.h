#pragma once
// One result of a find: the live object found in a document and what the
// result shows. A product of a price list is found as a product clip (the
// source, owned by the item) paired with the live product; customers,
// to-dos and e-mails are their own source. The item follows the found
// object when another user's version replaces it, and removes itself from
// its found list when the object or the document goes away.

#include "store/objects/CDBObject.h"

class CBaseDoc;
class CFindRequest;
class CObjectList;

class CFoundItem : public CDBObject {
 public:
  // The object is its own source; a null document stands for the one being
  // searched when the item is appended.
  CFoundItem(CDBObject* object, CBaseDoc* doc);
  // The source (owned when it differs from the object) shows the object.
  CFoundItem(CDBObject* source, CDBObject* object, CBaseDoc* doc);
  ~CFoundItem() override;
  CFoundItem(const CFoundItem&) = delete;
  CFoundItem& operator=(const CFoundItem&) = delete;

  CDBObject* GetSourceObject() const { return source; }
  CDBObject* GetFoundObject() const { return found; }
  CBaseDoc* GetDocument() const { return doc; }
  CObjectList* GetFoundList() const { return foundList; }

  // Binds the item as appending does, without adding it to the list.
  void SetRequest(CFindRequest* request);
  // Takes the item out of its found list and deletes it.
  void RemoveMe();
  // Opens the source in its own window; whether the caller should go on
  // with further items.
  bool ShowInfoDoc();

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveProvider(CCollaborator* provider) override;

 private:
  friend class CFindRequest;
  void Bind(CFindRequest* request);

  CDBObject* source;
  CDBObject* found;
  CBaseDoc* doc;
  CObjectList* foundList = nullptr;
};

#pragma once
// A record that the user opens in windows of its own: it keeps its info
// document (the window that edits it) and its match document (a second
// one, for comparing with another user's change), makes either on
// request, brings an open one forward instead of making another, and
// hands both on when a fresh copy of the record takes its place. Neither
// document is stored.

#include "store/objects/CDBReportObject.h"

class CBaseDoc;
class CWindow;

// The name under which scripts address a record's window: STR# 2200 entry 1.
constexpr short kRecordWindowNameList = 2200;

class CResMatchDocObj : public CDBReportObject {
 public:
  CResMatchDocObj() = default;
  CResMatchDocObj(unsigned short tag, OSType aeClass, OSType recordType, unsigned char hasStringID,
                  unsigned char hasName)
      : CDBReportObject(tag, aeClass, recordType, hasStringID, hasName) {}
  // The record and its match result; the copy has no documents.
  CResMatchDocObj(const CResMatchDocObj& other);
  // Deletes the match document, then the info document.
  ~CResMatchDocObj() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CResMatchDocObj* Copy() override;

  virtual CBaseDoc* GetInfoDoc() { return infoDoc; }
  // Setting another info document discards the match document.
  virtual void SetInfoDoc(CBaseDoc* doc);
  virtual CBaseDoc* OpenInfoDoc(CBaseDoc* context, unsigned char bringForward);
  // A new document showing the record; records with windows make one.
  virtual CBaseDoc* MakeInfoDoc(CBaseDoc* context, unsigned char bringForward);
  // Closes the match document, then the info document; false as soon as
  // one refuses, leaving the rest open.
  virtual bool CloseWindows(unsigned char flag);
  virtual CBaseDoc* GetMatchDoc() { return matchDoc; }
  virtual void OpenMatchDoc(CBaseDoc* context);
  virtual void SetMatchDoc(CBaseDoc* doc);

  long CountObjects(DescType desiredClass) override;
  void GetElementByIndex(DescType desiredClass, long index, AEDesc* token) override;
  void GetElementByName(DescType desiredClass, ConstStringPtr name, AEDesc* token) override;
  void DoAppleEvent(CAppleEvent* event, AEDesc* result) override;

  void HandInResignation(CDBObject* successor) override;
  void RemoveProvider(CCollaborator* provider) override;

 protected:
  CBaseDoc* matchDoc = nullptr;  // owned
  CBaseDoc* infoDoc = nullptr;   // owned
};

// Where a record's matching-records document puts its window: beside the
// info window, the same size and 3 pixels to its right; without an info
// window, where a new window goes.
void PlaceMatchWindow(CResMatchDocObj* record, CBaseDoc* document);
// `document` is going as the record's matching-records document: another
// match document is deleted; when it is this one, the info document goes
// and this one takes its place. Either way its title is renewed.
void CloseMatchDoc(CResMatchDocObj* record, CBaseDoc* document);

#pragma once
// Hot links to one object inside a customer's data (a quote or invoice, a
// memo, a linked document, an address, a custom property value, an e-mail)
// or to a number to dial. Each keeps the customer's file through its file
// hot link and adds the object's id; opening shows the customer's window
// at the object and renames the link after the customer and the object.

#include "documents/links/CFileHotLink.h"

class CLinkCustomerDoc;

class CCustBitHotLink : public CFileHotLink {
 public:
  CCustBitHotLink(unsigned short tag, OSType aeClass, OSType flavour);
  CCustBitHotLink(const CCustBitHotLink& other) = default;

  void* GetBasedOn(short classId) override;
  // After the file hot link: the source id (i32).
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
  // "meID", required on loading.
  void StoreAE(AEDesc* record) override;
  void LoadAE(CAppleEvent* event) override;
  OSType GetDragClipType() override { return flavour; }

  virtual void SetSourceID(long id) { sourceID = id; }
  virtual long GetSourceID() { return sourceID; }

 protected:
  // Opens the customer's file; the customer's document, or null with
  // `answer` set to what the open answers (the document, or none).
  CLinkCustomerDoc* OpenCustomer(unsigned char show, CAppleEventObject** answer);
  // The target is gone: the window's first page and alert 2057/`index`.
  static void ShowGone(CLinkCustomerDoc* customer, short index);

  long sourceID = 0;
  OSType flavour = 0;  // not stored
};

class CQuoteHotLink : public CCustBitHotLink {
 public:
  CQuoteHotLink();
  void* GetBasedOn(short classId) override;
  [[nodiscard]] CQuoteHotLink* Copy() override { return new CQuoteHotLink(*this); }
  // After the source id: kind (boolean), stage (i16, from version 52).
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
  OSType GetDragClipType() override;
  CAppleEventObject* OpenLinkObject(unsigned char show) override;

  virtual void SetSourceObj(unsigned char isQuote, long id, short stage);
  virtual void GetSourceObj(unsigned char* isQuote, long* id, short* stage);

 private:
  unsigned char isQuote = true;
  short stage = 0;
};

class CMemoHotLink : public CCustBitHotLink {
 public:
  CMemoHotLink();
  void* GetBasedOn(short classId) override;
  [[nodiscard]] CMemoHotLink* Copy() override { return new CMemoHotLink(*this); }
  void SetSourceID(long id) override;
  CAppleEventObject* OpenLinkObject(unsigned char show) override;
};

class CDocHotLink : public CCustBitHotLink {
 public:
  CDocHotLink();
  void* GetBasedOn(short classId) override;
  [[nodiscard]] CDocHotLink* Copy() override { return new CDocHotLink(*this); }
  void SetSourceID(long id) override;
  CAppleEventObject* OpenLinkObject(unsigned char show) override;
};

class CAddressHotLink : public CCustBitHotLink {
 public:
  CAddressHotLink();
  CAddressHotLink(unsigned short tag, OSType aeClass, OSType flavour);
  void* GetBasedOn(short classId) override;
  [[nodiscard]] CAddressHotLink* Copy() override { return new CAddressHotLink(*this); }
  // The address id and index; version 77 and older hold the index only.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
  CAppleEventObject* OpenLinkObject(unsigned char show) override;

  virtual void SetAddressID(long id, long index);
  virtual long GetAddressID() { return sourceID; }
  virtual long GetAddressIndex() { return addressIndex; }

 protected:
  long addressIndex = 1;
};

// Answers GetBasedOn as an address link; it has no class id of its own.
class CCustPropHotLink : public CAddressHotLink {
 public:
  CCustPropHotLink();
  [[nodiscard]] CCustPropHotLink* Copy() override { return new CCustPropHotLink(*this); }
  CAppleEventObject* OpenLinkObject(unsigned char show) override;
};

class CEMailHotLink : public CFileHotLink {
 public:
  CEMailHotLink();
  void* GetBasedOn(short classId) override;
  [[nodiscard]] CEMailHotLink* Copy() override { return new CEMailHotLink(*this); }
  // The message's id (plain string; a u32 up to version 77), then its kind.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
  OSType GetDragClipType() override { return FourCC("HotE"); }
  CAppleEventObject* OpenLinkObject(unsigned char show) override;

  // The message's id and kind, icon 154, and its subject appended to the name.
  virtual void SetEMail(const char* externalID, unsigned char kind, const CString& subject);

  const CString& GetEMailID() const { return emailID; }
  unsigned char GetKind() const { return kind; }

 private:
  unsigned char kind = 0;
  CString emailID;
};

class CDialHotLink : public CFileHotLink {
 public:
  CDialHotLink();
  void* GetBasedOn(short classId) override;
  [[nodiscard]] CDialHotLink* Copy() override { return new CDialHotLink(*this); }
  // The number (plain string), then its kind (i16).
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
  OSType GetDragClipType() override { return FourCC("HDil"); }
  // Dials; opens no document and answers none.
  CAppleEventObject* OpenLinkObject(unsigned char show) override;
  // As the file hot link's, but the icon stays the dial icon.
  void SetFileType(unsigned long type, ConstStringPtr name) override;

  virtual void SetPhoneNumber(const CString& number, short kind);
  virtual CString& GetPhoneNumber(short* kind);

 private:
  CString number;
  short numberKind = 1;
};

// Stream versions that changed these forms.
constexpr long kQuoteLinkStageVersion = 52;
constexpr long kLastIndexOnlyAddressVersion = 77;

// Makes the link of a class tag, or null for a tag that is no link; the one
// factory the lists of links, drops and pastes use.
CDBObject* MakeLinkObject(unsigned short tag, long unused);

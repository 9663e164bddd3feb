#pragma once
// One header field and an ordered header of them, with the multipart
// boundary: parses received headers, builds those of outgoing mail, and
// reads a message's date. Field names are compared without regard to case;
// the first match wins.
//
// Values given to the building calls keep a line break only as folding (CR
// LF followed by a space or tab); any other CR or LF becomes a space, so no
// value can start a field of its own. A field name holding a colon, white
// space or a control character is refused (failure paramErr).

#include <memory>
#include <vector>

#include "framework/core/CObject.h"
#include "framework/core/CString.h"
#include "util/dates/DateTime.h"

class CMIMEField : public CObject {
 public:
  CMIMEField() = default;
  CMIMEField(const char* name, const char* value);
  CMIMEField(CMIMEField& other);
  // Parses "name: value"; a line without a colon is all value.
  explicit CMIMEField(const char* line);

  // The same parse; the name is replaced only by a non-empty one.
  void DecodeSource(const char* line);
  CString& GetName() { return name; }
  CString& GetValue() { return value; }
  void SetName(const char* text);
  void SetName(const char* text, long length);
  void SetValue(const char* text);
  void AppendValue(const char* text);
  // A continuation line: CR LF, four spaces and the text.
  void FoldValue(const char* text);
  unsigned char NameMatches(const char* other);
  void ToString(CString& text, unsigned char space);
  // A parameter of the value ("charset", "boundary", "name"), without its
  // quotes; empty when absent.
  void GetValueParam(CString& result, const char* param);

 private:
  CString name;
  CString value;
};

class CMIMEHeader : public CObject {
 public:
  CMIMEHeader();
  explicit CMIMEHeader(const char* text);
  CMIMEHeader(CMIMEHeader& other);
  ~CMIMEHeader() override;

  void DecodeSource(const char* text);
  // The same over `length` bytes that need not end in a zero byte.
  void DecodeSource(const char* text, long length);
  void ToString(CString& text);
  long GetFieldCount() const { return long(fields.size()); }
  // 1-based; outside 1 to the count: failure 30.
  CMIMEField* GetField(long index);
  CMIMEField* GetField(const char* name);
  CString GetFieldValueOrEmpty(const char* name, unsigned char decode);
  CMIMEField* AddField(CMIMEField* field);
  CMIMEField* AddField(const char* name, const char* value);
  CMIMEField* AddField(const char* line);
  CMIMEField* PrependField(CMIMEField* field);
  CMIMEField* SetField(const char* name, const char* value);
  void RemoveField(CMIMEField* field);
  void CopyFromHeader(CMIMEHeader& other);

  CString& GetBoundary() { return boundary; }
  void SetBoundary(const char* text) { boundary = text ? text : ""; }
  void MakeBoundary();
  void SetSpaceAfterColon(bool on) { spaceAfterColon = on; }

  CMIMEField* MakeFieldDate();
  CMIMEField* MakeFieldMessageID(const char* domain);
  CMIMEField* MakeFieldUserAgent();

  void SetContentType(const char* type);
  void SetContentTransferEncoding(const char* encoding);
  void SetContentTypeAndCharset(const char* type, const char* charset);
  void MakeTypeMulti(const char* type);
  void MakeTypeAttachment(const char* name, const char* encoding, unsigned long creator, unsigned long type);
  static void AppendHexParam(CString& text, const char* param, long value);

  unsigned char IsContentType(const char* part);
  unsigned char GetTypeMulti() { return IsContentType("multipart/"); }
  unsigned char GetTypeMultiReport() { return IsContentType("multipart/report"); }
  unsigned char GetTypeMultiRelated() { return IsContentType("multipart/related"); }
  unsigned char GetTypeMultiMixed() { return IsContentType("multipart/mixed"); }
  unsigned char GetTypeMultiAlternative() { return IsContentType("multipart/alternative"); }
  CString GetContentType();
  CString GetContentTransferEncoding();
  CString GetContentCharset();

  // The Date field's moment in this machine's local time, with the offset
  // in force at that date; false without a Date field.
  unsigned char GetFieldDate(LongDateTime* seconds);
  static long GetMonth(const char* name);
  static const char* MimeDay(long day);
  static const char* MimeMonth(long month);

 private:
  unsigned long Number() const;

  CString boundary;
  std::vector<std::unique_ptr<CMIMEField>> fields;
  bool spaceAfterColon = true;
};

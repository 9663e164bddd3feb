#pragma once
// The program's side of one plug-in job: it fills the record a plug-in is
// called with from the program's own texts and addresses, runs the
// command sequences of a print job, a message sent, a mail check and an
// import, answers what the plug-in asks, and closes a sequence a failure
// interrupted.

#include <cstdint>

#include "app/PluginParams.h"

class CCustomer;
class CEMailAttachment;
class CObjectList;
class CPlugInAddress;

// Messages filed in the current check or import.
extern long gImportedMailCount;

// Whether the outside mail program a plug-in drives is running: command
// 400, asked quietly (a plug-in that does not answer leaves a line in the
// log window, never an alert), answered 6.
bool IsPluginAppRunning(const PrinterPlugBlock* block);

class CPrintPlugParams {
 public:
  // `block` (kept alive by the caller) names the plug-in; `mode` is the
  // kind of job.
  CPrintPlugParams(const PrinterPlugBlock* block, std::int16_t mode);
  // Closes a sequence left open, then frees what the record holds.
  ~CPrintPlugParams();
  CPrintPlugParams(const CPrintPlugParams&) = delete;
  CPrintPlugParams& operator=(const CPrintPlugParams&) = delete;

  PrintPlugParams* GetParams() { return &params; }
  const PrinterPlugBlock* GetBlock() const { return block; }

  // Filling the record; running out of memory is raised.
  void SetEMailAccountID(long id) { params.accountID = std::int32_t(id); }
  void AddParamField(std::int32_t* field, const char* text);
  // Extra header lines of an outgoing message.
  void SetHeaders(const char* text) { AddParamField(&params.headers, text); }
  // The subject, then the sender and the body. Without a sender the
  // account of the record supplies one when it has an address (its name
  // and address), and its signature follows the body after a carriage
  // return before the body.
  void AddContent(const char* subject, const char* body, CPlugInAddress* sender);
  // Another form of the body ("text/html").
  void AddAlternateContent(const char* text, const char* type);
  void AddAddress(const char* complete, const char* first, const char* last, const char* company,
                  const char* destination, std::uint8_t type);
  void AddAddress(CPlugInAddress* address);
  // Each address of the list, in order.
  void AddAddresses(CObjectList* addresses);
  // The customer's address as a To entry; an output plug-in (kind 1) gets
  // its fax number as the destination.
  void AddCustAddress(CCustomer* customer, long addressId);

  // One attachment entry: the file's alias, in its stored form (see
  // platform/files/FORMATS.md) in a handle the record owns, and the
  // attachment's MIME header lines.
  void AddAttachment(CEMailAttachment* attachment);
  // Every attachment of the list, once every file was found: a missing one
  // fails with 66 (2001/66) and nothing is added.
  void AddAttachments(CObjectList* attachments);

  // One command with the program's answers to the plug-in's requests. True
  // when the plug-in handled it. A plug-in's failure closes the sequence,
  // is reported once (quietly in the log window when the record asks so)
  // and ends as the silent cancel. A call interrupted because its thread
  // was stopped or cancelled answers false and shows nothing.
  bool CallPrintPlugIn(long command);
  // 1; 2 and 3 when 1 was handled; then 4, 5 and 6.
  bool DoPrintPlugin();
  // 1; 2 and 3 when 1 was handled. And 4, 5 and 6, around pages the
  // caller prints itself.
  bool DoPrintPluginStart();
  bool DoPrintPluginEnd();
  // 100; then 300 when the account asks for it (attribute 2); 101 and 102.
  bool DoSynchroniseMail();
  // 200; 201 and 202 when 200 was handled.
  bool DoImportMail();
  // Closes an interrupted sequence by the command it stopped at: 3 or 4
  // with 5 and 6, 2 or 5 with 6, 101 with 102, 201 with 202.
  void PluginFallBack();
  // Frees the texts and entries of the message and empties its fields; the
  // job's own fields (command, mode, flags, request, account, id source,
  // status line, progress, private data, whole-source flag) stay.
  void DisposeFields();

  // When set, the first "is this message known?" of a check forgets the
  // source's known identities first.
  unsigned char resetFlag = 0;

 private:
  // Answers the request the plug-in returned with; true to call it again.
  bool AnswerRequest();
  // One call of the entry outside the request loop, for closing a
  // sequence: what it answers is not reported.
  void CallQuietly(long command);

  const PrinterPlugBlock* block;
  PrintPlugParams params;
};

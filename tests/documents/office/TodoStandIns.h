/*
 * A test to-do carries a notes string and a changed flag; a test sent message carries either a
 * text or a to-do it owns, chosen by isText. Each class's StoreDB and LoadDB mirror one another
 * field by field, so a message read back takes the branch it was stored with. The delivery keeps
 * appended to-dos as its own but copies just the notes of those opened as stickies, and its two
 * fail flags make the matching call raise a failure instead.
 */
#pragma once
// Stand-ins for the to-do layer's classes as the properties file meets
// them: a to-do with its notes, and the sent message in its stored form
// (sender, notice flag, text flag, then the text or the to-do with its
// class tag), with a delivery that records what arrived.

#include <memory>
#include <string>
#include <vector>

#include "framework/core/Failures.h"
#include "documents/office/CMailbox.h"
#include "store/stream/CDBStream.h"

namespace todotest {

class TestTodo : public CDBObject, public CTodoBase {
 public:
  TestTodo() : CDBObject(kTagTodo) {}
  explicit TestTodo(const char* n) : CDBObject(kTagTodo), notes(n) {}
  // Copies the changed flag along with the notes, so CopyTodo on a marked to-do gives a marked
  // copy.
  TestTodo(const TestTodo& other) = default;
  CDBObject* TodoRecord() override { return this; }
  [[nodiscard]] CTodoBase* CopyTodo() override { return new TestTodo(*this); }
  CString GetNotes() override { return notes; }
  void SetNotes(const CString& n) override { notes = n; }
  void MarkChanged() override { changed = true; }
  void StoreDB(CDBStream* s) override {
    CDBObject::StoreDB(s);
    s->StoreCString(notes, true);
  }
  void LoadDB(CDBStream* s) override {
    CDBObject::LoadDB(s);
    s->LoadCString(notes, true);
  }
  std::string Notes() const { return static_cast<const char*>(notes); }
  CString notes;
  bool changed = false;
};

class TestSentTodo : public CSentMessageBase {
 public:
  bool IsTextMessage() override { return isText; }
  CString GetText() override { return text; }
  unsigned long GetSender() override { return static_cast<unsigned long>(sender); }
  CTodoBase* GetTodo() override { return todo.get(); }
  bool GetNotifyBack() override { return askNotice; }
  void SetTodo(CTodoBase* t, bool notice, unsigned long from) override {
    // Takes ownership of t and deletes the to-do held before. An earlier text stays in its field,
    // but with isText false StoreDB leaves it out.
    todo.reset(t);
    askNotice = notice;
    isText = false;
    sender = long(from);
  }
  void SetText(const CString& t, unsigned long from) override {
    text = t;
    isText = true;
    askNotice = false;
    todo.reset();
    sender = long(from);
  }
  void StoreDB(CDBStream* s) override {
    CDBObject::StoreDB(s);
    s->StoreLong(sender);
    s->StoreBoolean(askNotice);
    s->StoreBoolean(isText);
    // Call SetText or SetTodo before storing: a new message has isText false and no to-do to
    // write.
    if (isText) s->StoreCString(text);
    else todo->TodoRecord()->StoreDB(s);
  }
  void LoadDB(CDBStream* s) override {
    CDBObject::LoadDB(s);
    s->LoadLong(&sender);
    // LoadBoolean fills an unsigned char, so both flags pass through b and become bool by the
    // comparison with 0.
    unsigned char b = 0;
    s->LoadBoolean(&b);
    askNotice = b != 0;
    s->LoadBoolean(&b);
    isText = b != 0;
    if (isText) {
      s->LoadCString(text);
    } else {
      todo = std::make_unique<TestTodo>();
      todo->TodoRecord()->LoadDB(s);
    }
  }
  std::unique_ptr<CTodoBase> todo;
  bool askNotice = false;
  bool isText = false;
  CString text;
  long sender = 0;
};

// What the receiving user's program did with its mail.
class Delivered : public MailDelivery {
 public:
  void AppendTodo(CTodoBase* t) override {
    if (failAppend) {
      // The to-do belongs to this method from the call on, so it is deleted before the failure
      // leaves and never reaches the list.
      delete t;
      Failure(-36, 0);
    }
    todos.emplace_back(static_cast<TestTodo*>(t));
  }
  void OpenSticky(CTodoBase* t) override {
    if (failSticky) Failure(-108, 0);
    // Only the text is kept. The to-do is neither stored nor deleted here, so it stays with the
    // caller.
    stickies.push_back(static_cast<TestTodo*>(t)->Notes());
  }
  void ShowMessage(const CString& text) override { palettes.emplace_back(static_cast<const char*>(text)); }
  std::vector<std::unique_ptr<TestTodo>> todos;
  std::vector<std::string> stickies;
  std::vector<std::string> palettes;
  bool failAppend = false;
  bool failSticky = false;
};

}  // namespace todotest

#pragma once
// An ordered list of stored objects, itself a stored object so that lists
// nest inside records and documents. Its stored form is its own header, each
// object's stored form in order, and a class tag of 0 (store/FORMATS.md). On
// loading, a factory makes an empty object for each class tag met, and the
// object reads itself.
//
// A list may own its objects (it deletes them with itself and whenever it
// disposes of them) and may depend on them, so that their broadcasts reach
// it and, through it, a listener. An object that resigns in favour of a
// fresh copy is replaced at the same index. Indexes are 1-based.

#include <functional>
#include <memory>
#include <vector>

#include "framework/core/CPtrArray.h"
#include "store/objects/CDBEventObj.h"

class CDBResObject;

// The class tag and scripting class of a plain list.
constexpr unsigned short kTagObjectList = 67;
constexpr OSType kAEClassObjectList = FourCC("objL");

class CObjectList : public CDBEventObj {
 public:
  // Makes an empty object for a class tag, or null for a tag it does not know.
  using MasterProc = CDBObject* (*)(unsigned short tag, long masterData);
  using Action = std::function<void(CDBObject*)>;
  using Action1 = std::function<void(CDBObject*, long)>;
  using Test = std::function<bool(CDBObject*)>;
  using Test1 = std::function<bool(CDBObject*, long)>;

  // A list class with its own tag and scripting class.
  CObjectList(unsigned short tag, OSType aeClass, unsigned char owns, unsigned char depends, unsigned char hasStringID,
              unsigned char hasName);
  // A plain list: tag 67, class "objL".
  CObjectList(unsigned char owns, unsigned char depends, unsigned char hasStringID, unsigned char hasName);
  // Copies the flags, factory and master data and appends a copy of every
  // object. The copy hears the source's listener's name but keeps it muted
  // until SetListener is called on it.
  CObjectList(const CObjectList& source);
  ~CObjectList() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CObjectList* Copy() override;

  virtual void SetMasterData(long data) { masterData = data; }
  virtual long GetMasterData() { return masterData; }
  virtual void SetMasterProc(MasterProc proc) { masterProc = proc; }
  virtual MasterProc GetMasterProc() { return masterProc; }
  // The factory's object for the tag, or null.
  virtual CDBObject* CopyMasterObject(unsigned short tag);
  // CopyMasterObject, appended when one was made.
  virtual CDBObject* AppendNewObject(unsigned short tag);
  // Sets the listener and lets it hear again.
  virtual void SetListener(CCollaborator* listener);
  CCollaborator* GetListener() const { return listener; }
  bool IsListenerMuted() const { return listenerMuted; }
  void SetUndoFailedLoad(bool undo) { undoFailedLoad = undo; }
  void SetDependsOnObjects(bool depends) { dependsOnObjects = depends; }

  // Live objects are records whose deleted bit is clear. NthLiveObject fails
  // with 30 when there is no n-th one.
  virtual CDBResObject* NthLiveObject(long n);
  virtual long NumLiveObjects();
  // By string id, byte for byte; fails with 31 on an object whose class has
  // none. The live forms skip deleted records and objects that are not records.
  virtual CDBObject* FindObjectByID(const char* id);
  virtual CDBObject* FindLiveObjectByID(const char* id);
  // By element id.
  virtual CDBObject* FindObjectByID(long id);
  virtual CDBObject* FindLiveObjectByID(long id);

  virtual long GetNumItems();
  virtual bool IsEmpty();
  // Takes every object out without deleting it, from the back: each
  // notice names the list's last object.
  virtual void DeleteItems();
  // Takes every object out, as DeleteItems does, and deletes it once all
  // are out; objects are deleted from the first to the last.
  virtual void DisposeItems();
  virtual void DisposeItem(long index);
  // Fails with 30 when there is no object at the index.
  virtual CDBObject* NthItem(long index);
  virtual bool Contains(CDBObject* object);
  virtual void SetArrayItem(CDBObject* object, long index);
  virtual void Append(CDBObject* object);
  virtual void InsertAt(CDBObject* object, long index);
  virtual void PostObjectInsert(CDBObject* object);
  virtual void MoveToIndex(CDBObject* object, long index);
  virtual void Swap(long i, long j);
  virtual void DoForEach(const Action& fn);
  virtual void DoForEach1(const Action1& fn, long param);
  // 0-based, -1 when absent.
  virtual long Offset(CDBObject* object);
  // Takes the object out without deleting it.
  virtual void DeleteItem(long index);
  virtual void Remove(CDBObject* object);
  virtual CDBObject* FirstSuccess(const Test& fn);
  virtual CDBObject* FirstSuccess1(const Test1& fn, long param);
  virtual CPtrArray<CDBObject>* GetList() { return objects.get(); }

  void BroadcastChange(long reason, void* info) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  void StoreDB(CDBStream* stream) override;
  // Replaces the contents. A failure part-way takes out again every object
  // the load added (deleting them when the list owns them) and passes on.
  void LoadDB(CDBStream* stream) override;
  // Each object's clipboard form, then a tag of 0; no list header.
  void GetClipData(CDBStream* stream) override;
  // Adds the pasted objects to those already there; fails with 10 on a tag
  // the list cannot make.
  void SetClipData(CDBStream* stream) override;

 protected:
  void TakeOutAdded(long before);
  // Empties the list from the back, noting in `taken` (when given) each
  // object taken out, in the order taken.
  void TakeOutAll(std::vector<CDBObject*>* taken);

  std::unique_ptr<CPtrArray<CDBObject>> objects;
  bool ownsObjects = false;
  CCollaborator* listener = nullptr;  // not owned
  bool listenerMuted = false;
  bool ignoreChanges = false;
  MasterProc masterProc = nullptr;
  long masterData = 0;
  bool dependsOnObjects = false;
  bool undoFailedLoad = true;
};

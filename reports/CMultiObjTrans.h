#pragma once
// A translator run over several objects at once: the price list's, contact
// list's and report sheet's commands 2601 to 2699 hand it the objects to
// export through translator number command - 2600. No translator module
// can run in this version, so it only collects its objects and says so.

#include <vector>

class CDBObject;
class CObjectList;

// The kind of a mixed list: 256 plus the object kind (3 products).
constexpr short kTransListFlag = 256;
constexpr short kProductsTransKind = kTransListFlag + 3;

class CMultiObjTrans {
 public:
  CMultiObjTrans(long command, short kind);
  virtual ~CMultiObjTrans();

  // The objects are not owned.
  virtual void AddObject(CDBObject* object);
  virtual void AddObjectList(CObjectList* objects);
  long GetNumRecords() const { return static_cast<long>(objects.size()); }
  long GetCommand() const { return command; }
  short GetKind() const { return kind; }

  // Whether a translator module can run; none can yet.
  static bool CanRun();
  // Runs the export; tells the user that no translator can run yet and
  // answers false (nothing written).
  bool DoExport();
  // The same, by the name the price list's translator commands use.
  bool Run() { return DoExport(); }

 private:
  long command;
  short kind;
  std::vector<CDBObject*> objects;  // not owned
};

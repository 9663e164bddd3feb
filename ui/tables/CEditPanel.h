#pragma once
// A template-built pane showing the fields of one stored object beside a
// table, and the keeper of one such panel per object class. Concrete panels
// derive from CEditPanel and fill in and read back the fields; the manager
// picks the panel by the class tag that begins the object's stored form.

#include "ui/controls/CTEMPLFarm.h"

class CArray;
class CDBObject;
class CTask;

class CEditPanel : public CTEMPLFarm {
 public:
  // 10 by 10 at (0, 0), elastic, then fitted to the enclosure, which is
  // also the supervisor.
  CEditPanel(CView* enclosure, short templateID);
  ~CEditPanel() override;

  void* GetBasedOn(short classId) override;
  void RemoveProvider(CCollaborator* provider) override;
  // 2038 from the shown object: its successor takes its place; edits the
  // user made are kept and later collected into the successor.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  // Any task made in the panel means its fields differ from the object.
  void Notify(CTask* task) override;
  void SetChanged(bool flag) override;
  bool GetChanged() override;

  // Supplied by the concrete panels: read the fields into displayObject
  // (true on success) and fill them from it.
  virtual bool GetPanelData() { return true; }
  virtual void SetPanelData() {}
  // Drops the edits and shows nothing.
  virtual void ForceRemoveObject();
  // Null hides the panel.
  virtual void DisplayNewObject(CDBObject* obj);
  virtual bool CollectCurrentObject();
  virtual CDBObject* GetDisplayObject() { return displayObject; }
  // Taking the target makes the focused field check its text.
  virtual bool Validate();

 protected:
  bool changed = false;
  CDBObject* displayObject = nullptr;  // not owned; depended upon while shown
};

class CEditPanelManager {
 public:
  CEditPanelManager();
  CEditPanelManager(const CEditPanelManager&) = delete;
  CEditPanelManager& operator=(const CEditPanelManager&) = delete;
  // The panels are views of their window and stay.
  virtual ~CEditPanelManager();

  // Registers and hides the panel.
  virtual void AddObjPanel(CEditPanel* panel, unsigned short classTag);
  // Null when no panel serves the tag.
  virtual CEditPanel* GetObjPanel(unsigned short classTag);
  virtual CDBObject* GetDisplayObject();
  virtual bool GetChanged();
  virtual void SetChanged(bool flag);
  virtual void ForceRemoveObject();
  virtual bool Validate();
  // Validates and collects pending edits; raises the silent cancel when
  // either fails, so the caller leaves everything as it was.
  virtual bool CollectData();
  virtual void DisplayNewObject(CDBObject* obj);
  virtual void DisplayNothing(bool keepChanges);

  CEditPanel* GetCurrentPanel() const { return currentPanel; }

 protected:
  CArray* panels = nullptr;  // owned: (panel, class tag) pairs in registration order
  CEditPanel* currentPanel = nullptr;
};

#pragma once
// The properties file's preset choice lists and their operations. Each
// change holds the file's exclusive lock, re-reads the list's record,
// applies the one change and writes it, so two users changing one list at
// once both keep their change; deleting and changing find their entry by
// its text, as an index into a list that may be stale could hit another.

#include <memory>
#include <string>

class CDBObject;
class CObjectList;
class CPresetField;
class CPropsDoc;

constexpr long kTitlePresetList = 1000;  // filled from its texts when made
constexpr short kTitlePresetTexts = 2077;
constexpr long kMaxTitlePresets = 100;

// How many characters two texts agree in from the start, as the correction
// of a typed text counts them: 0 when either is shorter than 2 characters
// or their first characters differ; else the common beginning, at most one
// less than the shorter length. Upper case through ICU, accents kept.
[[nodiscard]] long PresetMatchCount(const std::string& entry, const std::string& text);
// Whether the texts are equal without regard to case (accents matter).
[[nodiscard]] bool PresetSameText(const std::string& a, const std::string& b);

class CPresetLists {
 public:
  explicit CPresetLists(CPropsDoc* doc);
  ~CPresetLists();

  CObjectList* GetPresetList() { return lists.get(); }
  // The list in memory, or null.
  CPresetField* FindPresetByResID(long id);
  // The list; other users' changes are taken in before a missing one is
  // made and added to the file.
  CPresetField* GetPresetFieldRec(long id);

  void AddPresetField(long id, const std::string& text);
  // Both find the entry by its text; false when no entry holds it.
  bool DeletePresetField(long id, const std::string& text);
  bool ChangePresetField(long id, const std::string& oldText, const std::string& newText);

  // Corrects a typed text against the list, asking the user where the
  // correction is not plain; true when the text was replaced by an entry.
  // While a demonstration plays nothing is asked: a new text is added.
  // A cancelled question fails with the cancel failure.
  bool FindClosestOrAddPreset(long id, std::string* text);

 private:
  CPropsDoc* doc;  // not owned
  std::unique_ptr<CObjectList> lists;
};

// The factory of the list that holds them.
CDBObject* CPropsDoc_presetFieldList(unsigned short tag, long masterData);

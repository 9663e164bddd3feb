#pragma once
// Where new, moved, copied or imported customers are saved: into files of
// their own, into an existing contact group, or into a new contact group
// made on the way; and the folder new contact files go into.

#include <cstddef>
#include <string>
#include <vector>

#include "contacts/records/ContactFolder.h"
#include "platform/files/Files.h"
#include "ui/dialogs/CDLOGExtraDir.h"
#include "util/files/FileRef.h"

constexpr short kSaveWhereDialog = 2071;
constexpr short kSaveWhereTitle = 47;

// The name of the contact group last chosen or made (at most 255 bytes),
// which the dialog preselects; the folder preferences set it too. Kept
// until the program ends.
extern std::string gLastChosenGroup;
constexpr std::size_t kGroupNameBytes = kFileRefNameBytes;

class CSaveWhere : public CDLOGExtraDir {
 public:
  static constexpr short kOwnFileItem = 3;
  static constexpr short kExistingGroupItem = 4;
  static constexpr short kGroupPopupItem = 5;
  static constexpr short kNewGroupItem = 6;
  static constexpr short kHeadingItem = 7;
  // Item 1 of the popup chooses a group file on disk, item 2 is a line;
  // group k of the listed groups is item k + 2.
  static constexpr short kChooseGroupFileItem = 1;
  static constexpr short kFirstGroupMenuItem = 3;

  // Lists the registered group files that still exist (the others leave
  // the registry), sorted by name.
  CSaveWhere();

  // Runs the dialog: `ownFile` comes in as the preset choice and goes out
  // as the choice; `existingGroup` tells that `spec` names the chosen
  // group. False when cancelled.
  bool DoWhat(plat::FSSpec* spec, bool* ownFile, bool* existingGroup);
  // OK on files of their own asks first when many customers have one.
  void DoCommand(long command) override;
  // Choosing in the group popup chooses the existing group.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  const std::vector<FileRef>& GetListedGroups() const { return groups; }

 private:
  std::vector<FileRef> groups;
};

// Runs the dialog and deletes it, on a failure too.
bool SaveContactWhere(plat::FSSpec* spec, bool* ownFile, bool* existingGroup);
// Asks for the name of a new contact-group file in the contact folder,
// creates it empty, gives it to the open contact list (which registers it)
// and remembers it as the last chosen group. False when the user cancels.
// A file that cannot be made is shown with the failure's explanation, then
// the silent cancel is raised: nothing is saved.
bool SaveNewContactGroup(plat::FSSpec* spec);
// The alert that a contact's save did not happen, its place not chosen.
void TellContactNotSaved(const std::string& name);

#pragma once
// Copying and moving customers between files of their own and contact
// groups, and the file names made from a customer's data on the way.

#include <string>
#include <vector>
#include <string_view>

#include "framework/core/Toolbox.h"
#include "platform/files/Files.h"
#include "util/files/FileRef.h"

class CCustomer;
class CObjectList;

// The most bytes of a name made from data: what a file reference holds.
constexpr std::size_t kDataFileNameBytes = kFileRefNameBytes;

// A name taken from data (a customer's name, a handheld's group name) made
// fit to be a file name: '/', NUL and control characters replaced, no
// leading '.', cut to kDataFileNameBytes on a character boundary; when nothing is
// left, the office's untitled name. Not yet unique in any folder.
std::string FileNameFromData(std::string_view name);
// The same, then made free in the folder of `folder` (its volume and
// parent id), into `name`.
void UniqueFileNameFromData(const plat::FSSpec& folder, std::string_view data, StringPtr name);

// Asks where customers go: into the contact-group file `dest` (`toGroup`;
// an existing one, or a new one made on the way), or into files of their
// own in a folder the user chooses (volume and directory, empty name).
// False when the user cancels any of it or the folder cannot be had.
bool PickMoveToDest(plat::FSSpec* dest, bool* toGroup);

// Copies the customer into the contact-group file `dest` (toGroup) or into
// a file of its own in the folder `dest` names (volume and directory, empty
// name), and with `move` deletes the source through the registry. Nothing
// happens when it is there already (the same folder, the same group). An
// open document of a moved customer is saved first and closes with the
// source. The copy is registered, also when deleting the source is refused (that
// failure passes on). Failures before the copy is written leave the source
// as it was and pass on.
void Move1CustTo(CCustomer* customer, plat::FSSpec* dest, bool toGroup, bool move);

// Asks whether to move or copy the customers of `list` (not owning) and
// does it, emptying the list; cancelling does nothing.
void MoveCustListTo(CObjectList* list, plat::FSSpec* dest, bool toGroup);
// The same once answered: a progress window counts the customers taken off
// the list. The first failure stops it and passes on; the customers done
// before stay where they went.
void MoveCustListToAnswered(CObjectList* list, plat::FSSpec* dest, bool toGroup, bool move);

// Gives each customer `label` (0 none) on its file, or on its entry in its
// group file, and in the object. A label that cannot be written stops it
// and passes on: the customers before keep theirs.
void LabelCustomers(const std::vector<CCustomer*>& customers, short label);

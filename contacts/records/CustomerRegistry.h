#pragma once
// What a customer's saving, adding, deleting and closing does to the
// office's registries and to the open customer lists. The registries are
// the application's (gKeelixApp) and belong to the main thread: every
// operation here runs there.

#include "util/files/FileRef.h"

class CCustomer;
class CDirector;

namespace custregistry {

// Refreshes the date and label of a stand-alone customer's entry; an entry
// that holds them already is left alone, so nothing is broadcast.
void UpdateCustRec(CCustomer* customer);
// The same from copies of the customer's file, date and label (a quiet
// update a worker made hands them to the main thread).
void UpdateCustRec(const FileRef& file, long subFileID, unsigned long modDate, short label);
// A new or newly saved customer. A group customer's file joins the group
// registry once and the customer is offered to every open list that is
// the contact index or that group file and lacks it; a stand-alone one
// gets an entry and joins the open contact list. With `handOver`, a
// customer nothing took, no window shows and no list holds is deleted.
void AddCustomer(CCustomer* customer, bool handOver);
// Deletes the customer's file (or its record in the group file), its
// entry, its place in every list and its to-dos, then the customer. The
// local user needs the delete right on the group file, or on the own file
// when that carries rights; without it nothing happens (the silent cancel).
// A file that stays (open elsewhere, of another kind, a failing server) is
// reported and the customer stays listed.
void DeleteCustomer(CCustomer* customer);
// Whether the local user may delete the customer's file (or its record in
// the group file); a refusal has been said to the user.
bool MayDeleteCustomer(CCustomer* customer);
// A customer window closed: the customer goes unless a list holds it.
void CustWindClosed(CCustomer* customer);

}  // namespace custregistry

// The per-document steps, run over the application's directors with the
// customer as the parameter. A list document that is the contact index or
// the customer's group file and lacks the customer adds it (true when it
// did); one that holds it lets it go; whether one holds it.
bool CQuoteApp_AddCustomer(CDirector* director, long customer);
void CQuoteApp_RemoveCustomer(CDirector* director, long customer);
bool CQuoteApp_FindCustomerInDocs(CDirector* director, long customer);

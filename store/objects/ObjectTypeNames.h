#pragma once
// The kind and a short description of a record, for the messages of the
// shared files (conflicts, updates, records that cannot be read).
//
// Most descriptions come from fields of record classes built above the
// store; each such class hands the store a describer for its class tag when
// it starts. A describer's failure leaves the description empty: a message
// about a record must not fail because the record's name could not be read.

#include <functional>
#include <string>

#include "platform/types.h"

class CDBResObject;

// String lists the names come from.
constexpr short kObjectTypeNameList = 2015;
constexpr short kMiscTextList = 2007;
constexpr short kUnknownObjectTypeIndex = 58;  // of kMiscTextList
constexpr short kFieldNameList = 2008;

// The type name of a class tag, as a length-prefixed string.
void GetObjectType(unsigned short tag, unsigned char* name);
// The record's type name and description, both length-prefixed.
void GetObjectDescription(CDBResObject* record, unsigned char* typeName, unsigned char* description);

using ObjectDescriber = std::function<std::string(CDBResObject* record)>;
// Installs (or, with an empty function, removes) the describer of a tag.
void SetObjectDescriber(unsigned short tag, ObjectDescriber describer);

// An address's description: the first name, a blank and the last name, the
// blank kept when a part is empty.
std::string AddressDescription(const char* firstName, const char* lastName);

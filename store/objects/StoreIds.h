#pragma once
// Numbers the stored-object classes share: their run-time class ids, the
// failures they raise (strings of the store's message list 2001) and the
// change reasons they broadcast.

#include "framework/core/Failures.h"

// Run-time class ids of the data store, answered by GetBasedOn; never stored.
enum : short {
  kClassCDBObject = 4000,
  kClassCDBEventObj = 4001,
  kClassCDBResObject = 4002,
  kClassCObjectList = 4003,
  kClassCSyncID = 4004,
  kClassCIdleListDispose = 4005,
  kClassCDBReportObject = 4006,
};

// The document base lives above the windows; its id is here so that a
// window can ask whether its director is a document without seeing it.
enum : short {
  kClassCBaseDoc = 5000,
};

// Failures of stored objects and lists.
constexpr short kErrUnknownTagLoading = 9;   // a list met a class tag its factory does not make
constexpr short kErrUnknownTagPasting = 10;  // pasted data holds a class tag the list cannot make
constexpr short kErrWrongClassTag = 12;      // a stored form's class tag differs from the object's
constexpr short kErrWrongScriptClass = 17;   // a script gave an object of another class
constexpr short kErrNoContainer = 25;        // a scripted object has no container
constexpr short kErrNoObjectAtIndex = 30;    // a list holds no object at that index
constexpr short kErrNoStringIDOrName = 31;   // the class has no string id or no name

// Raises one of the store's failures, with its message.
[[noreturn]] inline void FailStore(short code) { Failure(code, SpecifyMsg(kDataErrorList, code)); }

// Change reasons.
constexpr long kChangeResigned = 2038;    // info: the successor that takes the object's place
constexpr long kChangeNameScripted = 2046;  // a script set the object's name

// The stream version from which stored objects have their current forms;
// versions 29 to 34 are read in the older ones.
constexpr long kObjectFormVersion = 35;

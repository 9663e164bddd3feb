#pragma once
// The suggestions field of a product or bundle: a multi-line field whose
// text names related products, with links to them written as "{1*CODE} Name".
// Dropping or pasting products, bundles or catalogue items on it writes one
// link each; command 3026 starts a link by hand. The field will not give up
// the target while its braces are unbalanced.

#include "ui/text/SpecialFields.h"

class CDBObject;
class CDBStream;
class CDragCats;
class CScrollPane;
class CString;

constexpr short kClassCSuggestionEntry = 10190;

// Starts an empty link at the selection, the caret between its braces.
constexpr long cmdNewSuggestionLink = 3026;

// The alert of unbalanced braces (list, item); ^0 the opening and ^1 the
// closing brace.
constexpr short kSuggestionAlertList = 2060;
constexpr short kSuggestionBracesAlert = 7;

class CSuggestionEntry : public CMultiLineField {
 public:
  // Fills the scroll pane and becomes its panorama.
  CSuggestionEntry(CScrollPane* scroll, CView* supervisor);
  ~CSuggestionEntry() override = default;

  void* GetBasedOn(short classId) override;

  // Writes one link: at the selection's start while the field's window is
  // in front (a return after the name when more follow), else appended on
  // a line of its own. Code and name are cut to 255 bytes.
  void InstallLink(CString& code, CString& name, unsigned char more);
  // A dropped or pasted object, the stream at its class tag: products,
  // bundles and catalogue items become links. Answers null: the field keeps
  // no object.
  CDBObject* Install1Clone(unsigned short classTag, Point* where, long* context, CDBStream* stream);
  // Products and catalogue objects, while the field is really visible.
  bool DragIsValid(Point where, CDragCats* drag);

  void DoCommand(long command) override;
  void UpdateMenus() override;
  bool BecomeGopher(bool becoming) override;
  // True when the braces are balanced; otherwise the alert, the offending
  // opening brace selected (unless it is the first character), and false.
  bool Validate() override;
};

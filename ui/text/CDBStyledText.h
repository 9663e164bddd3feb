#pragma once
// A styled text as it is stored and passed around: the plain text and an
// ordered list of style ranges, each naming its font by family name (so a
// text moves between machines with other fonts), face, size, colour and the
// characters it covers. Offsets count characters (code points), as the
// text panes do; ConvertToHtml turns them into byte positions of the UTF-8
// text. E-mail bodies are sent as the HTML it makes.

#include <memory>

#include "store/objects/CDBObject.h"
#include "store/objects/CObjectList.h"
#include "ui/text/TextStyle.h"

class CDBStream;

constexpr unsigned short kTagStyledText = 16976;
constexpr unsigned short kTagTextStyle = 16977;

// One style range. Stored after the object header: the font name as a
// plain string, face (1 byte), size (2), colour (3 × 2), start (4), end (4).
class CDBTextStyle : public CDBObject {
 public:
  CDBTextStyle() : CDBObject(kTagTextStyle) {}
  CDBTextStyle(const CDBTextStyle& other) = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CDBTextStyle* Copy() override;
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  // The style's font is the installed family of the stored name, or the
  // default font when no such family is installed.
  void GetTextStyle(TextStyle* style, long* start, long* end);
  void SetTextStyle(const TextStyle* style, long start, long end);

  CString fontName;
  unsigned char face = 0;
  short size = 0;
  RGBColor colour{0, 0, 0};
  long start = 0;
  long end = 0;
};

class CDBStyledText : public CDBObject {
 public:
  CDBStyledText();
  // A deep copy: the text and a copy of every range.
  CDBStyledText(const CDBStyledText& other);
  ~CDBStyledText() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CDBStyledText* Copy() override;
  // The text compressed, then the list of ranges.
  void StoreDB(CDBStream* stream) override;
  // A failure leaves the text and its ranges as they were.
  void LoadDB(CDBStream* stream) override;

  void SetText(const char* text);
  CString GetText() const { return text; }
  long GetStyleRangeCount();
  // Appends a range of the style's family name, face, size and colour.
  void AddStyleRange(TextStyle* style, long start, long end);
  // Index from 1; fails with 30 when there is no such range.
  void GetStyleRange(long index, TextStyle* style, long* start, long* end);
  CDBTextStyle* GetStyleRangeObject(long index);
  CObjectList* GetStyleList() { return styles.get(); }

  // The text as one HTML document, each style range in font, span and face
  // tags, web and e-mail addresses as links. Characters no range covers
  // are written too, outside any font tag; a range that lies outside the
  // text or covers nothing is left out.
  CString ConvertToHtml();

 private:
  static std::unique_ptr<CObjectList> NewStyleList();

  CString text;
  std::unique_ptr<CObjectList> styles;
};

// The factory of the range list: a CDBTextStyle for its tag, nothing else.
CDBObject* CDBStyledText_(unsigned short tag, long masterData);

// A font name as it may stand in an HTML attribute or style: letters,
// digits, blanks, "-", "_" and "." are kept; every other character is
// dropped, so a name can close neither the attribute nor the tag.
CString HTMLSafeFontName(const char* name);

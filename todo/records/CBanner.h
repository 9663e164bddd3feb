#pragma once
// A calendar banner: a coloured strip with a name across one or more whole
// days, a record of the to-do file's banner list. CBannerClip is a banner
// read from a drag or the clipboard, which knows where its source banner
// lives. The stored forms are in todo/records/FORMATS.md.

#include "store/objects/CDBResObject.h"
#include "util/dates/DateTime.h"
#include "util/files/FileRef.h"

class CTodoDoc;

constexpr unsigned short kTagCBanner = 105;
constexpr OSType kClassBanner = FourCC("bAnn");
constexpr OSType kRecBanner = FourCC("tBan");

enum : short {
  kClassCBanner = 7710,
  kClassCBannerClip = 7711,
};

// The colour of a new banner on a colour screen.
constexpr RGBColor kNewBannerColour{50000, 15000, 0};

class CBanner : public CDBResObject {
 public:
  // Starts at the start of today and lasts one day; contained in `doc`
  // when one is given.
  explicit CBanner(CTodoDoc* doc);
  // The record part, start, duration, colour and highlight.
  CBanner(const CBanner& other) = default;
  CBanner& operator=(const CBanner&) = delete;
  ~CBanner() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CBanner* Copy() override;
  // After the record part: start (i64), duration (u32), then the colour's
  // three components little-endian, as stored files have them. A damaged
  // record (failure 7) leaves the banner as it was.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
  // The stored form, the file's reference and the banner's id.
  void GetClipData(CDBStream* stream) override;

  // The container as a to-do file; failure 6 (2201/6) outside one.
  virtual CTodoDoc* GetToDoDoc();
  virtual LongDateTime GetStartDate() { return start; }
  // Has the to-do file sort its banners again.
  virtual void SetStartDate(LongDateTime when);
  // The start of the banner's last day.
  virtual LongDateTime GetEndDate() { return start + LongDateTime(duration) - kSecondsPerDay; }
  virtual unsigned long GetDuration() { return duration; }
  virtual void SetDuration(unsigned long seconds) { duration = seconds; }
  virtual void GetColour(RGBColor* colour) { *colour = this->colour; }
  virtual void SetColour(const RGBColor* colour) { this->colour = *colour; }
  // Redraws the banners of the file's month view; without a month view
  // there is nothing to redraw.
  virtual void Refresh() {}
  // Runs the banner's dialog (the to-do service); true when the user
  // confirmed. Without the to-do windows nothing is shown: false.
  virtual bool ShowInfo();
  virtual bool GetHilite() { return hilite != 0; }
  virtual void SetHilite(bool on) { hilite = on ? 1 : 0; }

 protected:
  LongDateTime start = 0;
  unsigned long duration = kSecondsPerDay;
  RGBColor colour{};
  unsigned char hilite = 0;
};

class CBannerClip : public CBanner {
 public:
  // An empty banner without container.
  CBannerClip();
  ~CBannerClip() override;

  void* GetBasedOn(short classId) override;
  // The banner, its source file and its id.
  void SetClipData(CDBStream* stream) override;

  const FileRef& GetSourceFile() const { return sourceFile; }
  long GetSourceID() const { return GetDBElementID(); }

 private:
  FileRef sourceFile{};
};

// Makes the banners of a to-do file's list (105), or null.
CDBObject* MakeBannerRecord(unsigned short tag, long masterData);

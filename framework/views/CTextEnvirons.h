#pragma once
// The environment link that sets the text font, size, style and mode. With
// putBack set it keeps the port's own settings while the pane is prepared
// and gives them back exactly when it is unprepared.

#include "framework/views/CEnvironment.h"

struct TextInfoRec {
  short font = 0;
  short size = 0;
  short style = 0;
  short mode = 0;
  friend bool operator==(const TextInfoRec&, const TextInfoRec&) = default;
};

class CTextEnvirons : public CEnvironment {
 public:
  explicit CTextEnvirons(bool putBack) : putBack(putBack) {}
  // Copies the chain behind `other` too.
  CTextEnvirons(const CTextEnvirons& other) = default;
  ~CTextEnvirons() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CTextEnvirons* Copy() override;
  // The size goes through the interface scale.
  void Restore() override;
  void PutBack() override;

  virtual void SetPutBack(bool put) { putBack = put; }
  virtual bool GetPutBack() { return putBack; }
  virtual void SetTextInfo(TextInfoRec* info) { text = *info; }
  virtual void GetTextInfo(TextInfoRec* info) { *info = text; }

 protected:
  TextInfoRec text;
  TextInfoRec saved;  // as read from the port; the size is already scaled
  bool putBack = false;
};

#pragma once
// The bevelled face of a drawn push button: raised and light while up,
// sunken and dark while pressed, with an optional title in small type.

#include "ui/controls/C3DShadie.h"

class CButtonSimulator : public C3DShadie {
 public:
  // A face height of 0 or less uses the whole rectangle given.
  CButtonSimulator(short depth, short faceHeight);
  ~CButtonSimulator() override = default;

  // The face inside `rect`: centred vertically at the face height when set.
  void GetDrawRect(const Rect* rect, Rect* out) const;
  // `title` may be null.
  void Draw(const Rect* rect, bool up, ConstStringPtr title);
  // Follows the pointer while the button is held: down inside the face, up
  // outside. Whether it was released inside; a press outside answers false.
  bool Track(const Rect* rect, ConstStringPtr title);

  static constexpr RGBColor kUpColour{0xDEB8, 0xDEB8, 0xDEB8};
  static constexpr RGBColor kDownColour{0x7851, 0x7851, 0x7851};
  static constexpr short kCornerRadius = 6;

 private:
  short faceHeight = -1;
};

#pragma once
// The splash window: the product's picture with its name and version, shown
// from early in start-up until the user first presses a key or the mouse.
// Once the merge files were looked up it also shows the notice line and the
// program's subtitle below the picture.

#include <string_view>

#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CDLOGExtraDir.h"

class CPicture;

class CSplashScreen : public CDLOGExtra {
 public:
  static constexpr short kDialogID = 2025;
  // The picture for screens of two bits or more, and the one for fewer.
  static constexpr short kPicture = 1020;
  static constexpr short kFewColoursPicture = 1120;
  static constexpr short kTextsList = 3010;
  static constexpr short kSubtitleIndex = 2;

  // The window of the dialog, still empty and hidden.
  explicit CSplashScreen(CDirector* director);
  ~CSplashScreen() override = default;

  // The picture for the screen's depth, the window sized to it, centred,
  // brought forward and drawn. A missing picture raises the resource
  // failure; the director that owns the window then deletes it.
  void Build();

  // The product's name and version over the picture.
  void DrawVersion();
  // From now on the lower lines are drawn too; they are drawn at once.
  void SetSplashText();
  bool LowerTextShown() const { return lowerText; }
  CPicture* GetPicture() const { return picture; }

  // Every repaint draws the texts over the picture again.
  void UpdateDraw(Rect* area) override;

 private:
  void DrawLowerText();

  CPicture* picture = nullptr;  // a subview
  bool lowerText = false;
};

// The splash window's director, owned by the application while the splash
// shows; gSplashScreen is cleared when it goes.
class CSplashDlog : public CDLOGExtraDir {
 public:
  // A failure while building leaves no director behind and gSplashScreen
  // clear, and is passed on.
  CSplashDlog();
  ~CSplashDlog() override;

  void SetSplashText();
  CSplashScreen* GetSplashWindow() const { return splash; }

 private:
  CSplashScreen* splash = nullptr;  // the director's window
};

extern CSplashDlog* gSplashScreen;

// Makes the splash director and keeps it in gSplashScreen.
void ShowSplashPicture();

// Draws `text` centred on h with its baseline at v, first in the outline
// face and then in bold over it, in the port's font and size.
void DrawOutlineText(std::string_view text, short h, short v);

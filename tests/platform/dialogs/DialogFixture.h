/*
 * Sets up and takes down the shared state that dialog tests rely on, and provides helpers that act
 * as the user and look at the screen. Clicks and keys are only posted to the event queue, so a
 * test posts them from the modal hook and the running dialog picks them up. Positions inside a
 * window are local and pass through Global or GlobalRect before they are clicked or read from the
 * screen.
 */
#pragma once
// An 800 × 600 screen with no windows, the manual clock, a temporary folder
// of documents, and the layer's dialogs drawn or scripted as a test asks.
// Helpers post the user's clicks and keys.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/clock/Ticks.h"
#include "platform/controls/Controls.h"
#include "platform/dialogs/Alerts.h"
#include "platform/dialogs/ModalDialog.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/draw/Draw.h"
#include "platform/events/Events.h"
#include "platform/files/DirRegistry.h"
#include "platform/files/Files.h"
#include "platform/sound/Beep.h"
#include "platform/text/Utf8.h"
#include "platform/windows/Windows.h"

namespace dialogtest {

namespace fs = std::filesystem;
using namespace plat;

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseManualClock(true);
    InitScreen(800, 600);
    FlushEvents();
    InitWindows();
    ResetBeepCount();
    ClearAlertsShown();
    ClearFileDialogScript();
    // mkdtemp writes the folder's real name over the X characters, so it needs a buffer that it
    // may change.
    std::string pattern = (fs::temp_directory_path() / "vq-dialogs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // The temporary folder may be reached through a symbolic link, so the path is resolved once to
    // compare equal with other resolved paths.
    root = fs::canonical(pattern);
    docs = root / "docs";
    fs::create_directories(docs);
    UseDirRegistryFolder(root / "registry");
  }
  void TearDown() override {
    // Hooks often capture a test's local variables by reference, so the hook is dropped before
    // anything else is taken down.
    SetModalDialogHook(nullptr);
    SetDialogPresentation(DialogPresentation::automatic);
    ClearAlertsShown();
    ClearFileDialogScript();
    ScriptMouse({});
    InitWindows();
    FlushEvents();
    DisposeScreen();
    UseManualClock(false);
    // With an error code the removal does not throw, so a leftover folder cannot fail the test.
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  static void Write(const fs::path& path, std::string_view text = "data") {
    std::ofstream(path, std::ios::binary) << text;
  }

  static fs::path PathOf(const FSSpec& spec) {
    fs::path p;
    // A file that does not exist yet still has a path, so fnfErr is accepted along with noErr.
    OSErr err = FSSpecToPath(spec, &p);
    EXPECT_TRUE(err == noErr || err == fnfErr) << err;
    return p;
  }

  // Options that start the dialog in `folder`.
  static NavDialogOptions StartIn(const fs::path& folder) {
    FSSpec spec;
    EXPECT_EQ(PathToFSSpec(folder, &spec), noErr);
    // The options need the folder's own directory id, which comes from its catalogue entry.
    CatInfo info;
    EXPECT_EQ(GetCatInfo(spec, &info), noErr);
    NavDialogOptions o;
    o.vRefNum = info.vRefNum;
    o.dirID = info.dirID;
    return o;
  }

  static Point Global(WindowRef w, Point local) {
    Rect content;
    GetWindowBounds(w, kWindowContentRgn, &content);
    return {SInt16(content.top + local.v), SInt16(content.left + local.h)};
  }
  // Halves are dropped, so {96, 20, 116, 110} gives v 106, h 65.
  static Point Center(const Rect& r) { return {SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)}; }

  static void Click(Point global, UInt16 clicks = 1, UInt32 modifiers = 0) {
    PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseDown, .where = global, .modifiers = modifiers,
               .clickCount = clicks});
    // The release follows at the same point, so the pair is a complete click without a drag.
    PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseUp, .where = global, .modifiers = modifiers});
  }
  static void Key(UInt32 character, UInt32 modifiers = 0) {
    PostEvent({.eventClass = kEventClassKeyboard, .kind = kEventRawKeyDown, .modifiers = modifiers,
               .character = character});
  }
  static void Type(std::string_view ascii) {
    // Going through UInt8 keeps a byte above 0x7F from being sign-extended into a huge character
    // code.
    for (char c : ascii) Key(UInt32(UInt8(c)));
  }

  // The window's push button of that title, or null.
  static ControlRef ButtonTitled(WindowRef w, std::string_view title) {
    for (ControlRef c : GetPortControls(GetWindowPort(w))) {
      Str255 t;
      GetControlTitle(c, t);
      // The title must match exactly, and the first control that has it is taken.
      if (PStringView(t) == title) return c;
    }
    return nullptr;
  }
  static void ClickButton(WindowRef w, std::string_view title) {
    ControlRef c = ButtonTitled(w, title);
    ASSERT_NE(c, nullptr) << title;
    Click(Global(w, Center(GetControlBounds(c))));
  }

  // Dark pixels (any channel below half) inside a global rectangle.
  static int DarkPixels(const Rect& global) {
    int n = 0;
    for (int v = global.top; v < global.bottom; ++v)
      for (int h = global.left; h < global.right; ++h) {
        // A point with no screen pixel counts as white and so adds nothing.
        const UInt32 px = ScreenPixel(h, v).value_or(0xFFFFFF);
        // All three channels must be below 0x80, so a strong red such as 0xDD0806 is not counted.
        if (((px >> 16) & 0xFF) < 0x80 && ((px >> 8) & 0xFF) < 0x80 && (px & 0xFF) < 0x80) ++n;
      }
    return n;
  }
  static Rect GlobalRect(WindowRef w, const Rect& local) {
    const Point tl = Global(w, {local.top, local.left});
    // Only the corner is converted; the size is added to it, so it stays the same.
    return {tl.v, tl.h, SInt16(tl.v + local.Height()), SInt16(tl.h + local.Width())};
  }

  fs::path root;
  fs::path docs;
};

}  // namespace dialogtest

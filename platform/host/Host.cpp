#include "platform/host/Host.h"

#include "platform/drag/Drag.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "platform/sound/Beep.h"
#include "platform/text/Utf8.h"
#include "platform/windows/Windows.h"

namespace plat {
namespace {

struct SdlHost {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  // The window manager frames the window a moment after it shows; until
  // then (or until it is plain that none will) the window waits to be fitted.
  bool fitted = false;
  Uint32 shownAt = 0;
  HostOptions options;
};

SdlHost* gHost = nullptr;

// The toolbox's virtual key codes, by the key's place on a US keyboard.
struct KeyMap {
  SDL_Scancode scancode;
  UInt32 keyCode;
};
constexpr KeyMap kKeys[] = {
    {SDL_SCANCODE_A, 0x00}, {SDL_SCANCODE_S, 0x01}, {SDL_SCANCODE_D, 0x02}, {SDL_SCANCODE_F, 0x03},
    {SDL_SCANCODE_H, 0x04}, {SDL_SCANCODE_G, 0x05}, {SDL_SCANCODE_Z, 0x06}, {SDL_SCANCODE_X, 0x07},
    {SDL_SCANCODE_C, 0x08}, {SDL_SCANCODE_V, 0x09}, {SDL_SCANCODE_B, 0x0B}, {SDL_SCANCODE_Q, 0x0C},
    {SDL_SCANCODE_W, 0x0D}, {SDL_SCANCODE_E, 0x0E}, {SDL_SCANCODE_R, 0x0F}, {SDL_SCANCODE_Y, 0x10},
    {SDL_SCANCODE_T, 0x11}, {SDL_SCANCODE_1, 0x12}, {SDL_SCANCODE_2, 0x13}, {SDL_SCANCODE_3, 0x14},
    {SDL_SCANCODE_4, 0x15}, {SDL_SCANCODE_6, 0x16}, {SDL_SCANCODE_5, 0x17}, {SDL_SCANCODE_EQUALS, 0x18},
    {SDL_SCANCODE_9, 0x19}, {SDL_SCANCODE_7, 0x1A}, {SDL_SCANCODE_MINUS, 0x1B}, {SDL_SCANCODE_8, 0x1C},
    {SDL_SCANCODE_0, 0x1D}, {SDL_SCANCODE_RIGHTBRACKET, 0x1E}, {SDL_SCANCODE_O, 0x1F}, {SDL_SCANCODE_U, 0x20},
    {SDL_SCANCODE_LEFTBRACKET, 0x21}, {SDL_SCANCODE_I, 0x22}, {SDL_SCANCODE_P, 0x23}, {SDL_SCANCODE_RETURN, 0x24},
    {SDL_SCANCODE_L, 0x25}, {SDL_SCANCODE_J, 0x26}, {SDL_SCANCODE_APOSTROPHE, 0x27}, {SDL_SCANCODE_K, 0x28},
    {SDL_SCANCODE_SEMICOLON, 0x29}, {SDL_SCANCODE_BACKSLASH, 0x2A}, {SDL_SCANCODE_COMMA, 0x2B},
    {SDL_SCANCODE_SLASH, 0x2C}, {SDL_SCANCODE_N, 0x2D}, {SDL_SCANCODE_M, 0x2E}, {SDL_SCANCODE_PERIOD, 0x2F},
    {SDL_SCANCODE_TAB, 0x30}, {SDL_SCANCODE_SPACE, 0x31}, {SDL_SCANCODE_GRAVE, 0x32},
    {SDL_SCANCODE_BACKSPACE, 0x33}, {SDL_SCANCODE_ESCAPE, 0x35}, {SDL_SCANCODE_KP_ENTER, 0x4C},
    {SDL_SCANCODE_F5, 0x60}, {SDL_SCANCODE_F6, 0x61}, {SDL_SCANCODE_F7, 0x62}, {SDL_SCANCODE_F3, 0x63},
    {SDL_SCANCODE_F8, 0x64}, {SDL_SCANCODE_F9, 0x65}, {SDL_SCANCODE_F11, 0x67}, {SDL_SCANCODE_F10, 0x6D},
    {SDL_SCANCODE_F12, 0x6F}, {SDL_SCANCODE_HELP, 0x72}, {SDL_SCANCODE_HOME, 0x73}, {SDL_SCANCODE_PAGEUP, 0x74},
    {SDL_SCANCODE_DELETE, 0x75}, {SDL_SCANCODE_F4, 0x76}, {SDL_SCANCODE_END, 0x77}, {SDL_SCANCODE_F2, 0x78},
    {SDL_SCANCODE_PAGEDOWN, 0x79}, {SDL_SCANCODE_F1, 0x7A}, {SDL_SCANCODE_LEFT, 0x7B},
    {SDL_SCANCODE_RIGHT, 0x7C}, {SDL_SCANCODE_DOWN, 0x7D}, {SDL_SCANCODE_UP, 0x7E},
};

// The character a key gives that types no text of its own.
struct ControlChar {
  UInt32 keyCode;
  UInt32 character;
};
constexpr ControlChar kControlChars[] = {
    {0x24, 0x0D}, {0x4C, 0x03}, {0x30, 0x09}, {0x33, 0x08}, {0x35, 0x1B}, {0x75, 0x7F},
    {0x73, 0x01}, {0x77, 0x04}, {0x74, 0x0B}, {0x79, 0x0C}, {0x7B, 0x1C}, {0x7C, 0x1D},
    {0x7E, 0x1E}, {0x7D, 0x1F}, {0x72, 0x05},
    // Function keys type the function-key character; the key code tells which.
    {0x7A, 0x10}, {0x78, 0x10}, {0x63, 0x10}, {0x76, 0x10}, {0x60, 0x10}, {0x61, 0x10},
    {0x62, 0x10}, {0x64, 0x10}, {0x65, 0x10}, {0x6D, 0x10}, {0x67, 0x10}, {0x6F, 0x10},
};

UInt32 Modifiers(Uint16 sdlMod) {
  UInt32 m = 0;
  // Ctrl and Super both stand for Command: Linux keyboards put shortcuts on Ctrl.
  if (sdlMod & (KMOD_CTRL | KMOD_GUI)) m |= cmdKey;
  if (sdlMod & KMOD_SHIFT) m |= shiftKey;
  if (sdlMod & KMOD_ALT) m |= optionKey;
  if (sdlMod & KMOD_CAPS) m |= alphaLock;
  return m;
}

void PostMouse(const SDL_Event& e) {
  Event ev;
  ev.eventClass = kEventClassMouse;
  ev.modifiers = Modifiers(Uint16(SDL_GetModState()));
  if (e.type == SDL_MOUSEMOTION) {
    ev.kind = e.motion.state ? kEventMouseDragged : kEventMouseMoved;
    ev.where = {SInt16(e.motion.y), SInt16(e.motion.x)};
  } else {
    ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? kEventMouseDown : kEventMouseUp;
    ev.where = {SInt16(e.button.y), SInt16(e.button.x)};
    ev.clickCount = e.button.clicks;
    ev.button = e.button.button == SDL_BUTTON_RIGHT    ? kSecondaryButton
                : e.button.button == SDL_BUTTON_MIDDLE ? kTertiaryButton
                                                       : kPrimaryButton;
  }
  PostEvent(ev);
}

void PostWheel(const SDL_Event& e) {
  int x, y;
  SDL_GetMouseState(&x, &y);
  float sx = 1, sy = 1;
  if (gHost && gHost->renderer) SDL_RenderGetScale(gHost->renderer, &sx, &sy);
  Event ev;
  ev.eventClass = kEventClassMouse;
  ev.kind = kEventMouseWheelMoved;
  ev.where = {SInt16(y / (sy > 0 ? sy : 1)), SInt16(x / (sx > 0 ? sx : 1))};
  ev.modifiers = Modifiers(Uint16(SDL_GetModState()));
  ev.wheelAxis = e.wheel.y != 0 ? 1 : 0;
  ev.wheelDelta = e.wheel.y != 0 ? e.wheel.y : e.wheel.x;
  PostEvent(ev);
}

void PostKey(const SDL_Event& e) {
  const UInt32 keyCode = VirtualKeyForScancode(e.key.keysym.scancode);
  const UInt32 mods = Modifiers(e.key.keysym.mod);
  if (e.type == SDL_KEYUP) {
    Event ev;
    ev.eventClass = kEventClassKeyboard;
    ev.kind = kEventRawKeyUp;
    ev.keyCode = keyCode;
    ev.modifiers = mods;
    PostEvent(ev);
    return;
  }
  const SDL_Keycode sym = e.key.keysym.sym;
  HostKeyDown(keyCode, mods, sym > 0 && sym < 128 ? UInt32(sym) : 0, e.key.repeat != 0);
}

void PostText(const SDL_Event& e) { HostTextInput(e.text.text, Modifiers(Uint16(SDL_GetModState()))); }

// Files and texts of a drop from outside, gathered until it completes.
std::vector<std::filesystem::path> gDroppedFiles;
std::vector<std::string> gDroppedTexts;

void TakeDrop(const SDL_Event& e) {
  if (e.type == SDL_DROPBEGIN) {
    gDroppedFiles.clear();
    gDroppedTexts.clear();
    return;
  }
  if (e.type == SDL_DROPFILE || e.type == SDL_DROPTEXT) {
    if (e.drop.file) {
      if (e.type == SDL_DROPFILE)
        gDroppedFiles.emplace_back(e.drop.file);
      else
        gDroppedTexts.emplace_back(e.drop.file);
      SDL_free(e.drop.file);
    }
    return;
  }
  // Complete: handed on at the mouse, as a drop of the program's own is.
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  float sx = 1, sy = 1;
  if (gHost && gHost->renderer) SDL_RenderGetScale(gHost->renderer, &sx, &sy);
  const Point where{SInt16(y / (sy > 0 ? sy : 1)), SInt16(x / (sx > 0 ? sx : 1))};
  std::vector<std::filesystem::path> files;
  std::vector<std::string> texts;
  files.swap(gDroppedFiles);
  texts.swap(gDroppedTexts);
  if (!files.empty() || !texts.empty()) ReceiveOutsideDrop(where, files, texts);
}

void Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE:
      TakeDrop(e);
      break;
    case SDL_QUIT:
      PostEvent({.eventClass = kEventClassApplication, .kind = kEventAppQuit});
      break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      PostMouse(e);
      break;
    case SDL_MOUSEWHEEL:
      PostWheel(e);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      PostKey(e);
      break;
    case SDL_TEXTINPUT:
      PostText(e);
      break;
    case SDL_WINDOWEVENT:
      // The windows' active look follows the host window's focus.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        SetApplicationActive(true);
        PostEvent({.eventClass = kEventClassApplication, .kind = kEventAppActivated});
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        SetApplicationActive(false);
        PostEvent({.eventClass = kEventClassApplication, .kind = kEventAppDeactivated});
      }
      else if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
        MarkScreenChanged();
      else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        HostWindowResized(e.window.data1, e.window.data2);
      break;
    default:
      break;
  }
}

// Tracking loops (window drags, menus) poll the button without pause; they
// pump with 0, and a short wait for the user's next move keeps them from
// spinning a core while the hand rests.
constexpr int kTrackingWaitMs = 4;
constexpr int kFrameCheckMs = 50;

// How long a window manager may take to frame the window.
constexpr Uint32 kFrameWaitMs = 3000;

void FitWindow(SDL_Window* window, const HostOptions& options);

// Fits the window once its frame is known.
void FitWhenFramed() {
  if (!gHost || gHost->fitted) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  const bool framed = SDL_GetWindowBordersSize(gHost->window, &top, &left, &bottom, &right) == 0 &&
                      (top | left | bottom | right) != 0;
  if (framed) FitWindow(gHost->window, gHost->options);
  if (framed || SDL_GetTicks() - gHost->shownAt > kFrameWaitMs) gHost->fitted = true;
}

// The thread that pumps; only an event posted from another one needs to
// wake it, since the pumping thread posts only while it is not waiting.
std::thread::id gPumpThread;

// Ends the pump's wait: an empty event of SDL's own user kind, which
// Translate passes over.
void WakePump() {
  if (std::this_thread::get_id() == gPumpThread) return;
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  SDL_PushEvent(&wake);
}

void Pump(int maxWaitMs) {
  PresentScreen();
  SDL_Event e;
  // Waits are short while the frame is awaited.
  int wait = maxWaitMs > 0 ? maxWaitMs : kTrackingWaitMs;
  if (gHost && !gHost->fitted) wait = std::min(wait, kFrameCheckMs);
  if (SDL_WaitEventTimeout(&e, wait)) {
    Translate(e);
    while (SDL_PollEvent(&e)) Translate(e);
  }
  FitWhenFramed();
}

// The display servers the environment names, as SDL calls their drivers.
// Left to itself SDL falls back on its "offscreen" driver when no server
// answers, and the program would run with a window nobody can see.
std::string DisplayDrivers() {
  if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); chosen && *chosen) return chosen;
  std::string drivers;
  if (const char* x = std::getenv("DISPLAY"); x && *x) drivers = "x11";
  if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

// What the user is told when no window could be opened.
std::string DisplayName() {
  std::string name;
  if (const char* x = std::getenv("DISPLAY"); x && *x) name = x;
  if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) name += (name.empty() ? "" : " or ") + std::string(w);
  return name;
}

// How long the display may take to answer before the program gives up on
// it: connecting to a server that is not listening can otherwise block
// without end.
constexpr auto kDisplayAnswerTime = std::chrono::seconds(15);

// Stops the program with a message when the host's start-up has not come
// back in time. Falling back to a headless run from inside a blocked
// library call is not possible, so this is the last resort.
class StartWatch {
 public:
  explicit StartWatch(std::string display)
      : watcher([this, display = std::move(display)] {
          std::unique_lock lock(mutex);
          if (!done.wait_for(lock, kDisplayAnswerTime, [this] { return finished; })) {
            std::fprintf(stderr,
                         "vendiquill: the display \u201C%s\u201D did not answer within %lld seconds; stopping. "
                         "Run with VENDIQUILL_HEADLESS=1 to run without it.\n",
                         display.c_str(), static_cast<long long>(kDisplayAnswerTime.count()));
            std::_Exit(1);
          }
        }) {}
  StartWatch(const StartWatch&) = delete;
  StartWatch& operator=(const StartWatch&) = delete;
  ~StartWatch() {
    {
      std::lock_guard lock(mutex);
      finished = true;
    }
    done.notify_all();
    watcher.join();
  }

 private:
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::thread watcher;
};

// The part of the first display the window manager leaves to windows (the
// whole display where it names none).
HostArea WorkArea(const HostOptions& options) {
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0) return {r.x, r.y, r.w, r.h};
  if (SDL_GetDisplayBounds(0, &r) == 0 && r.w > 0 && r.h > 0) return {r.x, r.y, r.w, r.h};
  return {0, 0, options.width, options.height};
}

// Puts the window where it fits now that its frame is known: the window
// manager adds the frame once the window shows.
void FitWindow(SDL_Window* window, const HostOptions& options) {
  const HostArea area = WorkArea(options);
  HostFrame frame;
  if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) frame = {};
  int minWidth = 0, minHeight = 0;
  HostMinimumSize(area, frame, &minWidth, &minHeight);
  SDL_SetWindowMinimumSize(window, minWidth, minHeight);
  int w = 0, h = 0, x = 0, y = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GetWindowPosition(window, &x, &y);
  const HostArea place = PlaceHostWindow(area, frame, options.width, options.height);
  if (place.width != w || place.height != h) SDL_SetWindowSize(window, place.width, place.height);
  if (place.x != x || place.y != y) SDL_SetWindowPosition(window, place.x, place.y);
}

void SetWindowIcon(SDL_Window* window) {
  HostIcon icon;
  if (!LoadHostIcon(HostIconFile(), &icon)) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                            icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

bool MakeWindow(const HostOptions& options) {
  const std::string drivers = DisplayDrivers();
  if (drivers.empty()) return false;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  auto* host = new SdlHost;
  // Placed as if it had no frame first; FitWindow corrects that once the
  // window manager has framed it.
  const HostArea place = PlaceHostWindow(WorkArea(options), {}, options.width, options.height);
  host->window = SDL_CreateWindow("Vendiquill", place.x, place.y, place.width, place.height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (host->window) {
    host->options = options;
    host->shownAt = SDL_GetTicks();
    FitWindow(host->window, options);
    SetWindowIcon(host->window);
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (host->window) host->renderer = SDL_CreateRenderer(host->window, -1, 0);
  if (host->renderer) {
    // Logical size scales the picture and maps the host's mouse back onto the screen.
    SDL_RenderSetLogicalSize(host->renderer, place.width, place.height);
    // On a display with more pixels than points each screen pixel becomes a
    // whole square of them, so lines and text stay sharp instead of smeared.
    SDL_RenderSetIntegerScale(host->renderer, SDL_TRUE);
    host->texture = SDL_CreateTexture(host->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      place.width, place.height);
  }
  if (!host->texture) {
    if (host->renderer) SDL_DestroyRenderer(host->renderer);
    if (host->window) SDL_DestroyWindow(host->window);
    delete host;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  gHost = host;
  SDL_StartTextInput();
  gPumpThread = std::this_thread::get_id();
  SetEventPump(Pump, WakePump);
  // The keys held at this moment, such as Shift held while the program
  // starts, before any key event has come.
  SetModifierSource([] { return Modifiers(Uint16(SDL_GetModState())); });
  MarkScreenChanged();
  return true;
}

}  // namespace

HostOptions DefaultHostOptions() {
  HostOptions o;
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  o.headless = !display || HeadlessAskedFor();
  return o;
}

bool HeadlessAskedFor() {
  const char* forced = std::getenv("VENDIQUILL_HEADLESS");
  return forced && std::strcmp(forced, "1") == 0;
}

HostArea PlaceHostWindow(HostArea workArea, HostFrame frame, int width, int height) {
  const int roomWidth = std::max(1, workArea.width - frame.left - frame.right);
  const int roomHeight = std::max(1, workArea.height - frame.top - frame.bottom);
  HostArea place;
  place.width = std::clamp(width, 1, roomWidth);
  place.height = std::clamp(height, 1, roomHeight);
  place.x = workArea.x + frame.left + (roomWidth - place.width) / 2;
  place.y = workArea.y + frame.top + (roomHeight - place.height) / 2;
  return place;
}

void HostMinimumSize(HostArea workArea, HostFrame frame, int* width, int* height) {
  *width = std::clamp(workArea.width - frame.left - frame.right, 1, kMinHostWidth);
  *height = std::clamp(workArea.height - frame.top - frame.bottom, 1, kMinHostHeight);
}

void StartHost(const HostOptions& options) {
  InitScreen(options.width, options.height);
  if (options.headless) return;
  bool made = false;
  {
    StartWatch watch(DisplayName());
    made = MakeWindow(options);
  }
  if (made) {
    // The window manager may have given the window another size than asked
    // (a smaller display): the screen takes the one it got.
    int w = 0, h = 0;
    SDL_GetWindowSize(gHost->window, &w, &h);
    if (w > 0 && h > 0) HostWindowResized(w, h);
  } else {
    const std::string display = DisplayName();
    std::fprintf(stderr, "vendiquill: no window could be opened on the display \u201C%s\u201D; running headless\n",
                 display.empty() ? "(none named)" : display.c_str());
  }
}

void StopHost() {
  CloseBeepAudio();
  if (gHost) {
    SetEventPump(nullptr);
    SetModifierSource(nullptr);
    SDL_StopTextInput();
    SDL_DestroyTexture(gHost->texture);
    SDL_DestroyRenderer(gHost->renderer);
    SDL_DestroyWindow(gHost->window);
    delete gHost;
    gHost = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  DisposeScreen();
}

bool HostIsHeadless() { return gHost == nullptr; }

void ExitToShell(int status) {
  StopHost();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

void HostWindowResized(int width, int height) {
  ResizeScreen(width, height);
  ScreenResized();
  DrawMenuBar();
  if (!gHost) return;
  const Rect screen = ScreenBounds();
  // The picture is shown one to one: a pixel of the screen is a point of
  // the window, never stretched.
  if (SDL_Texture* texture = SDL_CreateTexture(gHost->renderer, SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_STREAMING, screen.Width(), screen.Height())) {
    SDL_DestroyTexture(gHost->texture);
    gHost->texture = texture;
    SDL_RenderSetLogicalSize(gHost->renderer, screen.Width(), screen.Height());
  }
  MarkScreenChanged();
}

void PresentScreen() {
  if (!gHost || !TakeScreenChanged()) return;
  cairo_surface_t* s = ScreenSurface();
  cairo_surface_flush(s);
  // Never more than both hold, should a resize have left them apart.
  int w = 0, h = 0;
  SDL_QueryTexture(gHost->texture, nullptr, nullptr, &w, &h);
  const SDL_Rect part{0, 0, std::min(w, cairo_image_surface_get_width(s)), std::min(h, cairo_image_surface_get_height(s))};
  SDL_UpdateTexture(gHost->texture, &part, cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s));
  SDL_RenderClear(gHost->renderer);
  SDL_RenderCopy(gHost->renderer, gHost->texture, nullptr, nullptr);
  SDL_RenderPresent(gHost->renderer);
}

std::filesystem::path HostIconFile() { return ApplicationResourceFolder() / "vendiquill.png"; }

bool LoadHostIcon(const std::filesystem::path& png, HostIcon* icon) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  const bool ok = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS &&
                  cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32;
  if (ok) {
    cairo_surface_flush(image);
    icon->width = cairo_image_surface_get_width(image);
    icon->height = cairo_image_surface_get_height(image);
    icon->pixels.assign(std::size_t(icon->width) * std::size_t(icon->height), 0);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    for (int y = 0; y < icon->height; ++y) {
      const auto* row = reinterpret_cast<const UInt32*>(data + std::size_t(y) * std::size_t(stride));
      for (int x = 0; x < icon->width; ++x) {
        // Cairo keeps colour multiplied by alpha; the display wants it whole.
        const UInt32 p = row[x];
        const UInt32 a = p >> 24;
        auto whole = [a](UInt32 c) { return a == 0 ? 0 : std::min<UInt32>(255, (c * 255 + a / 2) / a); };
        icon->pixels[std::size_t(y) * std::size_t(icon->width) + std::size_t(x)] =
            (a << 24) | (whole((p >> 16) & 0xFF) << 16) | (whole((p >> 8) & 0xFF) << 8) | whole(p & 0xFF);
      }
    }
  }
  cairo_surface_destroy(image);
  return ok;
}

bool HostGetClipboardText(std::string* text) {
  if (!gHost || !text) return false;
  char* got = SDL_GetClipboardText();
  if (!got) return false;
  *text = got;
  SDL_free(got);
  return true;
}

void HostSetClipboardText(std::string_view text) {
  if (!gHost) return;
  SDL_SetClipboardText(std::string(text).c_str());
}

namespace {

// What the last key-down leaves to the text that follows it.
struct KeyText {
  UInt32 pendingKeyCode = 0;  // a printable key whose text is still to come
  bool shortcutPosted = false;  // a Command shortcut, already posted whole
};
KeyText gKeyText;

}  // namespace

void HostKeyDown(UInt32 keyCode, UInt32 modifiers, UInt32 symbolChar, bool repeat) {
  gKeyText = {};
  Event ev;
  ev.eventClass = kEventClassKeyboard;
  ev.kind = repeat ? kEventRawKeyRepeat : kEventRawKeyDown;
  ev.keyCode = keyCode;
  ev.modifiers = modifiers;
  if (UInt32 control = ControlCharForVirtualKey(keyCode)) {
    ev.character = control;
  } else if (modifiers & (cmdKey | optionKey)) {
    // A shortcut types no text, so the key itself names the character.
    ev.character = symbolChar;
    gKeyText.shortcutPosted = (modifiers & cmdKey) != 0;
  } else {
    // Printable keys wait for their text, which carries the real character.
    gKeyText.pendingKeyCode = keyCode;
    return;
  }
  PostEvent(ev);
}

void HostTextInput(std::string_view utf8, UInt32 modifiers) {
  // Some hosts type the key of a Control shortcut as well (a digit has no
  // control character): the shortcut went already, and the text would either
  // repeat it or land in the field.
  if (gKeyText.shortcutPosted) {
    gKeyText = {};
    return;
  }
  PostTextAsKeys(utf8, gKeyText.pendingKeyCode, modifiers);
  // The key is spent: committed text that follows without a key of its own
  // must not be taken for another press of it.
  gKeyText = {};
}

void PostTextAsKeys(std::string_view utf8, UInt32 keyCode, UInt32 modifiers) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    Event ev;
    ev.eventClass = kEventClassKeyboard;
    ev.kind = kEventRawKeyDown;
    ev.character = DecodeUtf8(utf8, &pos);
    ev.keyCode = keyCode;
    ev.modifiers = modifiers;
    PostEvent(ev);
  }
}

UInt32 VirtualKeyForScancode(int sdlScancode) {
  for (const auto& k : kKeys)
    if (k.scancode == sdlScancode) return k.keyCode;
  return 0xFF;
}

UInt32 ControlCharForVirtualKey(UInt32 keyCode) {
  for (const auto& c : kControlChars)
    if (c.keyCode == keyCode) return c.character;
  return 0;
}

}  // namespace plat

// What tests (and plughost) see of the software backend beyond platform/Gui.h: scripted mouse
// and keys, the virtual clock, failure injection, the windows and their pixels, and PNG files.
// Everything here runs on the user-interface thread, like the contract itself.
#pragma once

#include "platform/Gui.h"
#include "platform/soft/SoftImage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorvel::gui::soft {

// Back to the start: keys up, cursor at (0, 0), buttons not swapped, double-click time 500 ms,
// clock at kStartTicks, no script, no pending failures, no window class, OLE and image library
// counts 0, no text recorded, glyphs shown. Objects and windows that code still holds stay alive.
inline constexpr std::uint32_t kStartTicks = 10000;
void reset();

// ---- Input state and the clock ---------------------------------------------------------------

void setKeyDown(Key key, bool down); // physical state, as isKeyDown reads it
void setCursorPosition(Pos screen);
void setButtonsSwapped(bool swapped);
void setDoubleClickTime(std::uint32_t milliseconds);
void setTickCount(std::uint32_t milliseconds); // sleepMilliseconds advances it

// ---- Gestures ----------------------------------------------------------------------------------
//
// A gesture is a list of steps. play applies the first step at once. Each later step takes effect
// at a read of the cursor position (cursorPosition), once the position of the step before has
// been answered to an earlier read. So every step is seen for at least one whole pass of a
// tracking loop, whether the loop reads the buttons or the cursor first; a loop that reads the
// buttons first sees the press twice. A step that changes only a key (shift()) is seen with the
// position before it. A loop that never reads the cursor still moves on: kKeyReadsPerStep reads
// of a button or key in a row take the next step too. The clock does not drive the script.
inline constexpr std::int32_t kKeyReadsPerStep = 60;

struct Step {
    enum class Kind { press, move, release, key, hold };
    Kind kind = Kind::hold;
    Pos point{};               // press and move
    Key key = Key::leftButton; // press, release and key
    bool down = false;         // key
};
Step press(std::int32_t x, std::int32_t y, Key button = Key::leftButton); // moves, then presses
Step move(std::int32_t x, std::int32_t y);
Step release(Key button = Key::leftButton);
Step shift(bool down = true);
Step control(bool down = true);
Step alt(bool down = true);
Step hold(); // changes nothing: the state stays one more pass

// Points in screen coordinates.
void play(const std::vector<Step>& steps);
// Points in the window's client coordinates. The first step must be a press: it is applied and
// delivered to the window's client as a button press, whose handler polls its way through the
// rest; steps it did not read are applied when it returns. False (nothing played) without a live
// window or a press to start with.
bool play(Window window, const std::vector<Step>& steps);
std::size_t stepsLeft();

// ---- Failure injection -----------------------------------------------------------------------

enum class Creation { pen, brush, font, bitmap, memorySurface, windowSurface, window, editField };
// The next count creations of that kind answer null (loadBitmapResource counts as a bitmap).
void failNext(Creation what, std::int32_t count = 1);

// ---- What exists -----------------------------------------------------------------------------

struct LiveObjects {
    std::int32_t pens = 0;
    std::int32_t brushes = 0;
    std::int32_t fonts = 0;
    std::int32_t bitmaps = 0;
    std::int32_t surfaces = 0; // window and memory surfaces
    std::int32_t windows = 0;
    std::int32_t editFields = 0;
    friend bool operator==(const LiveObjects&, const LiveObjects&) = default;
};
LiveObjects liveObjects();
std::int32_t oleInitialisations(); // initialiseOle calls not yet released
std::int32_t imageLibraryLoads();  // loadImageLibrary answers not yet freed

// ---- Window classes and windows ----------------------------------------------------------------

std::vector<std::string> registeredWindowClasses(); // in registration order
std::vector<Window> liveWindows();                  // in creation order
std::string windowClassName(Window window);
std::string windowTitle(Window window);
void* windowParent(Window window);
void setWindowScreenOrigin(Window window, Pos origin);
// The window's pixels: its client area, as drawn so far. Null for an unknown window.
const Image* windowPixels(Window window);
// The background a paint erases the damaged box to before the client paints: the class brush,
// the system button-face colour (as Wine sets it; Windows 10 has 240, 240, 240).
inline constexpr Rgb kWindowBackground{245, 245, 245};

// The frames made and not destroyed, and the user's click on a frame's close button.
std::int32_t liveFrames();
std::string frameTitle(Frame frame);
void requestFrameClose(Frame frame);

// Marks part of a window for painting; dispatchPendingPaint paints it later.
void invalidate(Window window, const Box& box);
Box pendingPaint(Window window); // empty when nothing is pending
// Deliver an event now, as the window system would. The paint erases box first; the press point
// is in client coordinates. Nothing reaches a window whose client is gone.
void deliverPaint(Window window, const Box& box);
void deliverPress(Window window, Pos point);
// The host destroys the parent first: the client hears destroyed(), the handle stays valid
// until destroyWindow.
void deliverDestroy(Window window);
// A drop on a window registered with enableDrop; false (and nothing delivered) otherwise.
bool deliverFiles(Window window, const std::vector<std::string>& names, Pos point);
bool deliverText(Window window, const std::string& text, Pos point);
bool dropEnabled(Window window);

// ---- Popup menus -------------------------------------------------------------------------------
//
// Each trackPopupMenu takes the next scripted answer, in the order given: a command to choose or
// a dismissal; without one it dismisses. Only an enabled command item of the menu or its
// submenus can be chosen: any other command dismisses the popup, as a click on a greyed item
// or outside the menu would.
void chooseMenuCommand(std::int32_t command);
void dismissMenu();
// Runs action while each popup is shown, before it answers, as the host's timers run while the
// system tracks a popup (a host's idle call redrawing the editor, for one). Null for none.
void whileMenuShown(std::function<void()> action);

// What the last trackPopupMenu showed. Each panel (the menu, then its submenus depth-first) is
// rendered as the window system shows it: items stacked in columns that are as wide as their
// widest item, a bar between columns, owner-drawn items measured and drawn by the owner
// window's client and the others in the system's menu colours. The item being chosen, and the
// items opening its submenus, are drawn selected.
inline constexpr std::int32_t kMenuBorder = 3;      // around a panel's items
inline constexpr std::int32_t kMenuBarWidth = 4;    // between two columns, a line at its middle
inline constexpr std::int32_t kMenuItemHeight = 18; // of an item the system draws
inline constexpr std::int32_t kMenuSeparatorHeight = 8;
struct ShownMenuItem {
    std::uint32_t flags = 0;
    std::int32_t command = -1; // -1 for separators and submenu openers
    std::string text;
    bool separator = false;
    bool submenu = false;
    Box box{}; // in the panel's pixels
};
struct ShownMenuPanel {
    Image pixels;
    std::vector<ShownMenuItem> items;
};
struct ShownMenu {
    Window owner = nullptr;
    Pos screenPoint{};
    bool rightButton = false;
    std::int32_t answer = -1;
    std::vector<ShownMenuPanel> panels;
};
std::int32_t popupsShown(); // since reset
const ShownMenu& lastShownMenu();
std::int32_t liveMenus(); // created and not destroyed

// ---- Edit fields
// ---------------------------------------------------------------------------------
//
// A field is drawn into its parent window's pixels: its box filled with the back colour and the
// text in the field's font, colour and alignment, without margins (the selection is not shown).
// It is drawn when made, after each change and after every paint of the window, as a child
// window lies on top of its parent; presses inside its box reach the field, not the window's
// client. Destroying it marks its box of the window for painting.

std::vector<EditField> liveEditFields(); // in creation order
struct EditFieldView {
    Window parent = nullptr; // null once the window is gone
    Box box{};
    std::string text;
    EditFieldLook look;
    bool allSelected = false; // the next character typed replaces the whole text
    bool focused = false;
};
EditFieldView editFieldView(EditField field); // all defaults for an unknown field
// Typing as a user does: printable characters replace the selection, then append until the
// limit (those past it are dropped); '\b' deletes the selection or the last character.
void typeText(EditField field, const std::string& text);
// Enter in a focused field, and the field losing the keyboard focus, end the edit (the client
// hears of the first of them only).
void pressEnter(EditField field);
void takeFocusAway(EditField field);

// ---- Bitmaps, surfaces and fonts ---------------------------------------------------------------

const Image* bitmapPixels(Bitmap bitmap);
const Image* surfacePixels(Surface surface); // what the surface draws into
// The font file fontconfig chose for the font; empty for null or a font without a face.
std::string fontFile(Font font);

// ---- Text drawn ------------------------------------------------------------------------------
//
// Where text lies in a drawing, for comparing it with another rasteriser's, whose glyphs differ:
// while recording, every line of text drawn (drawText, and the text of every edit field) leaves a
// record. With glyphs hidden, text draws only its opaque background, so a drawing made that way
// shows what lies under each text.
struct DrawnText {
    Window window = nullptr; // whose pixels it went into; null for a memory surface's bitmap
    Box clip{};              // the box it was drawn in and clipped to
    Box covered{};           // its cell and glyphs (and underline) inside clip
    std::string text;
};
void recordDrawnText(bool on); // turning it on forgets what was recorded before
const std::vector<DrawnText>& drawnText();
void hideGlyphs(bool hidden);

// ---- BMP and PNG ---------------------------------------------------------------------------

// Decodes a whole BMP file (what loadBitmapResource reads); false, and image untouched, for a
// file that is malformed, truncated or of a kind not read (compressed, 16-bit).
bool decodeBmp(const std::uint8_t* data, std::size_t size, Image& image);

bool writePng(const Image& image, const std::string& path);
bool readPng(const std::string& path, Image& image); // 8-bit RGB or RGBA files

} // namespace quorvel::gui::soft

// What the editors need from a window system. Each backend implements every operation once:
// platform/win32 (the Windows builds, real USER and GDI calls), platform/x11 (the Linux
// plug-ins: our own rasteriser shown in X11 windows) and platform/soft (the same rasteriser with
// windows in memory: the tests and plughost). Each program or library links exactly one.
//
// Handles are opaque. A null handle means "none" or "could not be made"; every operation takes
// a null handle quietly (doing nothing, or answering 0 or null), so a failed creation can never
// crash an editor. All operations run on the user-interface thread.
#pragma once

#include <cstdint>

namespace quorvel::gui {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

struct Pos {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(Pos, Pos) = default;
};

// Each operation says which of its edges it covers.
struct Box {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

struct SurfaceObject;
struct PenObject;
struct BrushObject;
struct FontObject;
struct BitmapObject;
struct WindowObject;
struct MenuObject;
struct EditFieldObject;
using Surface = SurfaceObject*; // a drawing surface with a current pen, brush, font and colours
using Pen = PenObject*;
using Brush = BrushObject*;
using Font = FontObject*;
using Bitmap = BitmapObject*;
using Window = WindowObject*;
using Menu = MenuObject*;
using EditField = EditFieldObject*;

// ---- Surfaces and bitmaps ------------------------------------------------------------------

// The surface over a window's client area; give it back with releaseWindowSurface.
Surface acquireWindowSurface(Window window);
void releaseWindowSurface(Window window, Surface surface);
// An off-screen surface in the format of reference (of the screen when reference is null).
Surface createMemorySurface(Surface reference);
void deleteMemorySurface(Surface surface);
// A width x height bitmap in the format of reference; its pixels are undefined until drawn.
Bitmap createBitmap(Surface reference, std::int32_t width, std::int32_t height);
// Bitmap resource id of the library this code lives in; null when there is none.
Bitmap loadBitmapResource(std::int32_t id);
void deleteBitmap(Bitmap bitmap);
struct BitmapSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
BitmapSize bitmapSize(Bitmap bitmap);
// Puts bitmap into a memory surface and answers the bitmap that was in it.
Bitmap selectBitmap(Surface surface, Bitmap bitmap);

// ---- Pens, brushes, fonts and colours -------------------------------------------------------

Pen createPen(Rgb colour);     // solid, one pixel wide
Brush createBrush(Rgb colour); // solid
struct FontRequest {
    const char* face = "Arial";
    std::int32_t pixelHeight = 12; // character height, without internal leading
    std::int32_t weight = 400;     // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool decorative = false; // decorative family; otherwise swiss with variable pitch
};
Font createFont(const FontRequest& wanted);
void deletePen(Pen pen);
void deleteBrush(Brush brush);
void deleteFont(Font font);
// What is selected in a surface now, and selecting another (answering the one it replaced).
Pen currentPen(Surface surface);
Brush currentBrush(Surface surface);
Font currentFont(Surface surface);
Pen selectPen(Surface surface, Pen pen);
Brush selectBrush(Surface surface, Brush brush);
Font selectFont(Surface surface, Font font);
// Text colour; background colour of opaque text; whether text fills its box with it.
void setTextColour(Surface surface, Rgb colour);
void setBackgroundColour(Surface surface, Rgb colour);
void setOpaqueText(Surface surface, bool opaque);

// ---- Drawing ---------------------------------------------------------------------------------

void moveTo(Surface surface, Pos point);
// A line in the current pen from the current position to point, point itself not drawn; the
// current position becomes point.
void lineTo(Surface surface, Pos point);
// Columns left to right - 1 and rows top to bottom - 1 in brush.
void fillRect(Surface surface, const Box& box, Brush brush);
// The polygon through points in the current brush, without outline (alternate filling).
void fillPolygon(Surface surface, const Pos* points, std::int32_t count);
// The ellipse inscribed in box in the current brush, without outline, as a null-pen Ellipse
// draws it: right and bottom edge excluded.
void fillEllipse(Surface surface, const Box& box);
// Width in pixels of length characters of text in the current font.
std::int32_t textWidth(Surface surface, const char* text, std::int32_t length);
enum class TextAlign { left, centre, right };
// One line, centred vertically in box, no prefix processing, in the current font and text
// colour; an opaque surface fills the text's cell with the background colour first.
void drawText(Surface surface, const char* text, const Box& box, TextAlign align);
// Copies (to.right - to.left) x (to.bottom - to.top) pixels from source at from to target at
// to's top-left corner.
void copyBlock(Surface target, const Box& to, Surface source, Pos from);
// As copyBlock, but source pixels equal to key leave the target's pixel unchanged.
void copyKeyed(Surface target, const Box& to, Surface source, Pos from, Rgb key);
// The optional keyed-copy library ("msimg32.dll" with "TransparentBlt" on Windows); without it
// copyKeyed uses its mask method, with the same pixels. Answers null when it cannot load.
void* loadImageLibrary();
void freeImageLibrary(void* library);

// ---- Windows ---------------------------------------------------------------------------------

// What a child window reports. The backend calls these on the user-interface thread only.
class WindowClient {
public:
    // The damaged part of the window needs painting now.
    virtual void paint(Surface surface, const Box& damaged) = 0;
    // A mouse button went down at point (client coordinates, each 0 to 65535).
    virtual void buttonPressed(Surface surface, Pos point) = 0;
    // The window is being destroyed (also when the host destroys its parent first).
    virtual void destroyed() = 0;
    // Files (kind 0: count names) or text (kind 1: names[0] holds count bytes) dropped at point.
    virtual bool dropped(const char* const* names, std::int32_t count, std::int32_t kind,
                         Pos point) = 0;
    // Owner-drawn items of a popup menu this window owns, with the text they were appended
    // with: measure one in surface (a temporary surface of the window), or draw one into surface
    // at box (right and bottom edges excluded). state holds menu::kState bits. False when the
    // client does not draw menu items.
    virtual bool measureMenuItem(Surface surface, const char* text, std::int32_t& width,
                                 std::int32_t& height);
    virtual bool drawMenuItem(Surface surface, const char* text, std::int32_t command,
                              std::uint32_t state, const Box& box);

protected:
    ~WindowClient() = default;
};

inline bool WindowClient::measureMenuItem(Surface, const char*, std::int32_t&, std::int32_t&) {
    return false;
}
inline bool WindowClient::drawMenuItem(Surface, const char*, std::int32_t, std::uint32_t,
                                       const Box&) {
    return false;
}

// Window classes are named by their users; a registration error is reported as false.
bool registerWindowClass(const char* name);
void unregisterWindowClass(const char* name);
// A visible child of parent (the host's window handle) at (0, 0), titled "Window", that
// reports to client; null when parent is null or creation fails.
Window createChildWindow(const char* className, void* parent, std::int32_t width,
                         std::int32_t height, WindowClient* client);
// Detaches the client, then destroys the window: nothing reaches the client afterwards.
void destroyWindow(Window window);
// Screen position of the window's top-left corner.
Pos windowScreenOrigin(Window window);
// The window system's own handle of the newest live window made here in parent (X11: its
// window id; Windows: its HWND; in memory: the window itself), for a host that embeds the
// editor and wants its window; null when there is none.
void* newestChildHandle(void* parent);
// Registers the window as a drop target for files and text, or revokes that. A window's
// registration also goes with the window: disabling it afterwards does nothing.
bool enableDrop(Window window);
void disableDrop(Window window);
// Paints at most one window of this thread whose paint is pending.
void dispatchPendingPaint();
// Handles what the window system has queued for the window, where no event loop of the host
// delivers it (X11: the editor's idle reads its own connection); nothing elsewhere.
void handleWindowEvents(Window window);
// The system's COM and drag-and-drop library for this thread; release only after a success.
bool initialiseOle();
void releaseOle();

// ---- Frames ------------------------------------------------------------------------------------

// A top-level window of our own, for a host that shows an editor in no window of its own: the
// editor opens in it as in a host's window.
struct FrameObject;
using Frame = FrameObject*;

// A visible frame titled title whose inside is width x height and cannot be resized by the user;
// null when it cannot be made.
Frame createFrame(const char* title, std::int32_t width, std::int32_t height);
void destroyFrame(Frame frame);
// The frame as a host hands an editor its window (createChildWindow's parent).
void* frameParent(Frame frame);
// Whether the user asked to close the frame (its close button), reading what the window system
// queued for it; the frame stays until destroyed.
bool frameCloseRequested(Frame frame);

// ---- Input and time --------------------------------------------------------------------------

// The physical state at the moment of the call, not the message queue's.
enum class Key { leftButton, middleButton, rightButton, shift, control, alt };
bool isKeyDown(Key key);
bool buttonsSwapped();
Pos cursorPosition(); // in screen coordinates
std::uint32_t doubleClickTime();
std::uint32_t tickCount(); // milliseconds, wrapping at 2^32
void sleepMilliseconds(std::uint32_t milliseconds);

// ---- Popup menus (used by the choice menus) ----------------------------------------------------

namespace menu {
// Item flags.
inline constexpr std::uint32_t kGreyed = 0x1;       // shown grey, cannot be chosen
inline constexpr std::uint32_t kDisabled = 0x2;     // cannot be chosen
inline constexpr std::uint32_t kChecked = 0x8;      // carries a check mark
inline constexpr std::uint32_t kColumnBreak = 0x20; // starts a new column, with a bar before it
inline constexpr std::uint32_t kOwnerDrawn = 0x100; // the owner window's client measures and draws
// State bits of an owner-drawn item being drawn.
inline constexpr std::uint32_t kStateChecked = 1;
inline constexpr std::uint32_t kStateDisabled = 2;
inline constexpr std::uint32_t kStateSelected = 4;
} // namespace menu

Menu createPopupMenu();
// Destroys the menu with every submenu appended to it.
void destroyMenu(Menu popup);
// Appends an item with a command number (0 to 65535). An owner-drawn item's text is not copied:
// it is handed back to the owner's client while the menu is shown, so it must outlive the menu.
bool appendMenuItem(Menu popup, std::uint32_t flags, std::int32_t command, const char* text);
bool appendMenuSeparator(Menu popup, std::uint32_t flags, const char* text);
// On success the submenu belongs to popup and goes with it.
bool appendSubmenu(Menu popup, Menu submenu, std::uint32_t flags, const char* text);
// Shows the menu with its top-left corner at a screen point, tracking the left or the right
// button, until the user chooses or dismisses it. Answers the chosen command, -1 for none.
std::int32_t trackPopupMenu(Menu popup, Window owner, Pos screenPoint, bool rightButton);
// The colours the system draws menus in.
enum class MenuColour { menu, highlight, menuText, highlightText, greyText };
Rgb menuColour(MenuColour which);

// A single-line text field laid over part of a window, for typing a value in place. It opens
// with the keyboard focus and all of its text selected, holds at most kEditFieldLimit
// characters, and tells its client once when the user ends the edit.
inline constexpr std::int32_t kEditFieldLimit = 255;

struct EditFieldLook {
    Font font = nullptr; // the caller's; it must outlive the field
    TextAlign align = TextAlign::left;
    Rgb textColour{0, 0, 0};
    Rgb backColour{255, 255, 255}; // the field is painted with a solid brush of it
};

class EditFieldClient {
public:
    // Enter was pressed in the field, or the field lost the keyboard focus. Called once per
    // field at most; the client may read the text and destroy the field from inside the call.
    virtual void editEnded(EditField field) = 0;

protected:
    ~EditFieldClient() = default;
};

// A visible field covering box (columns left to right - 1, rows top to bottom - 1) of parent,
// holding text cut to the limit; null when parent is null or the field cannot be made.
EditField createEditField(Window parent, const Box& box, const char* text,
                          const EditFieldLook& look, EditFieldClient* client);
// Nothing reaches the field's client afterwards. Allowed from inside editEnded.
void destroyEditField(EditField field);
// Copies the field's text into text, zero-terminated and cut to capacity - 1 characters. The
// text typed so far is kept when the window system destroys the field with its parent.
void editFieldText(EditField field, char* text, std::int32_t capacity);
// A key the host forwarded (opcodes 59 and 60) while the field is open, by its character:
// printable characters are typed, 8 deletes, 13 is Enter and 27 Escape (the text goes back to
// what the field opened with, and the edit ends). True when the field took the key, also when
// it ignores it because the window system hands it the same key itself (it is never typed
// twice); false for a field the window system alone types into.
bool forwardKeyToEditField(EditField field, std::int32_t character);

} // namespace quorvel::gui

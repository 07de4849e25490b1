// The objects behind the contract's handles, and the backend's process-wide state. Internal to
// the drawing core in platform/soft and the window backends built on it (the software windows
// in memory, X11).
#pragma once

#include "platform/Gui.h"
#include "platform/soft/SoftImage.h"
#include "platform/soft/SoftTesting.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace quorvel::gui {

namespace soft {
struct FontFace; // a FreeType face at one size with its metrics and glyphs, in SoftText.cpp
} // namespace soft

// The window system's side of a window, owned by the backend that shows it (null in memory).
struct NativeWindow;

// Pens, brushes, fonts and bitmaps outlive a deletion while a surface still has them selected,
// as GDI keeps them, so no surface ever points at a freed object. Stock objects are never freed.
struct SelectableObject {
    std::int32_t selections = 0;
    bool deletePending = false;
    bool stock = false;
};

struct PenObject : SelectableObject {
    Rgb colour;
};

struct BrushObject : SelectableObject {
    Rgb colour;
};

struct FontObject : SelectableObject {
    std::shared_ptr<soft::FontFace> loaded; // shared by every font made from the same request
};

struct BitmapObject : SelectableObject {
    soft::Image image;
};

struct SurfaceObject {
    WindowObject* window = nullptr; // a window surface; null for a memory surface
    bool memory = false;
    BitmapObject* bitmap = nullptr; // a memory surface's bitmap
    PenObject* pen = nullptr;
    BrushObject* brush = nullptr;
    FontObject* font = nullptr;
    Rgb textColour{0, 0, 0};
    Rgb backgroundColour{255, 255, 255};
    bool opaqueText = true; // GDI's initial background mode
    Pos position{};

    // What drawing writes into; null once the surface's window is gone.
    soft::Image* target();
};

struct WindowObject {
    std::string className;
    void* parent = nullptr;
    WindowClient* client = nullptr;
    soft::Image pixels;
    Pos origin{};
    Box pending{};
    bool dropEnabled = false;
    bool destroyedByHost = false;
    std::vector<SurfaceObject*> surfaces;     // acquired and not yet released
    std::vector<EditFieldObject*> editFields; // lying on top of the window, in creation order
    bool unpresented = false;                 // drawn into since the backend last showed the pixels
    NativeWindow* native = nullptr;
};

struct EditFieldObject {
    WindowObject* parent = nullptr; // null once the window is gone
    Box box{};
    std::string text;
    std::string original; // what the field opened with, for a cancelled edit
    EditFieldLook look;
    EditFieldClient* client = nullptr;
    bool allSelected = true;
    bool focused = true;
    bool ended = false; // the client has been told
};

namespace soft {

constexpr std::size_t kCreationKinds = 8;
constexpr std::size_t kKeyCount = 6;

struct InputState {
    std::array<bool, kKeyCount> keys{};
    Pos cursor{};
    bool swapped = false;
    std::uint32_t doubleClickTime = 500;
    std::uint32_t ticks = kStartTicks;
    std::deque<Step> script;
    Pos scriptOrigin{};        // added to the points of the script's steps
    bool stepAnswered = false; // the current step's cursor position has been read
    std::int32_t keyReadsSinceCursor = 0;
};

struct State {
    InputState input;
    std::array<std::int32_t, kCreationKinds> failures{};
    LiveObjects live;
    std::vector<WindowObject*> windows;
    std::vector<EditFieldObject*> editFields;
    std::vector<std::string> classes;
    std::int32_t oleInitialisations = 0;
    std::int32_t imageLibraryLoads = 0;
    bool recordingText = false;
    bool glyphsHidden = false;
    std::vector<DrawnText> drawnText;
};

State& state();
// True (and one injected failure used up) when this creation must fail.
bool creationFails(Creation kind);
bool isLiveWindow(Window window);
// The window when events may still reach its client; null otherwise.
WindowObject* receiving(Window window);
bool isLiveEditField(EditField field);
// A window of a registered class, counted live and listed; null when the class is unknown or
// the creation fails. forgetWindow detaches the client, orphans fields and surfaces, frees it.
WindowObject* newWindow(const char* className, void* parent, std::int32_t width,
                        std::int32_t height, WindowClient* client);
void forgetWindow(WindowObject* window);
// What the core tells the window backend showing a window (none for windows in memory).
// drawn: the core drew into the window outside a paint (an edit field, a surface given back),
// so the backend shows what it has to; fieldOpened: an edit field of the window wants the
// keyboard. A backend sets them before it makes its first window.
struct WindowSystemHooks {
    void (*drawn)(WindowObject& window) = nullptr;
    void (*fieldOpened)(WindowObject& window) = nullptr;
};
void setWindowSystemHooks(const WindowSystemHooks& hooks);
void windowDrawn(WindowObject& window);
void editFieldOpened(WindowObject& window);
// Escape in a field: its text goes back to what it opened with, and the edit ends.
void cancelEdit(EditFieldObject* field);
// A character as the host forwards it: printable ones typed, 8 deletes, 13 Enter, 27 Escape.
void typeCharacter(EditFieldObject* field, std::int32_t character);
// The window's fields are drawn again on top of what it shows; a point inside one belongs to it.
void drawEditFields(WindowObject& window);
bool insideEditField(const WindowObject& window, Pos point);
// The window goes (destroyed by us or with its parent): its fields keep their text, unparented.
void orphanEditFields(WindowObject& window);
void applyStep(const Step& step);
// Forgets scripted menu answers and what was shown (SoftMenu.cpp).
void resetMenus();

// Object lifetimes: create counts the object alive; release frees it once no surface has it
// selected; swapSelection puts next into a slot and answers the object it replaced (null when
// that object was waiting to be freed and now is).
void releasePen(PenObject* pen);
void releaseBrush(BrushObject* brush);
void releaseFont(FontObject* font);
void releaseBitmap(BitmapObject* bitmap);
PenObject* stockPen();
BrushObject* stockBrush();
FontObject* stockFont();
BitmapObject* stockBitmap();
SurfaceObject* newSurface(WindowObject* window, bool memory);
void deleteSurface(SurfaceObject* surface);

// Text, for the drawing operations (SoftText.cpp). loadFontFace answers null when no face can
// be had for the request.
std::shared_ptr<FontFace> loadFontFace(const FontRequest& wanted);
std::int32_t measureText(FontObject* font, const char* text, std::int32_t length);
void drawTextLine(SurfaceObject& surface, const char* text, std::int32_t length, const Box& box,
                  TextAlign align);
// Where drawTextLine puts the text: its cell, as wide as the text and as tall as the font (empty
// without a face).
Box textCell(FontObject* font, const char* text, std::int32_t length, const Box& box,
             TextAlign align);

} // namespace soft
} // namespace quorvel::gui

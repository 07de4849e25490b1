// Surfaces, drawing objects and drawing through GDI device contexts.
#include "platform/win32/Win32Gui.h"

#include <atomic>
#include <cstring>
#include <new>

namespace quorvel::gui {

using win32::toColorRef;
using win32::toDc;
using win32::toSurface;

namespace {

using TransparentBltEntry = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);

// The optional keyed-copy entry point, shared by every frame of this library: set while at least
// one frame holds the image library, cleared when the last one lets go, so it never points into a
// library that was unloaded.
std::atomic<TransparentBltEntry> transparentBlt{nullptr};
std::atomic<int> imageLibraryUsers{0};

// Only the NT systems' TransparentBlt is used; elsewhere the mask method draws.
TransparentBltEntry keyedCopyEntry(HMODULE library) {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version) || version.dwPlatformId < VER_PLATFORM_WIN32_NT) return nullptr;
    FARPROC entry = GetProcAddress(library, "TransparentBlt");
    return reinterpret_cast<TransparentBltEntry>(reinterpret_cast<void (*)()>(entry));
}

template <typename Handle, typename Object> Handle* toHandle(Object object) {
    return reinterpret_cast<Handle*>(object);
}

HGDIOBJ selectInto(Surface surface, void* object) {
    if (surface == nullptr || object == nullptr) return nullptr;
    return SelectObject(toDc(surface), static_cast<HGDIOBJ>(object));
}

// A fresh memory device context holds a 1 x 1 monochrome bitmap, and a bitmap compatible with
// it would be monochrome too; colour bitmaps come from the screen's format instead.
bool makesMonochromeBitmaps(HDC dc) {
    if (GetObjectType(dc) != OBJ_MEMDC) return false;
    BITMAP selected{};
    HGDIOBJ current = GetCurrentObject(dc, OBJ_BITMAP);
    return current == nullptr || GetObjectA(current, sizeof selected, &selected) == 0 ||
           selected.bmBitsPixel == 1;
}

// The NULL_PEN outline of Polygon and Ellipse leaves their right and bottom edge out.
class WithoutOutline {
public:
    explicit WithoutOutline(HDC dc) : dc(dc), saved(SelectObject(dc, GetStockObject(NULL_PEN))) {}
    ~WithoutOutline() {
        if (saved != nullptr) SelectObject(dc, saved);
    }
    WithoutOutline(const WithoutOutline&) = delete;
    WithoutOutline& operator=(const WithoutOutline&) = delete;

private:
    HDC dc;
    HGDIOBJ saved;
};

// Where the mask is 1 (the key colour) the target keeps its pixel: target ^ picture, AND with
// all ones, ^ picture again gives the target back; where it is 0 the AND clears the target and
// the second XOR leaves the picture.
void copyKeyedWithMask(HDC target, const Box& to, HDC source, Pos from, COLORREF key) {
    const int width = to.right - to.left;
    const int height = to.bottom - to.top;
    HDC maskDc = CreateCompatibleDC(target);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    if (maskDc != nullptr && mask != nullptr) {
        HGDIOBJ previousMask = SelectObject(maskDc, mask);
        const COLORREF sourceBackground = SetBkColor(source, key);
        BitBlt(maskDc, 0, 0, width, height, source, from.x, from.y, SRCCOPY);
        SetBkColor(source, sourceBackground);

        const COLORREF targetBackground = SetBkColor(target, RGB(255, 255, 255));
        const COLORREF targetText = SetTextColor(target, RGB(0, 0, 0));
        BitBlt(target, to.left, to.top, width, height, source, from.x, from.y, SRCINVERT);
        BitBlt(target, to.left, to.top, width, height, maskDc, 0, 0, SRCAND);
        BitBlt(target, to.left, to.top, width, height, source, from.x, from.y, SRCINVERT);
        SetBkColor(target, targetBackground);
        SetTextColor(target, targetText);
        SelectObject(maskDc, previousMask);
    }
    if (mask != nullptr) DeleteObject(mask);
    if (maskDc != nullptr) DeleteDC(maskDc);
}

} // namespace

// ---- Surfaces and bitmaps ------------------------------------------------------------------

Surface acquireWindowSurface(Window window) {
    if (window == nullptr) return nullptr;
    return toSurface(GetDC(win32::toWindowHandle(window)));
}

void releaseWindowSurface(Window window, Surface surface) {
    if (window == nullptr || surface == nullptr) return;
    ReleaseDC(win32::toWindowHandle(window), toDc(surface));
}

Surface createMemorySurface(Surface reference) {
    return toSurface(CreateCompatibleDC(toDc(reference)));
}

void deleteMemorySurface(Surface surface) {
    if (surface != nullptr) DeleteDC(toDc(surface));
}

Bitmap createBitmap(Surface reference, std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) return nullptr;
    HDC dc = toDc(reference);
    if (dc != nullptr && !makesMonochromeBitmaps(dc))
        return toHandle<BitmapObject>(CreateCompatibleBitmap(dc, width, height));
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return nullptr;
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    return toHandle<BitmapObject>(bitmap);
}

void deleteBitmap(Bitmap bitmap) {
    if (bitmap != nullptr) DeleteObject(toHandle<HBITMAP__>(bitmap));
}

Bitmap selectBitmap(Surface surface, Bitmap bitmap) {
    return toHandle<BitmapObject>(selectInto(surface, bitmap));
}

// ---- Pens, brushes, fonts and colours -------------------------------------------------------

Pen createPen(Rgb colour) {
    LOGPEN pen{PS_SOLID, POINT{1, 0}, toColorRef(colour)};
    return toHandle<PenObject>(CreatePenIndirect(&pen));
}

Brush createBrush(Rgb colour) {
    LOGBRUSH brush{BS_SOLID, toColorRef(colour), 0};
    return toHandle<BrushObject>(CreateBrushIndirect(&brush));
}

Font createFont(const FontRequest& wanted) {
    LOGFONTA font{};
    font.lfHeight = -wanted.pixelHeight;
    font.lfWeight = wanted.weight;
    font.lfItalic = wanted.italic ? TRUE : FALSE;
    font.lfUnderline = wanted.underline ? TRUE : FALSE;
    font.lfCharSet = ANSI_CHARSET;
    font.lfOutPrecision = OUT_STRING_PRECIS;
    font.lfClipPrecision = CLIP_STROKE_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = wanted.decorative ? FF_DECORATIVE : FF_SWISS | VARIABLE_PITCH;
    if (wanted.face != nullptr) {
        std::strncpy(font.lfFaceName, wanted.face, LF_FACESIZE - 1);
        font.lfFaceName[LF_FACESIZE - 1] = '\0';
    }
    return toHandle<FontObject>(CreateFontIndirectA(&font));
}

void deletePen(Pen pen) {
    if (pen != nullptr) DeleteObject(toHandle<HPEN__>(pen));
}
void deleteBrush(Brush brush) {
    if (brush != nullptr) DeleteObject(toHandle<HBRUSH__>(brush));
}
void deleteFont(Font font) {
    if (font != nullptr) DeleteObject(toHandle<HFONT__>(font));
}

Pen currentPen(Surface surface) {
    if (surface == nullptr) return nullptr;
    return toHandle<PenObject>(GetCurrentObject(toDc(surface), OBJ_PEN));
}
Brush currentBrush(Surface surface) {
    if (surface == nullptr) return nullptr;
    return toHandle<BrushObject>(GetCurrentObject(toDc(surface), OBJ_BRUSH));
}
Font currentFont(Surface surface) {
    if (surface == nullptr) return nullptr;
    return toHandle<FontObject>(GetCurrentObject(toDc(surface), OBJ_FONT));
}

Pen selectPen(Surface surface, Pen pen) {
    return toHandle<PenObject>(selectInto(surface, pen));
}
Brush selectBrush(Surface surface, Brush brush) {
    return toHandle<BrushObject>(selectInto(surface, brush));
}
Font selectFont(Surface surface, Font font) {
    return toHandle<FontObject>(selectInto(surface, font));
}

void setTextColour(Surface surface, Rgb colour) {
    if (surface != nullptr) SetTextColor(toDc(surface), toColorRef(colour));
}
void setBackgroundColour(Surface surface, Rgb colour) {
    if (surface != nullptr) SetBkColor(toDc(surface), toColorRef(colour));
}
void setOpaqueText(Surface surface, bool opaque) {
    if (surface != nullptr) SetBkMode(toDc(surface), opaque ? OPAQUE : TRANSPARENT);
}

// ---- Drawing ---------------------------------------------------------------------------------

void moveTo(Surface surface, Pos point) {
    if (surface != nullptr) MoveToEx(toDc(surface), point.x, point.y, nullptr);
}

void lineTo(Surface surface, Pos point) {
    if (surface != nullptr) LineTo(toDc(surface), point.x, point.y);
}

void fillRect(Surface surface, const Box& box, Brush brush) {
    if (surface == nullptr || brush == nullptr) return;
    const RECT rect{box.left, box.top, box.right, box.bottom};
    FillRect(toDc(surface), &rect, toHandle<HBRUSH__>(brush));
}

void fillPolygon(Surface surface, const Pos* points, std::int32_t count) {
    constexpr std::int32_t kStackPoints = 30;
    if (surface == nullptr || points == nullptr || count < 2) return;
    POINT onStack[kStackPoints];
    POINT* converted = onStack;
    if (count > kStackPoints) {
        converted = new (std::nothrow) POINT[static_cast<std::size_t>(count)];
        if (converted == nullptr) return;
    }
    for (std::int32_t i = 0; i < count; ++i)
        converted[i] = POINT{points[i].x, points[i].y};
    HDC dc = toDc(surface);
    {
        WithoutOutline outline(dc);
        const int previousMode = SetPolyFillMode(dc, ALTERNATE);
        Polygon(dc, converted, count);
        if (previousMode != 0) SetPolyFillMode(dc, previousMode);
    }
    if (converted != onStack) delete[] converted;
}

void fillEllipse(Surface surface, const Box& box) {
    if (surface == nullptr) return;
    HDC dc = toDc(surface);
    WithoutOutline outline(dc);
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
}

std::int32_t textWidth(Surface surface, const char* text, std::int32_t length) {
    if (surface == nullptr || text == nullptr || length <= 0) return 0;
    SIZE size{};
    if (!GetTextExtentPoint32A(toDc(surface), text, length, &size)) return 0;
    return size.cx;
}

void drawText(Surface surface, const char* text, const Box& box, TextAlign align) {
    if (surface == nullptr || text == nullptr) return;
    UINT format = DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
    if (align == TextAlign::centre) format |= DT_CENTER;
    if (align == TextAlign::right) format |= DT_RIGHT;
    RECT rect{box.left, box.top, box.right, box.bottom};
    DrawTextA(toDc(surface), text, -1, &rect, format);
}

void copyBlock(Surface target, const Box& to, Surface source, Pos from) {
    if (target == nullptr || source == nullptr) return;
    const int width = to.right - to.left;
    const int height = to.bottom - to.top;
    if (width <= 0 || height <= 0) return;
    BitBlt(toDc(target), to.left, to.top, width, height, toDc(source), from.x, from.y, SRCCOPY);
}

void copyKeyed(Surface target, const Box& to, Surface source, Pos from, Rgb key) {
    if (target == nullptr || source == nullptr) return;
    const int width = to.right - to.left;
    const int height = to.bottom - to.top;
    if (width <= 0 || height <= 0) return;
    const TransparentBltEntry entry = transparentBlt.load(std::memory_order_relaxed);
    if (entry != nullptr && entry(toDc(target), to.left, to.top, width, height, toDc(source),
                                  from.x, from.y, width, height, toColorRef(key)))
        return;
    copyKeyedWithMask(toDc(target), to, toDc(source), from, toColorRef(key));
}

void* loadImageLibrary() {
    HMODULE library = LoadLibraryA("msimg32.dll");
    if (library == nullptr) return nullptr;
    if (const TransparentBltEntry entry = keyedCopyEntry(library)) {
        transparentBlt.store(entry, std::memory_order_relaxed);
        imageLibraryUsers.fetch_add(1, std::memory_order_relaxed);
    }
    return library;
}

void freeImageLibrary(void* library) {
    if (library == nullptr) return;
    HMODULE module = static_cast<HMODULE>(library);
    if (keyedCopyEntry(module) != nullptr &&
        imageLibraryUsers.fetch_sub(1, std::memory_order_relaxed) == 1)
        transparentBlt.store(nullptr, std::memory_order_relaxed);
    FreeLibrary(module);
}

} // namespace quorvel::gui

// Text through FreeType, with faces found by fontconfig. Glyphs are rendered one bit deep, as
// GDI draws text without font smoothing, and text is placed and measured the way DrawText and
// GetTextExtentPoint32 do it.
#include "platform/soft/SoftObjects.h"
#include "platform/soft/SoftRaster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace quorvel::gui::soft {

namespace {

struct Glyph {
    bool loaded = false;
    std::int32_t measured = 0; // the advance text widths add up
    std::int32_t advance = 0;  // the advance of the drawn, one-bit glyph
    std::int32_t left = 0;     // bitmap origin relative to the pen position and the baseline
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0;
    std::vector<std::uint8_t> bits;
};

// Text arrives in the Windows ANSI code page (1252); its bytes 0x80 to 0x9F are not Latin-1.
constexpr std::array<char32_t, 32> kCodePage1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t toUnicode(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kCodePage1252High[byte - 0x80] : char32_t{byte};
}

// FreeType's library lives as long as the last face made with it, so neither outlives the other
// however the library's static objects are torn down (at exit, or when a host unloads us).
struct FreeTypeLibrary {
    FT_Library handle = nullptr;
    FreeTypeLibrary() {
        if (FT_Init_FreeType(&handle)) handle = nullptr;
    }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
    ~FreeTypeLibrary() {
        if (handle) FT_Done_FreeType(handle);
    }
};

std::shared_ptr<FreeTypeLibrary> library() {
    static const std::shared_ptr<FreeTypeLibrary> instance = std::make_shared<FreeTypeLibrary>();
    return instance;
}

struct FaceFile {
    std::string path;
    int index = 0;
    bool fakeBold = false;
    bool fakeItalic = false;
};

// The file fontconfig offers for the request, with the styles the file itself lacks.
bool findFaceFile(const FontRequest& wanted, FaceFile& found) {
    // A configuration of our own, not fontconfig's process-wide one, which the host or other
    // libraries may be using: ours goes when this library goes.
    struct ConfigDeleter {
        void operator()(FcConfig* config) const { FcConfigDestroy(config); }
    };
    static const std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
    if (!config) return false;
    const bool bold = wanted.weight >= 600;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    // A request without a face name asks for the family alone, as GDI's family bits do.
    const char* family = wanted.face && *wanted.face ? wanted.face
                         : wanted.decorative         ? "fantasy"
                                                     : "sans-serif";
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, wanted.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config.get(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config.get(), pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    const bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok) {
        found.path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &found.index) != FcResultMatch) found.index = 0;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        found.fakeBold = bold && weight < FC_WEIGHT_DEMIBOLD;
        found.fakeItalic = wanted.italic && slant == FC_SLANT_ROMAN;
    }
    FcPatternDestroy(match);
    return ok;
}

// FreeType's 26.6 fixed point to whole pixels, rounded.
std::int32_t roundedPixels(FT_Long value) {
    return static_cast<std::int32_t>((value + 32) >> 6);
}

} // namespace

struct FontFace {
    std::shared_ptr<FreeTypeLibrary> library;
    FT_Face face = nullptr;
    FaceFile file;
    bool underline = false;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t underlineOffset = 0; // below the baseline
    std::int32_t underlineThickness = 1;
    std::array<Glyph, 256> glyphs;

    FontFace() = default;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace() {
        if (face) FT_Done_Face(face);
    }

    const Glyph& glyph(unsigned char byte);
};

const Glyph& FontFace::glyph(unsigned char byte) {
    Glyph& cached = glyphs[byte];
    if (cached.loaded) return cached;
    cached.loaded = true;
    const FT_UInt index = FT_Get_Char_Index(face, toUnicode(byte));
    // GDI measures text with the glyphs hinted for grey rendering, but draws one-bit glyphs
    // hinted for that, which may advance differently: both are kept.
    constexpr FT_Int32 kLoad = FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | kLoad)) return cached;
    FT_GlyphSlot slot = face->glyph;
    if (file.fakeBold) FT_GlyphSlot_Embolden(slot);
    cached.measured = roundedPixels(slot->advance.x);
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | kLoad)) return cached;
    if (file.fakeItalic) FT_GlyphSlot_Oblique(slot);
    if (file.fakeBold) FT_GlyphSlot_Embolden(slot);
    cached.advance = roundedPixels(slot->advance.x);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) return cached;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.rows == 0 || bitmap.width == 0)
        return cached;
    cached.left = slot->bitmap_left;
    cached.top = slot->bitmap_top;
    cached.width = static_cast<std::int32_t>(bitmap.width);
    cached.height = static_cast<std::int32_t>(bitmap.rows);
    cached.pitch = (cached.width + 7) / 8;
    cached.bits.resize(std::size_t(cached.pitch) * std::size_t(cached.height));
    for (std::int32_t row = 0; row < cached.height; ++row) {
        const std::uint8_t* source = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
        std::copy(source, source + cached.pitch, cached.bits.data() + row * cached.pitch);
    }
    return cached;
}

namespace {

std::shared_ptr<FontFace> openFace(const FontRequest& wanted) {
    FaceFile file;
    if (!library()->handle || !findFaceFile(wanted, file)) return nullptr;
    auto loaded = std::make_shared<FontFace>();
    loaded->library = library();
    loaded->file = file;
    loaded->underline = wanted.underline;
    if (FT_New_Face(loaded->library->handle, file.path.c_str(), file.index, &loaded->face)) {
        loaded->face = nullptr;
        return nullptr;
    }
    FT_Face face = loaded->face;
    // The character height is the em square (GDI's negative logical height).
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(wanted.pixelHeight))) return nullptr;
    const FT_Fixed scale = face->size->metrics.y_scale;
    // The cell is the face's Windows ascent and descent, as GDI measures TrueType fonts.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const FT_Long ascent = os2 ? FT_Long{os2->usWinAscent} : face->ascender;
    const FT_Long descent = os2 ? FT_Long{os2->usWinDescent} : -face->descender;
    loaded->ascent = roundedPixels(FT_MulFix(ascent, scale));
    loaded->descent = roundedPixels(FT_MulFix(descent, scale));
    // The underline as the face's PostScript table gives it (FreeType's own field is moved by
    // half the thickness).
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    const FT_Long position = post ? FT_Long{post->underlinePosition} : face->underline_position;
    const FT_Long thickness = post ? FT_Long{post->underlineThickness} : face->underline_thickness;
    loaded->underlineOffset = -roundedPixels(FT_MulFix(position, scale));
    loaded->underlineThickness = std::max(roundedPixels(FT_MulFix(thickness, scale)), 1);
    return loaded;
}

using FaceKey = std::tuple<std::string, std::int32_t, std::int32_t, bool, bool, bool>;

} // namespace

std::shared_ptr<FontFace> loadFontFace(const FontRequest& wanted) {
    // An absurd size is refused, as GDI refuses to realise it.
    constexpr std::int32_t kLargestPixelHeight = 2048;
    FontRequest request = wanted;
    if (request.pixelHeight == 0) request.pixelHeight = 12;
    request.pixelHeight = std::abs(request.pixelHeight);
    if (request.pixelHeight > kLargestPixelHeight) return nullptr;
    // Editors make a new font on every change; one face per distinct request serves them all.
    static std::map<FaceKey, std::shared_ptr<FontFace>> faces;
    const FaceKey key{request.face ? request.face : "",
                      request.pixelHeight,
                      request.weight,
                      request.italic,
                      request.underline,
                      request.decorative};
    if (auto found = faces.find(key); found != faces.end()) return found->second;
    std::shared_ptr<FontFace> opened = openFace(request);
    if (opened) faces.emplace(key, opened);
    return opened;
}

std::int32_t measureText(FontObject* font, const char* text, std::int32_t length) {
    if (!font || !font->loaded || !text) return 0;
    std::int32_t width = 0;
    for (std::int32_t index = 0; index < length; ++index)
        width += font->loaded->glyph(static_cast<unsigned char>(text[index])).measured;
    return width;
}

Box textCell(FontObject* font, const char* text, std::int32_t length, const Box& box,
             TextAlign align) {
    const FontFace* face = font && font->loaded ? font->loaded.get() : nullptr;
    if (!face) return {};
    const std::int32_t width = measureText(font, text, length);
    const std::int32_t height = face->ascent + face->descent;
    // DrawText's arithmetic, truncating divisions included.
    std::int32_t x = box.left;
    if (align == TextAlign::centre) x = (box.left + box.right - width) / 2;
    if (align == TextAlign::right) x = box.right - width;
    const std::int32_t y = box.top + (box.bottom - box.top) / 2 - height / 2;
    return {x, y, x + width, y + height};
}

void drawTextLine(SurfaceObject& surface, const char* text, std::int32_t length, const Box& box,
                  TextAlign align) {
    Image* image = surface.target();
    FontFace* face = surface.font && surface.font->loaded ? surface.font->loaded.get() : nullptr;
    if (!image || !face || length <= 0) return;
    const Box cell = textCell(surface.font, text, length, box, align);
    const std::int32_t x = cell.left;
    const std::int32_t y = cell.top;
    const std::int32_t width = cell.right - cell.left;
    const std::int32_t baseline = y + face->ascent;
    // Text is clipped to its box; an opaque background fills the text's cell inside the box.
    if (surface.opaqueText)
        fillBox(*image, intersection(cell, box), toPixel(surface.backgroundColour));
    State& current = state();
    Box covered = cell;
    const Pixel ink = toPixel(surface.textColour);
    std::int32_t pen = x;
    for (std::int32_t index = 0; index < length; ++index) {
        const Glyph& glyph = face->glyph(static_cast<unsigned char>(text[index]));
        const Pos origin{pen + glyph.left, baseline - glyph.top};
        covered =
            unionOf(covered, {origin.x, origin.y, origin.x + glyph.width, origin.y + glyph.height});
        if (!current.glyphsHidden)
            fillMask(*image, box, origin, glyph.bits.data(), glyph.pitch, glyph.width, glyph.height,
                     ink);
        pen += glyph.advance;
    }
    if (face->underline) {
        const std::int32_t top = baseline + face->underlineOffset - face->underlineThickness / 2;
        const Box line{x, top, x + width, top + face->underlineThickness};
        covered = unionOf(covered, line);
        if (!current.glyphsHidden) fillBox(*image, intersection(line, box), ink);
    }
    if (current.recordingText)
        current.drawnText.push_back({surface.memory ? nullptr : surface.window, box,
                                     intersection(covered, box), std::string(text, length)});
}

void recordDrawnText(bool on) {
    state().recordingText = on;
    if (on) state().drawnText.clear();
}

const std::vector<DrawnText>& drawnText() {
    return state().drawnText;
}

void hideGlyphs(bool hidden) {
    state().glyphsHidden = hidden;
}

std::string fontFile(Font font) {
    return font && font->loaded ? font->loaded->file.path : std::string();
}

} // namespace quorvel::gui::soft

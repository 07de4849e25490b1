// Reading BMP files: uncompressed 1-, 4- and 8-bit palette images and 24- and 32-bit ones,
// bottom-up or top-down. Every offset and length is checked against the file before use.
#include "platform/soft/SoftTesting.h"

#include <array>
#include <cstring>

namespace quorvel::gui::soft {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kUncompressed = 0;

std::uint32_t read32(const std::uint8_t* at) {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}
std::uint16_t read16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

struct Layout {
    std::int64_t width = 0;
    std::int64_t height = 0; // positive
    bool topDown = false;
    std::uint32_t bits = 0;
    std::size_t paletteAt = 0;
    std::size_t paletteCount = 0;
    std::size_t paletteEntrySize = 4;
    std::size_t pixelsAt = 0;
    std::size_t rowBytes = 0;
};

bool readLayout(const std::uint8_t* data, std::size_t size, Layout& layout) {
    if (!data || size < kFileHeaderSize + 12 || data[0] != 'B' || data[1] != 'M') return false;
    const std::uint32_t headerSize = read32(data + kFileHeaderSize);
    const std::uint8_t* info = data + kFileHeaderSize;
    std::uint32_t compression = kUncompressed;
    std::uint32_t coloursUsed = 0;
    if (headerSize == 12) {
        // The old OS/2 header: unsigned 16-bit sizes and three-byte palette entries.
        layout.width = read16(info + 4);
        layout.height = read16(info + 6);
        if (read16(info + 8) != 1) return false;
        layout.bits = read16(info + 10);
        layout.paletteEntrySize = 3;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 ||
               headerSize == 108 || headerSize == 124) {
        // BITMAPINFOHEADER and its longer versions, which only add fields after these.
        if (size < kFileHeaderSize + headerSize) return false;
        layout.width = static_cast<std::int32_t>(read32(info + 4));
        layout.height = static_cast<std::int32_t>(read32(info + 8));
        if (read16(info + 12) != 1) return false;
        layout.bits = read16(info + 14);
        compression = read32(info + 16);
        coloursUsed = read32(info + 32);
    } else {
        return false;
    }
    if (compression != kUncompressed || layout.width <= 0 || layout.height == 0) return false;
    layout.topDown = layout.height < 0;
    if (layout.topDown) layout.height = -layout.height;
    if (layout.width * layout.height > Image::kMaxPixels) return false;

    switch (layout.bits) {
    case 1:
    case 4:
    case 8: {
        const std::size_t most = std::size_t{1} << layout.bits;
        layout.paletteCount = coloursUsed == 0 ? most : coloursUsed;
        if (layout.paletteCount > most) return false;
        break;
    }
    case 24:
    case 32:
        layout.paletteCount = 0;
        break;
    default:
        return false;
    }
    layout.paletteAt = kFileHeaderSize + headerSize;
    if (layout.paletteAt + layout.paletteCount * layout.paletteEntrySize > size) return false;
    layout.pixelsAt = read32(data + 10);
    layout.rowBytes = static_cast<std::size_t>((layout.width * layout.bits + 31) / 32 * 4);
    const std::uint64_t pixelBytes = std::uint64_t{layout.rowBytes} * std::uint64_t(layout.height);
    return layout.pixelsAt >= layout.paletteAt && layout.pixelsAt <= size &&
           pixelBytes <= size - layout.pixelsAt;
}

} // namespace

bool decodeBmp(const std::uint8_t* data, std::size_t size, Image& image) {
    Layout layout;
    if (!readLayout(data, size, layout)) return false;
    // Indices past the palette read as black, as Windows shows them.
    std::array<Pixel, 256> palette{};
    for (std::size_t entry = 0; entry < layout.paletteCount; ++entry) {
        const std::uint8_t* colour = data + layout.paletteAt + entry * layout.paletteEntrySize;
        palette[entry] = toPixel({colour[2], colour[1], colour[0]});
    }
    const auto width = static_cast<std::int32_t>(layout.width);
    const auto height = static_cast<std::int32_t>(layout.height);
    Image decoded(width, height);
    for (std::int32_t row = 0; row < height; ++row) {
        const std::uint8_t* source = data + layout.pixelsAt + std::size_t(row) * layout.rowBytes;
        Pixel* out = decoded.row(layout.topDown ? row : height - 1 - row);
        for (std::int32_t x = 0; x < width; ++x) {
            switch (layout.bits) {
            case 1:
                out[x] = palette[(source[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                out[x] = palette[(source[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
                break;
            case 8:
                out[x] = palette[source[x]];
                break;
            default: {
                const std::uint8_t* pixel = source + std::size_t(x) * (layout.bits / 8);
                out[x] = toPixel({pixel[2], pixel[1], pixel[0]});
            }
            }
        }
    }
    image = std::move(decoded);
    return true;
}

} // namespace quorvel::gui::soft

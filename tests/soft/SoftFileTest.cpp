// Bitmap resources and BMP decoding, and PNG files.
#include "tests/soft/Canvas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace quorvel::gui::soft {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = std::uint8_t(value);
    bytes[at + 1] = std::uint8_t(value >> 8);
}
void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    put16(bytes, at, value);
    put16(bytes, at + 2, value >> 16);
}

// A BMP file with a 40-byte header; value(x, y) is a palette index, or 0xRRGGBB without
// palette; y counts from the top whichever way the rows are stored.
Bytes makeBmp(std::int32_t width, std::int32_t height, std::uint16_t bits,
              const std::vector<Rgb>& palette,
              const std::function<std::uint32_t(std::int32_t, std::int32_t)>& value) {
    const std::int32_t rows = height < 0 ? -height : height;
    const std::size_t rowBytes = std::size_t((width * bits + 31) / 32 * 4);
    const std::size_t offset = 54 + 4 * palette.size();
    Bytes bytes(offset + rowBytes * std::size_t(rows), 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, std::uint32_t(bytes.size()));
    put32(bytes, 10, std::uint32_t(offset));
    put32(bytes, 14, 40);
    put32(bytes, 18, std::uint32_t(width));
    put32(bytes, 22, std::uint32_t(height));
    put16(bytes, 26, 1);
    put16(bytes, 28, bits);
    put32(bytes, 46, std::uint32_t(palette.size()));
    for (std::size_t entry = 0; entry < palette.size(); ++entry) {
        bytes[54 + 4 * entry] = palette[entry].blue;
        bytes[55 + 4 * entry] = palette[entry].green;
        bytes[56 + 4 * entry] = palette[entry].red;
    }
    for (std::int32_t y = 0; y < rows; ++y) {
        const std::int32_t stored = height < 0 ? y : rows - 1 - y;
        std::uint8_t* row = bytes.data() + offset + std::size_t(stored) * rowBytes;
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t v = value(x, y);
            if (bits < 8) {
                const std::int32_t shift = 8 - bits - (x * bits) % 8;
                row[x * bits / 8] |= std::uint8_t(v << shift);
            } else if (bits == 8) {
                row[x] = std::uint8_t(v);
            } else {
                std::uint8_t* pixel = row + std::size_t(x) * (bits / 8);
                pixel[0] = std::uint8_t(v);
                pixel[1] = std::uint8_t(v >> 8);
                pixel[2] = std::uint8_t(v >> 16);
            }
        }
    }
    return bytes;
}

// Cuts the file short (erase rather than resize, which GCC's overflow check misreads).
void truncate(Bytes& bytes, std::size_t size) {
    bytes.erase(bytes.begin() + std::ptrdiff_t(size), bytes.end());
}

const std::vector<Rgb> kPalette = {kWhite, kBlack, kRed, {0, 255, 0}, {0, 0, 255}};

struct FormatCase {
    const char* name;
    std::int32_t height;
    std::uint16_t bits;
};

// A diagonal of index 2 (red) on white, every other pixel of row 1 black: the same picture in
// every format, both row orders, odd widths for sub-byte padding.
const FormatCase kFormats[] = {
    {"1-bit", 5, 1},
    {"4-bit", 5, 4},
    {"8-bit", 5, 8},
    {"4-bit top-down", -5, 4},
    {"8-bit top-down", -5, 8},
    {"24-bit", 5, 24},
    {"32-bit top-down", -5, 32},
};

TEST(SoftBmpTest, DecodesEveryFormatBothWaysUp) {
    for (const FormatCase& format : kFormats) {
        SCOPED_TRACE(format.name);
        const bool indexed = format.bits <= 8;
        const std::uint32_t ink = format.bits == 1 ? 1 : 2;
        const Rgb inkColour = format.bits == 1 ? kBlack : kRed;
        const std::vector<Rgb> palette = format.bits == 1 ? std::vector<Rgb>{kWhite, kBlack}
                                         : indexed        ? kPalette
                                                          : std::vector<Rgb>{};
        const Bytes bytes = makeBmp(7, format.height, format.bits, palette,
                                    [&](std::int32_t x, std::int32_t y) -> std::uint32_t {
                                        if (x == y) return indexed ? ink : toPixel(inkColour);
                                        return indexed ? 0 : toPixel(kWhite);
                                    });
        Image image;
        ASSERT_TRUE(decodeBmp(bytes.data(), bytes.size(), image));
        ASSERT_EQ(image.width(), 7);
        ASSERT_EQ(image.height(), 5);
        for (std::int32_t y = 0; y < 5; ++y)
            for (std::int32_t x = 0; x < 7; ++x)
                EXPECT_EQ(image.rgb(x, y), x == y ? inkColour : kWhite) << x << ", " << y;
    }
}

struct MalformedCase {
    const char* name;
    std::function<void(Bytes&)> damage;
};

const MalformedCase kMalformed[] = {
    {"not a BMP", [](Bytes& b) { b[0] = 'P'; }},
    {"truncated pixels", [](Bytes& b) { truncate(b, b.size() - 1); }},
    {"truncated header", [](Bytes& b) { truncate(b, 30); }},
    {"pixels past the end", [](Bytes& b) { put32(b, 10, std::uint32_t(b.size())); }},
    {"pixel offset huge", [](Bytes& b) { put32(b, 10, 0xFFFFFFF0u); }},
    {"pixels inside the header", [](Bytes& b) { put32(b, 10, 20); }},
    {"unknown header size", [](Bytes& b) { put32(b, 14, 41); }},
    {"header past the end", [](Bytes& b) { put32(b, 14, 124), truncate(b, 100); }},
    {"zero width", [](Bytes& b) { put32(b, 18, 0); }},
    {"negative width", [](Bytes& b) { put32(b, 18, 0xFFFFFFF9u); }},
    {"zero height", [](Bytes& b) { put32(b, 22, 0); }},
    {"height of minus 2^31", [](Bytes& b) { put32(b, 22, 0x80000000u); }},
    {"enormous", [](Bytes& b) { put32(b, 18, 0x7FFFFFFFu), put32(b, 22, 0x7FFFFFFFu); }},
    {"two planes", [](Bytes& b) { put16(b, 26, 2); }},
    {"16 bits", [](Bytes& b) { put16(b, 28, 16); }},
    {"run-length compressed", [](Bytes& b) { put32(b, 30, 1); }},
    {"more colours than 8 bits hold", [](Bytes& b) { put32(b, 46, 257); }},
    {"palette past the end", [](Bytes& b) { put32(b, 46, 256), truncate(b, 60); }},
};

TEST(SoftBmpTest, RefusesMalformedFiles) {
    const Bytes good = makeBmp(7, 5, 8, kPalette,
                               [](std::int32_t x, std::int32_t) { return std::uint32_t(x % 5); });
    Image image;
    ASSERT_TRUE(decodeBmp(good.data(), good.size(), image));
    const Image decoded = image;
    for (const MalformedCase& malformed : kMalformed) {
        SCOPED_TRACE(malformed.name);
        Bytes bytes = good;
        malformed.damage(bytes);
        EXPECT_FALSE(decodeBmp(bytes.data(), bytes.size(), image));
        EXPECT_EQ(image, decoded); // untouched
    }
    EXPECT_FALSE(decodeBmp(nullptr, 100, image));
    // An index past a short palette reads as black rather than past the palette.
    const Bytes shortPalette = makeBmp(3, 1, 8, {kWhite, kRed}, [](std::int32_t x, std::int32_t) {
        return std::uint32_t(x * 100);
    });
    ASSERT_TRUE(decodeBmp(shortPalette.data(), shortPalette.size(), image));
    EXPECT_EQ(image.rgb(0, 0), kWhite);
    EXPECT_EQ(image.rgb(1, 0), kBlack);
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SoftBmpTest, ResourcesBuiltIntoTheProgramLoadByNumber) {
    reset();
    struct Resource {
        std::int32_t id;
        const char* file;
        Rgb inside; // colour of pixel (10, 10), from make_bitmaps.py's formula
    };
    // 8-bit: index (10 + 30) % 255 + 1 = 41 -> (41, 214, 287 % 256); 4-bit: index
    // (3 + 3) % 15 + 1 = 7 -> cyan.
    const Resource resources[] = {{128, "palette8.bmp", {41, 214, 31}},
                                  {129, "palette4.bmp", {0, 255, 255}}};
    for (const Resource& resource : resources) {
        SCOPED_TRACE(resource.file);
        Bitmap bitmap = loadBitmapResource(resource.id);
        ASSERT_NE(bitmap, nullptr);
        const Bytes file = readFile(std::string(QUORVEL_TEST_RESOURCES) + "/" + resource.file);
        Image fromFile;
        ASSERT_TRUE(decodeBmp(file.data(), file.size(), fromFile));
        EXPECT_EQ(*bitmapPixels(bitmap), fromFile);
        EXPECT_EQ(bitmapPixels(bitmap)->rgb(0, 0), kWhite);
        EXPECT_EQ(bitmapPixels(bitmap)->rgb(10, 10), resource.inside);
        deleteBitmap(bitmap);
    }
    EXPECT_EQ(bitmapSize(loadBitmapResource(130)).width, 0);
    failNext(Creation::bitmap);
    EXPECT_EQ(loadBitmapResource(128), nullptr);
    EXPECT_EQ(liveObjects().bitmaps, 0);
}

TEST(SoftPngTest, WritesPicturesThatReadBackTheSame) {
    Image image(5, 3, toPixel(kWhite));
    image.set(0, 0, toPixel(kRed));
    image.set(4, 2, toPixel({1, 2, 3}));
    const std::string path = ::testing::TempDir() + "soft-png-test.png";
    ASSERT_TRUE(writePng(image, path));
    Image read;
    ASSERT_TRUE(readPng(path, read));
    EXPECT_EQ(read, image);
    std::remove(path.c_str());
    EXPECT_FALSE(readPng(path, read));
    EXPECT_FALSE(writePng(Image(), path));
    EXPECT_FALSE(writePng(image, "/nonexistent-folder/picture.png"));
}

} // namespace
} // namespace quorvel::gui::soft

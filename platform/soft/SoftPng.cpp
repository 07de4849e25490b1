// Pictures of surfaces as PNG files, through libpng: snapshots for tests and plughost.
#include "platform/soft/SoftTesting.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace quorvel::gui::soft {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

bool writePng(const Image& image, const std::string& path) {
    if (image.empty()) return false;
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_byte> row(std::size_t(image.width()) * 3);
    // libpng reports errors by jumping back here; nothing below needs unwinding but the row.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::int32_t y = 0; y < image.height(); ++y) {
        for (std::int32_t x = 0; x < image.width(); ++x) {
            const Rgb colour = image.rgb(x, y);
            row[std::size_t(x) * 3] = colour.red;
            row[std::size_t(x) * 3 + 1] = colour.green;
            row[std::size_t(x) * 3 + 2] = colour.blue;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(file.get()) == 0;
}

bool readPng(const std::string& path, Image& image) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    std::vector<png_byte> row;
    Image decoded;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) != 8 ||
        (colourType != PNG_COLOR_TYPE_RGB && colourType != PNG_COLOR_TYPE_RGBA) ||
        width > png_uint_32(INT32_MAX) || height > png_uint_32(INT32_MAX)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    decoded = Image(std::int32_t(width), std::int32_t(height));
    if (decoded.empty()) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const std::size_t channels = colourType == PNG_COLOR_TYPE_RGBA ? 4 : 3;
    row.resize(std::size_t(width) * channels);
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (png_uint_32 x = 0; x < width; ++x) {
            const png_byte* pixel = row.data() + std::size_t(x) * channels;
            decoded.set(std::int32_t(x), std::int32_t(y), toPixel({pixel[0], pixel[1], pixel[2]}));
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    image = std::move(decoded);
    return true;
}

} // namespace quorvel::gui::soft

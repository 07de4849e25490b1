// Bitmap resources built into a library: cmake/Bitmaps.cmake generates a source file that
// holds each BMP file's bytes and registers them here when the library is loaded, so nothing is
// read from disk at run time. Every library (and program) linking quorvel_gui keeps its own
// table, as each Windows module has its own resources.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvel::gui::soft {

struct BitmapResource {
    std::int32_t id = 0;
    const unsigned char* data = nullptr; // the whole BMP file
    std::size_t size = 0;
};

// Adds resources to this library's table; an id already there keeps its first file.
void registerBitmapResources(const BitmapResource* resources, std::size_t count);

// Registers at static initialisation, from the generated source.
struct BitmapResourceRegistration {
    BitmapResourceRegistration(const BitmapResource* resources, std::size_t count) {
        registerBitmapResources(resources, count);
    }
};

} // namespace quorvel::gui::soft

#include "tests/guiscene/Pixels.h"

#include <cstdio>
#include <memory>

namespace quorvel::scene {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

bool writePpm(const std::string& path, const Pixels& pixels) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    std::fprintf(file.get(), "P6\n%d %d\n255\n", static_cast<int>(pixels.width),
                 static_cast<int>(pixels.height));
    for (const gui::Rgb pixel : pixels.rgb) {
        const unsigned char bytes[3] = {pixel.red, pixel.green, pixel.blue};
        if (std::fwrite(bytes, 1, 3, file.get()) != 3) return false;
    }
    return std::fflush(file.get()) == 0;
}

bool readPpm(const std::string& path, Pixels& pixels) {
    pixels = {};
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    int width = 0;
    int height = 0;
    int maximum = 0;
    if (std::fscanf(file.get(), "P6 %d %d %d", &width, &height, &maximum) != 3 || maximum != 255 ||
        width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
        std::fgetc(file.get()) == EOF)
        return false;
    std::vector<gui::Rgb> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (gui::Rgb& pixel : rgb) {
        unsigned char bytes[3];
        if (std::fread(bytes, 1, 3, file.get()) != 3) return false;
        pixel = {bytes[0], bytes[1], bytes[2]};
    }
    pixels = {width, height, std::move(rgb)};
    return true;
}

} // namespace quorvel::scene

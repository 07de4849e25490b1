// This library's table of built-in bitmap resources, and loading them as bitmaps.
#include "platform/soft/SoftResources.h"
#include "platform/soft/SoftObjects.h"

#include <map>
#include <new>

namespace quorvel::gui::soft {

namespace {

std::map<std::int32_t, BitmapResource>& table() {
    // Filled during static initialisation of the generated sources, so made on first use.
    static std::map<std::int32_t, BitmapResource> resources;
    return resources;
}

} // namespace

void registerBitmapResources(const BitmapResource* resources, std::size_t count) {
    if (!resources) return;
    for (std::size_t index = 0; index < count; ++index)
        table().emplace(resources[index].id, resources[index]);
}

} // namespace quorvel::gui::soft

namespace quorvel::gui {

Bitmap loadBitmapResource(std::int32_t id) {
    const auto found = soft::table().find(id);
    if (found == soft::table().end()) return nullptr;
    soft::Image image;
    if (!soft::decodeBmp(found->second.data, found->second.size, image)) return nullptr;
    if (soft::creationFails(soft::Creation::bitmap)) return nullptr;
    auto* bitmap = new (std::nothrow) BitmapObject;
    if (!bitmap) return nullptr;
    bitmap->image = std::move(image);
    ++soft::state().live.bitmaps;
    return bitmap;
}

} // namespace quorvel::gui

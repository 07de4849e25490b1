// The data of a host feature by URI. A host's list may hold a feature without a URI; it is
// skipped, where LV2's own lv2_features_data would compare the null pointer.
#pragma once

#include <lv2/core/lv2.h>

#include <cstring>

namespace quorvel::lv2 {

inline void* featureData(const LV2_Feature* const* features, const char* uri) {
    if (features == nullptr) return nullptr;
    for (const LV2_Feature* const* feature = features; *feature != nullptr; ++feature)
        if ((*feature)->URI != nullptr && std::strcmp((*feature)->URI, uri) == 0)
            return (*feature)->data;
    return nullptr;
}

} // namespace quorvel::lv2

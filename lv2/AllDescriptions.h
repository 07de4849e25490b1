// Every plug-in's description, for the bundle generator and the tests.
#pragma once

#include "lv2/PluginDescription.h"

#include <array>
#include <string_view>

namespace quorvel::lv2 {

inline std::array<const PluginDescription*, 10> allDescriptions() {
    return {&brenlitDescription(),  &gavornDescription(),  &kelvostDescription(),
            &lunfethDescription(),  &marquilDescription(), &pellixDescription(),
            &scalomirDescription(), &sorvaneDescription(), &tavruneDescription(),
            &valdrinDescription()};
}

inline const PluginDescription* descriptionNamed(std::string_view name) {
    for (const PluginDescription* description : allDescriptions())
        if (name == description->name) return description;
    return nullptr;
}

} // namespace quorvel::lv2

#include "lv2/PluginDescription.h"

#include <algorithm>
#include <cmath>

namespace quorvel::lv2 {

float limitControl(const ControlPort& port, float value) {
    if (std::isnan(value)) return port.defaultValue;
    value = std::clamp(value, port.minimum, port.maximum);
    // A host may hand an integer control a fraction; the nearest whole setting is the one a
    // musician saw.
    if (port.kind != ControlKind::continuous) value = std::round(value);
    return value;
}

} // namespace quorvel::lv2

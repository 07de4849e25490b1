// The LV2 entry functions, which find their adapter in the instance handle and their plug-in in
// the descriptor.
#include "lv2/Lv2Plugin.h"

#include <cstdio>

namespace quorvel::lv2 {

namespace {

Lv2Plugin* pluginOf(LV2_Handle instance) {
    return static_cast<Lv2Plugin*>(instance);
}

LV2_Handle instantiate(const LV2_Descriptor* descriptor, double sampleRate, const char*,
                       const LV2_Feature* const* features) {
    // A null descriptor yields no instance.
    if (descriptor == nullptr) return nullptr;
    // Every descriptor handed out is the head of its binding.
    const auto* binding = reinterpret_cast<const DescriptorBinding*>(descriptor);
    // A null result from create, when urid:map is missing or the effect cannot be made, tells the
    // host that instantiation failed.
    return Lv2Plugin::create(*binding->description, sampleRate, features);
}

void connectPort(LV2_Handle instance, std::uint32_t port, void* data) {
    // Each entry below ignores a null handle.
    if (instance != nullptr) pluginOf(instance)->connect(port, data);
}

void activate(LV2_Handle instance) {
    if (instance != nullptr) pluginOf(instance)->activate();
}

void run(LV2_Handle instance, std::uint32_t frames) {
    if (instance != nullptr) pluginOf(instance)->run(frames);
}

void deactivate(LV2_Handle instance) {
    if (instance != nullptr) pluginOf(instance)->deactivate();
}

void cleanup(LV2_Handle instance) {
    delete pluginOf(instance);
}

// No extension interfaces are offered.
const void* extensionData(const char*) {
    return nullptr;
}

} // namespace

void bindDescriptor(const PluginDescription& description, DescriptorBinding& binding) {
    // Assigning the whole binding also zeroes uri before the name is written into it.
    binding = {.descriptor = {.URI = nullptr,
                              .instantiate = instantiate,
                              .connect_port = connectPort,
                              .activate = activate,
                              .run = run,
                              .deactivate = deactivate,
                              .cleanup = cleanup,
                              .extension_data = extensionData},
               .description = &description,
               .uri = {}};
    // A prefix and name longer than 63 characters are cut short, and the terminator is kept.
    std::snprintf(binding.uri, sizeof binding.uri, "%s%s", kUriPrefix, description.name);
    // The URI points into the binding itself, so the binding has to stay where it is while the
    // host holds the descriptor; a copy would still point at the original's uri.
    binding.descriptor.URI = binding.uri;
}

} // namespace quorvel::lv2

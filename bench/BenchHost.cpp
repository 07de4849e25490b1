#include "bench/BenchHost.h"

#include "host/EventLists.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace quorvel::bench {

HostCounts& hostCounts() {
    static HostCounts counts;
    return counts;
}

IntPtr QUORVEL_CALL countingHost(EffectRecord*, std::int32_t opcode, std::int32_t, IntPtr,
                                 void* pointer, float) {
    if (opcode == 1) return 2400;
    if (opcode != 8 || pointer == nullptr) return 0;
    HostCounts& counts = hostCounts();
    ++counts.sendCalls;
    counts.sentEvents += static_cast<const EventList*>(pointer)->count;
    return 1;
}

IntPtr QUORVEL_CALL answeringHost(EffectRecord*, std::int32_t opcode, std::int32_t, IntPtr, void*,
                                  float) {
    if (opcode == 1) return 2400;
    return opcode == 8 ? 1 : 0;
}

IntPtr QUORVEL_CALL copyingHost(EffectRecord*, std::int32_t opcode, std::int32_t, IntPtr,
                                void* pointer, float) {
    static MidiEventRecord kept[256];
    static std::uint32_t next = 0;
    if (opcode == 1) return 2400;
    if (opcode != 8 || pointer == nullptr) return 0;
    const auto* list = static_cast<const EventList*>(pointer);
    for (std::int32_t i = 0; i < list->count; ++i) {
        std::memcpy(&kept[next % 256], eventAt(*list, i), sizeof(MidiEventRecord));
        ++next;
    }
    return 1;
}

Plugin& Plugin::named(const std::string& name) {
    static std::map<std::string, Plugin> loaded;
    auto [place, added] = loaded.try_emplace(name);
    Plugin& plugin = place->second;
    if (added) {
        std::string error;
        if (!plugin.library.open(std::string(PLUGIN_DIR) + "/" + name + ".so", error)) {
            std::fprintf(stderr, "cannot load %s: %s\n", name.c_str(), error.c_str());
            std::exit(1);
        }
        plugin.entry = plugin.library.entry("VSTPluginMain");
        if (plugin.entry == nullptr) {
            std::fprintf(stderr, "%s exports no VSTPluginMain\n", name.c_str());
            std::exit(1);
        }
    }
    return plugin;
}

EffectRecord* Plugin::create(HostCallback host) const {
    EffectRecord* effect = entry(host);
    if (effect == nullptr) {
        std::fprintf(stderr, "the entry answered no effect\n");
        std::exit(1);
    }
    dispatch(effect, 10, 0, 0, nullptr, 44100.0f);
    dispatch(effect, 11, 0, 4096);
    dispatch(effect, 12, 0, 1);
    return effect;
}

IntPtr dispatch(EffectRecord* effect, std::int32_t opcode, std::int32_t index, IntPtr value,
                void* pointer, float opt) {
    return effect->dispatchEntry(effect, opcode, index, value, pointer, opt);
}

EventBlock::EventBlock(std::vector<MidiEventRecord> wanted)
    : events(std::move(wanted)), storage(std::make_unique<EventListOf<kCapacity>>()) {
    if (events.size() > kCapacity) events.resize(kCapacity);
    storage->count = size();
    for (std::size_t i = 0; i < events.size(); ++i)
        storage->events[i] = reinterpret_cast<Event*>(&events[i]);
}

} // namespace quorvel::bench

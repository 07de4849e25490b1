// The floor of the event benchmarks: a plug-in written straight against the record and the host
// callback, with none of the suite's skeleton. It hands every event it receives back to the host
// with one host call per event and checks only what the interface makes it check: the record
// and its magic, the host callback, the list pointer and count, and each event pointer.
#include "host/Abi.h"

#include <cstddef>
#include <new>

namespace {

using quorvel::EffectRecord;
using quorvel::Event;
using quorvel::EventList;
using quorvel::EventListOf;
using quorvel::HostCallback;
using quorvel::IntPtr;

constexpr std::int32_t kOpenOpcode = 0;
constexpr std::int32_t kCloseOpcode = 1;
constexpr std::int32_t kProcessingSwitchOpcode = 12;
constexpr std::int32_t kProcessEventsOpcode = 25;
constexpr std::int32_t kWantEventsRequest = 6;
constexpr std::int32_t kSendEventsRequest = 8;

struct BareForwarder {
    EffectRecord record;
    HostCallback host;
};

BareForwarder* forwarderOf(EffectRecord* record) {
    if (record == nullptr || record->magic != quorvel::kEffectMagic) return nullptr;
    return static_cast<BareForwarder*>(record->effectObject);
}

void forwardEvents(BareForwarder& self, const EventList& list) {
    // The host's list may hold any number of references after its head.
    const auto* events = reinterpret_cast<Event* const*>(
        reinterpret_cast<const unsigned char*>(&list) + offsetof(EventList, events));
    EventListOf<1> single{};
    for (std::int32_t i = 0; i < list.count; ++i) {
        if (events[i] == nullptr) continue;
        single.count = 1;
        single.events[0] = events[i];
        self.host(&self.record, kSendEventsRequest, 0, 0, &single, 0.0f);
    }
}

IntPtr QUORVEL_CALL dispatchEntry(EffectRecord* record, std::int32_t opcode, std::int32_t,
                                  IntPtr value, void* pointer, float) {
    BareForwarder* self = forwarderOf(record);
    if (self == nullptr) return 0;
    switch (opcode) {
    case kOpenOpcode:
        return 0;
    case kCloseOpcode:
        delete self;
        return 1;
    case kProcessingSwitchOpcode:
        if (value != 0) self->host(record, kWantEventsRequest, 0, 1, nullptr, 0.0f);
        return 0;
    case kProcessEventsOpcode:
        if (pointer != nullptr) forwardEvents(*self, *static_cast<const EventList*>(pointer));
        return 1;
    default:
        return 0;
    }
}

void QUORVEL_CALL processEntry(EffectRecord*, float**, float**, std::int32_t) {}
void QUORVEL_CALL setParameterEntry(EffectRecord*, std::int32_t, float) {}
float QUORVEL_CALL getParameterEntry(EffectRecord*, std::int32_t) {
    return 0.0f;
}

EffectRecord* createForwarder(HostCallback host) {
    if (host == nullptr) return nullptr;
    auto* self = new (std::nothrow) BareForwarder{};
    if (self == nullptr) return nullptr;
    self->host = host;
    EffectRecord& record = self->record;
    record.magic = quorvel::kEffectMagic;
    record.dispatchEntry = dispatchEntry;
    record.processAccumulatingEntry = processEntry;
    record.setParameterEntry = setParameterEntry;
    record.getParameterEntry = getParameterEntry;
    record.processOverwritingEntry = processEntry;
    record.ioRatio = 1.0f;
    record.effectObject = self;
    record.uniqueId = quorvel::fourCharacters("QzBr");
    record.effectVersion = 1;
    record.effectFlags = quorvel::flags::kCanOverwrite | quorvel::flags::kSynth;
    return &record;
}

} // namespace

extern "C" __attribute__((visibility("default"))) EffectRecord* QUORVEL_CALL
VSTPluginMain(HostCallback host) {
    return createForwarder(host);
}

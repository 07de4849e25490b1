// Every plug-in library as a host compiled elsewhere sees it: none of the suite's headers, the
// record and event lists read and written as bytes at the offsets hosts use, and the entries
// called through types declared here. On 32-bit Windows this is where four-byte pointers, the
// C calling convention of every entry and of the host callback, and host values taken as 32
// bits show; a mismatch between the suite's own headers and what hosts expect would pass every
// test that shares those headers.
#include "platform/Library.h"
#include "tests/integration/PluginPath.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#if defined(__i386__)
#define HOST_CDECL __attribute__((cdecl))
#else
#define HOST_CDECL
#endif

namespace {

// The host's view of the plug-in interface.
using HostIntPtr = std::intptr_t;
using HostCallbackFn = HostIntPtr(HOST_CDECL*)(void*, std::int32_t, std::int32_t, HostIntPtr, void*,
                                               float);
using MainFn = void*(HOST_CDECL*)(HostCallbackFn);
using DispatchFn = HostIntPtr(HOST_CDECL*)(void*, std::int32_t, std::int32_t, HostIntPtr, void*,
                                           float);
using ProcessFn = void(HOST_CDECL*)(void*, float**, float**, std::int32_t);
using SetParameterFn = void(HOST_CDECL*)(void*, std::int32_t, float);
using GetParameterFn = float(HOST_CDECL*)(void*, std::int32_t);

struct RecordView {
    std::int32_t magic;
    void* dispatch;
    void* processAccumulating;
    void* setParameter;
    void* getParameter;
    std::int32_t programCount;
    std::int32_t parameterCount;
    std::int32_t inputCount;
    std::int32_t outputCount;
    std::int32_t flags;
    HostIntPtr reserved[2];
    std::int32_t initialDelay;
    std::int32_t realtimeQualities;
    std::int32_t offlineQualities;
    float ioRatio;
    void* effectObject;
    void* userData;
    std::int32_t uniqueId;
    std::int32_t version;
    void* processOverwriting;
};

struct EventListView {
    std::int32_t count;
    HostIntPtr reserved;
    void* events[1];
};

#if defined(__i386__)
// The 32-bit layout every host of the interface reads.
constexpr std::size_t kRecordBytes = 144;
static_assert(offsetof(RecordView, dispatch) == 4 && offsetof(RecordView, getParameter) == 16);
static_assert(offsetof(RecordView, programCount) == 20 && offsetof(RecordView, flags) == 36);
static_assert(offsetof(RecordView, initialDelay) == 48 && offsetof(RecordView, ioRatio) == 60);
static_assert(offsetof(RecordView, effectObject) == 64 && offsetof(RecordView, userData) == 68);
static_assert(offsetof(RecordView, uniqueId) == 72 && offsetof(RecordView, version) == 76);
static_assert(offsetof(RecordView, processOverwriting) == 80);
static_assert(offsetof(EventListView, events) == 8);
#else
// Pointers and the reserved fields widen; the field order stays.
constexpr std::size_t kRecordBytes = 192;
static_assert(offsetof(RecordView, processOverwriting) == 120);
static_assert(offsetof(EventListView, events) == 16);
#endif

// A MIDI event as bytes: type, size, delta frames, flags, length, offset, then the message.
constexpr std::size_t kEventBytes = 32;
constexpr std::size_t kEventType = 0, kEventSize = 4, kEventDelta = 8, kEventStatus = 24;

struct MidiNote {
    std::int32_t delta;
    std::uint8_t status, data1, data2;
    bool operator==(const MidiNote&) const = default;
};

template <class T> T readAt(const void* bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(bytes) + offset, sizeof value);
    return value;
}

// An event list laid out byte by byte, the way a host builds it.
class RawEventList {
public:
    explicit RawEventList(const std::vector<MidiNote>& notes)
        : events(notes.size() * kEventBytes),
          list(offsetof(EventListView, events) + notes.size() * sizeof(void*)) {
        const auto count = static_cast<std::int32_t>(notes.size());
        std::memcpy(list.data(), &count, sizeof count);
        for (std::size_t i = 0; i < notes.size(); ++i) {
            unsigned char* event = events.data() + i * kEventBytes;
            const std::int32_t type = 1, size = 24;
            std::memcpy(event + kEventType, &type, 4);
            std::memcpy(event + kEventSize, &size, 4);
            std::memcpy(event + kEventDelta, &notes[i].delta, 4);
            event[kEventStatus] = notes[i].status;
            event[kEventStatus + 1] = notes[i].data1;
            event[kEventStatus + 2] = notes[i].data2;
            void* address = event;
            std::memcpy(list.data() + offsetof(EventListView, events) + i * sizeof(void*), &address,
                        sizeof address);
        }
    }
    void* pointer() { return list.data(); }

private:
    std::vector<unsigned char> events;
    std::vector<unsigned char> list;
};

// What the host callback saw, read only through the view above.
struct CallbackLog {
    std::vector<MidiNote> sent;
    std::vector<std::uintptr_t> argumentAddresses; // where opcode 8's opcode argument sat
    int calls = 0;
};
CallbackLog callbackLog;

HostIntPtr HOST_CDECL hostCallback(void*, std::int32_t opcode, std::int32_t, HostIntPtr,
                                   void* pointer, float) {
    ++callbackLog.calls;
    if (opcode == 1) return 2400;
    if (opcode != 8 || pointer == nullptr) return 0;
    callbackLog.argumentAddresses.push_back(reinterpret_cast<std::uintptr_t>(&opcode));
    const auto count = readAt<std::int32_t>(pointer, 0);
    for (std::int32_t i = 0; i < count; ++i) {
        const auto* event = readAt<const unsigned char*>(
            pointer, offsetof(EventListView, events) + static_cast<std::size_t>(i) * sizeof(void*));
        if (event == nullptr || readAt<std::int32_t>(event, kEventType) != 1) continue;
        callbackLog.sent.push_back({readAt<std::int32_t>(event, kEventDelta), event[kEventStatus],
                                    event[kEventStatus + 1], event[kEventStatus + 2]});
    }
    return 1;
}

#if defined(__i386__)
// Calls a function with 32-bit argument words the way a cdecl caller does (pushed right to
// left, popped by the caller) and notes how far the stack pointer ended up from where it was
// before the arguments: 0 unless the callee popped arguments itself.
struct MeasuredCall {
    const void* function;
    const std::uint32_t* words;
    std::uint32_t count;
    std::uint32_t returnsFloat;
    std::uint32_t integerResult;
    float floatResult;
    std::int32_t drift;
};
static_assert(offsetof(MeasuredCall, returnsFloat) == 12 && offsetof(MeasuredCall, drift) == 24);
__attribute__((naked, noinline)) void measuredCall(MeasuredCall*) {
    asm(R"(
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%esp), %ebx
    movl %esp, %ebp
    movl 8(%ebx), %ecx
    movl 4(%ebx), %esi
1:  testl %ecx, %ecx
    jz 2f
    pushl -4(%esi,%ecx,4)
    decl %ecx
    jmp 1b
2:  call *(%ebx)
    movl %eax, 16(%ebx)
    cmpl $0, 12(%ebx)
    je 3f
    fstps 20(%ebx)
3:  movl 8(%ebx), %ecx
    leal (%esp,%ecx,4), %ecx
    subl %ebp, %ecx
    movl %ecx, 24(%ebx)
    movl %ebp, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");
}

template <class T> std::uint32_t word(T value) {
    static_assert(sizeof(T) == 4);
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}
#endif

const char* const kLibraries[] = {"scalomir", "brenlit", "valdrin", "sorvane", "kelvost",
                                  "marquil",  "tavrune", "lunfeth", "gavorn",  "pellix"};

class HostViewTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        callbackLog = {};
        for (auto& channel : inputBuffers)
            channel.fill(0.5f);
        std::string error;
        ASSERT_TRUE(library.open(quorvel::integration::pluginPath(GetParam()), error)) << error;
        const auto entry = reinterpret_cast<MainFn>(library.symbol("main"));
        ASSERT_NE(entry, nullptr);
        record = entry(&hostCallback);
        ASSERT_NE(record, nullptr);
        std::memcpy(&view, record, sizeof view);
        ASSERT_EQ(view.magic, 0x56737450);
        dispatchFn = reinterpret_cast<DispatchFn>(view.dispatch);
    }
    void TearDown() override {
        if (record != nullptr) {
            EXPECT_EQ(dispatch(1), 1);
        }
    }

    HostIntPtr dispatch(std::int32_t opcode, std::int32_t index = 0, HostIntPtr value = 0,
                        void* pointer = nullptr, float opt = 0.0f) {
        return dispatchFn(record, opcode, index, value, pointer, opt);
    }
    void setParameter(std::int32_t index, float value) {
        reinterpret_cast<SetParameterFn>(view.setParameter)(record, index, value);
    }
    float parameter(std::int32_t index) {
        return reinterpret_cast<GetParameterFn>(view.getParameter)(record, index);
    }
    std::vector<float> parameters() {
        std::vector<float> values;
        for (std::int32_t i = 0; i < view.parameterCount; ++i)
            values.push_back(parameter(i));
        return values;
    }
    void processOverwriting(std::int32_t frames) {
        reinterpret_cast<ProcessFn>(view.processOverwriting)(record, input.data(), output.data(),
                                                             frames);
    }

    quorvel::platform::Library library;
    void* record = nullptr;
    RecordView view{};
    DispatchFn dispatchFn = nullptr;
    std::array<std::array<float, 256>, 2> inputBuffers{};
    std::array<std::array<float, 256>, 2> outputBuffers{};
    std::array<float*, 2> input{inputBuffers[0].data(), inputBuffers[1].data()};
    std::array<float*, 2> output{outputBuffers[0].data(), outputBuffers[1].data()};
};

TEST_P(HostViewTest, TheRecordHoldsWhatTheEntriesAnswerAtTheOffsetsHostsRead) {
    std::vector<unsigned char> bytes(kRecordBytes);
    std::memcpy(bytes.data(), record, bytes.size());
    EXPECT_EQ(view.ioRatio, 1.0f);
    EXPECT_EQ(view.version, 1);
    EXPECT_NE(view.effectObject, nullptr);
    EXPECT_EQ(view.userData, nullptr);
    EXPECT_EQ(view.reserved[0], 0);
    EXPECT_EQ(view.reserved[1], 0);
    EXPECT_GT(view.programCount, 0);
    EXPECT_GT(view.parameterCount, 0);
    for (std::size_t i = offsetof(RecordView, processOverwriting) + sizeof(void*); i < bytes.size();
         ++i)
        EXPECT_EQ(bytes[i], 0) << "byte " << i << " past the last entry";

    // The counts read from the record are the ones the entries work with: the last parameter
    // and the last program exist, the ones after them do not.
    const std::int32_t last = view.parameterCount - 1;
    setParameter(last, 0.25f);
    EXPECT_EQ(parameter(last), 0.25f);
    dispatch(2, 0, view.programCount - 1);
    EXPECT_EQ(dispatch(3), view.programCount - 1);
    dispatch(2, 0, view.programCount);
    EXPECT_EQ(dispatch(3), view.programCount - 1);
    EXPECT_EQ(dispatch(22), 0x4E764566);
    EXPECT_EQ(dispatch(58), 2300);
}

// The host builds a list byte by byte; what comes back is read byte by byte. Each plug-in
// passes the notes on, filters them or (Sorvane) takes them for itself; whatever it sends
// keeps the events' order and delta frames.
TEST_P(HostViewTest, EventListsCrossAsBytesInBothDirections) {
    dispatch(12, 0, 1);
    std::vector<MidiNote> notes;
    for (std::uint8_t note = 40; note < 72; ++note)
        notes.push_back({note * 3, static_cast<std::uint8_t>(0x90), note, 100});
    RawEventList list(notes);
    EXPECT_EQ(dispatch(25, 0, 0, list.pointer()), 1);
    processOverwriting(256);
    ASSERT_LE(callbackLog.sent.size(), notes.size());
    std::size_t matched = 0;
    for (const MidiNote& sent : callbackLog.sent) {
        while (matched < notes.size() && notes[matched].delta != sent.delta)
            ++matched;
        ASSERT_LT(matched, notes.size()) << "an event out of order or with another delta";
        EXPECT_EQ(sent.status & 0xF0, 0x90);
        ++matched;
    }
    // Tavrune at its default shift sends each note on unchanged, one callback per event from
    // the same loop, so the callback's arguments sit at the same place every time: a caller
    // that expected the callback to pop them would find them lower on each call.
    if (std::string(GetParam()) == "tavrune") {
        ASSERT_EQ(callbackLog.sent, notes);
        ASSERT_EQ(callbackLog.argumentAddresses.size(), notes.size());
        for (std::uintptr_t address : callbackLog.argumentAddresses)
            EXPECT_EQ(address, callbackLog.argumentAddresses.front());
    }
}

// Values a host passes as pointer-sized integers that no 32-bit count or size can hold, or
// that wrap when taken as 32 bits: nothing changes that should not, and the plug-in goes on
// processing. The block size matters most: a plug-in sizing anything from it would overflow a
// 32-bit size first.
TEST_P(HostViewTest, ExtremeHostValuesChangeNothingTheyShouldNot) {
    std::vector<HostIntPtr> values = {INT32_MIN, INT32_MIN + 1, -1, INT32_MAX, INT32_MAX - 1};
    if (sizeof(HostIntPtr) > 4) {
        values.push_back(std::numeric_limits<HostIntPtr>::min());
        values.push_back(std::numeric_limits<HostIntPtr>::max());
        values.push_back(static_cast<HostIntPtr>((std::int64_t{1} << 32) + 1));
    }
    const std::vector<float> before = parameters();
    const HostIntPtr program = dispatch(3);
    std::array<unsigned char, 64> scratch{};
    for (HostIntPtr value : values) {
        for (std::int32_t opcode : {2, 11, 12, 24, 29, 31, 32, 43, 44, 55, 61, 73, 74}) {
            scratch.fill(0);
            dispatch(opcode, 0, value, opcode == 24 ? nullptr : scratch.data(), 44100.0f);
            EXPECT_EQ(dispatch(3), program) << "opcode " << opcode << " value " << value;
        }
        dispatch(12, 0, 1);
        RawEventList list({{0, 0x90, 60, 100}, {7, 0x80, 60, 0}});
        dispatch(25, 0, 0, list.pointer());
        processOverwriting(256);
        for (const auto& channel : outputBuffers)
            for (float sample : channel)
                ASSERT_TRUE(std::isfinite(sample)) << "value " << value;
    }
    EXPECT_EQ(parameters(), before);
    EXPECT_EQ(dispatch(22), 0x4E764566);
}

#if defined(__i386__)
// A hundred thousand calls of every entry through a caller that pops the arguments itself,
// as cdecl asks: a single entry that pops them on its own side moves the stack pointer, and a
// host without a frame pointer crashes some calls later.
TEST_P(HostViewTest, EveryEntryLeavesTheArgumentsToTheCaller) {
    constexpr int kCalls = 100000;
    dispatch(12, 0, 1);
    RawEventList notes({{0, 0x90, 60, 100}, {3, 0x80, 60, 0}, {5, 0xB0, 7, 64}});
    std::array<char, 256> text{};
    struct Entry {
        const char* name;
        const void* function;
        std::vector<std::uint32_t> words;
        bool returnsFloat;
    };
    const std::uint32_t self = word(record);
    const std::vector<Entry> entries = {
        {"dispatch (events)", view.dispatch, {self, 25, 0, 0, word(notes.pointer()), 0}, false},
        {"dispatch (display text)",
         view.dispatch,
         {self, 7, 0, 0, word(text.data()), word(0.0f)},
         false},
        {"processAccumulating",
         view.processAccumulating,
         {self, word(input.data()), word(output.data()), 64},
         false},
        {"processOverwriting",
         view.processOverwriting,
         {self, word(input.data()), word(output.data()), 64},
         false},
        {"setParameter", view.setParameter, {self, 0, word(0.5f)}, false},
        // Answered through the x87 register, as every 32-bit float result is.
        {"getParameter", view.getParameter, {self, 0}, true},
    };
    setParameter(0, 0.5f);
    const float stored = parameter(0);
    for (const Entry& entry : entries) {
        ASSERT_NE(entry.function, nullptr) << entry.name;
        MeasuredCall call{entry.function,
                          entry.words.data(),
                          static_cast<std::uint32_t>(entry.words.size()),
                          entry.returnsFloat ? 1u : 0u,
                          0,
                          0.0f,
                          0};
        std::int64_t drift = 0;
        int moved = 0;
        for (int i = 0; i < kCalls; ++i) {
            measuredCall(&call);
            drift += call.drift;
            if (call.drift != 0) ++moved;
        }
        EXPECT_EQ(moved, 0) << entry.name << " moved the stack pointer by " << drift
                            << " bytes in all";
        if (entry.returnsFloat) {
            EXPECT_EQ(call.floatResult, stored) << entry.name;
        }
    }
    // The dispatcher's calls reached the host and came back through the callback.
    EXPECT_GT(callbackLog.calls, 0);

    // The exported entry too, each effect it makes closed again.
    const std::uint32_t callback[] = {word(&hostCallback)};
    MeasuredCall create{library.symbol("main"), callback, 1, 0, 0, 0.0f, 0};
    int moved = 0;
    for (int i = 0; i < 1000; ++i) {
        measuredCall(&create);
        if (create.drift != 0) ++moved;
        void* created = reinterpret_cast<void*>(create.integerResult);
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(dispatchFn(created, 1, 0, 0, nullptr, 0.0f), 1);
    }
    EXPECT_EQ(moved, 0) << "main moved the stack pointer";
}
#endif

INSTANTIATE_TEST_SUITE_P(Libraries, HostViewTest, ::testing::ValuesIn(kLibraries));

} // namespace

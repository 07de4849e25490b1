#include "host/EffectWithEditor.h"
#include "host/PluginMain.h"

#include "tests/host/TestEffects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::testing {
namespace {

std::vector<std::string> teardown;

// Logs when its members go, and lets its editor reach into a member during teardown.
class LoggingEffect : public PlainEffect {
public:
    explicit LoggingEffect(HostCallback host) : PlainEffect(host) {}
    struct Member {
        std::string name = "effect member";
        ~Member() { teardown.push_back(name); }
    } member;
};

class CallingBackEditor : public FakeEditor {
public:
    explicit CallingBackEditor(LoggingEffect* effect) : effect(effect) {}
    ~CallingBackEditor() override { teardown.push_back("editor saw " + effect->member.name); }
    LoggingEffect* effect;
};

// An editor that can never be allocated.
class UnavailableEditor : public FakeEditor {
public:
    explicit UnavailableEditor(LoggingEffect*) {}
    static void* operator new(std::size_t, const std::nothrow_t&) noexcept { return nullptr; }
    static void operator delete(void*) noexcept {}
};

template <typename Editor> EffectBase* create(HostCallback host) {
    return new (std::nothrow) EffectWithEditor<LoggingEffect, Editor>(host);
}

TEST(EffectWithEditorTest, TheEditorGoesBeforeTheEffectsMembers) {
    testhost::HostRecorder host;
    testhost::CreationScope scope(&host);
    EffectRecord* record = runMain(testhost::recordingHostCallback, create<CallingBackEditor>);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->effectFlags & flags::kHasEditor, flags::kHasEditor);
    EditorSize* size = nullptr;
    EXPECT_EQ(record->dispatchEntry(record, 13, 0, 0, &size, 0.0f), 1) << "the editor answers";
    teardown.clear();
    EXPECT_EQ(record->dispatchEntry(record, 1, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(teardown, (std::vector<std::string>{"editor saw effect member", "effect member"}));
}

TEST(EffectWithEditorTest, AnEditorThatCannotBeMadeDiscardsOnlyThatInstance) {
    testhost::HostRecorder host;
    testhost::CreationScope scope(&host);
    EXPECT_EQ(runMain(testhost::recordingHostCallback, create<UnavailableEditor>), nullptr);
    EffectRecord* record = runMain(testhost::recordingHostCallback, create<CallingBackEditor>);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->dispatchEntry(record, 1, 0, 0, nullptr, 0.0f), 1);
}

} // namespace
} // namespace quorvel::testing

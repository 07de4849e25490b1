#include "tests/fuzz/gestures/GestureOracles.h"

#include "host/EventLists.h"
#include "host/PluginMain.h"
#include "plugins/scalomir/ForceToKeyEditor.h"
#include "plugins/scalomir/ForceToKeyEffect.h"
#include "tools/editors/EditorPicture.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

namespace quorvel::fuzz {

namespace soft = gui::soft;

namespace {

// By editor and parameter values: the same values give the same picture, and most actions
// leave the values as they were.
using PictureKey = std::pair<const tools::BuiltInEditor*, std::vector<std::uint32_t>>;
constexpr std::size_t kMostPictures = 256;

// The note a fresh Scalomir with these values sends for a note-on, moving notes that are off
// the scale up and transposing by 0 steps; -1 when it sends none.
int scalomirSends = -1;

IntPtr QUORVEL_CALL probeHost(EffectRecord*, std::int32_t opcode, std::int32_t, IntPtr,
                              void* pointer, float) {
    if (opcode == 1) return 2400;
    if (opcode != 8 || pointer == nullptr) return 0;
    forEachMidiEvent(*static_cast<const EventList*>(pointer), [](const MidiEventRecord& event) {
        if ((event.status & 0xF0) == kNoteOn) scalomirSends = event.data1;
    });
    return 1;
}

int scalomirNoteFor(const tools::BuiltInEditor& editor, std::vector<float> values, int note) {
    EffectRecord* probe = runMain(probeHost, editor.create);
    if (probe == nullptr) return -1;
    values[ForceToKeyEffect::kStrategyIndex] = 0.33333334f; // always up
    values[ForceToKeyEffect::kTransposeIndex] = ForceToKeyEditor::transposeValueOf(0);
    probe->dispatchEntry(probe, 0, 0, 0, nullptr, 0.0f);
    probe->dispatchEntry(probe, 12, 0, 1, nullptr, 0.0f);
    for (std::size_t i = 0; i < values.size(); ++i)
        probe->setParameterEntry(probe, static_cast<std::int32_t>(i), values[i]);
    MidiEventRecord event{};
    event.type = 1;
    event.byteSize = sizeof event;
    event.status = kNoteOn;
    event.data1 = static_cast<std::uint8_t>(note);
    event.data2 = 100;
    EventListOf<1> list{};
    list.count = 1;
    list.events[0] = reinterpret_cast<Event*>(&event);
    scalomirSends = -1;
    probe->dispatchEntry(probe, 25, 0, 0, &list, 0.0f);
    probe->dispatchEntry(probe, 1, 0, 0, nullptr, 0.0f);
    return scalomirSends;
}

} // namespace

const soft::Image* freshEditorPicture(const tools::BuiltInEditor& editor,
                                      const std::vector<float>& values, std::string& error) {
    static std::map<PictureKey, soft::Image> cache;
    PictureKey key{&editor, {}};
    tools::EditorSettings settings;
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        key.second.push_back(bits);
        settings.parameters.push_back({static_cast<std::int32_t>(i), values[i]});
    }
    auto found = cache.find(key);
    if (found != cache.end()) return &found->second;
    if (cache.size() >= kMostPictures) cache.clear();
    tools::EditorPicture picture = tools::drawEditor(editor, settings);
    if (picture.pixels.empty()) {
        error = "a fresh editor could not be drawn: " + picture.error;
        return nullptr;
    }
    return &cache.emplace(std::move(key), std::move(picture.pixels)).first->second;
}

bool keyUnmarkedAt(const soft::Image& drawn, gui::Pos at) {
    if (at.x < 1 || at.y < 1 || at.x + 1 >= drawn.width() || at.y + 1 >= drawn.height())
        return false;
    for (const soft::Pixel unmarked : {soft::Pixel{0xFFFFFF}, soft::Pixel{0}}) {
        bool all = true;
        for (std::int32_t dy = -1; dy <= 1; ++dy)
            for (std::int32_t dx = -1; dx <= 1; ++dx)
                all = all && drawn.at(at.x + dx, at.y + dy) == unmarked;
        if (all) return true;
    }
    return false;
}

std::string scalomirPitchClassDrawnWrong(const tools::BuiltInEditor& editor,
                                         const std::vector<float>& values, std::string& error) {
    for (std::int32_t c = 0; c < ForceToKeyEffect::kPitchClassCount; ++c) {
        const float value = values[static_cast<std::size_t>(c)];
        if (value == 0.0f || value == 1.0f) continue;
        // A note of the pitch class of parameter c, just above middle C.
        const int note = 60 + ForceToKeyEffect::pitchClassOf(c);
        const bool kept = scalomirNoteFor(editor, values, note) == note;
        std::vector<float> canonical = values;
        canonical[static_cast<std::size_t>(c)] = kept ? 1.0f : 0.0f;
        const soft::Image* picture = freshEditorPicture(editor, values, error);
        if (picture == nullptr) continue;
        // A copy: drawing the second picture may clear the cache that holds the first.
        const soft::Image drawn = *picture;
        const soft::Image* meant = freshEditorPicture(editor, canonical, error);
        if (meant == nullptr || drawn == *meant) continue;
        char text[160];
        std::snprintf(text, sizeof text,
                      "the pitch class of parameter %d at %g is not drawn %s, yet the plug-in %s",
                      static_cast<int>(c), static_cast<double>(value), kept ? "on" : "off",
                      kept ? "keeps its notes" : "moves its notes away");
        return text;
    }
    return {};
}

} // namespace quorvel::fuzz

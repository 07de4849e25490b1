#include "tests/guiscene/EditorScenes.h"

namespace quorvel::scene {

namespace {

// Notes 40 to 90: the keyboard marks a range in the middle, the read-outs show two notes.
constexpr SceneParameter kValdrinRange[] = {{0, 40.0f / 127}, {1, 90.0f / 127}};
// Every envelope corner and read-out away from its default, the fader at another place.
constexpr SceneParameter kSorvaneEnvelope[] = {
    {0, 0.2f}, {1, 0.65f}, {2, 0.3f}, {3, 0.85f}, {4, 0.1f}};

constexpr EditorScene kScenes[] = {
    {"tavrune", "tavrune", {}},
    {"lunfeth", "lunfeth", {}},
    {"gavorn", "gavorn", {}},
    {"marquil", "marquil", {}},
    {"scalomir", "scalomir", {}},
    {"brenlit", "brenlit", {}},
    {"valdrin", "valdrin", {}},
    {"valdrin-range", "valdrin", kValdrinRange},
    {"kelvost", "kelvost", {}},
    {"sorvane", "sorvane", {}},
    {"sorvane-envelope", "sorvane", kSorvaneEnvelope},
};

} // namespace

std::span<const EditorScene> editorScenes() {
    return kScenes;
}

} // namespace quorvel::scene

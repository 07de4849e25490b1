// The bundles as a host reads them through lilv: each plug-in's ports, ranges, kinds, scale
// points and presets, and defaults that are the settings the VST 2 effect starts with.
#include "lv2/AllDescriptions.h"
#include "tests/integration/LoadedPlugin.h"
#include "tests/lv2/LilvHost.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/presets/presets.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace quorvel::lv2test {

namespace {

using lv2::ControlKind;
using lv2::PluginDescription;

std::string uriOf(const PluginDescription& description) {
    return std::string(lv2::kUriPrefix) + description.name;
}

// The scale points of a port, value to label.
std::map<float, std::string> scalePointsOf(const LilvPlugin* plugin, const LilvPort* port) {
    std::map<float, std::string> points;
    LilvScalePoints* all = lilv_port_get_scale_points(plugin, port);
    LILV_FOREACH(scale_points, i, all) {
        const LilvScalePoint* point = lilv_scale_points_get(all, i);
        points[lilv_node_as_float(lilv_scale_point_get_value(point))] =
            lilv_node_as_string(lilv_scale_point_get_label(point));
    }
    lilv_scale_points_free(all);
    return points;
}

void expectControlPort(const LilvPlugin* plugin, std::uint32_t index,
                       const lv2::ControlPort& control, bool input) {
    LilvHost& host = LilvHost::shared();
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
    ASSERT_NE(port, nullptr) << control.symbol;
    EXPECT_EQ(std::string(lilv_node_as_string(lilv_port_get_symbol(plugin, port))),
              std::string(control.symbol) + (input ? "" : "_out"));
    EXPECT_TRUE(lilv_port_is_a(plugin, port, host.node(LV2_CORE__ControlPort)));
    EXPECT_TRUE(lilv_port_is_a(plugin, port,
                               host.node(input ? LV2_CORE__InputPort : LV2_CORE__OutputPort)));
    LilvNode* defaultValue = nullptr;
    LilvNode* minimum = nullptr;
    LilvNode* maximum = nullptr;
    lilv_port_get_range(plugin, port, &defaultValue, &minimum, &maximum);
    ASSERT_TRUE(defaultValue && minimum && maximum) << control.symbol;
    EXPECT_EQ(lilv_node_as_float(defaultValue), control.defaultValue) << control.symbol;
    EXPECT_EQ(lilv_node_as_float(minimum), control.minimum) << control.symbol;
    EXPECT_EQ(lilv_node_as_float(maximum), control.maximum) << control.symbol;
    lilv_node_free(defaultValue);
    lilv_node_free(minimum);
    lilv_node_free(maximum);
    const bool whole =
        control.kind == ControlKind::integer || control.kind == ControlKind::enumeration;
    EXPECT_EQ(lilv_port_has_property(plugin, port, host.node(LV2_CORE__integer)), whole)
        << control.symbol;
    EXPECT_EQ(lilv_port_has_property(plugin, port, host.node(LV2_CORE__toggled)),
              control.kind == ControlKind::toggle)
        << control.symbol;
    EXPECT_EQ(lilv_port_has_property(plugin, port, host.node(LV2_CORE__enumeration)),
              control.kind == ControlKind::enumeration)
        << control.symbol;
    std::map<float, std::string> expected;
    for (const lv2::ScalePoint& point : control.scalePoints)
        expected[point.value] = point.label;
    EXPECT_EQ(scalePointsOf(plugin, port), expected) << control.symbol;
}

class BundleTest : public ::testing::TestWithParam<const PluginDescription*> {};

TEST_P(BundleTest, PortsAreTheDescribedOnes) {
    const PluginDescription& description = *GetParam();
    const LilvPlugin* plugin = LilvHost::shared().plugin(uriOf(description));
    ASSERT_NE(plugin, nullptr) << uriOf(description) << " not found on LV2_PATH";
    const lv2::PortLayout layout = lv2::portLayout(description);
    EXPECT_EQ(lilv_plugin_get_num_ports(plugin), layout.portCount);
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    EXPECT_TRUE(lilv_nodes_contains(required, LilvHost::shared().node(LV2_URID__map)));
    lilv_nodes_free(required);
    const std::uint32_t midi = lilv_plugin_get_num_ports_of_class(
        plugin, LilvHost::shared().node(LV2_ATOM__AtomPort), nullptr);
    const std::uint32_t audio = lilv_plugin_get_num_ports_of_class(
        plugin, LilvHost::shared().node(LV2_CORE__AudioPort), nullptr);
    EXPECT_EQ(midi, description.processesAudio ? 1u : 2u);
    EXPECT_EQ(audio, description.processesAudio ? 4u : 0u);
    for (std::size_t i = 0; i < description.controls.size(); ++i) {
        const auto offset = static_cast<std::uint32_t>(i);
        expectControlPort(plugin, layout.firstControlInput + offset, description.controls[i], true);
        if (description.reportsParameters)
            expectControlPort(plugin, layout.firstControlOutput + offset, description.controls[i],
                              false);
    }
}

TEST_P(BundleTest, DefaultsAreWhereTheEffectStarts) {
    const PluginDescription& description = *GetParam();
    integration::LoadedPlugin vst;
    ASSERT_TRUE(vst.load(description.name));
    for (std::size_t i = 0; i < description.controls.size(); ++i) {
        const lv2::ControlPort& control = description.controls[i];
        EXPECT_EQ(control.toUnit(vst.instance.parameter(static_cast<std::int32_t>(i))),
                  control.defaultValue)
            << description.name << " " << control.symbol;
    }
}

// A plug-in whose VST 2 library has an editor has it as one X11 UI in its bundle, with the
// features a host must give it; the others have none.
TEST_P(BundleTest, EditorIsAnX11Ui) {
    const PluginDescription& description = *GetParam();
    LilvHost& host = LilvHost::shared();
    const LilvPlugin* plugin = host.plugin(uriOf(description));
    ASSERT_NE(plugin, nullptr);
    integration::LoadedPlugin vst;
    ASSERT_TRUE(vst.load(description.name));
    const bool hasEditor = (vst.instance.record()->effectFlags & flags::kHasEditor) != 0;
    LilvUIs* uis = lilv_plugin_get_uis(plugin);
    ASSERT_EQ(lilv_uis_size(uis), hasEditor ? 1u : 0u) << description.name;
    LILV_FOREACH(uis, i, uis) {
        const LilvUI* ui = lilv_uis_get(uis, i);
        EXPECT_EQ(std::string(lilv_node_as_uri(lilv_ui_get_uri(ui))), uriOf(description) + ":ui");
        EXPECT_TRUE(lilv_ui_is_a(ui, host.node(LV2_UI__X11UI)));
        char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
        lilv_free(path);
        const auto valuesOf = [&](const char* predicate) {
            std::set<std::string> values;
            LilvNodes* nodes = lilv_world_find_nodes(host.world(), lilv_ui_get_uri(ui),
                                                     host.node(predicate), nullptr);
            LILV_FOREACH(nodes, n, nodes)
            values.insert(lilv_node_as_uri(lilv_nodes_get(nodes, n)));
            lilv_nodes_free(nodes);
            return values;
        };
        EXPECT_EQ(valuesOf(LV2_CORE__requiredFeature),
                  std::set<std::string>{LV2_UI__idleInterface});
        EXPECT_EQ(valuesOf(LV2_CORE__extensionData),
                  (std::set<std::string>{LV2_UI__idleInterface, LV2_UI__showInterface}));
    }
    lilv_uis_free(uis);
}

INSTANTIATE_TEST_SUITE_P(AllPlugins, BundleTest, ::testing::ValuesIn(lv2::allDescriptions()),
                         [](const auto& info) { return std::string(info.param->label); });

// The control values a preset sets, by symbol; a value of any type but float counts as NaN.
std::map<std::string, float> portValuesOf(const LilvState* state) {
    std::map<std::string, float> values;
    std::pair<std::map<std::string, float>*, LV2_URID> target{
        &values, LilvHost::shared().map(LV2_ATOM__Float)};
    lilv_state_emit_port_values(
        state,
        [](const char* symbol, void* data, const void* value, std::uint32_t size,
           std::uint32_t type) {
            auto& into = *static_cast<std::pair<std::map<std::string, float>*, LV2_URID>*>(data);
            float read = std::numeric_limits<float>::quiet_NaN();
            if (type == into.second && size == sizeof(float))
                std::memcpy(&read, value, sizeof read);
            (*into.first)[symbol] = read;
        },
        &target);
    return values;
}

// Every program of the VST 2 effect is a preset of the same name and settings.
TEST(ScalomirPresetTest, PresetsAreTheProgramsOfTheEffect) {
    const PluginDescription& description = lv2::scalomirDescription();
    LilvHost& host = LilvHost::shared();
    const LilvPlugin* plugin = host.plugin(uriOf(description));
    ASSERT_NE(plugin, nullptr);
    LilvNodes* presets = lilv_plugin_get_related(plugin, host.node(LV2_PRESETS__Preset));
    LilvState* states[64] = {};
    std::size_t stateCount = 0;
    LILV_FOREACH(nodes, i, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, i);
        lilv_world_load_resource(host.world(), preset);
        LilvState* state = lilv_state_new_from_world(host.world(), host.uridMap(), preset);
        ASSERT_NE(state, nullptr);
        ASSERT_LT(stateCount, std::size(states));
        states[stateCount++] = state;
    }
    integration::LoadedPlugin vst;
    ASSERT_TRUE(vst.load(description.name));
    ASSERT_EQ(stateCount, static_cast<std::size_t>(vst.instance.record()->programCount));
    EXPECT_EQ(stateCount, 24u);
    for (std::int32_t program = 0; program < vst.instance.record()->programCount; ++program) {
        vst.instance.dispatch(2, 0, program);
        const std::string name = vst.instance.readText(5).text;
        const LilvState* match = nullptr;
        for (std::size_t s = 0; s < stateCount; ++s)
            if (name == lilv_state_get_label(states[s])) match = states[s];
        ASSERT_NE(match, nullptr) << "no preset named " << name;
        const std::map<std::string, float> values = portValuesOf(match);
        for (std::size_t c = 0; c < description.controls.size(); ++c) {
            const lv2::ControlPort& control = description.controls[c];
            ASSERT_EQ(values.count(control.symbol), 1u) << name << " " << control.symbol;
            EXPECT_EQ(values.at(control.symbol),
                      control.toUnit(vst.instance.parameter(static_cast<std::int32_t>(c))))
                << name << " " << control.symbol;
        }
    }
    for (std::size_t s = 0; s < stateCount; ++s)
        lilv_state_free(states[s]);
    lilv_nodes_free(presets);
}

} // namespace

} // namespace quorvel::lv2test

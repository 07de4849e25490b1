// Every whole setting of every integer control, converted for the VST 2 effect, is the setting
// that effect shows in its own value text, and converts back to the same whole number.
#include "lv2/AllDescriptions.h"
#include "tests/integration/LoadedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quorvel::lv2test {

namespace {

// How the effect's value text shows a whole setting.
enum class Shown {
    wholeNumber,   // the number itself ("  -12", "60")
    fractionOf127, // the value 0 to 1 of a data byte ("0.503937")
    label,         // the control's scale point label ("Nearest Note", "7 Volume")
    onOff,         // "on" or "off"
};

struct ShownSetting {
    const char* plugin;
    const char* symbol;
    Shown shown;
};

constexpr ShownSetting kShown[] = {
    {"tavrune", "semitones", Shown::wholeNumber},
    {"lunfeth", "note", Shown::wholeNumber},
    {"valdrin", "left", Shown::wholeNumber},
    {"valdrin", "right", Shown::wholeNumber},
    {"marquil", "channel", Shown::wholeNumber},
    {"kelvost", "left", Shown::fractionOf127},
    {"kelvost", "right", Shown::fractionOf127},
    {"brenlit", "lower", Shown::fractionOf127},
    {"brenlit", "upper", Shown::fractionOf127},
    {"brenlit", "controller", Shown::fractionOf127},
    {"pellix", "cc_in", Shown::label},
    {"pellix", "cc_out", Shown::label},
    {"scalomir", "strategy", Shown::label},
    {"scalomir", "transpose", Shown::wholeNumber},
};

Shown shownFor(const lv2::PluginDescription& description, const lv2::ControlPort& control) {
    if (control.kind == lv2::ControlKind::toggle) return Shown::onOff;
    for (const ShownSetting& entry : kShown)
        if (std::string(entry.plugin) == description.name &&
            std::string(entry.symbol) == control.symbol)
            return entry.shown;
    ADD_FAILURE() << description.name << " " << control.symbol << " has no text reading";
    return Shown::wholeNumber;
}

::testing::AssertionResult showsSetting(const std::string& text, Shown shown,
                                        const lv2::ControlPort& control, int setting) {
    switch (shown) {
    case Shown::wholeNumber:
        if (std::stoi(text) == setting) return ::testing::AssertionSuccess();
        break;
    case Shown::fractionOf127:
        if (std::lround(std::stod(text) * 127.0) == setting) return ::testing::AssertionSuccess();
        break;
    case Shown::label:
        for (const lv2::ScalePoint& point : control.scalePoints)
            if (point.value == static_cast<float>(setting) && text == point.label)
                return ::testing::AssertionSuccess();
        break;
    case Shown::onOff:
        if (text == (setting != 0 ? "on" : "off")) return ::testing::AssertionSuccess();
        break;
    }
    return ::testing::AssertionFailure() << "\"" << text << "\" for " << setting;
}

class ConversionTest : public ::testing::TestWithParam<const lv2::PluginDescription*> {};

TEST_P(ConversionTest, EveryWholeSettingShowsItselfAndComesBack) {
    const lv2::PluginDescription& description = *GetParam();
    integration::LoadedPlugin vst;
    ASSERT_TRUE(vst.load(description.name));
    for (std::size_t i = 0; i < description.controls.size(); ++i) {
        const lv2::ControlPort& control = description.controls[i];
        if (control.kind == lv2::ControlKind::continuous) continue;
        const Shown shown = shownFor(description, control);
        const auto index = static_cast<std::int32_t>(i);
        for (int setting = static_cast<int>(control.minimum);
             setting <= static_cast<int>(control.maximum); ++setting) {
            const float value = control.toEffect(static_cast<float>(setting));
            ASSERT_GE(value, 0.0f);
            ASSERT_LE(value, 1.0f);
            vst.instance.setParameter(index, value);
            EXPECT_TRUE(showsSetting(vst.instance.readText(7, index).text, shown, control, setting))
                << description.name << " " << control.symbol;
            EXPECT_EQ(control.toUnit(vst.instance.parameter(index)), static_cast<float>(setting))
                << description.name << " " << control.symbol;
        }
    }
}

// The continuous controls: their ends reach the ends of the effect's range, and a value comes
// back as itself to float precision.
TEST_P(ConversionTest, ContinuousControlsSpanTheEffectsRange) {
    const lv2::PluginDescription& description = *GetParam();
    for (const lv2::ControlPort& control : description.controls) {
        if (control.kind != lv2::ControlKind::continuous) continue;
        EXPECT_EQ(control.toEffect(control.minimum), 0.0f) << control.symbol;
        EXPECT_FLOAT_EQ(control.toEffect(control.maximum), 1.0f) << control.symbol;
        for (int step = 1; step < 10; ++step) {
            const float unit = control.minimum + (control.maximum - control.minimum) * step / 10;
            EXPECT_NEAR(control.toUnit(control.toEffect(unit)), unit,
                        1e-4f * std::abs(unit) + 1e-5f)
                << control.symbol;
        }
    }
}

// A pitch class at one half and at the floats either side of it: the port reads it, and a port
// value reaches the effect, as on exactly when the effect's own text says so (above one half).
TEST(ScalomirConversionTest, APitchClassIsOnAboveOneHalfInEveryReading) {
    integration::LoadedPlugin vst;
    ASSERT_TRUE(vst.load("scalomir"));
    const lv2::ControlPort& c = lv2::scalomirDescription().controls[0];
    for (const float value : {std::nextafter(0.5f, 0.0f), 0.5f, std::nextafter(0.5f, 1.0f)}) {
        vst.instance.setParameter(0, value);
        const bool on = vst.instance.readText(7, 0).text == "on";
        EXPECT_EQ(on, value > 0.5f) << value;
        EXPECT_EQ(c.toUnit(value), on ? 1.0f : 0.0f) << value;
        EXPECT_EQ(c.toEffect(value), on ? 1.0f : 0.0f) << value;
    }
}

INSTANTIATE_TEST_SUITE_P(AllPlugins, ConversionTest, ::testing::ValuesIn(lv2::allDescriptions()),
                         [](const auto& info) { return std::string(info.param->label); });

} // namespace

} // namespace quorvel::lv2test

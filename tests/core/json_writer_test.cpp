/*
 * Checks the text JsonWriter produces, both through its static number formatters and through a
 * writer driven call by call. The formatters append to a string, so two small helpers wrap them
 * and return a fresh one. Exact texts are compared for chosen values, and random bit patterns are
 * parsed back with nlohmann::json to show that no precision is lost. The warning counters of
 * platform::log are shared state, so the test that reads them resets them first.
 */
#include "core/json_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/random.h"

namespace {
std::string D(double v) {
    std::string s;
    JsonWriter::AppendDouble(s, v);
    return s;
}
std::string F(float v) {
    std::string s;
    JsonWriter::AppendFloat(s, v);
    return s;
}
}  // namespace

TEST(JsonWriter, NumberTextIsShortestAndAlwaysHasAFraction) {
    struct Case {
        double value;
        const char* text;
    };
    // A point or an exponent marks the text as floating: 640 becomes "640.0", while "1e+21" needs
    // no added ".0". Widening 0.0035f to double exposes the float's rounding error, hence its long
    // text.
    const Case doubles[] = {{0.0, "0.0"},
                            {-1.0, "-1.0"},
                            {-0.0, "-0.0"},
                            {640.0, "640.0"},
                            {0.1, "0.1"},
                            {1.1 * 6, "6.6000000000000005"},
                            {static_cast<double>(0.0035f), "0.0035000001080334187"},
                            {1e21, "1e+21"},
                            {1e100, "1e+100"},
                            {5e-324, "5e-324"},
                            {123456789.0, "123456789.0"}};
    for (const Case& c : doubles) EXPECT_EQ(D(c.value), c.text) << c.text;

    struct FloatCase {
        float value;
        const char* text;
    };
    const FloatCase floats[] = {
        {3.05f, "3.05"}, {0.0f, "0.0"}, {1.0f, "1.0"}, {0.1f, "0.1"}, {-2.5f, "-2.5"}};
    for (const FloatCase& c : floats) EXPECT_EQ(F(c.value), c.text) << c.text;
}

TEST(JsonWriter, NumbersReadBackBitForBit) {
    platform::Random::InitState(99);
    for (int i = 0; i < 20000; ++i) {
        // Two 32-bit draws form one pattern, so subnormals, both signs and extreme exponents can
        // all come up.
        const uint64_t bits =
            (static_cast<uint64_t>(platform::Random::NextUInt()) << 32) | platform::Random::NextUInt();
        const double d = std::bit_cast<double>(bits);
        if (!std::isfinite(d)) continue;
        const auto parsed = nlohmann::json::parse(D(d));
        ASSERT_TRUE(parsed.is_number_float()) << D(d);
        // Compares bits because == would accept 0.0 in place of -0.0.
        ASSERT_EQ(std::bit_cast<uint64_t>(parsed.get<double>()), bits) << D(d);

        const float f = std::bit_cast<float>(platform::Random::NextUInt());
        if (!std::isfinite(f)) continue;
        ASSERT_EQ(std::bit_cast<uint32_t>(static_cast<float>(nlohmann::json::parse(F(f)).get<double>())),
                  std::bit_cast<uint32_t>(f))
            << F(f);
    }
}

TEST(JsonWriter, CompactStructureAndEscapedStrings) {
    JsonWriter w;
    w.BeginObject();
    w.Key("a");
    w.BeginArray();
    w.Int(1);
    w.Null();
    w.BeginObject();
    w.EndObject();
    w.EndArray();
    w.Key("s");
    // The lone \xFF is not valid UTF-8 and comes out as U+FFFD, the bytes EF BF BD, while the
    // well-formed é is kept as it is.
    w.String("q\"b\\n\n\t\x01 é \xFF end");
    w.Key("b");
    w.Bool(false);
    w.EndObject();
    EXPECT_EQ(w.Text(),
              "{\"a\":[1,null,{}],\"s\":\"q\\\"b\\\\n\\n\\t\\u0001 é \xEF\xBF\xBD end\",\"b\":false}");
    // Whatever the input bytes, the text stays valid JSON.
    EXPECT_FALSE(nlohmann::json::parse(w.Text(), nullptr, false).is_discarded());
}

TEST(JsonWriter, NonFiniteNumbersAreWrittenAsZeroAndLogged) {
    platform::log::ResetCounts();
    JsonWriter w;
    w.BeginObject();
    w.Key("gold");
    w.Double(std::numeric_limits<double>::quiet_NaN());
    w.Key("time");
    w.Float(std::numeric_limits<float>::infinity());
    w.EndObject();
    EXPECT_EQ(w.Text(), "{\"gold\":0.0,\"time\":0.0}");
    EXPECT_EQ(platform::log::GetCounts().warnings, 2);
    // The infinity is written last, so finding its key here shows that a warning names the value
    // at fault.
    EXPECT_NE(platform::log::LastMessage().find("time"), std::string::npos);
}

/*
 * Checks that the logger, the name lookups and the default camera shake work while globals are
 * still being constructed, before main runs. The constructor of kEarly calls them and stores what
 * they return. The first test compares the stored values. The second starts the same executable
 * again without DISPLAY, lets it run just the first test and reads its output through a pipe.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "utils/loghook.h"
#include "velko/ai/camerashake.h"
#include "velko/core/identifiable.h"
#include "velko/core/joystick.h"
#include "velko/core/keyboard.h"
#include "velko/core/mouse.h"

namespace {

// Used during this file's static initialisation, as the engine's first
// objects may be.
struct EarlyUse {
    EarlyUse()
    {
        tools::logWarning("early diagnostic %d\n", 7);
        key = velko::Keyboard::getKeyName(57);
        button = velko::Mouse::getButtonName(6);
        axis = velko::Joystick::getAxisName(3);
        shake = velko::defaultCameraShake();
    }
    std::string key, button, axis;
    velko::CameraShake shake;
};
// Being a global, it is built before main. Its order against globals of other source files is
// unspecified, so the functions it calls can't count on those being ready.
const EarlyUse kEarly;

TEST(StaticInitialisation, ObjectsAreReadyBeforeMain)
{
    EXPECT_EQ(kEarly.key, "Space");
    EXPECT_EQ(kEarly.button, "WheelUp");
    EXPECT_EQ(kEarly.axis, "AxisR");
    const velko::CameraShake& shake = kEarly.shake;
    EXPECT_FLOAT_EQ(shake.amplificationR, 1.0f);
    EXPECT_FLOAT_EQ(shake.amplificationOffset, 1.0f);
    EXPECT_FLOAT_EQ(shake.shakeTime, 1.0f);
    EXPECT_EQ(shake.frequency, 60);
    EXPECT_FLOAT_EQ(shake.minRotation, 0.0f);
    EXPECT_FLOAT_EQ(shake.maxRotation, 0.5f);
    EXPECT_FLOAT_EQ(shake.minXY.getX(), 1.0f);
    EXPECT_FLOAT_EQ(shake.minXY.getY(), 1.0f);
    EXPECT_FLOAT_EQ(shake.maxXY.getX(), 5.0f);
    EXPECT_FLOAT_EQ(shake.maxXY.getY(), 5.0f);
}

// The same program started without a display: static initialisation must
// not touch X, and the early diagnostic reaches the console.
TEST(StaticInitialisation, NeedsNoDisplay)
{
    // Stops a child from starting a further child, should its filter ever select this test.
    if (std::getenv("VELKO_STATIC_CHILD"))
        GTEST_SKIP() << "child run";
    char self[4096];
    // readlink adds no terminator, so one byte is kept back for the one written below.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';
    const std::string command = std::string("env -u DISPLAY VELKO_STATIC_CHILD=1 '") + self +
                                "' --gtest_filter=StaticInitialisation.ObjectsAreReadyBeforeMain 2>&1";
    std::FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, child))
        output += buffer;
    const int status = pclose(child);
    EXPECT_EQ(status, 0) << output;
    // rfind from position 0 matches at the very start only: the diagnostic has to come before the
    // test runner's own output.
    EXPECT_EQ(output.rfind("early diagnostic 7\n", 0), 0u) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace

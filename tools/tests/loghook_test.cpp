/*
 * Drives the log hook with and without a print function and checks where the text ends up, then
 * checks what a LogStream does to the stream it writes to. The fixture tests share two pieces of
 * state: the hook that getLogHook() returns and the static list behind capturedLines(). The
 * fixture empties the list before a test and removes the print function after it, so the tests can
 * run in whatever order. Console text is read back through gtest's capture, hooked text through
 * captureLine.
 */
#include "logcapture.h"
#include "utils/loghook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <unistd.h>

using namespace tools;

namespace {

class LogHookTest : public ::testing::Test {
protected:
    // The list is a function-local static and outlives a test; leftovers from an earlier one would
    // shift the indexes and the count checked below.
    void SetUp() override { capturedLines().clear(); }
    // gtest runs this even when an ASSERT ended the test early, so captureLine does not stay
    // installed for the next test, which may start by expecting a null print function.
    void TearDown() override { getLogHook().setPrintFunction(nullptr); }
};

} // namespace

TEST_F(LogHookTest, WithoutPrintFunctionWarningsGoToStdoutAndErrorsToStderr)
{
    ASSERT_EQ(getLogHook().getPrintFunction(), nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    logWarning("operator %s unknown, skipped.\n", "speed");
    logError("unable to open file \"%s\"\n", "a.txt");
    // Moves text still in stdio's buffers to the captured descriptors before they are read back.
    std::fflush(stdout);
    std::fflush(stderr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "operator speed unknown, skipped.\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "unable to open file \"a.txt\"\n");
}

TEST_F(LogHookTest, PrintFunctionReceivesEveryDiagnosticWithItsStream)
{
    getLogHook().setPrintFunction(&captureLine);
    EXPECT_EQ(getLogHook().getPrintFunction(), &captureLine);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    logWarning("plain line\n");
    logError("%d of %d\n", 3, 4);
    reportAssertion("x > 0", "x must be positive", "update", "game.cpp", 120L);
    std::fflush(stdout);
    std::fflush(stderr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Three calls make three entries: the assertion text spans two lines but arrives in one call.
    ASSERT_EQ(capturedLines().size(), 3u);
    EXPECT_EQ(capturedLines()[0].stream, stdout);
    EXPECT_EQ(capturedLines()[0].text, "plain line\n");
    EXPECT_EQ(capturedLines()[1].stream, stderr);
    // captureLine stores the formatted result, so this also shows that 3 and 4 travelled with the
    // format string.
    EXPECT_EQ(capturedLines()[1].text, "3 of 4\n");
    EXPECT_EQ(capturedLines()[2].stream, stderr);
    EXPECT_EQ(capturedLines()[2].text, "Assertion failed : x > 0\n\t x must be positive in update, file: game.cpp at line 120\n");
}

TEST_F(LogHookTest, RemovingThePrintFunctionRestoresTheConsole)
{
    getLogHook().setPrintFunction(&captureLine);
    getLogHook().setPrintFunction(nullptr);
    testing::internal::CaptureStdout();
    logWarning("back %s\n", "home");
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "back home\n");
    EXPECT_TRUE(capturedLines().empty());
}

TEST_F(LogHookTest, StreamsAreTheConsoleStreams)
{
    EXPECT_EQ(getLogHook().out(0).getStream(), &std::cout);
    EXPECT_EQ(getLogHook().err(3).getStream(), &std::cerr);
    EXPECT_EQ(getLogHook().getOut()->getStream(), &std::cout);
    EXPECT_EQ(getLogHook().getErr()->getStream(), &std::cerr);
}

TEST(LogStream, WritesTextAndAddresses)
{
    std::ostringstream out;
    LogStream stream(&out);
    int value = 0;
    // How a pointer prints depends on the standard library, so the expected text is built with the
    // same insertion into a plain stream.
    stream << "at " << std::string("address ") << static_cast<const void*>(&value);
    std::ostringstream expected;
    expected << "at address " << static_cast<const void*>(&value);
    EXPECT_EQ(out.str(), expected.str());
}

TEST(LogStream, ClosesAFileButNotTheConsole)
{
    // The process id keeps two runs at the same time from using one file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("zmara_logstream_test_" + std::to_string(::getpid()) + ".txt"))
                                 .string();
    std::ofstream file(path);
    ASSERT_TRUE(file.is_open());
    {
        // The inner scope ends the LogStream before the checks: its destructor closes the file,
        // which also flushes "logged" for the reader below.
        LogStream stream(&file);
        stream << "logged";
    }
    EXPECT_FALSE(file.is_open());
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "logged");
    std::filesystem::remove(path);

    // The console stays open: what is written after still comes out.
    testing::internal::CaptureStdout();
    {
        LogStream console(&std::cout);
        console << "before ";
    }
    std::cout << "after" << std::flush;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "before after");
}

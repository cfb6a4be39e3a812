/*
 * Checks the exact text that the exception classes build from their arguments, and that
 * LoadingFailed can be caught through its standard base. The messages are read through
 * std::exception pointers, so what() has to be overridden properly in the derived types.
 */
#include "utils/exception.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tools;

TEST(Exceptions, ComposeTheirMessages)
{
    int here = 0;
    // Same hexadecimal form as expected in the BadDelete messages, without the "0x", which the
    // cases add themselves.
    const std::string address = [&] {
        char text[32];
        std::snprintf(text, sizeof text, "%lx", reinterpret_cast<unsigned long>(&here));
        return std::string(text);
    }();
    struct Case {
        std::shared_ptr<std::exception> error;
        std::string message;
    };
    // The last BadDelete argument selects the wording: true for new[] freed by delete, false for
    // new freed by delete[]. An empty reason still leaves the blank line after the name.
    const Case cases[] = {
        {std::make_shared<Exception>("plain"), "plain"},
        {std::make_shared<OutOfMemory>("no more"), "no more"},
        {std::make_shared<LoadingFailed>("velko.cfg", "TinyXML : Unable to load config file"),
         "Error while loading of velko.cfg\n\nTinyXML : Unable to load config file"},
        {std::make_shared<LoadingFailed>("a", ""), "Error while loading of a\n\n"},
        {std::make_shared<AssertException>("main.cpp", 12, "bad"), "bad\n\nmain.cpp (12)"},
        {std::make_shared<BadDelete>(&here, "pool.cpp", 7, true),
         "Anomaly new[] / delete detected\n\nAddress : 0x" + address + "\nSource file : pool.cpp (7)"},
        {std::make_shared<BadDelete>(&here, "pool.cpp", 8, false),
         "Anomaly new / delete[] detected\n\nAddress : 0x" + address + "\nSource file : pool.cpp (8)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.error->what()), c.message);
}

TEST(Exceptions, LoadingFailedIsCaughtAsStandardException)
{
    try {
        throw LoadingFailed("resources.cfg", "missing");
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Error while loading of resources.cfg\n\nmissing");
        // Catching by reference keeps the thrown type, so the cast can find the Exception base.
        EXPECT_NE(dynamic_cast<const Exception*>(&error), nullptr);
        return;
    }
    FAIL() << "not caught";
}

#include "frontend/credits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>
#include <string>

namespace {

struct LinkCase {
    int x;
    int y;
    const char* anchor; // empty: the point opens nothing
};

// The part of the address after '#', or empty.
std::string anchorOf(const std::string& _address)
{
    const std::string::size_type hash = _address.find('#');
    return hash == std::string::npos ? std::string() : _address.substr(hash + 1);
}

TEST(CreditsLinks, CellsAndStrictBounds)
{
    const LinkCase cases[] = {
        {236, 460, "social-1-0"},
        {409, 496, "social-1-0"},
        {235, 460, ""},   // on the left edge of column 1
        {410, 460, ""},   // on the right edge of column 1
        {300, 459, ""},   // on the top of row 0
        {300, 497, ""},   // between rows 0 and 1
        {300, 498, "school"},
        {300, 459 + 38 * 8 + 1, "social-1-8"},
        {900, 459 + 38 * 3 + 1, "pro-2-3"},
        {900, 459 + 38 * 5 + 20, "pro-2-5"},
        {900, 459 + 38 * 9 + 20, "social-2-9"},
        {1074, 459 + 38 * 10 + 37, "social-2-10"},
        {900, 877, ""},   // below the last row
        {1600, 700, "school"},
        {1710, 700, ""},
        {600, 600, ""},   // between the columns
        {1200, 600, ""},
        {300, 300, ""},   // above the table
    };
    for (const LinkCase& c : cases) {
        const std::string address = creditsLinkAt(c.x, c.y);
        EXPECT_EQ(anchorOf(address), c.anchor) << c.x << "," << c.y;
        if (c.anchor[0] != '\0') {
            EXPECT_EQ(address.rfind("file:///", 0), 0U) << address;
            EXPECT_NE(address.find("/data/Credits/credits.html#"), std::string::npos) << address;
        }
    }
}

TEST(CreditsLinks, EveryCellOpensAPage)
{
    int school = 0;
    for (int column : {300, 950, 1600})
        for (int row = 0; row < 11; ++row) {
            const std::string anchor = anchorOf(creditsLinkAt(column, 478 + 38 * row));
            EXPECT_FALSE(anchor.empty()) << column << "," << row;
            school += anchor == "school" ? 1 : 0;
        }
    // Six cells hold the makers' own pages, the rest the school's.
    EXPECT_EQ(school, 27);
}

TEST(CreditsLinks, ThePathOfTheDataFolderIsEncoded)
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/zmara_credits_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = fs::path(pattern) / "my games #2 at 100%";
    fs::create_directories(root / "run");
    const fs::path previous = fs::current_path();
    fs::current_path(root / "run");
    const std::string address = creditsLinkAt(300, 478);
    const std::string school = creditsPageUrl("school");
    fs::current_path(previous);
    fs::remove_all(pattern);

    const std::string folder = std::string("file://") + pattern + "/my%20games%20%232%20at%20100%25";
    EXPECT_EQ(address, folder + "/data/Credits/credits.html#social-1-0");
    EXPECT_EQ(school, folder + "/data/Credits/credits.html#school");
}

} // namespace

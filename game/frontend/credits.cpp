/*
 * Shows one still picture and turns clicks on it into links to anchors of a local page. Each
 * update looks a click up in a fixed grid of cells, opens the address found, then draws and ends
 * the frame. Init, draw and exit share one sprite, so init comes first and exit last.
 */
#include "frontend/credits.h"

#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"
#include "platform/browser.h"
#include "velko/graphic/sprite.h"
#include "velko_c/input.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <filesystem>

namespace {

constexpr int kEscape = 36;
constexpr int kRows = 11;
constexpr int kColumns = 3;
constexpr int kColumnLeft[kColumns] = {235, 830, 1485};
constexpr int kColumnRight[kColumns] = {410, 1075, 1710};
constexpr int kRowTop = 459;
constexpr int kRowHeight = 38;

// The pages are local files of the generated data: the school's page and the
// makers' own pages, one anchor each.
enum Page { School, Social, Professional };

constexpr Page kPages[kRows][kColumns] = {
    {Social, School, School},
    {School, School, School},
    {School, School, School},
    {School, Professional, School},
    {School, School, School},
    {School, Professional, School},
    {School, School, School},
    {School, School, School},
    {Social, School, School},
    {School, Social, School},
    {School, Social, School},
};

velko::Sprite* g_sprite = nullptr;

// The anchor counts columns from 1 but rows from 0: row 3, column 1 is Professional and gives
// pro-2-3. School cells share one anchor whatever their place.
std::string pageAddress(Page _page, int _row, int _column)
{
    const std::string place = std::to_string(_column + 1) + "-" + std::to_string(_row);
    switch (_page) {
    case Social:
        return creditsPageUrl("social-" + place);
    case Professional:
        return creditsPageUrl("pro-" + place);
    case School:
        break;
    }
    return creditsPageUrl("school");
}

// Row 0 takes y from 460 to 496; 497 is the edge shared with row 1 and belongs to neither.
bool cellHolds(int _row, int _column, int _x, int _y)
{
    const int top = kRowTop + kRowHeight * _row;
    return _x > kColumnLeft[_column] && _x < kColumnRight[_column] && _y > top && _y < top + kRowHeight;
}

} // namespace

std::string creditsPageFile()
{
    // The error code keeps absolute() from throwing; on failure the path is empty. Normalising
    // folds the dots: from /game/bin it gives /game/data/Credits/credits.html.
    std::error_code error;
    const std::filesystem::path page = std::filesystem::absolute("../data/Credits/credits.html", error);
    return page.lexically_normal().string();
}

std::string creditsPageUrl(const std::string& _anchor)
{
    return platform::fileUrl(creditsPageFile()) + "#" + _anchor;
}

velko::Sprite* creditsGetSprite()
{
    return g_sprite;
}

std::string creditsLinkAt(int _x, int _y)
{
    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRows; ++row)
            if (cellHolds(row, column, _x, _y))
                return pageAddress(kPages[row][column], row, column);
    return {};
}

void creditsInit()
{
    // A second init without an exit would otherwise leak the earlier sprite.
    if (g_sprite != nullptr)
        spriteDestroy(g_sprite);
    imageLoad("CreditFixe", "ZC_Images/Credit/Fixe.png", "");
    g_sprite = spriteCreateFromImage("CreditFixe");
}

void creditsUpdate()
{
    const velkp::Vector2<float> mouse = mouseGetPosition();
    const int x = static_cast<int>(mouse.getX());
    const int y = static_cast<int>(mouse.getY());
    // No return follows the state change, so the click, the draw and the end-of-frame call still
    // run in this frame.
    if (keyboardGetKey(kEscape) == 1)
        changeState(StateMainMenu, mainMenuInit);
    if (mouseGetLeftButton() == 1) {
        const std::string page = creditsLinkAt(x, y);
        // A page that cannot be opened leaves the screen as it was.
        if (!page.empty())
            platform::openUrl(page);
    }
    creditsDraw();
    stateEndOfFrame(StateCredits);
}

void creditsDraw()
{
    if (g_sprite != nullptr)
        windowDraw(g_sprite);
}

void creditsExit()
{
    if (g_sprite != nullptr)
        spriteDestroy(g_sprite);
    // Cleared so that a later draw skips it and a later init does not destroy it twice.
    g_sprite = nullptr;
    imageUnload("CreditFixe");
}

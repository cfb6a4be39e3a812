/*
 * Drives the level editor and its timeline without a window, passing pointer positions and phases
 * to plain functions, then checks the object list, the mode flags and the files on disk. The
 * editor keeps its state in globals, so the LevelEditor fixture sets sizes, palette and save count
 * before a test and frees the objects after it. Timeline builds on that fixture: a test saves
 * screens, calls timelineBuild to get cards, moves them by press, move and release, and leaves
 * through timelineValidate, which can rename the saved files.
 */
#include "horizontal/editortimeline.h"
#include "horizontal/leveleditor.h"
#include "horizontal/levelscreens.h"

#include "filetestdir.h"
#include "inputevents.h"
#include "velko/core/sfmlmanager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Point {
    int x;
    int y;
    int type;
};

// Copies the list from its head, so the result outlives objects that a later call frees.
// editorObjectPush adds at the head: index 0 is the newest object, which checks on canvas()[0]
// rely on.
std::vector<Point> canvas()
{
    std::vector<Point> points;
    for (const EditorObject* o = editorObjectsFirst(); o != nullptr; o = o->next)
        points.push_back({o->x, o->y, o->type});
    return points;
}

// Puts an object straight into the list, without the tests for free room and type that painting
// makes. The list keeps the bare pointer, so nothing here deletes it.
void place(std::int32_t _x, std::int32_t _y, std::uint16_t _type, std::int16_t _selected = 0)
{
    auto* object = new EditorObject{};
    object->x = _x;
    object->y = _y;
    object->type = _type;
    object->alive = 1;
    object->selected = _selected;
    editorObjectPush(object);
}

// The editor without a window: no picture loads, so tests give the sizes.
class LevelEditor : public FileTestDir {
protected:
    void SetUp() override
    {
        FileTestDir::SetUp();
        std::filesystem::create_directories(path("data/savedevstory"));
        std::filesystem::create_directories(path("data/Screenshots"));
        // The save count is a global that outlives a test; at 0 the first save becomes
        // modeStory_0.
        levelEditorSetSaveCount(0);
        // Types 0 to 17 make up the palette. A 100-pixel picture covers 100 * 0.8 = 80 canvas
        // units, which the pointer positions in the tests count on.
        for (int type = 0; type < 18; ++type)
            editorSetPictureSize(type, 100.0f, 100.0f);
        editorSetPaletteOffset(9);
        editorSetPaletteSlot(0);
        // GoogleTest allows one stdout capture at a time, so a test on this fixture must not start
        // its own, and TearDown has to end this one.
        testing::internal::CaptureStdout();
    }
    void TearDown() override
    {
        testing::internal::GetCapturedStdout();
        editorFree();
        levelEditorSetSaveCount(0);
        FileTestDir::TearDown();
    }
    void saveScreens(int _count)
    {
        for (int n = 0; n < _count; ++n) {
            // The shifting x gives the screens of one batch different bytes, so a test can tell by
            // contents which file went where.
            place(200 + n, 60, 9);
            ASSERT_TRUE(levelScreenWrite());
        }
    }
};

// With spots at 192, 272 and so on up to 592, a seventh object would need the mouse at about 712,
// past the end of the sweep at 700. The way back adds none: at 700 an object would start at 660,
// still over the last one.
TEST_F(LevelEditor, PaintingPlacesOneObjectWhereverTheSpotIsFree)
{
    for (int x = 150; x <= 700; ++x)
        editorLeftHeld(x, 300);
    for (int x = 700; x >= 150; --x)
        editorLeftHeld(x, 300);
    const std::vector<Point> placed = canvas();
    // A 100-pixel picture is 80 wide on the canvas; the first spot is 192 + 40.
    ASSERT_EQ(placed.size(), 6u);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].type, 9);
        EXPECT_EQ(placed[i].y, 260);
        EXPECT_GE(placed[i].x, 192);
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_GE(std::abs(placed[i].x - placed[j].x), 80) << "objects never stack";
    }
    // Blocks, empty entries and the kept type are not placed this way.
    editorObjectsClear();
    // With slot 0 the offset is the type itself. The spot (900, 500) is free, so it is the type
    // that keeps the canvas empty.
    for (int offset : {0, 8, 17}) {
        editorSetPaletteOffset(static_cast<std::int16_t>(offset));
        editorLeftHeld(900, 500);
    }
    EXPECT_TRUE(canvas().empty());
    // Pressing on an object gives it the selected type.
    place(500, 500, 9);
    editorSetPaletteOffset(16);
    editorLeftHeld(540, 540);
    ASSERT_EQ(canvas().size(), 1u);
    EXPECT_EQ(canvas()[0].type, 16);
}

// Several cases sit on either side of a box edge: x 11 hits the grid button and 10 misses, 176
// hits the thumbnails and 175 misses. The side arrows step the background from 1 on to 2 or back
// round to 9; the palette arrows step the offset, the left one upwards.
TEST_F(LevelEditor, ToolbarButtonsAndArrowsHitTheirBoxes)
{
    // This takes modeStory_0, so the save button at the end must write modeStory_1.
    saveScreens(1);
    struct Case {
        int x;
        int y;
        bool grid;
        bool select;
        bool help;
        bool thumbnails;
        int pattern;
        int offset;
    };
    const Case cases[] = {
        {11, 20, true, false, false, false, 1, 9},
        {10, 20, false, false, false, false, 1, 9},
        {80, 20, false, true, false, false, 1, 9},
        {240, 20, false, false, true, false, 1, 9},
        {176, 20, false, false, false, true, 1, 9},
        {175, 20, false, false, false, false, 1, 9},
        {176, 40, false, false, false, false, 1, 9},
        {100, 500, false, false, false, false, 9, 9},
        {1800, 500, false, false, false, false, 2, 9},
        {80, 1000, false, false, false, false, 1, 10},
        {1810, 1000, false, false, false, false, 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        // Starting anew clears the modes that the previous case switched on. The offset is set
        // after editorInit so that the arrows step from 9.
        editorFree();
        editorInit();
        editorSetPaletteOffset(9);
        editorLeftPress(c.x, c.y);
        EXPECT_EQ(editorGridShown(), c.grid);
        EXPECT_EQ(editorSelectMode(), c.select);
        EXPECT_EQ(editorHelpShown(), c.help);
        EXPECT_EQ(getThumbnailMode() == 1, c.thumbnails);
        EXPECT_EQ(editorGetBackgroundPattern(), c.pattern);
        EXPECT_EQ(editorGetPaletteOffset(), c.offset);
    }
    // The save button writes the canvas as the next user screen.
    place(300, 300, 11);
    editorLeftPress(130, 20);
    EXPECT_TRUE(std::filesystem::exists(path("data/save/modeStory_1")));
    EXPECT_TRUE(canvas().empty());
}

TEST_F(LevelEditor, ThePaletteWrapsBothWays)
{
    struct Case {
        int from;
        int delta;
        int to;
    };
    for (const Case& c : {Case{17, 1, 0}, Case{0, -1, 17}, Case{5, 1, 6}, Case{9, -1, 8}}) {
        editorSetPaletteOffset(static_cast<std::int16_t>(c.from));
        editorArmSelectAll();
        editorPaletteWheel(c.delta);
        EXPECT_EQ(editorGetPaletteOffset(), c.to) << c.from << " + " << c.delta;
        EXPECT_FALSE(editorSelectAllArmed()) << "the wheel disarms select-all";
    }
    editorSetPaletteOffset(10);
    // Slots are 110 wide from x 140, so 140 + 330 + 50 = 520 lies in slot 3, and offset 10 + 3
    // gives type 13. At y 1000 the pointer is below the canvas, on the palette.
    editorLeftHeld(140 + 110 * 3 + 50, 1000);
    EXPECT_EQ(editorGetPaletteSlot(), 3);
    EXPECT_EQ(editorGetCurrentType(), 13);
}

TEST_F(LevelEditor, SelectCopyPasteUndoAndDelete)
{
    place(300, 300, 9);
    place(400, 350, 11);
    place(900, 700, 16);
    editorLeftPress(80, 20);
    ASSERT_TRUE(editorSelectMode());
    // Dragged from the bottom right up to the top left: both ends inclusive.
    editorSelectDrag(1, 400, 350);
    editorSelectDrag(2, 300, 300);
    editorSelectDrag(0, 300, 300);
    int selected = 0;
    for (const EditorObject* o = editorObjectsFirst(); o != nullptr; o = o->next)
        selected += o->selected;
    EXPECT_EQ(selected, 2);

    editorCopy();
    EXPECT_EQ(editorClipboardCount(), 2);
    editorPaste(1000, 200);
    editorPaste(1200, 200);
    ASSERT_EQ(canvas().size(), 5u) << "the first paste empties the clipboard";
    // The group keeps its shape, its first object at the mouse.
    const std::vector<Point> now = canvas();
    // The head is the copy of (300, 300), now at (900, 150); behind it lies the copy of (400,
    // 350), at (1000, 200). The latter stood first in the list when copied, so it is the one set
    // at the mouse.
    EXPECT_EQ(now[1].x - now[0].x, 100);
    EXPECT_EQ(now[1].y - now[0].y, 50);
    EXPECT_EQ(now[1].x, 1000);
    EXPECT_EQ(now[1].y, 200);
    // A paste near the edge is held to the canvas.
    editorCopy();
    // Pasted objects are selected like their originals, so this copy holds 4 objects and the
    // canvas grows from 5 to 9.
    editorPaste(1720, 910);
    for (const Point& p : canvas()) {
        EXPECT_LE(p.x, 1728);
        EXPECT_LE(p.y, 918);
    }

    ASSERT_EQ(canvas().size(), 9u);
    // Delete removes the selection only; undo the newest; an empty canvas undoes nothing.
    editorDeleteHeld();
    EXPECT_EQ(canvas().size(), 1u) << "only the unselected object stays";
    place(100, 100, 9);
    editorUndo();
    ASSERT_EQ(canvas().size(), 1u);
    EXPECT_EQ(canvas()[0].x, 900);
    // With select-all armed, delete also takes the object that is not selected.
    editorArmSelectAll();
    editorDeleteHeld();
    EXPECT_TRUE(canvas().empty());
    editorUndo();
    EXPECT_TRUE(canvas().empty());

    place(600, 600, 9);
    editorRightHeld(640, 640);
    EXPECT_TRUE(canvas().empty()) << "the right button removes what it is over";
}

// The timeline on saved screens, without a window.
class Timeline : public LevelEditor {
protected:
    // Validating frees the cards but may rename screens too, so it runs before the base teardown,
    // while the test's folder is still in use.
    void TearDown() override
    {
        timelineValidate();
        LevelEditor::TearDown();
    }
    std::string screen(int _n) const { return readBytes("data/save/modeStory_" + std::to_string(_n)); }
    // Finds the card that stands for a file now. A deletion renumbers the later files, so an index
    // can pass to another card, and hidden cards are skipped. The result is null if none fits, and
    // it is good until timelineValidate frees the cards.
    static TimelineCard* card(int _fileIndex)
    {
        for (TimelineCard* c = timelineCardsFirst(); c != nullptr; c = c->next)
            if (c->fileIndex == _fileIndex && c->visible != 0)
                return c;
        return nullptr;
    }
    // Drags the card of a file to slot column _column of the shown page.
    static void drag(int _fileIndex, int _column)
    {
        const TimelineCard* c = card(_fileIndex);
        ASSERT_NE(c, nullptr);
        // Slot column j starts at 140 + 276 j and is 266 wide, so the drop at 300 + 276 j lands
        // 160 inside it. Phase 1 is the press, 2 a move, 0 the release.
        timelinePointer(1, c->x + 10, c->y + 10);
        timelinePointer(2, 300 + 276 * _column, 800);
        timelinePointer(0, 300 + 276 * _column, 800);
    }
    static void dragToTrash(int _fileIndex)
    {
        const TimelineCard* c = card(_fileIndex);
        ASSERT_NE(c, nullptr);
        timelinePointer(1, c->x + 10, c->y + 10);
        timelinePointer(0, 60, 600);
    }
};

// Six slots or eight cards fill a page, rounded up: 61 screens give 11 slot pages and 8 card
// pages. The slider is 1800 divided by the slot pages, as 1800 / 11 = 163, the rest dropped.
TEST_F(Timeline, PagesFollowTheScreenCount)
{
    struct Case {
        int screens;
        int pages;
        int slider;
        int cardPages;
    };
    for (const Case& c : {Case{1, 1, 1800, 1}, Case{5, 1, 1800, 1}, Case{6, 1, 1800, 1}, Case{7, 2, 900, 1},
                          Case{13, 3, 600, 2}, Case{61, 11, 163, 8}}) {
        SCOPED_TRACE(c.screens);
        levelScreensDeleteAll();
        saveScreens(c.screens);
        timelineBuild();
        EXPECT_EQ(getTimelinePages(), c.pages);
        EXPECT_EQ(getSliderWidth(), c.slider);
        int cards = 0;
        for (const TimelineCard* card = timelineCardsFirst(); card != nullptr; card = card->next, ++cards)
            EXPECT_EQ(card->page, card->fileIndex / 8);
        EXPECT_EQ(cards, c.screens);
        // The arrow pages through the cards, never past the last page.
        for (int i = 0; i < 10; ++i)
            timelinePointer(1, 30, 300);
        EXPECT_EQ(getCardPage(), c.cardPages - 1);
        timelineValidate();
    }
}

TEST_F(Timeline, ValidatingRenamesInSlotOrderOnlyWithEveryScreenPlaced)
{
    saveScreens(3);
    const std::string before[3] = {screen(0), screen(1), screen(2)};
    timelineBuild();
    drag(0, 2);
    drag(1, 1);
    drag(2, 1);
    EXPECT_EQ(getPlacedCount(), 2) << "a taken slot sends the card back";
    EXPECT_EQ(card(2)->placed, 0);
    timelinePointer(1, 10, 10);
    EXPECT_EQ(getTimelineMode(), 0);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(screen(n), before[n]) << "one screen off the timeline: nothing renamed";
    EXPECT_EQ(timelineCardsFirst(), nullptr) << "leaving frees the cards";

    timelineBuild();
    drag(0, 2);
    drag(1, 1);
    drag(2, 0);
    // Moving a placed card frees its former slot.
    drag(0, 4);
    // The files 2, 1 and 0 now sit in slots 0, 1 and 3. The empty slot 2 is passed over, so file 0
    // becomes screen 2.
    drag(0, 3);
    EXPECT_EQ(getPlacedCount(), 3);
    timelinePointer(1, 10, 10);
    EXPECT_EQ(screen(0), before[2]);
    EXPECT_EQ(screen(1), before[1]);
    EXPECT_EQ(screen(2), before[0]);
}

TEST_F(Timeline, OnlyADraggedCardOnTheTrashDeletes)
{
    saveScreens(3);
    const std::string last = screen(2);
    timelineBuild();
    // A click on the trash right after opening deletes nothing.
    timelinePointer(1, 60, 600);
    timelinePointer(0, 60, 600);
    EXPECT_TRUE(std::filesystem::exists(path("data/save/modeStory_2")));
    EXPECT_EQ(getUserScreenCount(), 3);

    drag(1, 0);
    ASSERT_EQ(getPlacedCount(), 1);
    dragToTrash(1);
    EXPECT_EQ(readBytes("data/save/Nombre_de_save"), levelCounterBytes(2));
    EXPECT_EQ(screen(1), last);
    EXPECT_FALSE(std::filesystem::exists(path("data/save/modeStory_2")));
    EXPECT_EQ(getPlacedCount(), 0) << "the deleted screen's slot is free again";
    EXPECT_EQ(card(1)->key, "2") << "the cards follow the renamed files";
    // The released trash does not delete again.
    timelinePointer(0, 60, 600);
    EXPECT_EQ(getUserScreenCount(), 2);

    // Reopened: one card per remaining screen.
    timelineValidate();
    timelineBuild();
    int cards = 0;
    for (const TimelineCard* c = timelineCardsFirst(); c != nullptr; c = c->next)
        cards += c->visible;
    EXPECT_EQ(cards, 2);
}

TEST_F(Timeline, ADropAnywhereOnADrawnSlotTakesIt)
{
    // Slot j is drawn 266 by 150 at (140 + 276 j, 725).
    struct Case {
        int x;
        int y;
        int column; // -1: not placed
    };
    // The edges themselves are outside. Slot 0 spans 140 to 406, so 141 and 405 hit while 140
    // misses; 410 falls in the gap before slot 1 at 416. In height 726 and 874 hit, 724 and 875
    // miss.
    for (const Case& c : {Case{141, 800, 0}, Case{272, 726, 0}, Case{405, 874, 0}, Case{417, 800, 1},
                          Case{1521, 800, 5}, Case{1785, 800, 5}, Case{140, 800, -1}, Case{410, 800, -1}, Case{1786, 800, -1},
                          Case{300, 724, -1}, Case{300, 875, -1}}) {
        SCOPED_TRACE(c.x);
        SCOPED_TRACE(c.y);
        levelScreensDeleteAll();
        saveScreens(1);
        timelineBuild();
        const TimelineCard* c0 = card(0);
        ASSERT_NE(c0, nullptr);
        timelinePointer(1, c0->x + 10, c0->y + 10);
        timelinePointer(2, c.x, c.y);
        timelinePointer(0, c.x, c.y);
        EXPECT_EQ(getPlacedCount(), c.column < 0 ? 0 : 1);
        EXPECT_EQ(card(0)->placed != 0 ? card(0)->column : -1, c.column);
        timelineValidate();
    }
}

// The press that closes the page must be used up: the move and release after it may not drag, drop
// or delete.
TEST_F(Timeline, TheHelpPageClosesOnAClickThatDoesNothingElse)
{
    saveScreens(2);
    timelineBuild();
    timelinePointer(1, 70, 10);
    timelinePointer(0, 70, 10);
    ASSERT_TRUE(timelineHelpShown());
    // A card dragged to the trash under the page: only the page closes.
    const TimelineCard* c1 = card(1);
    ASSERT_NE(c1, nullptr);
    timelinePointer(1, c1->x + 10, c1->y + 10);
    EXPECT_FALSE(timelineHelpShown());
    EXPECT_EQ(card(1)->dragged, 0);
    timelinePointer(2, 60, 600);
    timelinePointer(0, 60, 600);
    EXPECT_EQ(getUserScreenCount(), 2);
    EXPECT_TRUE(std::filesystem::exists(path("data/save/modeStory_1")));

    // Nor onto a slot, nor through the validate button.
    timelinePointer(1, 70, 10);
    timelinePointer(0, 70, 10);
    timelinePointer(1, c1->x + 10, c1->y + 10);
    timelinePointer(0, 300, 800);
    EXPECT_EQ(getPlacedCount(), 0);
    timelinePointer(1, 70, 10);
    timelinePointer(0, 70, 10);
    timelinePointer(1, 10, 10);
    EXPECT_EQ(getTimelineMode(), 1);
    EXPECT_FALSE(timelineHelpShown());

    // Closed, the next click works again.
    drag(1, 0);
    EXPECT_EQ(getPlacedCount(), 1);
}

TEST_F(Timeline, TheHelpPageClosesOnAKeyThatDoesNothingElse)
{
    saveScreens(2);
    timelineBuild();
    // Both cards are placed, in swapped order, so that a validation would really rename files and
    // show in screen(0).
    drag(0, 1);
    drag(1, 0);
    const std::string first = screen(0);
    timelinePointer(1, 70, 10);
    timelinePointer(0, 70, 10);
    ASSERT_TRUE(timelineHelpShown());
    velko::InputManager::getInstance()->init();
    // F1 under the page: the page closes, nothing is validated.
    inputevents::inputStep({inputevents::key(sf::Keyboard::F1)});
    timelineKeys();
    EXPECT_FALSE(timelineHelpShown());
    EXPECT_EQ(getTimelineMode(), 1);
    EXPECT_EQ(screen(0), first);
    // Closed, the next F1 validates.
    inputevents::inputStep({inputevents::key(sf::Keyboard::F1, false)});
    // The release before this makes it a new press of F1 and not the same key still held.
    inputevents::inputStep({inputevents::key(sf::Keyboard::F1)});
    timelineKeys();
    EXPECT_EQ(getTimelineMode(), 0);
    EXPECT_NE(screen(0), first) << "the screens are in slot order";
    // These singletons outlive the test, so it takes them down itself to keep key state from
    // reaching the next one.
    velko::InputManager::destroyInstance();
    velko::EventManager::destroyInstance();
    velko::SFMLManager::destroyInstance();
}

TEST_F(Timeline, SlotsBeyondTheSixtiethHoldCards)
{
    saveScreens(61);
    timelineBuild();
    // The slider's last page: slots 60 to 65.
    timelinePointer(1, getSliderWidth() / 2 + 61, 960);
    // The slider is 163 wide here, so the press was at 81 + 61 = 142. The pointer overshoots to
    // 1919, then comes back to 1920 - 81 - 61 = 1778, the mirrored spot on the right.
    timelinePointer(2, 1919, 960);
    timelinePointer(2, 1920 - getSliderWidth() / 2 - 61, 960);
    timelinePointer(0, 1920 - getSliderWidth() / 2 - 61, 960);
    EXPECT_EQ(getTimelinePage(), 10);
    drag(0, 0);
    ASSERT_EQ(getPlacedCount(), 1);
    // Six slots to a page: page 10, column 0 is slot 10 * 6 + 0 = 60.
    EXPECT_EQ(card(0)->slotIndex, 60);
}

} // namespace

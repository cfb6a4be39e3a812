/*
 * Turns the saved user screens into cards that can be dragged into a new order or thrown away. The
 * state sits in one record, g_timeline, whose card list, slot flags and placed count have to
 * change together. editorSaveScreen handles one screen per call and, after the last, has
 * timelineInit build the cards. From then on timelinePointer and timelineKeys change the record
 * and timelineDraw shows it. timelineValidate and timelineClose both end in leave, which frees
 * cards and sprites, but only timelineValidate can reorder the files first.
 */
#include "horizontal/editortimeline.h"

#include "common/recordlist.h"
#include "frontend/loading.h"
#include "frontend/screensprites.h"
#include "horizontal/leveleditor.h"
#include "horizontal/levelscreens.h"
#include "horizontal/levelsprites.h"

#include "velko/core/sfmlmanager.h"
#include "velko/graphic/sprite.h"
#include "velko_c/input.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <SFML/Graphics/RenderWindow.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Two rows of four; rowOf and the column arithmetic use a literal 4, so this number cannot change
// alone.
constexpr int kCardsPerPage = 8;
constexpr int kSlotsPerPage = 6;
// With a 1920 by 1080 thumbnail these scales give the 400 by 222 of a card, and the small pair
// gives the 266 by 150 of a slot.
constexpr float kCardScaleX = 0.2083333f;
constexpr float kCardScaleY = 0.2055556f;
constexpr float kSmallScaleX = 0.1385417f;
constexpr float kSmallScaleY = 0.1388889f;
constexpr int kCardWidth = 400;
constexpr int kCardHeight = 222;
// The timeline's slots: 266 by 150 pictures in a row.
constexpr int kSlotX = 140;
constexpr int kSlotY = 725;
// Slot j starts at 140 + 276 * j, which leaves 10 between neighbours; the last one, j = 5, runs
// from 1520 to 1786.
constexpr int kSlotPitch = 276;
constexpr int kSlotWidth = 266;
constexpr int kSlotHeight = 150;

// SFML key codes.
constexpr int kF1 = 85;
constexpr int kF12 = 96;

// These values index kPictures, so both lists have to keep the same order.
enum Picture { PicFrame, PicGraph, PicBar, PicSlider, PicPoint, PicSlot, PicTrash, PicTrashLit, PicCount };
struct PictureFile {
    const char* key;
    const char* file;
};
constexpr PictureFile kPictures[PicCount] = {
    {"fondnoir", "Interface_Timeline/fond_itl.png"},  {"timeliengraph", "Interface_Timeline/timelinegraph.png"},
    {"barre", "Interface_Timeline/barre.png"},        {"glisseur", "Interface_Timeline/Glisseur.png"},
    {"point", "Interface_Timeline/point.png"},        {"testprovisoire", "Interface_Timeline/testtab.png"},
    {"Corb", "Corbeille/Corbeille.png"},              {"Corb2", "Corbeille/Corbeille_selected.png"},
};
// The editor's pictures the timeline draws too.
enum Shared { ShArrowRight, ShArrowLeft, ShValidate, ShValidateLit, ShPrevious, ShHelp, ShHelpLit, ShHelpPage,
    ShBackground, ShThumbnail, ShCount };
// In the order of Shared. These images are only looked up here, neither loaded nor unloaded, so
// they must already be in the editor's group when the sprites are made.
constexpr const char* kShared[ShCount] = {"Fleche1", "Fleche2", "Charge", "GrilleSelect", "precedente", "helpmee",
                                          "taglle", "salegle", "Background_editor", "screensb"};

struct Timeline {
    std::int16_t thumbnailMode = 0;
    std::int16_t timelineMode = 0;
    std::int16_t cardPage = 0;
    // Stays at 1 or more, because timelineBuild divides the bar's width by it.
    std::int32_t timelinePages = 1;
    // One page's share of the 1800 wide bar; the bar itself starts at x = 60.
    std::int32_t sliderWidth = 1800;
    std::int32_t sliderX = 60;
    std::int16_t timelinePage = 0;
    std::int32_t dropColumn = -1;
    // How many cards hold a slot. It must match the set flags in slotTaken, and validation
    // compares it with the number of screens.
    std::int32_t placedCount = 0;
    // One flag per slot of every timeline page.
    std::vector<bool> slotTaken;
    std::int32_t lastDropSlot = -1;
    int cardDragging = 0;
    // Cleared at the start of each pointer step, so that one step drops at most one card.
    int dropDone = 0;
    int sliderDragging = 0;
    // 0 from the press on a card until that card's screen is deleted, so one press can delete one
    // screen at most.
    int trashUsed = 1;
    int helpShown = 0;
    // Keeps its value after a release; trashUsed and cardDragging decide whether it still counts.
    std::int32_t pickedFileIndex = -1;
    velko::Sprite* pictures[PicCount] = {};
    velko::Sprite* shared[ShCount] = {};
    TimelineCard* cards = nullptr;
};

Timeline g_timeline;

// Both bounds are excluded: for the first slot, 140 and 406 miss while 141 to 405 hit.
bool inside(int _v, int _low, int _high)
{
    return _low < _v && _v < _high;
}

velko::Sprite* spriteOf(const char* _key)
{
    // Asks for the image first, so a picture that did not load becomes a null sprite.
    return imageGetInGroup(_key, kEditorGroup).get() != nullptr ? spriteCreateFromImage(_key) : nullptr;
}

void freeSprites()
{
    // Only sprites go here; the images behind these pictures are left to timelineClose.
    for (velko::Sprite*& sprite : g_timeline.pictures)
        screenSpriteDestroy(sprite);
    for (velko::Sprite*& sprite : g_timeline.shared)
        screenSpriteDestroy(sprite);
}

// A card's picture at the slots' smaller scale, then back to its own.
void drawCardSmall(velko::Sprite* _sprite, float _x, float _y)
{
    spriteSetScale(_sprite, kSmallScaleX, kSmallScaleY);
    levelSpriteDrawAt(_sprite, _x, _y);
    // The card grid draws the same sprite without setting a scale, so a card would stay small
    // there if this were left out.
    spriteSetScale(_sprite, kCardScaleX, kCardScaleY);
}

// The row of card i on its page: 0 for the first four, 1 for the next four.
int rowOf(int _i)
{
    // Card 13 gives 13 % 8 = 5 and 5 / 4 = 1, the second row.
    return (_i % kCardsPerPage) / 4;
}

int cardPages(int _screens)
{
    // No screens still make one page; 8 screens give 15 / 8 = 1 page and 9 give 16 / 8 = 2.
    return _screens <= 7 ? 1 : (_screens + kCardsPerPage - 1) / kCardsPerPage;
}

// The palette's picture of a type, for the thumbnails.
velko::Sprite* g_palette[LevelScreenLayout::paletteSize] = {};

// Draws the current object list in one of two layouts. Types 14, 15 and 17 can get a fixed height
// that depends on the flag; the other types keep their stored y.
void drawScreenObjects(bool _asSpawned)
{
    for (const EditorObject* o = editorObjectsFirst(); o != nullptr; o = o->next) {
        // The type is used as an index into g_palette, so a type past its end is skipped.
        if (o->type >= LevelScreenLayout::paletteSize)
            continue;
        velko::Sprite*& picture = g_palette[o->type];
        // Made at the first object of its type and kept for the following screens, until
        // freeThumbnailPictures.
        if (picture == nullptr)
            picture = spriteOf(editorPaletteKey(o->type));
        float y = static_cast<float>(o->y);
        if (o->type == 14)
            y = _asSpawned ? 910.0f : 840.0f;
        else if (o->type == 17 && !_asSpawned)
            y = 615.0f;
        else if (o->type == 15 && _asSpawned)
            y = 812.5f;
        levelSpriteDrawAt(picture, static_cast<float>(o->x), y);
    }
}

void freeThumbnailPictures()
{
    for (velko::Sprite*& sprite : g_palette)
        screenSpriteDestroy(sprite);
}

// Every exit from the timeline: the cards and their images go.
void leave()
{
    timelineCardsClear();
    g_timeline.timelineMode = 0;
    // The flags keep their number but all become free, in step with the count set to 0 below.
    g_timeline.slotTaken.assign(g_timeline.slotTaken.size(), false);
    g_timeline.placedCount = 0;
    g_timeline.cardDragging = 0;
    g_timeline.sliderDragging = 0;
    g_timeline.helpShown = 0;
    freeSprites();
}

// The timeline page the slider stands on.
void pageFromSlider()
{
    g_timeline.timelinePage = 0;
    // With two pages the width is 900: sliderX 60 lies in 0 to 900 and gives page 0, 950 lies in
    // 900 to 1800 and gives page 1. Both ends belong to a range, so at exactly 900 the later page
    // wins.
    for (int i = 0; i < g_timeline.timelinePages; ++i)
        if (i * g_timeline.sliderWidth <= g_timeline.sliderX && g_timeline.sliderX <= (i + 1) * g_timeline.sliderWidth)
            g_timeline.timelinePage = static_cast<std::int16_t>(i);
}

bool slotFree(std::int32_t _slot)
{
    // A slot outside the pages counts as not free, so nothing can be dropped there.
    return _slot >= 0 && static_cast<std::size_t>(_slot) < g_timeline.slotTaken.size() &&
        !g_timeline.slotTaken[static_cast<std::size_t>(_slot)];
}

void setSlot(std::int32_t _slot, bool _taken)
{
    if (_slot >= 0 && static_cast<std::size_t>(_slot) < g_timeline.slotTaken.size())
        g_timeline.slotTaken[static_cast<std::size_t>(_slot)] = _taken;
}

void unplace(TimelineCard* _card)
{
    // A card without a slot changes nothing, so callers need not check and the count cannot drop
    // twice for one card. The card's column and timeline page are left to the caller.
    if (_card->placed == 0)
        return;
    setSlot(_card->slotIndex, false);
    g_timeline.placedCount -= 1;
    _card->placed = 0;
}

// The dragged card's screen goes, with its thumbnail; the cards follow the files.
void trashPicked()
{
    // Taken before the loop, which compares every card with the number the screen had before the
    // deletion.
    const std::int32_t index = g_timeline.pickedFileIndex;
    levelScreenDelete(index);
    g_timeline.trashUsed = 1;
    for (TimelineCard* card = g_timeline.cards; card != nullptr; card = card->next) {
        // The card stays in the list, but with visible at 0 it is no longer drawn, picked, dropped
        // or validated.
        if (card->fileIndex == index) {
            unplace(card);
            card->timelinePageOfCard = -1;
            card->onTimeline = 0;
            card->visible = 0;
            card->dragged = 0;
        } else if (card->fileIndex > index) {
            // With index 2 deleted, cards 3 and 4 become 2 and 3. Their keys stay, since those
            // name the images loaded when the cards were built.
            card->fileIndex -= 1;
        }
    }
    g_timeline.cardDragging = 0;
}

void pressCards(int _x, int _y)
{
    for (TimelineCard* card = g_timeline.cards; card != nullptr; card = card->next) {
        // Only what is shown can be picked: a hidden card would name another screen.
        if (card->visible == 0 || card->page != g_timeline.cardPage)
            continue;
        // Cards stand 420 by 262 apart and measure 400 by 222, so a point hits at most one card of
        // the page.
        if (inside(_x, card->x, card->x + kCardWidth) && inside(_y, card->y, card->y + kCardHeight)) {
            card->dragged = 1;
            g_timeline.cardDragging = 1;
            g_timeline.pickedFileIndex = card->fileIndex;
            g_timeline.trashUsed = 0;
        }
    }
}

void releaseCards(int _x, int _y)
{
    g_timeline.dropColumn = -1;
    // The whole drawn slot takes the card.
    for (int j = 0; j < kSlotsPerPage; ++j)
        if (inside(_x, kSlotX + kSlotPitch * j, kSlotX + kSlotPitch * j + kSlotWidth) &&
            inside(_y, kSlotY, kSlotY + kSlotHeight))
            g_timeline.dropColumn = j;
    // Means something only when a column was hit: on page 1 without a hit it would be 6 - 1 = 5, a
    // real slot. The loop therefore tests dropColumn first.
    const std::int32_t slot = g_timeline.timelinePage * kSlotsPerPage + g_timeline.dropColumn;
    for (TimelineCard* card = g_timeline.cards; card != nullptr; card = card->next) {
        if (card->dragged == 0)
            continue;
        if (g_timeline.dropColumn != -1 && g_timeline.dropDone == 0 && card->page == g_timeline.cardPage &&
            card->visible != 0 && slotFree(slot)) {
            // A card moved from another slot gives that one back first, so the count goes down and
            // up again by one. Dropped on its own slot it never gets here, because that slot is
            // taken.
            unplace(card);
            card->onTimeline = 1;
            card->column = g_timeline.dropColumn;
            card->timelinePageOfCard = g_timeline.timelinePage;
            card->slotIndex = slot;
            card->placed = 1;
            g_timeline.dropDone = 1;
            g_timeline.placedCount += 1;
            g_timeline.lastDropSlot = slot;
            setSlot(slot, true);
        }
        // Released anywhere else, a card keeps the slot it had, if it had one.
        card->dragged = 0;
    }
    g_timeline.dropColumn = -1;
    g_timeline.cardDragging = 0;
}

} // namespace

void timelineOpen()
{
    levelScreenCountRead();
    levelThumbnailsDeleteAll();
    if (getUserScreenCount() == 0)
        return;
    g_timeline.thumbnailMode = 1;
    // editorSaveScreen takes its screen from this cursor, so the run has to start at 0.
    setThumbnailCursor(0);
}

void editorSaveScreen()
{
    const std::int32_t screen = getThumbnailCursor();
    // The canvas being edited waits aside while the screens are read.
    EditorObject* canvas = editorObjectsDetach();
    // Made on the first call and kept for the whole run.
    if (g_timeline.shared[ShThumbnail] == nullptr)
        g_timeline.shared[ShThumbnail] = spriteOf(kShared[ShThumbnail]);
    levelScreenRead(screen);
    levelSpriteDrawAt(g_timeline.shared[ShThumbnail], 0, 0);
    drawScreenObjects(false);
    editorSaveFramePicture(levelThumbnailPath(screen));
    levelSpriteDrawAt(g_timeline.shared[ShThumbnail], 0, 0);
    drawScreenObjects(true);
    // The list now holds the screen just read. It is freed before the canvas comes back, since the
    // other order would free the canvas.
    editorObjectsFree();
    editorObjectsAttach(canvas);
    setThumbnailCursor(screen + 1);
    // This was the last screen. The sprites of the run go first, because timelineBuild stores a
    // new sprite in the same shared entry and the old pointer would be lost.
    if (screen + 1 >= getUserScreenCount()) {
        freeThumbnailPictures();
        screenSpriteDestroy(g_timeline.shared[ShThumbnail]);
        // Written before timelineInit, whose build reads the count again.
        levelScreenCountWrite();
        g_timeline.thumbnailMode = 0;
        timelineInit();
        g_timeline.timelineMode = 1;
        setThumbnailCursor(0);
    }
}

void timelineInit()
{
    loadingScreenBegin();
    timelineBuild();
    // Without a window only the cursor is skipped; the cards are already built.
    if (sf::RenderWindow* window = velko::SFMLManager::getInstance()->getWindow())
        window->setMouseCursorVisible(true);
    loadingScreenEnd();
}

void timelineBuild()
{
    levelScreenCountRead();
    const std::int32_t screens = getUserScreenCount();
    g_timeline.sliderX = 60;
    g_timeline.cardPage = 0;
    g_timeline.placedCount = 0;
    g_timeline.trashUsed = 1;
    g_timeline.pickedFileIndex = -1;
    for (int i = 0; i < PicCount; ++i) {
        // The image must be loaded before spriteOf, which gives null for a key it does not find.
        imageLoad(kPictures[i].key, (std::string(kEditorFolder) + kPictures[i].file).c_str(), kEditorGroup);
        g_timeline.pictures[i] = spriteOf(kPictures[i].key);
    }
    for (int i = 0; i < ShCount; ++i)
        g_timeline.shared[i] = spriteOf(kShared[i]);
    // Both trash pictures get the same scale, because the lit one is drawn over the plain one at
    // the same place.
    for (velko::Sprite* trash : {g_timeline.pictures[PicTrash], g_timeline.pictures[PicTrashLit]})
        if (trash != nullptr)
            spriteSetScale(trash, 0.3f, 0.3f);
    timelineCardsClear();
    for (std::int32_t i = 0; i < screens; ++i) {
        auto* card = new TimelineCard{};
        card->key = std::to_string(i);
        card->fileIndex = i;
        // -1 for column and timeline page stands for a card that is not on the timeline yet.
        card->column = -1;
        card->timelinePageOfCard = -1;
        card->alive = 1;
        card->page = static_cast<std::int16_t>(i / kCardsPerPage);
        imageLoad(card->key.c_str(), ("../Data/Screenshots/Screenshots_Story_" + card->key + ".jpg").c_str(), kEditorGroup);
        card->sprite = spriteOf(card->key.c_str());
        if (card->sprite != nullptr)
            spriteSetScale(card->sprite, kCardScaleX, kCardScaleY);
        // Card 5 lands at x = 1 * 420 + 131 = 551 and y = 1 * 262 + 43 = 305, inside the frame
        // that timelineDraw puts at 542, 297.
        card->x = (i % 4) * 420 + 131;
        card->y = rowOf(i) * 262 + 43;
        card->visible = 1;
        timelineCardPush(card);
    }
    // Enough pages for each screen to have a slot: 6 screens give 11 / 6 = 1, 7 give 12 / 6 = 2.
    g_timeline.timelinePages = screens <= 5 ? 1 : (screens + kSlotsPerPage - 1) / kSlotsPerPage;
    g_timeline.sliderWidth = 1800 / g_timeline.timelinePages;
    g_timeline.slotTaken.assign(static_cast<std::size_t>(g_timeline.timelinePages * kSlotsPerPage), false);
    if (velko::Sprite* slider = g_timeline.pictures[PicSlider]) {
        const float width = spriteGetScaledSize(slider).getX();
        // Stretches the slider to one page's share of the bar; a width of 0 would mean a division
        // by zero.
        if (width > 0.0f)
            spriteSetScale(slider, static_cast<float>(g_timeline.sliderWidth) / width, 1.0f);
    }
    g_timeline.timelineMode = 1;
}

void timelineDraw()
{
    levelSpriteDrawAt(g_timeline.shared[ShBackground], 0, 0);
    for (int i = 0; i < kCardsPerPage; ++i)
        levelSpriteDrawAt(g_timeline.pictures[PicFrame], static_cast<float>((i % 4) * 420 + 122),
               static_cast<float>(rowOf(i) * 262 + 35));
    pageFromSlider();
    levelSpriteDrawAt(g_timeline.shared[ShArrowRight], 1860, 43);
    levelSpriteDrawAt(g_timeline.shared[ShArrowLeft], 10, 43);
    levelSpriteDrawAt(g_timeline.shared[ShValidate], 0, 0);
    levelSpriteDrawAt(g_timeline.pictures[PicGraph], 0, 587);
    levelSpriteDrawAt(g_timeline.pictures[PicBar], 60, 950);
    levelSpriteDrawAt(g_timeline.pictures[PicSlider], static_cast<float>(g_timeline.sliderX), 953);
    levelSpriteDrawAt(g_timeline.pictures[PicTrash], 35, 560);
    levelSpriteDrawAt(g_timeline.shared[ShHelp], 55, 0);
    const velkp::Vector2<float> mouse = mouseGetPosition();
    const int mx = static_cast<int>(mouse.getX());
    const int my = static_cast<int>(mouse.getY());
    // The same rectangle as the trash test in timelinePointer; what lights up and what deletes
    // must stay equal.
    if (inside(mx, 35, 123) && inside(my, 560, 675))
        levelSpriteDrawAt(g_timeline.pictures[PicTrashLit], 35, 560);
    if (inside(mx, 0, 35) && inside(my, 0, 35)) {
        levelSpriteDrawAt(g_timeline.shared[ShValidateLit], 0, 0);
        levelSpriteDrawAt(g_timeline.shared[ShPrevious], 15, 30);
    }
    if (inside(mx, 55, 90) && inside(my, 0, 35))
        levelSpriteDrawAt(g_timeline.shared[ShHelpLit], 55, 0);
    for (int j = 0; j < kSlotsPerPage; ++j) {
        levelSpriteDrawAt(g_timeline.pictures[PicSlot], static_cast<float>(kSlotX + kSlotPitch * j), kSlotY);
        // The middle of each slot: 140 + 133 = 273 across and 725 + 75 = 800 down. These literals
        // have to follow the slot constants.
        levelSpriteDrawAt(g_timeline.pictures[PicPoint], static_cast<float>(273 + 276 * j), 800);
    }
    for (TimelineCard* card = g_timeline.cards; card != nullptr; card = card->next) {
        if (card->sprite == nullptr || card->visible == 0)
            continue;
        if (card->page == g_timeline.cardPage) {
            if (card->dragged != 0)
                drawCardSmall(card->sprite, mouse.getX() - 200.0f, mouse.getY() - 111.0f);
            else
                levelSpriteDrawAt(card->sprite, static_cast<float>(card->x), static_cast<float>(card->y));
        }
        // Independent of the card page, so a placed card shows in its slot even while the grid is
        // on another page, and in both places when the pages match.
        if (card->onTimeline != 0 && card->timelinePageOfCard == g_timeline.timelinePage)
            drawCardSmall(card->sprite, static_cast<float>(kSlotX + kSlotPitch * card->column), kSlotY);
    }
    // Drawn last, so that it lies over everything else.
    if (g_timeline.helpShown != 0)
        levelSpriteDrawAt(g_timeline.shared[ShHelpPage], 0, 0);
}

void timelineUpdate()
{
    const velkp::Vector2<float> mouse = mouseGetPosition();
    timelinePointer(mouseGetLeftButton(), static_cast<int>(mouse.getX()), static_cast<int>(mouse.getY()));
}

void timelinePointer(int _left, int _x, int _y)
{
    g_timeline.dropDone = 0;
    // The help page covers everything: a click closes it and does nothing else.
    if (g_timeline.helpShown != 0) {
        if (_left == 1)
            g_timeline.helpShown = 0;
        return;
    }
    const int pages = cardPages(getUserScreenCount());
    if (_left == 1 && inside(_y, 265, 415)) {
        // The bounds keep cardPage between 0 and pages - 1.
        if (inside(_x, 10, 60) && g_timeline.cardPage < pages - 1)
            g_timeline.cardPage += 1;
        else if (inside(_x, 1860, 1910) && g_timeline.cardPage > 0)
            g_timeline.cardPage -= 1;
    }
    // The slider is held by its middle. With two pages half is 450, b is 510 and a is 1410, so
    // sliderX stays between 61 and 959. With one page a and b are both 960, no point lies between
    // them and the slider cannot move.
    const int half = g_timeline.sliderWidth / 2;
    const int a = 1920 - half - 60;
    const int b = half + 60;
    if (_left == 1 && inside(_x, b, a) && 950 <= _y && _y <= 970 && g_timeline.cardDragging == 0)
        g_timeline.sliderDragging = 1;
    if ((_left == 1 || _left == 2) && g_timeline.sliderDragging != 0 && inside(_x, b, a))
        g_timeline.sliderX = _x - half;
    if (_left == 0)
        g_timeline.sliderDragging = 0;
    // Has to come before the release below, which places the card on the page found here.
    pageFromSlider();
    if (_left == 1 && inside(_x, 55, 90) && inside(_y, 0, 35))
        g_timeline.helpShown = 1;
    if (_left == 1 && inside(_x, 0, 35) && inside(_y, 0, 35)) {
        timelineValidate();
        // The cards are gone after validation, so nothing below may run on them.
        return;
    }
    // Only a card dragged onto the trash deletes, and only a screen that exists.
    if (_left == 0 && inside(_x, 35, 123) && inside(_y, 560, 675) && g_timeline.trashUsed == 0 &&
        g_timeline.cardDragging != 0 && g_timeline.pickedFileIndex >= 0 &&
        g_timeline.pickedFileIndex < getUserScreenCount())
        trashPicked();
    // The release comes after the trash test, because it ends the drag which that test asks for.
    if (_left == 1)
        pressCards(_x, _y);
    else if (_left == 0)
        releaseCards(_x, _y);
}

void timelineKeys()
{
    const bool validate = keyboardGetKey(kF1) == 1;
    const bool picture = keyboardGetKey(kF12) == 1;
    // The help page covers everything: a key closes it and does nothing else.
    if (g_timeline.helpShown != 0) {
        if (validate || picture)
            g_timeline.helpShown = 0;
        return;
    }
    if (validate)
        timelineValidate();
    if (picture)
        editorRequestFramePicture(kEditorScreenshot);
}

void timelineValidate()
{
    levelScreenCountRead();
    // With a screen still unplaced the files keep their order, and the timeline is left all the
    // same.
    if (g_timeline.timelineMode != 0 && g_timeline.placedCount == getUserScreenCount()) {
        // Only cards shown and placed name a file; they go in their slots' order.
        std::vector<const TimelineCard*> placed;
        for (const TimelineCard* card = g_timeline.cards; card != nullptr; card = card->next)
            if (card->placed != 0 && card->visible != 0)
                placed.push_back(card);
        // The list is not in slot order. Gaps between slots do not matter: files 2, 0 and 1 in
        // slots 0, 3 and 5 give the order 2, 0, 1.
        std::sort(placed.begin(), placed.end(),
                  [](const TimelineCard* _a, const TimelineCard* _b) { return _a->slotIndex < _b->slotIndex; });
        std::vector<std::int32_t> order;
        // Plain numbers are copied out, because clearing the cards below deletes what the pointers
        // in placed refer to.
        for (const TimelineCard* card : placed)
            order.push_back(card->fileIndex);
        // Every card first gives its image back: the files under them move.
        timelineCardsClear();
        levelScreensReorder(order);
    }
    leave();
}

void timelineClose()
{
    // The sprites go before the images they were made from.
    leave();
    for (const PictureFile& picture : kPictures)
        imageUnload(picture.key);
    g_timeline.thumbnailMode = 0;
    setThumbnailCursor(0);
}

void timelineCardsClear()
{
    // Each removal takes the head out of the list, so the loop ends with an empty one; on an empty
    // list it does nothing.
    while (g_timeline.cards != nullptr)
        timelineCardRemove(g_timeline.cards);
}

TimelineCard* timelineCardsFirst()
{
    return g_timeline.cards;
}

void timelineCardPush(TimelineCard* _card)
{
    // From here on the list owns the card, and timelineCardRemove deletes it.
    listPush(g_timeline.cards, _card);
}

TimelineCard* timelineCardRemove(TimelineCard* _card)
{
    TimelineCard* following = listUnlink(g_timeline.cards, _card);
    screenSpriteDestroy(_card->sprite);
    // The key lives in the card, so the image is unloaded before the delete, and after the sprite
    // that uses it.
    imageUnload(_card->key.c_str());
    delete _card;
    return following;
}

std::int16_t getThumbnailMode()
{
    return g_timeline.thumbnailMode;
}

std::int16_t getTimelineMode()
{
    return g_timeline.timelineMode;
}

std::int32_t getPlacedCount()
{
    return g_timeline.placedCount;
}

std::int16_t getCardPage()
{
    return g_timeline.cardPage;
}

std::int32_t getTimelinePages()
{
    return g_timeline.timelinePages;
}

std::int32_t getSliderWidth()
{
    return g_timeline.sliderWidth;
}

std::int32_t getSliderX()
{
    // The slider's left edge in view coordinates; 60 right after a build.
    return g_timeline.sliderX;
}

std::int16_t getTimelinePage()
{
    // As found by the latest pointer step or drawing, not worked out here.
    return g_timeline.timelinePage;
}

bool timelineHelpShown()
{
    return g_timeline.helpShown != 0;
}

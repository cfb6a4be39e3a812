#ifndef GAME_HORIZONTAL_EDITORTIMELINE_H
#define GAME_HORIZONTAL_EDITORTIMELINE_H

#include <cstdint>
#include <string>

namespace velko {
class Sprite;
}

// The level editor's overview of the saved user screens: the thumbnail step
// renders each screen's picture into its thumbnail file, one per frame; the
// timeline then shows them as cards to drag onto its slots (the order the
// validation renames the files into) or onto the trash (deleting a screen).
// The card list owns the cards; a card owns its sprite and its image.

struct TimelineCard {
    TimelineCard* next;
    std::int32_t x;
    std::int32_t y;
    // The decimal screen index: its thumbnail image's key.
    std::string key;
    std::int16_t visible;
    std::int16_t page;
    std::int16_t timelinePageOfCard;
    std::int16_t dragged;
    std::int32_t column;
    std::int16_t onTimeline;
    std::int32_t fileIndex;
    std::int16_t alive;
    std::int16_t placed;
    std::int32_t slotIndex;
    velko::Sprite* sprite;
};

// The toolbar's timeline button: thumbnails deleted, then the thumbnail step
// from screen 0 when there is a screen.
void timelineOpen();
// One screen's thumbnail per call; the last one opens the timeline.
void editorSaveScreen();
// Builds the timeline behind the loading screen.
void timelineInit();
// The cards, one per saved user screen with its thumbnail, and the layout.
void timelineBuild();
void timelineDraw();
void timelineUpdate();
// The mouse step with the left button's state (-1..2) at a view point.
void timelinePointer(int _left, int _x, int _y);
// F1 validates, F12 asks for a picture of the frame; while the help page is
// shown, either key only closes it.
void timelineKeys();
// Leaves the timeline: with every screen placed, renames the files into the
// slots' order; the cards and their images go in every case.
void timelineValidate();
// Leaves the thumbnail step or the timeline without renaming anything.
void timelineClose();
void timelineCardsClear();

TimelineCard* timelineCardsFirst();
void timelineCardPush(TimelineCard* _card);
// Unlinks and frees one card (its sprite and image); returns the next one.
TimelineCard* timelineCardRemove(TimelineCard* _card);

// 1 while thumbnails are made / while the timeline shows.
std::int16_t getThumbnailMode();
std::int16_t getTimelineMode();
std::int32_t getPlacedCount();
std::int16_t getCardPage();
std::int32_t getTimelinePages();
std::int32_t getSliderWidth();
std::int32_t getSliderX();
// The timeline page the slider shows.
std::int16_t getTimelinePage();
bool timelineHelpShown();

#endif

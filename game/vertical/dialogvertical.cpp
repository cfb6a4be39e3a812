/*
 * Plays picture dialogues one page at a time through a single page sprite whose image is swapped,
 * with one box animation before the pages and another after them. dialogVerticalLoad must run
 * first, since it fills the page durations that dialogVerticalOpen checks. Opening marks a record
 * active and restarts the clock; each update then handles a skip, turns the page when its time is
 * up and closes the record after the last one. The clock start, the sprites and the shown flags in
 * g_dialog are shared by the seven records, so two open dialogues would share one page timer.
 */
#include "vertical/dialogvertical.h"

#include "frontend/screensprites.h"
#include "frontend/spritefinished.h"
#include "vertical/timelinevertical.h"
#include "velko_c/input.h"
#include "velko_c/resources.h"
#include "velko/graphic/sprite.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <string>

namespace {

constexpr const char* kDir = "../data/dialogues/vertical/";
constexpr const char* kOpenFile = "../data/dialogues/vertical/fenetre/fond.anm";
constexpr const char* kCloseFile = "../data/dialogues/vertical/fenetre/reversefond.anm";
constexpr const char* kOpenAnimation = "FondDialogues";
constexpr const char* kCloseAnimation = "FondDialoguesReverse";
constexpr const char* kMarkerKey = "Triangle";
constexpr const char* kMarkerFile = "../data/dialogues/horizontal/frame2.png";

constexpr float kBoxX = 687.0f;
constexpr float kBoxY = 843.0f;
constexpr float kMarkerX = 675.5f;
constexpr float kMarkerY = 275.0f;
constexpr float kMarkerScale = 0.5f;
constexpr std::int16_t kMarkerStep = 10;

constexpr int kKeyK = 10;
constexpr int kPadA = 0;

// Kinds from here to kLastOnce open once per load; kinds from kFirstWarning
// to kLastWarning are the boss's warnings.
constexpr int kFirstOnce = 2;
// Both ends are included: kinds 2 to 5 are gated by DialogModule::once, while 0, 1 and 6 are not.
constexpr int kLastOnce = 5;
constexpr int kFirstWarning = 3;
constexpr int kLastWarning = 5;

// One page: the image key that showPage uses, the file name without folder or extension, and the
// seconds it stays.
struct PageEntry {
    const char* key;
    const char* file;
    float duration;
};

struct DialogueEntry {
    const PageEntry* pages;
    int count;
};

constexpr PageEntry kIntro[] = {{"Intro00", "intro00", 6}, {"Intro01", "intro01", 4}, {"Intro02", "intro02", 3},
                                {"Intro03", "intro03", 2}, {"Intro04", "intro04", 2}, {"Intro05", "intro05", 2},
                                {"Intro06", "intro06", 2}, {"Intro07", "intro07", 2}};
constexpr PageEntry kBoss[] = {{"Boss00", "boss00", 6},
                               {"Boss01", "boss01", 4},
                               {"Boss02", "boss02", 4},
                               {"Boss03", "boss03", 4},
                               {"Boss04", "boss04", 4}};
constexpr PageEntry kEnd[] = {{"Fin00", "fin00", 5}, {"Fin01", "fin01", 3}, {"Fin02", "fin02", 3}};
constexpr PageEntry kSpore[] = {{"Spore00", "spore00", 5}};
constexpr PageEntry kCharge[] = {{"Charge00", "charge00", 5}};
constexpr PageEntry kLaser[] = {{"Laser00", "laser00", 2}, {"Laser01", "laser01", 1}};
constexpr PageEntry kMiniBoss[] = {{"MiniBoss00", "mini-boss00", 4}};

// Takes the page count from the array's own size, so a page added to a table is loaded, timed and
// unloaded without another change.
template <std::size_t N>
constexpr DialogueEntry entry(const PageEntry (&_pages)[N])
{
    return {_pages, static_cast<int>(N)};
}

// The index is the dialogue kind, so the order matters: 2 is kEnd and 3 to 5 are kSpore, kCharge
// and kLaser, which the once and warning ranges above rely on.
constexpr DialogueEntry kDialogues[kVerticalDialogues] = {entry(kIntro), entry(kBoss),   entry(kEnd),     entry(kSpore),
                                                          entry(kCharge), entry(kLaser), entry(kMiniBoss)};

struct DialogModule {
    VerticalDialogue records[kVerticalDialogues];
    velko::Sprite* background = nullptr;
    std::uint8_t backgroundShown = 0;
    velko::Sprite* page = nullptr;
    // Clock value at which the current page began; an opening, a page turn, a close and a skip
    // each restart it.
    float dialogStart = 0.0f;
    // 1 while a kind from 2 to 5 may still open; dialogVerticalOpen clears it and the next load
    // sets it again.
    std::uint8_t once[kVerticalDialogues] = {};
    velko::Sprite* closing = nullptr;
    std::uint8_t closingShown = 0;
    velko::Sprite* marker = nullptr;
    std::int16_t markerAlpha = 0;
    // Kept between draws, because dialogMarkerDraw changes the speed of the fade as well as its
    // value.
    std::int16_t markerStep = kMarkerStep;
};

DialogModule g_dialog;

float now()
{
    return windowGetElapsedTime();
}

// Reads the record's page number, so a caller must change that first. The sprite made at load
// stays and just gets another image.
void showPage(const VerticalDialogue& _dialogue)
{
    if (g_dialog.page != nullptr)
        spriteSetImage(g_dialog.page, imageGet(kDialogues[_dialogue.kind].pages[_dialogue.page].key));
}

// After its last page the dialogue closes: the box folds up and goes.
void close(VerticalDialogue& _dialogue)
{
    // Clearing the flag stops the timing and the page at once, while the closing sprite plays on
    // by itself in dialogVerticalDraw.
    _dialogue.active = 0;
    screenSpriteDestroy(g_dialog.closing);
    g_dialog.closing = spriteCreateFromAnimation(kCloseAnimation);
    g_dialog.closingShown = 1;
}

bool skipPressed()
{
    return keyboardGetKey(kKeyK) == 1 || joystickGetButtonState(0, kPadA) == 1;
}

void drawAtBox(velko::Sprite* _sprite)
{
    if (_sprite == nullptr)
        return;
    spriteSetPosition(_sprite, kBoxX, kBoxY);
    windowDraw(_sprite);
}

} // namespace

// Can run again: records are rewound, once marks are set again and old sprites are replaced.
// Images and animations are loaded before the sprites that use them are created.
void dialogVerticalLoad()
{
    animationLoad(kOpenFile, nullptr);
    animationLoad(kCloseFile, nullptr);
    imageLoad(kMarkerKey, kMarkerFile, "General");
    for (int kind = 0; kind < kVerticalDialogues; ++kind) {
        const DialogueEntry& dialogue = kDialogues[kind];
        VerticalDialogue& record = g_dialog.records[kind];
        record.kind = kind;
        record.page = 0;
        record.pageElapsed = 0.0f;
        record.active = 0;
        // Without this, a second load would append the same durations again and the page number
        // would run past the page table. Refilling also restores durations that a skip set to
        // zero.
        record.durations.clear();
        for (int page = 0; page < dialogue.count; ++page) {
            const PageEntry& entry = dialogue.pages[page];
            imageLoad(entry.key, (std::string(kDir) + entry.file + ".png").c_str(), "");
            record.durations.push_back(entry.duration);
        }
        g_dialog.once[kind] = kind >= kFirstOnce && kind <= kLastOnce ? 1 : 0;
    }
    g_dialog.backgroundShown = 0;
    g_dialog.closingShown = 0;
    screenSpriteDestroy(g_dialog.background);
    screenSpriteDestroy(g_dialog.marker);
    screenSpriteDestroy(g_dialog.page);
    screenSpriteDestroy(g_dialog.closing);
    g_dialog.background = spriteCreateFromAnimation(kOpenAnimation);
    g_dialog.marker = spriteCreateFromImage(kMarkerKey);
    g_dialog.page = spriteCreateFromImage(kIntro[0].key);
    g_dialog.dialogStart = now();
}

void dialogVerticalOpen(int _kind)
{
    // A fresh sprite starts the opening animation from its beginning; dialogVerticalDraw holds the
    // page back until it has finished.
    screenSpriteDestroy(g_dialog.background);
    g_dialog.background = spriteCreateFromAnimation(kOpenAnimation);
    if (_kind < 0 || _kind >= kVerticalDialogues)
        return;
    if (_kind >= kFirstOnce && _kind <= kLastOnce) {
        if (g_dialog.once[_kind] != 1)
            return;
        g_dialog.once[_kind] = 0;
    }
    VerticalDialogue& dialogue = g_dialog.records[_kind];
    // Durations are empty before the first load and after dialogVerticalFree; an active record
    // without them would make the update index an empty vector.
    if (dialogue.durations.empty())
        return;
    g_dialog.backgroundShown = 1;
    // The first page's time starts here, so it includes the time the box takes to open.
    g_dialog.dialogStart = now();
    dialogue.active = 1;
    showPage(dialogue);
}

void dialogVerticalUpdate()
{
    dialogVerticalSkip();
    for (VerticalDialogue& dialogue : g_dialog.records) {
        if (dialogue.active == 0)
            continue;
        dialogue.pageElapsed = now() - g_dialog.dialogStart;
        // A four-second page turns once more than 4 seconds have passed. A skipped page has a
        // duration of 0, so it turns as soon as the clock has moved on from the restart.
        if (dialogue.durations[dialogue.page] < dialogue.pageElapsed) {
            if (dialogue.page + 1 < static_cast<int>(dialogue.durations.size())) {
                ++dialogue.page;
                showPage(dialogue);
            } else {
                close(dialogue);
            }
            g_dialog.dialogStart = now();
        }
    }
}

void dialogVerticalSkip()
{
    if (!skipPressed())
        return;
    for (VerticalDialogue& dialogue : g_dialog.records) {
        if (dialogue.active == 0)
            continue;
        dialogue.pageElapsed = now() - g_dialog.dialogStart;
        // Must come before the duration is zeroed below. A 6 second page skipped after 2 seconds
        // shifts the timeline by 4.
        verticalTimelineShift(dialogue.durations[dialogue.page] - dialogue.pageElapsed);
        dialogue.durations[dialogue.page] = 0.0f;
        g_dialog.dialogStart = now();
    }
}

void dialogVerticalDraw()
{
    if (g_dialog.backgroundShown == 1)
        drawAtBox(g_dialog.background);
    // Tested on every draw, so the page shows for as long as the background sprite reports its
    // animation finished; the box itself is drawn for the last time in the draw that finds it
    // finished.
    if (spriteAnimationFinished(g_dialog.background)) {
        g_dialog.backgroundShown = 0;
        for (const VerticalDialogue& dialogue : g_dialog.records)
            if (dialogue.active == 1)
                drawAtBox(g_dialog.page);
    }
    if (g_dialog.closingShown == 1) {
        drawAtBox(g_dialog.closing);
        if (spriteAnimationFinished(g_dialog.closing)) {
            screenSpriteDestroy(g_dialog.closing);
            g_dialog.closingShown = 0;
        }
    }
    if (dialogWarningOpen())
        dialogMarkerDraw();
}

void dialogMarkerDraw()
{
    // The step changes by one per draw while the alpha is outside 1 to 254, so the fade turns
    // round gradually. From 0 the step goes from 10 to 11 and the alpha climbs by 11 up to 264;
    // then the step shrinks, turns negative and brings the alpha down.
    if (g_dialog.markerAlpha > 254)
        --g_dialog.markerStep;
    else if (g_dialog.markerAlpha < 1)
        ++g_dialog.markerStep;
    g_dialog.markerAlpha = static_cast<std::int16_t>(g_dialog.markerAlpha + g_dialog.markerStep);
    if (g_dialog.marker == nullptr)
        return;
    spriteSetScale(g_dialog.marker, kMarkerScale, kMarkerScale);
    spriteSetColor(g_dialog.marker, colorCreate(255, 255, 255, static_cast<std::uint8_t>(g_dialog.markerAlpha & 0xFF)));
    spriteSetPosition(g_dialog.marker, kMarkerX, kMarkerY);
    windowDraw(g_dialog.marker);
}

// Emptied durations and cleared once marks keep a dialogue from becoming active until the next
// load.
void dialogVerticalFree()
{
    for (int kind = 0; kind < kVerticalDialogues; ++kind) {
        VerticalDialogue& record = g_dialog.records[kind];
        record.durations.clear();
        record.durations.shrink_to_fit();
        record.active = 0;
        record.page = 0;
        g_dialog.once[kind] = 0;
        for (int page = 0; page < kDialogues[kind].count; ++page)
            imageUnload(kDialogues[kind].pages[page].key);
    }
    g_dialog.dialogStart = 0.0f;
    g_dialog.backgroundShown = 0;
    g_dialog.closingShown = 0;
    screenSpriteDestroy(g_dialog.page);
    screenSpriteDestroy(g_dialog.background);
    screenSpriteDestroy(g_dialog.closing);
    screenSpriteDestroy(g_dialog.marker);
    imageUnload(kMarkerKey);
    animationUnload(kOpenAnimation);
    animationUnload(kCloseAnimation);
}

// There is no range check: the kind must be 0 to 6. The reference is to the live record, so its
// values change with later updates.
const VerticalDialogue& dialogVertical(int _kind)
{
    return g_dialog.records[_kind];
}

velko::Sprite* dialogPageSprite()
{
    return g_dialog.page;
}

velko::Sprite* dialogBackgroundSprite()
{
    return g_dialog.background;
}

velko::Sprite* dialogClosingSprite()
{
    return g_dialog.closing;
}

velko::Sprite* dialogMarkerSprite()
{
    return g_dialog.marker;
}

bool dialogBackgroundShown()
{
    return g_dialog.backgroundShown == 1;
}

bool dialogWarningOpen()
{
    for (int kind = kFirstWarning; kind <= kLastWarning; ++kind)
        if (g_dialog.records[kind].active == 1)
            return true;
    return false;
}

/*
 * Shows the level's dialogue pictures at the top of the view, each after a window animation has
 * played. Two sources feed the same window: story texts chosen by the stream's current screen, and
 * event texts waiting in the trigger array. The step in g_dialog ties them together: it counts
 * through the story and ends at 0, the value at which an event may open a window. Loading must
 * come before the updates, and freeing returns the state to the start of the story.
 */
#include "horizontal/dialoghorizontal.h"

#include "frontend/screensprites.h"
#include "frontend/spritefinished.h"
#include "horizontal/levelstream.h"

#include "velko_c/resources.h"
#include "velko/graphic/sprite.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <string>

// 0 is idle, 1 is waiting or on show, 2 is done. Raising works only from 0, so a text comes once
// until dialogTriggersClear.
std::int16_t horizontalDialogTriggers[kDialogTriggerCount] = {};

namespace {

constexpr const char* kTextDir = "../data/dialogues/horizontal/G1B_text";
constexpr const char* kWarningKey = "carefull";
constexpr const char* kWarningFile = "../data/dialogues/horizontal/frame2.png";
constexpr const char* kWindowFile = "../data/dialogues/horizontal/fenetre/fond.anm";
constexpr const char* kWindowAnimation = "FondDialogues";

constexpr float kViewCentreX = 960.0f;
constexpr float kWarningX = 675.5f;
constexpr float kWarningY = 275.0f;
constexpr float kWarningScale = 0.5f;
constexpr std::int16_t kWarningStep = 10;
constexpr std::int16_t kAlphaTop = 255;

constexpr std::int32_t kFirstStoryStep = 2;
constexpr std::int32_t kEventsDue = 0;
constexpr std::int32_t kEventOpen = 1;
constexpr std::int32_t kEventFrames = 200;
// Trigger i shows text i + kFirstEventText.
constexpr int kFirstEventText = 5;
constexpr int kWarningTrigger = 0;

// The story text of each screen: while `streamScreen` is screen, the window
// opens once when the step is step, which then becomes next.
struct StoryText {
    std::int32_t screen;
    std::int32_t step;
    std::int32_t next;
    int text;
    float windowScale;
};
// The steps form a chain from 2 to 5 and then 0, so a screen that lasts many updates opens its
// window once, and the last entry hands over to the events.
constexpr StoryText kStory[] = {
    {2, 2, 3, 1, 1.1f},
    {3, 3, 4, 2, 1.0f},
    {4, 4, 5, 3, 1.0f},
    {5, 5, 0, 4, 1.0f},
};

HorizontalDialog g_dialog = {{}, nullptr, nullptr, kFirstStoryStep, 0, 0, 0, kWarningStep};
// Bit n - 1 for text n drawn by the latest update.
std::uint32_t g_shown = 0;

// Gives null when the image isn't loaded; widthOf and drawAtTop accept that, so the picture is
// just left out.
velko::Sprite* spriteOf(const std::string& _key)
{
    if (imageGet(_key.c_str()).get() == nullptr)
        return nullptr;
    return spriteCreateFromImage(_key.c_str());
}

std::string textKey(int _number)
{
    // Appended rather than "d" + ...: GCC 12's -Wrestrict misreads the
    // inlined insert in Release builds.
    std::string key = "d";
    key += std::to_string(_number);
    return key;
}

float widthOf(velko::Sprite* _sprite)
{
    return _sprite != nullptr ? spriteGetScaledSize(_sprite).getX() : 0.0f;
}

// Centred horizontally at the top of the view by the width _width.
void drawAtTop(velko::Sprite* _sprite, float _width)
{
    if (_sprite == nullptr)
        return;
    // x is the left edge: a width of 600 gives 660.
    spriteSetPosition(_sprite, kViewCentreX - _width / 2.0f, 0.0f);
    windowDraw(_sprite);
}

// A new showing: the previous window goes.
void openWindow()
{
    screenSpriteDestroy(g_dialog.window);
    g_dialog.window = spriteCreateFromAnimation(kWindowAnimation);
}

// The window while it opens, then the text.
void drawWindowOrText(int _text)
{
    g_dialog.windowOpen = spriteAnimationFinished(g_dialog.window) ? 1 : 0;
    if (g_dialog.windowOpen == 0) {
        // The window is centred by the width of text 1, whichever text follows it.
        drawAtTop(g_dialog.window, widthOf(g_dialog.texts[0]));
        return;
    }
    velko::Sprite* text = g_dialog.texts[_text - 1];
    drawAtTop(text, widthOf(text));
    if (text != nullptr)
        g_shown |= 1u << (_text - 1);
}

const StoryText* storyOf(std::int32_t _screen)
{
    for (const StoryText& story : kStory)
        if (story.screen == _screen)
            return &story;
    return nullptr;
}

// The lowest index wins, so triggers raised together are shown one after another.
int firstPendingTrigger()
{
    for (int i = 0; i < kDialogTriggerCount; ++i)
        if (horizontalDialogTriggers[i] == 1)
            return i;
    return -1;
}

} // namespace

void dialogTriggerRaise(int _index)
{
    if (_index >= 0 && _index < kDialogTriggerCount && horizontalDialogTriggers[_index] == 0)
        horizontalDialogTriggers[_index] = 1;
}

void dialogTriggersClear()
{
    for (std::int16_t& trigger : horizontalDialogTriggers)
        trigger = 0;
}

// The images come first, because spriteOf gives null for one that isn't loaded. Sprites from an
// earlier load are destroyed before they are replaced. The window's sprite is made later, at each
// opening.
void dialogHorizontalLoad()
{
    for (int n = 1; n <= kDialogTextCount; ++n)
        imageLoad(textKey(n).c_str(), (kTextDir + std::to_string(n) + ".png").c_str(), nullptr);
    imageLoad(kWarningKey, kWarningFile, nullptr);
    animationLoad(kWindowFile, nullptr);
    for (int n = 1; n <= kDialogTextCount; ++n) {
        screenSpriteDestroy(g_dialog.texts[n - 1]);
        g_dialog.texts[n - 1] = spriteOf(textKey(n));
    }
    screenSpriteDestroy(g_dialog.warning);
    g_dialog.warning = spriteOf(kWarningKey);
}

void dialogHorizontalUpdate()
{
    g_shown = 0;
    const StoryText* story = storyOf(getStreamScreen());
    if (story != nullptr) {
        if (g_dialog.step == story->step) {
            openWindow();
            g_dialog.step = story->next;
        }
        if (!spriteAnimationFinished(g_dialog.window))
            spriteSetScale(g_dialog.window, story->windowScale, story->windowScale);
        drawWindowOrText(story->text);
    }
    const int trigger = firstPendingTrigger();
    if (trigger >= 0) {
        if (g_dialog.step == kEventsDue) {
            openWindow();
            g_dialog.step = kEventOpen;
        }
        drawWindowOrText(trigger + kFirstEventText);
        if (trigger == kWarningTrigger)
            dialogWarningBlink();
        ++g_dialog.eventTimer;
    }
    // The 200 updates include the window's opening. Step 0 then lets the next waiting trigger open
    // a window of its own.
    if (g_dialog.eventTimer >= kEventFrames) {
        g_dialog.eventTimer = 0;
        g_dialog.step = kEventsDue;
        if (trigger >= 0)
            horizontalDialogTriggers[trigger] = 2;
    }
}

// From alpha 0 the step becomes 11 and alpha climbs to 264, drawn as 8. The step then drops by one
// per call, so alpha peaks at 319, drawn as 63, and falls back. Below zero the same happens down
// to -55, after which the cycle starts again at 0.
void dialogWarningBlink()
{
    // The turn comes only past the ends: the alpha overshoots and its byte
    // wraps, which makes the banner flicker.
    if (g_dialog.warningAlpha >= kAlphaTop)
        --g_dialog.warningStep;
    if (g_dialog.warningAlpha <= 0)
        ++g_dialog.warningStep;
    g_dialog.warningAlpha = static_cast<std::int16_t>(g_dialog.warningAlpha + g_dialog.warningStep);
    if (g_dialog.warning == nullptr)
        return;
    spriteSetScale(g_dialog.warning, kWarningScale, kWarningScale);
    const std::uint8_t alpha = static_cast<std::uint8_t>(g_dialog.warningAlpha & 0xFF);
    spriteSetColor(g_dialog.warning, colorCreate(255, 255, 255, alpha));
    spriteSetPosition(g_dialog.warning, kWarningX, kWarningY);
    windowDraw(g_dialog.warning);
}

// The sprites go before the images they were made from. The triggers keep their values;
// dialogTriggersClear resets those.
void dialogHorizontalFree()
{
    for (velko::Sprite*& text : g_dialog.texts)
        screenSpriteDestroy(text);
    screenSpriteDestroy(g_dialog.warning);
    screenSpriteDestroy(g_dialog.window);
    for (int n = 1; n <= kDialogTextCount; ++n)
        imageUnload(textKey(n).c_str());
    imageUnload(kWarningKey);
    animationUnload(kWindowFile);
    g_dialog.step = kFirstStoryStep;
    g_dialog.windowOpen = 0;
    g_dialog.eventTimer = 0;
    g_dialog.warningAlpha = 0;
    g_dialog.warningStep = kWarningStep;
    g_shown = 0;
}

const HorizontalDialog& dialogHorizontal()
{
    return g_dialog;
}

// The range test comes first, since a shift by a negative count is undefined.
bool dialogHorizontalTextShown(int _number)
{
    return _number >= 1 && _number <= kDialogTextCount && (g_shown & (1u << (_number - 1))) != 0;
}

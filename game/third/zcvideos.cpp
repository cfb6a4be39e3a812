// The third level's videos and dialogue panels.
#include "third/zcvideos.h"

#include "frontend/progressfile.h"
#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"
#include "third/zcdraw.h"
#include "third/zclevel.h"
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/sprite.h"
#include "velko/video/video.h"
#include "velko_c/input.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/windowmanager.h"

#include <SFML/Graphics/RenderTarget.hpp>

#include "theoraplayer/theoravideoclip.h"

#include <string>

namespace {

// SFML's key codes, as is kReturn.
constexpr int kEscape = 36;
constexpr int kReturn = 58;

constexpr const char* kVideoFiles[3] = {
    "../data/Sprites/ZC_Images/fintro.ogv",
    "../data/Sprites/ZC_Images/logo_gameover.ogv",
    "../data/Sprites/ZC_Images/Rendu1.ogv",
};

constexpr const char* kPanelFolder = "../data/Sprites/ZC_Images/Dialogues/ZC_Dialogues/";
constexpr int kPanels = 4;
constexpr float kPanelX = 736.0f;

// Owned here and freed by zcVideoFree; null means no video is running.
SFMLTheora::Video* g_video = nullptr;
// The first ending's video, its clip released, whose last picture stays shown
// until the second ending has its first one.
SFMLTheora::Video* g_before = nullptr;
velko::Sprite* g_panels[kPanels] = {};

// Panels 0 to 3 carry the numbers 3 to 6 in their keys and files.
std::string panelKey(int _panel)
{
    return "FondDialogues_" + std::to_string(_panel + 3);
}

// Panel 0..3 (the panels 3..6).
void showPanel(int _panel)
{
    // zcHelpShown holds the panel plus one, so 0 can mean none. The sprite is remade only when the
    // panel changes, which starts its animation afresh without restarting it every frame.
    if (zcHelpShown != _panel + 1) {
        zcReplaceSprite(g_panels[_panel], spriteCreateFromAnimation(panelKey(_panel).c_str()));
        zcHelpShown = _panel + 1;
    }
    spriteSetPosition(g_panels[_panel], kPanelX, 0.0f);
    windowDraw(g_panels[_panel]);
}

} // namespace

// Frees both videos first, so a caller that wants to keep one must take it out of g_video and
// g_before beforehand. Numbers other than 0 and 1 play the third file.
void zcVideoStart(int _number)
{
    zcVideoFree();
    g_video = new SFMLTheora::Video();
    const char* file = _number == 0 ? kVideoFiles[0] : _number == 1 ? kVideoFiles[1] : kVideoFiles[2];
    if (!g_video->loadFromFile(file))
        return;
    // Stretches the clip to 1920 by 1080: one of 1280 by 720 is scaled by 1.5. A size of 0 would
    // be a division by 0, so the scale is then left alone.
    if (const TheoraVideoClip* clip = g_video->getClip())
        if (clip->getWidth() > 0 && clip->getHeight() > 0)
            g_video->setScale(1920.0f / static_cast<float>(clip->getWidth()),
                              1080.0f / static_cast<float>(clip->getHeight()));
}

// Returns the kind to go on with. The first ending, 1, turns into 3 for the second; 3 and 2 end as
// 0, and 3 also goes to the main menu.
int zcVideoStep(int _kind)
{
    if (g_video == nullptr)
        return _kind;
    g_video->update(velko::SFMLManager::getInstance()->getFrameTime());
    // The picture is decoded on the player's thread: until the first one,
    // what was shown before stays (the level, or the video before).
    if (g_video->getTexture() != nullptr) {
        delete g_before;
        g_before = nullptr;
    }
    const SFMLTheora::Video* shown = g_video->getTexture() != nullptr ? g_video
                                     : g_before != nullptr && g_before->getTexture() != nullptr ? g_before
                                                                                             : nullptr;
    if (shown == nullptr)
        zcLevelPictureDraw();
    else if (sf::RenderTarget* target = windowGetRenderTarget())
        target->draw(*shown, sf::RenderStates::Default);
    if (!g_video->isDone() && keyboardGetKey(kEscape) != 1 && keyboardGetKey(kReturn) != 1)
        return _kind;
    if (_kind == 3)
        changeState(StateMainMenu, mainMenuInit);
    if (_kind == 3 || _kind == 2)
        _kind = 0;
    if (_kind == 1) {
        g_video->cleanup();
        // zcVideoStart deletes what g_video and g_before hold. The first video is therefore held
        // in a local and put into g_before only after the second has started.
        SFMLTheora::Video* first = g_video;
        g_video = nullptr;
        zcVideoStart(ZcVideoEndingSecond);
        g_before = first;
        progressWrite(false);
        return 3;
    }
    zcVideoFree();
    return _kind;
}

void zcVideoFree()
{
    delete g_video;
    g_video = nullptr;
    delete g_before;
    g_before = nullptr;
}

SFMLTheora::Video* zcVideoGet()
{
    return g_video;
}

void zcDialoguesLoad()
{
    for (int panel = 0; panel < kPanels; ++panel) {
        animationLoad((std::string(kPanelFolder) + "Fond_zc_" + std::to_string(panel + 3) + ".anm").c_str(), "");
        // The previous visit's sprite goes first.
        zcReplaceSprite(g_panels[panel], spriteCreateFromAnimation(panelKey(panel).c_str()));
        spriteSetPosition(g_panels[panel], kPanelX, 0.0f);
    }
}

// Wave 1 holds the timer at 0, so the count restarts when it ends and waves 2 to 9 get their
// panels from the beginning.
void zcHelpUpdate()
{
    const int wave = zcWaveStep;
    if (wave < 10)
        zcHelpTimer += 1;
    if (wave < 10 && zcHelpStep == 0)
        zcHelpStep = 1;
    // Reached on the timer's count of 251, if wave 1 hasn't come first.
    if (wave < 10 && zcHelpStep == 1 && zcHelpTimer > 250)
        zcHelpStep = 2;
    if (wave == 1) {
        zcHelpTimer = 0;
        zcHelpStep = 4;
    }
}

void zcHelpDraw()
{
    if (zcHelpStep <= 0)
        return;
    const int wave = zcWaveStep;
    const int timer = zcHelpTimer;
    // Up to wave 1, panel 2 shows while the timer is below 250. In waves 2 to 9, panel 0 shows up
    // to 249 and panel 1 from 250 to 499, then nothing.
    if ((wave > 1 && wave < 10 && timer < 500) || (wave <= 1 && timer < 250)) {
        if (timer < 250 && wave >= 2 && wave <= 9)
            showPanel(0);
        else if (timer < 500 && wave > 1 && wave < 10)
            showPanel(1);
        else if (timer < 250 && wave <= 1)
            showPanel(2);
    }
    // Tested apart from the waves and drawn last, so it lies over any other panel.
    if (zcSlowMotionCounter <= 250)
        showPanel(3);
}

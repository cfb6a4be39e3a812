// The third level's videos and dialogue panels.
#include "third/zcvideos.h"

#include "frontend/progressfile.h"
#include "frontend/statehandlers.h"
#include "frontend/statemachine.h"
#include "platform/time.h"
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

SFMLTheora::Video* g_video = nullptr;
velko::Sprite* g_panels[kPanels] = {};

std::string panelKey(int _panel)
{
    return "FondDialogues_" + std::to_string(_panel + 3);
}

// Panel 0..3 (the panels 3..6).
void showPanel(int _panel)
{
    if (zcHelpShown != _panel + 1) {
        zcReplaceSprite(g_panels[_panel], spriteCreateFromAnimation(panelKey(_panel).c_str()));
        zcHelpShown = _panel + 1;
    }
    spriteSetPosition(g_panels[_panel], kPanelX, 0.0f);
    windowDraw(g_panels[_panel]);
}

// Waits (two seconds at most) for the video's first picture, decoded on the
// player's thread: until then the video draws nothing and the level's frame
// would be empty. Meanwhile the window keeps the level's last frame.
void waitForFirstPicture(SFMLTheora::Video& _video)
{
    const double until = platform::steadySeconds() + 2.0;
    while (_video.getClip() != nullptr && _video.getTexture() == nullptr && !_video.isDone() &&
           platform::steadySeconds() < until) {
        _video.update(0.0f);
        if (_video.getTexture() == nullptr)
            platform::sleepMilliseconds(1);
    }
}

} // namespace

void zcVideoStart(int _number)
{
    zcVideoFree();
    g_video = new SFMLTheora::Video();
    const char* file = _number == 0 ? kVideoFiles[0] : _number == 1 ? kVideoFiles[1] : kVideoFiles[2];
    if (!g_video->loadFromFile(file))
        return;
    if (const TheoraVideoClip* clip = g_video->getClip())
        if (clip->getWidth() > 0 && clip->getHeight() > 0)
            g_video->setScale(1920.0f / static_cast<float>(clip->getWidth()),
                              1080.0f / static_cast<float>(clip->getHeight()));
    waitForFirstPicture(*g_video);
}

int zcVideoStep(int _kind)
{
    if (g_video == nullptr)
        return _kind;
    g_video->update(velko::SFMLManager::getInstance()->getFrameTime());
    if (sf::RenderTarget* target = windowGetRenderTarget())
        target->draw(*g_video, sf::RenderStates::Default);
    if (!g_video->isDone() && keyboardGetKey(kEscape) != 1 && keyboardGetKey(kReturn) != 1)
        return _kind;
    if (_kind == 3)
        changeState(StateMainMenu, mainMenuInit);
    if (_kind == 3 || _kind == 2)
        _kind = 0;
    zcVideoFree();
    if (_kind == 1) {
        zcVideoStart(ZcVideoEndingSecond);
        progressWrite(false);
        return 3;
    }
    return _kind;
}

void zcVideoFree()
{
    delete g_video;
    g_video = nullptr;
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

void zcHelpUpdate()
{
    const int wave = zcWaveStep;
    if (wave < 10)
        zcHelpTimer += 1;
    if (wave < 10 && zcHelpStep == 0)
        zcHelpStep = 1;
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
    if ((wave > 1 && wave < 10 && timer < 500) || (wave <= 1 && timer < 250)) {
        if (timer < 250 && wave >= 2 && wave <= 9)
            showPanel(0);
        else if (timer < 500 && wave > 1 && wave < 10)
            showPanel(1);
        else if (timer < 250 && wave <= 1)
            showPanel(2);
    }
    if (zcSlowMotionCounter <= 250)
        showPanel(3);
}

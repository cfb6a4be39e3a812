/*
 * Plays an animated loading picture from a second thread while the caller's thread goes on
 * working. loadingScreenBegin takes the mutex, gives up the window's context and launches the
 * thread, which loads the pictures, then places and draws them while the flag is 1.
 * loadingScreenEnd signals the end, waits for the thread, takes the context back, releases the
 * mutex and draws the last picture into the game's frame. The two calls must pair up on one
 * thread.
 */
#include "frontend/loading.h"

#include "utils/loghook.h"
#include "velko/core/sfmlmanager.h"
#include "velko/tools/picturefile.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Mutex.hpp>
#include <SFML/System/Thread.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace {

// The sprite keeps a pointer to its texture, so the sprite of a copied picture would still point
// at the original's texture.
struct LoadingPicture {
    sf::Texture texture;
    sf::Sprite sprite;
};

struct LoadingScreen {
    sf::RenderWindow* window = nullptr;
    LoadingPicture background;
    LoadingPicture spinners[3];
    LoadingPicture captions[3];
};

std::unique_ptr<LoadingScreen> g_screen;
std::unique_ptr<sf::Thread> g_thread;
sf::Mutex g_mutex;
std::function<void(sf::RenderWindow&)> g_frameHook;
int g_captionIndex = 0;
// Steps left before the caption changes; it and the index carry over from one loading to the next.
float g_captionCountdown = 20.0f;

// A failure is logged and leaves the texture at size zero, which placePictures allows for.
void loadPicture(LoadingPicture& _picture, const std::string& _path)
{
    velko::Picture picture;
    std::string reason;
    if (!velko::decodePictureFile(_path, picture, &reason) || !_picture.texture.create(picture.width, picture.height)) {
        tools::logWarning("Loading screen: missing image %s (%s)\n", _path.c_str(), reason.c_str());
        return;
    }
    _picture.texture.update(picture.pixels.get());
}

bool hasSize(const sf::Texture& _texture)
{
    return _texture.getSize().x > 0 && _texture.getSize().y > 0;
}

sf::Vector2f centreOf(const sf::Texture& _texture)
{
    return sf::Vector2f(_texture.getSize().x / 2.0f, _texture.getSize().y / 2.0f);
}

} // namespace

void loadingSetFrameHook(std::function<void(sf::RenderWindow&)> _hook)
{
    g_frameHook = std::move(_hook);
}

sf::Mutex& loadingMutex()
{
    return g_mutex;
}

int loadingGetCaptionIndex()
{
    return g_captionIndex;
}

float loadingGetCaptionCountdown()
{
    return g_captionCountdown;
}

void loadingLoad()
{
    g_screen = std::make_unique<LoadingScreen>();
    g_screen->window = velko::SFMLManager::getInstance()->getWindow();
    // Without a window there is nothing to show the pictures on.
    if (!g_screen->window)
        return;
    for (int i = 0; i < 3; ++i)
        loadPicture(g_screen->spinners[i], "../data/Sprites/Loading/Load_0" + std::to_string(i) + ".png");
    for (int i = 0; i < 3; ++i)
        loadPicture(g_screen->captions[i], "../data/Sprites/Loading/Texte/Frame" + std::to_string(i) + ".png");
    loadPicture(g_screen->background, "../data/Sprites/Loading/Load_BG.png");
    g_screen->background.sprite.setTexture(g_screen->background.texture, false);
}

namespace {

// Places the pictures on a target of _width by _height; _turn turns the
// spinners on by their step.
void placePictures(float _width, float _height, bool _turn)
{
    const float width = _width;
    const float height = _height;

    float smaller = 1.0f;
    LoadingPicture& background = g_screen->background;
    // A missing background has size zero: the division is skipped and the common scale stays 1.
    if (hasSize(background.texture)) {
        const sf::Vector2f scale(width / background.texture.getSize().x, height / background.texture.getSize().y);
        background.sprite.setScale(scale);
        background.sprite.setOrigin(centreOf(background.texture));
        background.sprite.setPosition(width / 2.0f, height / 2.0f);
        // The background stretches to fill the target, while the rest keep their proportions by
        // taking the smaller factor: a 1920x1080 picture on a 1280x1080 target gives 0.67 and 1,
        // so 0.67.
        smaller = std::min(scale.x, scale.y);
    }

    for (int i = 0; i < 3; ++i) {
        LoadingPicture& spinner = g_screen->spinners[i];
        spinner.sprite.setScale(smaller * 0.1f, smaller * 0.1f);
        spinner.sprite.setTexture(spinner.texture, false);
        spinner.sprite.setOrigin(centreOf(spinner.texture));
        // All three share one centre near the bottom right corner. With their origins in the
        // middle they turn in place, the second by 2 degrees a step, the others by 1 degree the
        // opposite way.
        spinner.sprite.setPosition(width - 100.0f, height - 100.0f);
        if (_turn)
            spinner.sprite.rotate(i % 2 == 1 ? 2.0f : -1.0f);
    }

    if (_turn) {
        // From 20, twenty steps bring the countdown to 0 and the next one changes the caption, so
        // it changes on every 21st step.
        if (g_captionCountdown > 0.0f) {
            g_captionCountdown -= 1.0f;
        } else {
            g_captionIndex = (g_captionIndex + 1) % 3;
            g_captionCountdown = 20.0f;
        }
    }

    LoadingPicture& caption = g_screen->captions[g_captionIndex];
    caption.sprite.setScale(smaller, smaller);
    caption.sprite.setTexture(caption.texture, false);
    caption.sprite.setOrigin(centreOf(caption.texture));
    caption.sprite.setPosition(width / 2.0f + 8.0f, height - 100.0f);
}

void drawPictures(sf::RenderTarget& _target)
{
    _target.draw(g_screen->background.sprite);
    for (int i = 0; i < 3; ++i)
        _target.draw(g_screen->spinners[i].sprite);
    _target.draw(g_screen->captions[g_captionIndex].sprite);
}

// The loading screen as it was last shown, drawn into the game's frame: the
// frame in which the loading ended shows it once more instead of an empty
// frame (the screen that started the loading draws nothing in it).
void drawLastPictureIntoFrame()
{
    sf::RenderTexture* frame = velko::SFMLManager::getInstance()->getRenderTexture();
    if (!g_screen || !g_screen->window || !frame)
        return;
    // The layout is worked out again for the frame's view, whose size can differ from the
    // window's; without a turn the angles and the caption stay as they were.
    const sf::Vector2f size = frame->getView().getSize();
    placePictures(size.x, size.y, false);
    drawPictures(*frame);
}

} // namespace

void loadingStep()
{
    if (!g_screen || !g_screen->window)
        return;
    placePictures(static_cast<float>(g_screen->window->getSize().x), static_cast<float>(g_screen->window->getSize().y),
                  true);
}

void loadingDraw()
{
    if (!g_screen || !g_screen->window)
        return;
    sf::RenderWindow& window = *g_screen->window;
    drawPictures(window);
    if (g_frameHook)
        g_frameHook(window);
    window.display();
}

void loadingThreadMain()
{
    loadingLoad();
    if (g_screen && g_screen->window) {
        while (loadingGetFlag() == 1) {
            loadingStep();
            loadingDraw();
        }
        // Give the context back before the main thread takes it again.
        g_screen->window->setActive(false);
    } else {
        // Nothing to draw on: wait for the loading to end.
        loadingWaitWhileFlag(1);
    }
    loadingSetFlag(1);
}

void loadingScreenBegin()
{
    g_mutex.lock();
    // An OpenGL context can be active on only one thread at a time, so it is released before the
    // loading thread draws.
    if (sf::RenderWindow* window = velko::SFMLManager::getInstance()->getWindow())
        window->setActive(false);
    // Set before the launch, because the thread leaves its loop as soon as it reads another value.
    loadingSetFlag(1);
    g_thread = std::make_unique<sf::Thread>(&loadingThreadMain);
    g_thread->launch();
}

void loadingScreenEnd()
{
    loadingSetDone();
    // The thread gives up the context near its end, so the wait must come before taking it back
    // below.
    if (g_thread) {
        g_thread->wait();
        g_thread.reset();
    }
    sf::RenderWindow* window = velko::SFMLManager::getInstance()->getWindow();
    if (window)
        window->setActive(true);
    g_mutex.unlock();
    if (window)
        window->resetGLStates();
    drawLastPictureIntoFrame();
}

void loadingScreenFree()
{
    // A running thread still uses the screen, so nothing is freed until loadingScreenEnd has
    // dropped the thread.
    if (!g_thread)
        g_screen.reset();
}

// The pointer leads into the screen, so it lasts only until the screen is freed or loaded again.
const sf::Sprite* loadingSpinnerSprite(int _index)
{
    return g_screen && _index >= 0 && _index < 3 ? &g_screen->spinners[_index].sprite : nullptr;
}

const sf::Sprite* loadingCaptionSprite()
{
    return g_screen ? &g_screen->captions[g_captionIndex].sprite : nullptr;
}

const sf::Sprite* loadingBackgroundSprite()
{
    return g_screen ? &g_screen->background.sprite : nullptr;
}

// One GUI pass with a dialogue-sized page (stretched background, a frame of
// eight border pieces, a stretched icon, five lines of text) against the
// same pictures and texts made once and drawn as plain SFML sprites and
// texts into a render texture of the same size. Rounds of both run
// alternately; the counter "ratio" is the GUI pass's process CPU time per
// frame over the plain drawing's (goal: at most 1.5). Run under Xvfb.
#include "velko/core/sfmlmanager.h"
#include "velko/graphic/image.h"
#include "velko/graphic/sprite.h"
#include "velko/graphic/text.h"
#include "velko/gui/border.h"
#include "velko/gui/guicontainer.h"
#include "velko/gui/guimanager.h"
#include "velko/gui/guisheet.h"
#include "velko/gui/textelement.h"
#include "velko/resources/datamanager.h"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

typedef velkp::Vector2<float> Vec;

constexpr int framesPerRound = 20;
// Both sides read this one font file, so neither gets simpler glyphs to draw.
const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// PlainPage repeats these five lines as separate strings; change both together or the two sides
// draw different text.
const char* const kLines = "The engine speaks\nin five lines\nof text\nover its frame\nand an icon";

// CPU time of all the process's threads, in seconds. Time spent blocked is not counted, but work
// on a driver's own threads is.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class Box : public velko::GUIContainer {
public:
    Box(const std::string& _name, const Vec& _size, const Vec& _position)
        : GUIContainer(_name, 0, _size, _position, Vec(0, 0), Vec(0, 0))
    {
    }
    std::string getTypeName() const override { return "Box"; }
};

// Writes a one-colour PNG and loads it into the data manager.
bool loadPicture(const std::filesystem::path& _dir, const std::string& _name, const sf::Color& _color)
{
    // The 32 x 32 size is built into PlainPage: its origin of 16 is half of it and its scales are
    // pixel sizes divided by 32.
    sf::Image pixels;
    pixels.create(32, 32, _color);
    const std::string path = (_dir / (_name + ".png")).string();
    // A picture that cannot be saved is never loaded, and a load result of zero or less counts as
    // failure.
    return pixels.saveToFile(path) &&
           velko::DataManager::getInstance()->loadImage(_name, path, nullptr, false, "General") > 0;
}

// The dialogue page under the GUI root: a 1200 x 300 box near the bottom
// of a 1920 x 1080 screen, framed, with an icon and the text beside it.
void buildPage()
{
    // Needs the GUI manager initialised and the pictures loaded under the names used below.
    velko::GUISheet* root = velko::GUIManager::getInstance()->getRoot();
    // Size and position are fractions of the screen: 0.625 x 1920 is 1200 pixels wide, 0.28 x 1080
    // about 302 high.
    auto* dialogue = new Box("dialogue", Vec(0.625f, 0.28f), Vec(0.1875f, 0.68f));
    root->addChild(dialogue);
    dialogue->setAutoSize(false);
    dialogue->setAutoPosition(false);
    dialogue->setBackgroundImage("background");
    dialogue->setStretchBackground(true);
    velko::Border* border = dialogue->addOption<velko::Border>();
    border->setThickness(32);
    border->setColor(velko::Color(255, 255, 255, 255));
    border->setCornerImages("corner", velko::Border::TopLeft, 0.0f);
    border->setEdgeImages("edge", velko::Border::Top, 0.0f);
    // Fractions of the dialogue box this time: 0.2 x 1200 is 240 pixels, the width the plain icon
    // reaches with its scale of 7.5.
    auto* icon = new Box("icon", Vec(0.2f, 0.8f), Vec(0.02f, 0.1f));
    dialogue->addChild(icon);
    icon->setBackgroundImage("icon");
    icon->setStretchBackground(true);
    auto* text = new velko::TextElement("text", 0, Vec(0.7f, 0.8f), Vec(0.25f, 0.1f), Vec(0, 0), Vec(0, 0));
    dialogue->addChild(text);
    text->setColor(velko::Color(255, 255, 255, 255));
    text->setText(kLines);
}

// The same drawing done by hand: sprites and texts made once.
class PlainPage {
public:
    // The pictures must already be in the data manager, since the look-up's result is dereferenced
    // unchecked.
    explicit PlainPage(const sf::Vector2u& _size)
    {
        m_target.create(_size.x, _size.y);
        m_font.loadFromFile(kFontPath);
        velko::DataManager* data = velko::DataManager::getInstance();
        // The explicit reference return type matters: a deduced one would copy the texture, and
        // the sprites would keep pointers to a destroyed temporary.
        const auto texture = [data](const char* _name) -> const sf::Texture& {
            return *velko::resourceToImage(data->getImage(_name, "General"));
        };
        addSprite(texture("background"), 240, 756, 1200.0f / 32.0f, 302.0f / 32.0f, 0);
        // Clockwise from the top left, because the loop turns piece i by i x 90 degrees: the
        // bottom right corner is i = 2, turned by 180.
        const float corners[4][2] = {{224, 740}, {1456, 740}, {1456, 1074}, {224, 1074}};
        // Position, then scale. Scaling comes before rotation, so the side edges are stretched
        // along x too: 9.4 x 32 gives about 301 pixels, which the quarter turn makes their height.
        const float edges[4][4] = {{840, 740, 37.5f, 1}, {1456, 907, 9.4f, 1}, {840, 1074, 37.5f, 1},
                                   {224, 907, 9.4f, 1}};
        for (int i = 0; i < 4; ++i) {
            addSprite(texture("corner"), corners[i][0], corners[i][1], 1, 1, 90.0f * static_cast<float>(i));
            addSprite(texture("edge"), edges[i][0], edges[i][1], edges[i][2], edges[i][3],
                      90.0f * static_cast<float>(i));
        }
        addSprite(texture("icon"), 264, 786, 7.5f, 7.5f, 0);
        const char* const lines[] = {"The engine speaks", "in five lines", "of text", "over its frame", "and an icon"};
        for (int i = 0; i < 5; ++i) {
            sf::Text text(lines[i], m_font, 38);
            text.setPosition(540.0f, 786.0f + 48.0f * static_cast<float>(i));
            m_texts.push_back(text);
        }
    }

    // The order in which the constructor added the sprites is the paint order, background first
    // and icon last; the texts go over them all.
    void frame()
    {
        m_target.clear(sf::Color(0, 0, 0, 0));
        for (const sf::Sprite& sprite : m_sprites)
            m_target.draw(sprite);
        for (const sf::Text& text : m_texts)
            m_target.draw(text);
        m_target.display();
    }

private:
    void addSprite(const sf::Texture& _texture, float _x, float _y, float _scaleX, float _scaleY, float _angle)
    {
        sf::Sprite sprite(_texture);
        // The centre of a 32 x 32 picture, so position, scale and rotation all refer to the
        // picture's middle.
        sprite.setOrigin(16.0f, 16.0f);
        sprite.setPosition(_x, _y);
        sprite.setScale(_scaleX, _scaleY);
        sprite.setRotation(_angle);
        m_sprites.push_back(sprite);
    }

    sf::RenderTexture m_target;
    // Declared before the texts, which only point to it, so that it is destroyed after them.
    sf::Font m_font;
    std::vector<sf::Sprite> m_sprites;
    std::vector<sf::Text> m_texts;
};

void dialoguePage(benchmark::State& _state)
{
    namespace fs = std::filesystem;
    // The process id keeps runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("gui_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The engine's default font is read from "../data/" in the game's folder.
    velko::Text::setDefaultFontPath(kFontPath);
    velko::SFMLManager* window = velko::SFMLManager::getInstance();
    window->setResolution(1920, 1080, false, 32);
    window->createWindow();
    velko::GUIManager::getInstance()->init();
    velko::DataManager* data = velko::DataManager::getInstance();
    // Arial is only the name the font is registered under; the file is kFontPath. The chain stops
    // at the first failure.
    const bool loaded = data->loadFont("Arial", kFontPath, "General") &&
                        loadPicture(dir, "background", sf::Color(20, 20, 60)) &&
                        loadPicture(dir, "corner", sf::Color(200, 200, 200)) &&
                        loadPicture(dir, "edge", sf::Color(160, 160, 160)) &&
                        loadPicture(dir, "icon", sf::Color(200, 120, 40));
    // No early return here: a failed load must still reach the clean-up at the end.
    if (!loaded) {
        _state.SkipWithError("the pictures or the font did not load");
    } else {
        buildPage();
        // Lives only in this block, so its sprites are gone before the data manager releases the
        // textures they point to.
        PlainPage plain(velko::GUIManager::getInstance()->getTexture()->getSize());
        double guiTime = 0.0;
        double plainTime = 0.0;
        for (auto _ : _state) {
            double start = processSeconds();
            for (int i = 0; i < framesPerRound; ++i)
                velko::GUIManager::getInstance()->draw();
            guiTime += processSeconds() - start;
            start = processSeconds();
            for (int i = 0; i < framesPerRound; ++i)
                plain.frame();
            plainTime += processSeconds() - start;
        }
        // Frames per side, 10 x 20 = 200. The ratio needs no such division, as both sides draw
        // equally many.
        const double frames = static_cast<double>(_state.iterations() * framesPerRound);
        _state.counters["ratio"] = guiTime / plainTime;
        _state.counters["gui_ms_per_frame"] = 1000.0 * guiTime / frames;
        _state.counters["plain_ms_per_frame"] = 1000.0 * plainTime / frames;
    }
    // The GUI goes first because its page uses the loaded pictures, then the resources, and the
    // window manager last.
    velko::GUIManager::release();
    data->releaseAll();
    velko::DataManager::releaseInstance();
    velko::SFMLManager::destroyInstance();
    fs::remove_all(dir);
}

} // namespace

// The reported CPU time covers both sides' rounds together; the per-frame cost of each is in the
// counters.
BENCHMARK(dialoguePage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(10);

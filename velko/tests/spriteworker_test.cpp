#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <SFML/Graphics/Image.hpp>

#include "drawtesthelpers.h"
#include "resourcetesthelpers.h"
#include "utils/scriptmanager.h"
#include "velko/core/scripttypes.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/animationcursor.h"
#include "velko/graphic/animation/basics/animationframe.h"
#include "velko/graphic/animation/basics/animationmodel.h"
#include "velko/graphic/image.h"
#include "velko/graphic/sprite.h"
#include "velko/resources/datamanager.h"

// The rule: a sprite read on the map worker (a thread that leaves the data
// manager to the main thread) and then resolved on the main thread, as the
// map queue does when it hands a map over, shows exactly what the same text
// read on the main thread shows; so does a copy made on each thread, and
// both write the same lines to the log (once each).

namespace {

std::string vectorText(float _x, float _y)
{
    std::ostringstream out;
    out << _x << ' ' << _y;
    return out.str();
}

// Every property of a sprite that a user can see, one per line.
std::string describe(const velko::Sprite& _sprite)
{
    std::ostringstream out;
    const velko::Image* image = _sprite.getTextureImage();
    out << "texture " << (_sprite.getTexture() != nullptr);
    if (image)
        out << " image " << image->getName() << " " << image->getPath() << " " << image->getSize().x << "x"
            << image->getSize().y;
    out << "\n";
    const velko::Image* region = _sprite.getRegionImage();
    out << "region " << (region ? region->getName() : std::string("-")) << "\n";
    const sf::IntRect rect = _sprite.getTextureRect();
    out << "rect " << rect.left << " " << rect.top << " " << rect.width << " " << rect.height << "\n";
    out << "size " << _sprite.getWidth() << "x" << _sprite.getHeight() << "\n";
    out << "origin " << vectorText(_sprite.getOrigin().x, _sprite.getOrigin().y) << "\n";
    out << "relative origin " << vectorText(_sprite.getRelativeOrigin().getX(), _sprite.getRelativeOrigin().getY())
        << "\n";
    out << "position " << vectorText(_sprite.sf::Sprite::getPosition().x, _sprite.sf::Sprite::getPosition().y)
        << " script " << vectorText(_sprite.getScriptPosition().getX(), _sprite.getScriptPosition().getY()) << "\n";
    out << "scale " << vectorText(_sprite.getScale().x, _sprite.getScale().y) << "\n";
    out << "rotation " << _sprite.getRotation() << "\n";
    const sf::Color color = _sprite.getColor();
    out << "colour " << int(color.r) << " " << int(color.g) << " " << int(color.b) << " " << int(color.a) << "\n";
    out << "blend " << _sprite.getBlendMode() << "\n";
    out << "flips " << _sprite.isFlippedX() << " " << _sprite.isFlippedY() << "\n";
    out << "sheet offset " << _sprite.getSheetOffset().getX() << " " << _sprite.getSheetOffset().getY() << "\n";
    out << "rotated cell " << _sprite.getRotatedCell() << "\n";
    out << "pending file " << _sprite.getPendingFile() << "\n";
    const sf::FloatRect world = _sprite.getWorldRect();
    out << "world rect " << world.left << " " << world.top << " " << world.width << " " << world.height << "\n";
    out << "object name " << _sprite.getObjectName() << "\n";
    const velko::AnimationModel* model = _sprite.getAnimationModel();
    out << "model " << (model ? model->getName() : std::string("-")) << "\n";
    if (const velko::AnimationCursor* cursor = _sprite.getAnimationCursor()) {
        out << "cursor " << cursor->getAnimationName() << " frame " << cursor->getCurrentFrame() << " start "
            << cursor->getStartFrame() << " end " << cursor->getEndFrame() << " playing " << cursor->isPlaying()
            << " loops " << cursor->getLoops() << "\n";
        if (const velko::Animation* animation = cursor->getAnimation()) {
            out << "animation " << animation->getName() << " frames " << animation->getFrameCount();
            for (const auto& entry : animation->getFrames())
                out << " [" << entry.first << " " << (entry.second->getImage().get() != nullptr) << " "
                    << animation->getFrameWidth(entry.first) << "]";
            out << "\n";
        }
    }
    // The written form, its id lines left out (each sprite has its own id,
    // and an entity's header holds its own).
    std::ostringstream written;
    _sprite.write(written);
    std::istringstream lines(written.str());
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("id ", 0) != 0 && line.find("\t\t\t\tSprite ") != 0)
            out << "| " << line << "\n";
    return out.str();
}

struct Read {
    std::unique_ptr<velko::Sprite> sprite;
    std::unique_ptr<velko::Sprite> copy;
    std::string log;
};

class SpriteWorkerTest : public RenderTextureTest {
protected:
    void SetUp() override
    {
        RenderTextureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ScriptManager::getInstance()->init();
        velko::registerEngineScriptTypes(*ScriptManager::getInstance());
        m_dir = std::filesystem::temp_directory_path() / ("spriteworker_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        m_pic = picture("pic.png", 4, 4);
        m_pic2 = picture("pic2.png", 6, 2);
        m_gone = (m_dir / "gone.png").string();
        picture("sheet.png", 8, 8);
        // "hull": a trimmed 2x2 cell of an untrimmed 6x6 frame, its pixels
        // starting at (1, 2) of it.
        const std::string atlas = (m_dir / "sheet.txt").string();
        std::ofstream(atlas) << "\nsheet.png\nformat: RGBA8888\nhull\n  xy: 1, 1\n  size: 2, 2\n  orig: 6, 6\n"
                                "  offset: 1, 2\n  index: -1\n";
        velko::DataManager* data = velko::DataManager::getInstance();
        ASSERT_EQ(data->loadImage("sheet.txt", atlas, nullptr, false, "General"), 1);
        ASSERT_TRUE(data->getImage("hull", "General").get());
        // A registered animation and model, and a file holding an animation.
        std::istringstream walk("Animation walk\n{\nFrames 2\n{\n" + m_pic + " -1 -1 -1 50\n" + m_pic2 +
                                " -1 -1 -1 50\n}\n}\n");
        auto* animation = dynamic_cast<velko::Animation*>(ScriptManager::getInstance()->loadScriptStream(walk, "walk"));
        ASSERT_NE(animation, nullptr);
        ASSERT_TRUE(data->addAnimation("walk", animation));
        // A model the data manager holds in the group "General", as a
        // sprite's "AnimationModel" key looks it up.
        const std::string walker = (m_dir / "walker.model").string();
        std::ofstream(walker) << "AnimationModel walker\n{\nwalk walk\n}\n";
        ASSERT_TRUE(data->loadAnimationModel(walker, "General"));
        ASSERT_NE(data->getAnimationModel("walker", "General"), nullptr);
        m_flyFile = (m_dir / "fly.script").string();
        std::ofstream(m_flyFile) << "Animation fly\n{\nFrames 2\n{\n" << m_pic2 << " -1 -1 -1 50\n"
                                 << m_pic << " -1 -1 -1 50\n}\n}\n";
        // Templates read here: an atlas region and an empty sprite.
        std::istringstream templates("template Sprite regionT\n{\nimageName hull\n}\ntemplate Sprite plainT\n{\n}\n");
        ScriptManager::getInstance()->loadScriptStream(templates, "templates");
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        ScriptManager::destroyInstance();
        velko::DataManager::getInstance()->releaseAll();
        velko::DataManager::getInstance()->deleteUnloadedResources();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    std::string picture(const std::string& _name, unsigned _width, unsigned _height)
    {
        sf::Image pixels;
        pixels.create(_width, _height, sf::Color::Red);
        const std::string path = (m_dir / _name).string();
        EXPECT_TRUE(pixels.saveToFile(path));
        return path;
    }

    // Every "@T" of _text names a template of this read alone.
    std::string ownTemplates(std::string _text)
    {
        const std::string name = "wT" + std::to_string(m_reads++);
        for (std::string::size_type at = _text.find("@T"); at != std::string::npos; at = _text.find("@T"))
            _text.replace(at, 2, name);
        return _text;
    }

    // Reads _text (its last object being a sprite) and copies the sprite,
    // both on the main thread or both on a thread of its own that defers to
    // the main thread, as the map worker does; then resolves on the main
    // thread what the other thread left and reports the missing files that
    // nothing resolved reported, as the map queue does.
    Read read(const std::string& _text, bool _worker)
    {
        Read result;
        resourcetest::LogCapture log;
        const std::string text = ownTemplates(_text);
        auto body = [&] {
            std::istringstream in(text);
            result.sprite.reset(
                dynamic_cast<velko::Sprite*>(ScriptManager::getInstance()->loadScriptStream(in, "map")));
            if (result.sprite)
                result.copy.reset(result.sprite->clone());
        };
        if (_worker) {
            velko::DeferredFiles files;
            std::thread thread([&] {
                velko::DataManager::setDeferringThread(true);
                body();
                files = velko::Sprite::takeDeferredFiles();
            });
            thread.join();
            if (result.sprite) {
                result.sprite->resolveDeferred();
                result.copy->resolveDeferred();
            }
            velko::Sprite::reportMissingFiles(files);
        } else {
            body();
        }
        result.log = resourcetest::LogCapture::text();
        return result;
    }

    // The rule, for one text.
    void expectSameOnBothThreads(const std::string& _text)
    {
        SCOPED_TRACE(_text);
        Read main = read(_text, false);
        Read worker = read(_text, true);
        ASSERT_NE(main.sprite, nullptr);
        ASSERT_NE(worker.sprite, nullptr);
        EXPECT_FALSE(worker.sprite->hasDeferred());
        EXPECT_EQ(describe(*worker.sprite), describe(*main.sprite));
        EXPECT_EQ(describe(*worker.copy), describe(*main.copy));
        // The worker's reports come when its map is handed over, after
        // what the rest of its read wrote: the same lines, maybe later.
        EXPECT_EQ(sortedLines(worker.log), sortedLines(main.log));
    }

    static std::vector<std::string> sortedLines(const std::string& _text)
    {
        std::vector<std::string> lines;
        std::istringstream in(_text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // Key lines of the sprite form, each with a value that changes something.
    std::vector<std::string> keyLines() const
    {
        return {"filename " + m_pic,
                "filename " + m_gone,
                "imageName hull",
                "animationName walk",
                "AnimationModel walker",
                "AnimationFromFile " + m_flyFile,
                "Sprite anything",
                "flipX 1",
                "flipY 1",
                "animStartFrame 1",
                "animEndFrame 0",
                "position { x 5 y 6 }",
                "scale { x 2 y 3 }",
                "origin { x 1 y 2 }",
                "relativOrigin { x 0.5 y 0.25 }",
                "rotation 30",
                "color 1 2 3 4",
                "blendMode Add",
                "objectName thing"};
    }
    std::string imageBlock() const { return "Image\n{\nbox " + m_pic + "\n}"; }
    std::string animationBlock() const
    {
        return "Animation\n{\nFrames 2\n{\n" + m_pic2 + " -1 -1 -1 50\n" + m_pic + " -1 -1 -1 50\n}\n}";
    }
    // The child blocks that a generic block takes besides its keys.
    std::vector<std::string> childBlocks() const
    {
        return {imageBlock(), animationBlock(), "AnimationModel blockModel\n{\n}"};
    }

    static std::string block(const std::string& _header, const std::vector<std::string>& _lines)
    {
        std::string text = _header + "\n{\n";
        for (const std::string& line : _lines)
            text += line + "\n";
        return text + "}\n";
    }

    std::filesystem::path m_dir;
    std::string m_pic;
    std::string m_pic2;
    std::string m_gone;
    std::string m_flyFile;
    int m_reads = 0;
};

// The three reads once found to differ, and what the main thread shows.
TEST_F(SpriteWorkerTest, ARelativeOriginAfterADeferredPictureAppliesToThatPicture)
{
    struct Case {
        const char* what;
        std::string text;
        sf::Vector2f origin;
        sf::Vector2i offset;
    };
    const Case cases[] = {
        {"origin then relative origin after a file", block("Sprite", {"filename " + m_pic, "origin { x 1 y 2 }",
                                                                      "relativOrigin { x 0.5 y 0.5 }"}),
         {2, 2}, {0, 0}},
        {"flipped region", block("Sprite", {"imageName hull", "flipX 1", "flipY 1", "relativOrigin { x 0.5 y 0.5 }"}),
         {3, 3}, {3, 2}},
        {"copy of a worker's template", block("template Sprite @T", {"imageName hull", "flipX 1"}) +
                                            block("@T", {"relativOrigin { x 1 y 0 }"}),
         {6, 0}, {3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read main = read(c.text, false);
        ASSERT_NE(main.sprite, nullptr);
        EXPECT_EQ(main.sprite->getOrigin(), c.origin);
        const velkp::Vector2<int> offset = main.sprite->getSheetOffset();
        EXPECT_EQ(sf::Vector2i(offset.getX(), offset.getY()), c.offset);
        expectSameOnBothThreads(c.text);
    }
}

// "relativOrigin" is a key of the sprite form: a generic block (a template's
// copy) applies it as a sprite block does.
TEST_F(SpriteWorkerTest, ACopyBlockTakesARelativeOriginAsASpriteBlockDoes)
{
    for (bool worker : {false, true}) {
        SCOPED_TRACE(worker ? "worker" : "main");
        Read sprite = read(block("Sprite", {"imageName hull", "relativOrigin { x 1 y 0.5 }"}), worker);
        Read copy = read(block("regionT", {"relativOrigin { x 1 y 0.5 }"}), worker);
        ASSERT_NE(copy.sprite, nullptr);
        EXPECT_EQ(copy.sprite->getRelativeOrigin().getX(), 1.0f);
        EXPECT_EQ(copy.sprite->getRelativeOrigin().getY(), 0.5f);
        EXPECT_EQ(copy.sprite->getOrigin(), sf::Vector2f(6, 3));
        EXPECT_EQ(copy.sprite->getOrigin(), sprite.sprite->getOrigin());
        EXPECT_EQ(copy.log, "");
    }
}

// A template read on the worker whose file is missing: one report for the
// template and all its copies, or for the template alone when nothing copies
// it, as when read on the main thread.
TEST_F(SpriteWorkerTest, AMissingPictureOfAWorkersTemplateIsReportedOnce)
{
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"three copies", block("template Sprite @T", {"filename " + m_gone}) + block("@T", {}) + block("@T", {}) +
                             block("@T", {})},
        {"no copy", block("template Sprite @T", {"filename " + m_gone}) + block("Sprite", {"filename " + m_pic})},
        {"no copy, a found picture", block("template Sprite @T", {"filename " + m_pic}) + block("Sprite", {})},
    };
    const std::string line = "Sprite : image file \"" + m_gone + "\" not found\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string expected = c.text.find(m_gone) == std::string::npos ? "" : line;
        Read main = read(c.text, false);
        EXPECT_EQ(main.log, expected);
        Read worker = read(c.text, true);
        EXPECT_EQ(worker.log, expected);
    }
}

// Frames of an animation read on the worker take their images however the
// animation comes to be played on the main thread.
TEST_F(SpriteWorkerTest, FramesReadOnTheWorkerHaveImagesOnEveryRoad)
{
    struct Road {
        const char* what;
        std::function<int(velko::Animation*)> play; // the width shown
    };
    const Road roads[] = {
        {"a sprite's animation", [](velko::Animation* _animation) {
             velko::Sprite sprite;
             sprite.setAnimation(_animation);
             return sprite.getWidth();
         }},
        {"a sprite made from it", [](velko::Animation* _animation) { return velko::Sprite(_animation).getWidth(); }},
        {"a cursor", [](velko::Animation* _animation) {
             velko::AnimationCursor cursor(_animation);
             const velko::Image* image = velko::resourceToImageUnchecked(cursor.getCurrentImage());
             return image ? static_cast<int>(image->getSize().x) : 0;
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        std::unique_ptr<tools::Scriptable> object;
        std::thread worker([&] {
            velko::DataManager::setDeferringThread(true);
            std::istringstream in(block("Animation run", {"Frames 2\n{\n" + m_pic + " -1 -1 -1 50\n" + m_pic2 +
                                                          " -1 -1 -1 50\n}"}));
            object.reset(ScriptManager::getInstance()->loadScriptStream(in, "map"));
        });
        worker.join();
        auto* animation = dynamic_cast<velko::Animation*>(object.get());
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(road.play(animation), 4);
        for (const auto& entry : animation->getFrames())
            EXPECT_NE(entry.second->getImage().get(), nullptr) << "frame " << entry.first;
        EXPECT_EQ(animation->getFrameWidth(1), 6);
    }
}

// Each key of a sprite block, alone in a block, does what the sprite form
// says, on either thread and in the copy: the comparisons between the
// threads below would pass a fault both share.
TEST_F(SpriteWorkerTest, EachKeyAloneDoesWhatTheSpriteFormSays)
{
    using Check = std::function<void(const velko::Sprite&)>;
    auto animation = [](const velko::Sprite& _sprite) {
        const velko::AnimationCursor* cursor = _sprite.getAnimationCursor();
        return cursor ? cursor->getAnimationName() : std::string("-");
    };
    auto position = [](const velko::Sprite& _sprite) {
        const sf::Vector2f at = _sprite.sf::Sprite::getPosition();
        return sf::Vector2f(at.x, at.y);
    };
    struct Case {
        std::string line;
        Check check;
    };
    bool copying = false;
    const std::string gone = m_gone;
    const std::string pic = m_pic;
    const Case cases[] = {
        {"filename " + m_pic,
         [&](const velko::Sprite& _s) {
             ASSERT_NE(_s.getTextureImage(), nullptr);
             EXPECT_EQ(_s.getTextureImage()->getPath(), pic);
             EXPECT_EQ(_s.getWidth(), 4);
             EXPECT_EQ(_s.getHeight(), 4);
         }},
        // Not loaded: remembered, nothing shown.
        {"filename " + m_gone,
         [&](const velko::Sprite& _s) {
             EXPECT_EQ(_s.getTexture(), nullptr);
             EXPECT_EQ(_s.getPendingFile(), gone);
         }},
        // The atlas region: its 2 by 2 cell shown, placed at its trim
        // offset (1, 2) inside the untrimmed frame.
        {"imageName hull",
         [](const velko::Sprite& _s) {
             ASSERT_NE(_s.getRegionImage(), nullptr);
             EXPECT_EQ(_s.getRegionImage()->getName(), "hull");
             EXPECT_EQ(_s.getPendingFile(), "hull");
             EXPECT_EQ(_s.getWidth(), 2);
             EXPECT_EQ(_s.getHeight(), 2);
             EXPECT_EQ(_s.getSheetOffset().getX(), 1);
             EXPECT_EQ(_s.getSheetOffset().getY(), 2);
         }},
        // Plays from its first frame (the 4 by 4 picture).
        {"animationName walk",
         [&](const velko::Sprite& _s) {
             EXPECT_EQ(animation(_s), "walk");
             EXPECT_EQ(_s.getWidth(), 4);
         }},
        // The model is kept; nothing plays.
        {"AnimationModel walker",
         [&](const velko::Sprite& _s) {
             ASSERT_NE(_s.getAnimationModel(), nullptr);
             EXPECT_EQ(_s.getAnimationModel()->getName(), "walker");
             EXPECT_EQ(animation(_s), "-");
         }},
        // The file's animation, registered under its own name, plays from
        // its first frame (the 6 by 2 picture).
        {"AnimationFromFile " + m_flyFile,
         [&](const velko::Sprite& _s) {
             EXPECT_EQ(animation(_s), "fly");
             EXPECT_EQ(_s.getWidth(), 6);
             EXPECT_NE(velko::DataManager::getInstance()->getAnimation("fly", ""), nullptr);
         }},
        {"Sprite anything",
         [&](const velko::Sprite& _s) {
             EXPECT_EQ(_s.getTexture(), nullptr);
             EXPECT_EQ(_s.getPendingFile(), "");
             EXPECT_EQ(animation(_s), "-");
         }},
        {"flipX 1",
         [](const velko::Sprite& _s) {
             EXPECT_TRUE(_s.isFlippedX());
             EXPECT_FALSE(_s.isFlippedY());
         }},
        {"flipY 1",
         [](const velko::Sprite& _s) {
             EXPECT_FALSE(_s.isFlippedX());
             EXPECT_TRUE(_s.isFlippedY());
         }},
        // No animation plays: the frames have no cursor to go to.
        {"animStartFrame 1", [&](const velko::Sprite& _s) { EXPECT_EQ(_s.getAnimationCursor(), nullptr); }},
        {"animEndFrame 0", [&](const velko::Sprite& _s) { EXPECT_EQ(_s.getAnimationCursor(), nullptr); }},
        {"position { x 5 y 6 }",
         [&](const velko::Sprite& _s) {
             EXPECT_EQ(position(_s), sf::Vector2f(5, 6));
             EXPECT_EQ(_s.getScriptPosition().getX(), 5.0f);
             EXPECT_EQ(_s.getScriptPosition().getY(), 6.0f);
         }},
        {"scale { x 2 y 3 }", [](const velko::Sprite& _s) { EXPECT_EQ(_s.getScale(), sf::Vector2f(2, 3)); }},
        {"origin { x 1 y 2 }", [&](const velko::Sprite& _s) {
             // A copy does not take the origin.
             EXPECT_EQ(_s.getOrigin(), copying ? sf::Vector2f(0, 0) : sf::Vector2f(1, 2));
         }},
        // No picture: the relative origin is kept, the origin stays at 0.
        {"relativOrigin { x 0.5 y 0.25 }",
         [](const velko::Sprite& _s) {
             EXPECT_EQ(_s.getRelativeOrigin().getX(), 0.5f);
             EXPECT_EQ(_s.getRelativeOrigin().getY(), 0.25f);
             EXPECT_EQ(_s.getOrigin(), sf::Vector2f(0, 0));
         }},
        {"rotation 30", [](const velko::Sprite& _s) { EXPECT_EQ(_s.getRotation(), 30.0f); }},
        {"color 1 2 3 4", [](const velko::Sprite& _s) { EXPECT_EQ(_s.getColor(), sf::Color(1, 2, 3, 4)); }},
        {"blendMode Add", [](const velko::Sprite& _s) { EXPECT_EQ(_s.getBlendMode(), 1); }},
        {"objectName thing", [](const velko::Sprite& _s) { EXPECT_EQ(_s.getObjectName(), "thing"); }},
    };
    // Every key of the list the other tests use has its case here.
    for (const std::string& key : keyLines())
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const Case& _c) { return _c.line == key; }))
            << key;
    for (const Case& c : cases)
        for (bool worker : {false, true}) {
            SCOPED_TRACE(c.line + (worker ? " (worker)" : " (main)"));
            Read r = read(block("Sprite", {c.line}), worker);
            ASSERT_NE(r.sprite, nullptr);
            copying = false;
            c.check(*r.sprite);
            SCOPED_TRACE("copy");
            copying = true;
            c.check(*r.copy);
        }
}

// Every key alone and on each side of each picture form that waits for the
// main thread.
TEST_F(SpriteWorkerTest, EveryKeyBeforeAndAfterEachDeferredPicture)
{
    struct Form {
        const char* what;
        std::string header;
        std::string picture; // empty: the picture comes with the template
        bool generic;        // children allowed
    };
    const Form forms[] = {
        {"file name", "Sprite", "filename " + m_pic, false},
        {"image name", "Sprite", "imageName hull", false},
        {"region template", "regionT", "", true},
        {"image block", "plainT", imageBlock(), true},
        {"animation block", "plainT", animationBlock(), true},
    };
    std::vector<std::string> keys = keyLines();
    for (const Form& form : forms) {
        SCOPED_TRACE(form.what);
        std::vector<std::string> lines = keys;
        if (form.generic)
            for (const std::string& child : childBlocks())
                lines.push_back(child);
        for (const std::string& key : lines) {
            expectSameOnBothThreads(block(form.header, {key}));
            if (!form.picture.empty()) {
                expectSameOnBothThreads(block(form.header, {key, form.picture}));
                expectSameOnBothThreads(block(form.header, {form.picture, key}));
            }
        }
        // A region template read on the worker itself: keys before and
        // after its picture, in it and in its copy.
        if (form.picture.empty())
            for (const std::string& key : keys) {
                expectSameOnBothThreads(block("template Sprite @T", {key, "imageName hull"}) + block("@T", {}));
                expectSameOnBothThreads(block("template Sprite @T", {"imageName hull", key}) + block("@T", {}));
                expectSameOnBothThreads(block("template Sprite @T", {"imageName hull"}) + block("@T", {key}));
            }
    }
}

// Reads _text on a deferring thread; the last object, a sprite, is returned
// unresolved.
std::unique_ptr<velko::Sprite> readOnWorker(const std::string& _text,
                                            const std::function<void(velko::Sprite&)>& _more = nullptr)
{
    std::unique_ptr<velko::Sprite> sprite;
    std::thread thread([&] {
        velko::DataManager::setDeferringThread(true);
        std::istringstream in(_text);
        sprite.reset(dynamic_cast<velko::Sprite*>(ScriptManager::getInstance()->loadScriptStream(in, "map")));
        if (sprite && _more)
            _more(*sprite);
    });
    thread.join();
    return sprite;
}

std::unique_ptr<velko::Sprite> readOnMain(const std::string& _text)
{
    std::istringstream in(_text);
    return std::unique_ptr<velko::Sprite>(
        dynamic_cast<velko::Sprite*>(ScriptManager::getInstance()->loadScriptStream(in, "map")));
}

// Copies of copies made on the worker, a copy made here of a worker
// sprite not resolved yet, and the source deleted before the copies resolve.
TEST_F(SpriteWorkerTest, CopiesOfCopiesAndCopiesOfUnresolvedSpritesMatchTheMainThread)
{
    const std::vector<std::string> texts = {
        block("template Sprite @T", {"imageName hull", "flipX 1", "relativOrigin { x 1 y 0 }"}) + block("@T", {}),
        block("template Sprite @T", {"filename " + m_pic, "relativOrigin { x 0.5 y 0.5 }"}) + block("@T", {"scale { x 2 y 2 }"}),
        block("plainT", {animationBlock(), "relativOrigin { x 0.5 y 0.5 }", "animStartFrame 1"}),
        block("regionT", {"origin { x 1 y 1 }", "flipY 1"}),
        block("Sprite", {"imageName hull", "rotation 30", "origin { x 1 y 2 }", "scale { x 2 y 3 }"}),
    };
    for (const std::string& raw : texts) {
        const std::string text = ownTemplates(raw);
        SCOPED_TRACE(text);
        // Copies of copies on the worker, and deleting the source first.
        std::unique_ptr<velko::Sprite> copy1, copy2;
        std::unique_ptr<velko::Sprite> worker = readOnWorker(text, [&](velko::Sprite& _s) {
            copy1.reset(_s.clone());
            copy2.reset(copy1->clone());
        });
        ASSERT_TRUE(worker);
        std::unique_ptr<velko::Sprite> main = readOnMain(text);
        std::unique_ptr<velko::Sprite> mainCopy1(main->clone());
        std::unique_ptr<velko::Sprite> mainCopy2(mainCopy1->clone());
        // A copy made here before the worker's sprite is resolved.
        std::unique_ptr<velko::Sprite> hereCopy(worker->clone());
        worker.reset();
        copy1->resolveDeferred();
        copy2->resolveDeferred();
        EXPECT_EQ(describe(*copy1), describe(*mainCopy1)) << "copy";
        EXPECT_EQ(describe(*copy2), describe(*mainCopy2)) << "copy of copy";
        EXPECT_EQ(describe(*hereCopy), describe(*mainCopy1)) << "copy here of the unresolved";
    }
}

// Entities, entity templates, sheet animations, two animation or
// image blocks, and origins of templates read on the worker.
TEST_F(SpriteWorkerTest, EntitiesSheetAnimationsAndTemplateOriginsReadTheSameOnBothThreads)
{
    const std::string sheetAnim = "Animation\n{\nisSpriteSheet 1\nfileSubRectNumber 2 2\nFrames 4\n{\n" + (m_dir / "sheet.png").string() +
                                  " -1 -1 -1 50\n" + (m_dir / "sheet.png").string() + " -1 -1 -1 50\n" +
                                  (m_dir / "sheet.png").string() + " -1 -1 -1 50\n" + (m_dir / "sheet.png").string() +
                                  " -1 -1 -1 50\n}\n}";
    const std::vector<std::string> texts = {
        "Entity\n{\nSprite 0\n{\nimageName hull\nflipX 1\nrelativOrigin { x 0.5 y 0.5 }\n}\norigin { x 1 y 2 }\n}\n",
        "Entity\n{\nSprite 0\n{\nfilename " + m_pic + "\n}\nrelativOrigin { x 0.5 y 0.5 }\nscale { x 2 y 2 }\n}\n",
        block("template Entity @T", {"Sprite 0\n{\nimageName hull\nflipY 1\n}"}) + block("@T", {"relativOrigin { x 1 y 1 }"}),
        block("plainT", {sheetAnim, "relativOrigin { x 0.5 y 1 }", "animStartFrame 2", "flipX 1"}),
        block("plainT", {"relativOrigin { x 0.5 y 1 }", sheetAnim, "origin { x 3 y 3 }"}),
        block("plainT", {animationBlock(), animationBlock(), "relativOrigin { x 1 y 1 }"}),
        block("plainT", {imageBlock(), "relativOrigin { x 1 y 1 }", imageBlock()}),
        block("plainT", {"filename " + m_pic, "origin { x 1 y 1 }", "imageName hull"}),
        block("template Sprite @T", {"filename " + m_pic, "origin { x 1 y 1 }"}) + block("@T", {"origin { x 2 y 2 }"}),
        block("template Sprite @T", {"imageName hull", "origin { x 1 y 1 }"}) + block("@T", {}),
        block("template Sprite @T", {"imageName hull", "origin { x 1 y 1 }"}) + block("@T", {"flipX 1"}),
        block("template Entity @T", {"Sprite 0\n{\n}"}) + block("@T", {animationBlock(), "relativOrigin { x 1 y 1 }"}),
    };
    for (const std::string& text : texts)
        expectSameOnBothThreads(text);
}

// A picture unloaded (and its file removed) between the worker's read
// and the main thread's turn.
TEST_F(SpriteWorkerTest, APictureGoneBeforeTheMainThreadsTurnShowsAsTheMainThreadReadsIt)
{
    for (const std::string& line : {std::string("imageName hull"), "filename " + m_pic}) {
        SCOPED_TRACE(line);
        const std::string text = block("Sprite", {line, "relativOrigin { x 0.5 y 0.5 }"});
        std::unique_ptr<velko::Sprite> worker = readOnWorker(text);
        velko::DataManager::getInstance()->releaseAll();
        velko::DataManager::getInstance()->deleteUnloadedResources();
        std::filesystem::remove(m_pic);
        worker->resolveDeferred();
        std::unique_ptr<velko::Sprite> main = readOnMain(text);
        EXPECT_EQ(describe(*worker), describe(*main));
    }
}

// Copies outliving their worker template and its source sprite.
TEST_F(SpriteWorkerTest, CopiesOutliveTheirWorkerTemplate)
{
    const std::string text = ownTemplates(block("template Sprite @T", {"filename " + m_gone, "relativOrigin { x 1 y 1 }"}) +
                                          block("@T", {animationBlock()}));
    std::unique_ptr<velko::Sprite> copy;
    std::unique_ptr<velko::Sprite> worker = readOnWorker(text, [&](velko::Sprite& _s) { copy.reset(_s.clone()); });
    ScriptManager::getInstance()->clear();
    worker.reset();
    copy->resolveDeferred();
    std::unique_ptr<velko::Sprite> again(copy->clone());
    EXPECT_EQ(copy->getWidth(), 6);
    EXPECT_EQ(again->getWidth(), 6);
}

// The worker copies a template it read for an earlier map while the main
// thread resolves that map's copies (run under ThreadSanitizer too).
TEST_F(SpriteWorkerTest, TheWorkerCopiesATemplateWhileTheMainThreadResolvesEarlierCopies)
{
    const std::string name = "wTT";
    const std::string copyBlock = block(name, {animationBlock(), imageBlock(), "relativOrigin { x 1 y 0 }"});
    velko::Sprite* templ = nullptr;
    std::vector<std::unique_ptr<velko::Sprite>> first;
    auto readCopy = [&] {
        std::istringstream in(copyBlock);
        return dynamic_cast<velko::Sprite*>(ScriptManager::getInstance()->loadScriptStream(in, "map"));
    };
    std::thread reader([&] {
        velko::DataManager::setDeferringThread(true);
        std::istringstream in(block("template Sprite " + name, {"filename " + m_gone, "relativOrigin { x 1 y 1 }"}));
        templ = dynamic_cast<velko::Sprite*>(ScriptManager::getInstance()->loadScriptStream(in, "map"));
        for (int i = 0; i < 20; ++i)
            first.emplace_back(readCopy());
    });
    reader.join();
    ASSERT_NE(templ, nullptr);
    std::vector<std::unique_ptr<velko::Sprite>> second;
    std::thread again([&] {
        velko::DataManager::setDeferringThread(true);
        for (int i = 0; i < 20; ++i) {
            second.emplace_back(readCopy());
            second.emplace_back(templ->clone());
        }
    });
    for (auto& sprite : first)
        sprite->resolveDeferred();
    again.join();
    for (auto& sprite : second)
        sprite->resolveDeferred();
    for (std::size_t i = 0; i < second.size(); i += 2)
        EXPECT_EQ(describe(*second[i]), describe(*first[0]));
}

// Templates read here with keys and a picture, copied on each thread
// with more keys.
TEST_F(SpriteWorkerTest, CopiesOfMainThreadTemplatesWithKeysMatch)
{
    std::istringstream templates(block("template Sprite mainFileT", {"filename " + m_pic, "relativOrigin { x 0.5 y 0.5 }", "flipX 1"}) +
                                 block("template Sprite mainRegionT", {"imageName hull", "flipY 1", "relativOrigin { x 1 y 0 }"}) +
                                 block("template Sprite mainAnimT", {"animationName walk", "animStartFrame 1", "origin { x 1 y 1 }"}));
    ScriptManager::getInstance()->loadScriptStream(templates, "templates");
    for (const char* header : {"mainFileT", "mainRegionT", "mainAnimT"})
        for (const std::string& key : keyLines()) {
            expectSameOnBothThreads(block(header, {key}));
            expectSameOnBothThreads(block(header, {key, "relativOrigin { x 0.25 y 0.75 }"}));
            expectSameOnBothThreads(block(header, {animationBlock(), key}));
        }
}

// An animation block read on the worker, swapped with a registered
// animation and back, and played by a copy after its sprite is deleted.
TEST_F(SpriteWorkerTest, AnAnimationBlockReadOnTheWorkerSwapsAndOutlivesItsSprite)
{
    const std::string text = block("plainT", {animationBlock(), "relativOrigin { x 0.5 y 0.5 }"});
    std::vector<std::string> seen[2];
    for (bool worker : {false, true}) {
        Read r = read(text, worker);
        ASSERT_TRUE(r.sprite);
        for (const char* name : {"walk", "DefaultAnimation", "walk", "DefaultAnimation"}) {
            r.sprite->setAnimationByName(name);
            seen[worker].push_back(std::string(name) + " " + std::to_string(r.sprite->getWidth()) + " " +
                                   std::to_string(r.sprite->getOrigin().x));
        }
        r.copy.reset();
        std::unique_ptr<velko::Sprite> third(r.sprite->clone());
        r.sprite.reset();
        third->setAnimationByName("DefaultAnimation");
        seen[worker].push_back("third " + std::to_string(third->getWidth()));
    }
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(seen[1].back(), "third 6");
}

// Seeded random blocks of up to five lines, in every kind of block; the
// count is ZMARA_SPRITE_SEQUENCES (default 200), the seed ZMARA_SPRITE_SEED.
TEST_F(SpriteWorkerTest, RandomBlocksReadTheSameOnBothThreads)
{
    const char* count = std::getenv("ZMARA_SPRITE_SEQUENCES");
    const char* seed = std::getenv("ZMARA_SPRITE_SEED");
    const int sequences = count ? std::atoi(count) : 200;
    std::mt19937 random(seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 97u);
    const std::vector<std::string> keys = keyLines();
    std::vector<std::string> generic = keys;
    for (const std::string& child : childBlocks())
        generic.push_back(child);
    for (int i = 0; i < sequences; ++i) {
        const int kind = static_cast<int>(random() % 4);
        const std::vector<std::string>& pool = kind == 0 ? keys : generic;
        auto pick = [&] {
            std::vector<std::string> lines;
            for (int n = static_cast<int>(random() % 5) + 1; n > 0; --n)
                lines.push_back(pool[random() % pool.size()]);
            return lines;
        };
        auto pickKeys = [&] {
            std::vector<std::string> lines;
            for (int n = static_cast<int>(random() % 3) + 1; n > 0; --n)
                lines.push_back(keys[random() % keys.size()]);
            return lines;
        };
        std::string text;
        switch (kind) {
        case 0:
            text = block("Sprite", pick());
            break;
        case 1:
            text = block("plainT", pick());
            break;
        case 2:
            text = block("regionT", pick());
            break;
        default:
            // A sprite template is read as a sprite block: keys only.
            text = block("template Sprite @T", pickKeys()) + block("@T", pick());
            break;
        }
        SCOPED_TRACE("sequence " + std::to_string(i));
        expectSameOnBothThreads(text);
        if (HasFailure())
            break;
    }
}

} // namespace

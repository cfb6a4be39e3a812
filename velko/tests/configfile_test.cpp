/*
 * Checks that settings survive the trip through the XML settings file: what is written, what is
 * read back, and which values stand in for missing or odd ones. The settings live in process-wide
 * singletons and static state of the config class, so a read puts its result there and the tests
 * look for it there. The fixture resets that state around a test and gives it a folder of its own.
 * The usual course is to set values or write raw XML, reset, read, and compare. The conversion
 * between style words and bits is tested without the fixture, as it needs no file.
 */
#include "velko/core/configfile.h"
#include "defaultconfig.h"

#include "utils/exception.h"
#include "velko/core/inputbinding.h"
#include "velko/core/inputmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/core/textmanager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using velko::ConfigFile;
using velko::SFMLManager;

// Every test starts from fresh singletons and a display that offers three
// fullscreen modes at 32 bits on a 1920 by 1080 desktop.
class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSettings();
        // A fixed mode list and desktop make the accepted and refused modes the same on any
        // machine.
        ConfigFile::setDisplayModes({sf::VideoMode(1920, 1080, 32), sf::VideoMode(1280, 1024, 32),
                                     sf::VideoMode(800, 600, 32)},
                                    sf::VideoMode(1920, 1080, 32));
        // The process id and the test name keep apart the folders of tests that run at the same
        // time.
        m_dir = fs::temp_directory_path() / ("configfile_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        m_file = (m_dir / "velko.cfg").string();
    }
    void TearDown() override
    {
        resetSettings();
        ConfigFile::clearDisplayModes();
        fs::remove_all(m_dir);
    }

    // Destroying the singletons leaves pointers obtained earlier dangling, so callers fetch the
    // instance again after a reset. The text manager is not destroyed; its language is emptied
    // instead.
    static void resetSettings()
    {
        SFMLManager::destroyInstance();
        velko::InputManager::destroyInstance();
        TextManager::getInstance().setLanguage("");
        ConfigFile::setDefinitionMode(0);
    }

    // The temporary stream is closed at the end of the statement, so the content is in the file
    // before a read opens it.
    void writeFile(const std::string& _content) { std::ofstream(m_file) << _content; }
    std::string readFile() const
    {
        std::ifstream in(m_file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path m_dir;
    std::string m_file;
};

TEST_F(ConfigFileTest, DefaultFileHoldsTheWindowManagersDefaultsAndReadsBack)
{
    ASSERT_TRUE(ConfigFile::write(m_file));
    EXPECT_EQ(readFile(), kDefaultFile);

    resetSettings();
    SFMLManager* window = SFMLManager::getInstance();
    // Style 0 differs from the expected 7, which therefore has to come from the file.
    window->setStyle(0);
    EXPECT_TRUE(ConfigFile::read(m_file));
    EXPECT_EQ(window->getWidth(), 1920u);
    EXPECT_EQ(window->getHeight(), 1080u);
    EXPECT_EQ(window->getVideoMode().bitsPerPixel, 32u);
    EXPECT_EQ(window->getStyle(), 7u);
    const sf::ContextSettings context = window->getContextSettings();
    EXPECT_EQ(context.depthBits, 0u);
    EXPECT_EQ(context.stencilBits, 0u);
    EXPECT_EQ(context.antialiasingLevel, 0u);
    EXPECT_EQ(context.majorVersion, 2u);
    EXPECT_EQ(context.minorVersion, 0u);
    EXPECT_FLOAT_EQ(window->getSoundVolume(), 1.0f);
    EXPECT_EQ(readFile(), kDefaultFile);  // an accepted mode does not rewrite the file
}

TEST_F(ConfigFileTest, WrittenSettingsReadBack)
{
    SFMLManager* window = SFMLManager::getInstance();
    ASSERT_TRUE(window->setResolution(1280, 1024, true, 32, {sf::VideoMode(1280, 1024, 32)},
                                      sf::VideoMode(1920, 1080, 32)));
    // Fullscreen turns the style into 15; clearing the bit of value 2, Resize, leaves 13, which is
    // 1, 4 and 8: Titlebar, Close and Fullscreen.
    window->setStyle(window->getStyle() & ~2u);
    window->setContextSettings(sf::ContextSettings(16, 4, 2, 2, 0));
    window->setSoundVolume(0.25f);
    window->setMusicVolume(2.5f);
    ConfigFile::setDefinitionMode(1);
    TextManager::getInstance().setLanguage("fr");
    velko::InputManager::getInstance()->insertBinding(velko::InputBinding(3, 2, 0, 10));
    ASSERT_TRUE(ConfigFile::write(m_file));

    const std::string written = readFile();
    EXPECT_NE(written.find("<screen width=\"1280\" height=\"1024\" bpp=\"32\" fullscreen=\"true\" "
                           "style=\"Titlebar|Fullscreen|Close\" />"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("<musics volume=\"2.500000\" />"), std::string::npos) << written;
    EXPECT_NE(written.find("<default_language>fr</default_language>"), std::string::npos) << written;

    resetSettings();
    // A binding with the same number but key 20 is in place before the read, so finding key 10
    // afterwards shows that the file's binding replaced it.
    velko::InputManager::getInstance()->insertBinding(velko::InputBinding(3, 2, 0, 20));
    ASSERT_TRUE(ConfigFile::read(m_file));
    window = SFMLManager::getInstance();
    EXPECT_EQ(window->getWidth(), 1280u);
    EXPECT_EQ(window->getHeight(), 1024u);
    EXPECT_TRUE(window->isFullscreen());
    EXPECT_EQ(window->getStyle(), 1u | 4u | 8u);
    EXPECT_EQ(window->getContextSettings().depthBits, 16u);
    EXPECT_EQ(window->getContextSettings().stencilBits, 4u);
    EXPECT_EQ(window->getContextSettings().antialiasingLevel, 2u);
    EXPECT_FLOAT_EQ(window->getSoundVolume(), 0.25f);
    EXPECT_FLOAT_EQ(window->getMusicVolume(), 2.5f);
    EXPECT_EQ(ConfigFile::getDefinitionMode(), 1);
    EXPECT_EQ(TextManager::getInstance().getLanguage(), "fr");
    // ASSERT leaves the test here if the binding is missing; the next line would follow a null
    // pointer.
    ASSERT_NE(velko::InputManager::getInstance()->getBinding(3), nullptr);
    EXPECT_EQ(velko::InputManager::getInstance()->getBinding(3)->getKey(), 10);
}

// A file's content and the settings expected after reading it. Settings the file does not mention
// are listed too, so a read that disturbs one of them also fails the case.
struct ReadCase {
    const char* name;
    std::string content;
    unsigned width, height, bpp;
    bool fullscreen;
    unsigned style;
    unsigned depth, stencil, antialiasing;
    float sounds, musics;
    int definition;
    std::string language;
};

// An absent element and an empty one differ. Without a graphic element the context stays 0, 0, 0,
// while an empty one brings depth 24 and stencil 8. A screen element without usable sizes gives
// 1280 by 1024, while no screen element keeps 1920 by 1080. Numbers are read from the front of the
// text, so " 16x" gives 16, and the stencil "none" falls back to 8.
TEST_F(ConfigFileTest, ReadsEachItemOrItsDefault)
{
    // Settings before reading: 1920x1080x32 windowed, style 7, context
    // (0, 0, 0), volumes 1, definition 0, no language.
    const std::vector<ReadCase> cases = {
        {"empty root keeps everything", "<velko/>", 1920, 1080, 32, false, 7, 0, 0, 0, 1.f, 1.f, 0, ""},
        {"graphic without items", "<velko><graphic/></velko>", 1920, 1080, 32, false, 7, 24, 8, 0, 1.f, 1.f, 0,
         ""},
        {"screen without attributes", "<velko><graphic><screen/></graphic></velko>", 1280, 1024, 32, false, 7, 24,
         8, 0, 1.f, 1.f, 0, ""},
        {"dimensions that are no positive numbers", "<velko><graphic><screen width='wide' height='0'/></graphic></velko>",
         1280, 1024, 32, false, 7, 24, 8, 0, 1.f, 1.f, 0, ""},
        {"windowed mode and texts",
         "<velko><graphic><screen width='800' height='600' bpp='16' fullscreen='false'/>"
         "<depth> 16x</depth><stencil>none</stencil><antialiasing>4</antialiasing><definition mode='2'/>"
         "</graphic><audio><sounds volume='2.5'/><musics volume='loud'/></audio>"
         "<language><default_language>de</default_language></language></velko>",
         800, 600, 16, false, 7, 16, 8, 4, 2.5f, 1.f, 2, "de"},
        {"fullscreen differing only in case is windowed",
         "<velko><graphic><screen width='800' height='600' fullscreen='True'/></graphic></velko>", 800, 600, 32,
         false, 7, 24, 8, 0, 1.f, 1.f, 0, ""},
        {"fullscreen at another depth takes the offered one",
         "<velko><graphic><screen width='1280' height='1024' bpp='24' fullscreen='true'/></graphic></velko>", 1280,
         1024, 32, true, 15, 24, 8, 0, 1.f, 1.f, 0, ""},
        {"windowed larger than the desktop takes the desktop",
         "<velko><graphic><screen width='2560' height='1440'/></graphic></velko>", 1920, 1080, 32, false, 7, 24, 8,
         0, 1.f, 1.f, 0, ""},
        {"style None among others gives 0",
         "<velko><graphic><screen style='Titlebar|None|Close'/></graphic></velko>", 1280, 1024, 32, false, 0, 24, 8,
         0, 1.f, 1.f, 0, ""},
        {"style Fullscreen gives no bit", "<velko><graphic><screen style='Fullscreen'/></graphic></velko>", 1280,
         1024, 32, false, 0, 24, 8, 0, 1.f, 1.f, 0, ""},
        {"style Fullscreen with the attribute",
         "<velko><graphic><screen width='800' height='600' fullscreen='true' style='Fullscreen'/></graphic></velko>",
         800, 600, 32, true, 8, 24, 8, 0, 1.f, 1.f, 0, ""},
        {"empty language keeps the current one",
         "<velko><language><default_language/></language><audio><musics volume='0.5'/></audio></velko>", 1920, 1080,
         32, false, 7, 0, 0, 0, 1.f, 0.5f, 0, ""},
        {"declaration and comment before the root",
         "<?xml version='1.0' ?>\n<!-- engine -->\n<velko><graphic><depth>8</depth></graphic>"
         "<language><default_language>it</default_language></language></velko>",
         1920, 1080, 32, false, 7, 8, 8, 0, 1.f, 1.f, 0, "it"},
        {"root of another name", "<engine><audio><sounds volume='0.75'/></audio></engine>", 1920, 1080, 32, false, 7,
         0, 0, 0, 0.75f, 1.f, 0, ""},
    };
    for (const ReadCase& c : cases) {
        // Without this a value from the case before could satisfy an expectation of the next.
        resetSettings();
        writeFile(c.content);
        EXPECT_TRUE(ConfigFile::read(m_file)) << c.name;
        const SFMLManager* window = SFMLManager::getInstance();
        EXPECT_EQ(window->getWidth(), c.width) << c.name;
        EXPECT_EQ(window->getHeight(), c.height) << c.name;
        EXPECT_EQ(window->getVideoMode().bitsPerPixel, c.bpp) << c.name;
        EXPECT_EQ(window->isFullscreen(), c.fullscreen) << c.name;
        EXPECT_EQ(window->getStyle(), c.style) << c.name;
        EXPECT_EQ(window->getContextSettings().depthBits, c.depth) << c.name;
        EXPECT_EQ(window->getContextSettings().stencilBits, c.stencil) << c.name;
        EXPECT_EQ(window->getContextSettings().antialiasingLevel, c.antialiasing) << c.name;
        EXPECT_FLOAT_EQ(window->getSoundVolume(), c.sounds) << c.name;
        EXPECT_FLOAT_EQ(window->getMusicVolume(), c.musics) << c.name;
        EXPECT_EQ(ConfigFile::getDefinitionMode(), c.definition) << c.name;
        EXPECT_EQ(TextManager::getInstance().getLanguage(), c.language) << c.name;
    }
}

// 1024 by 768 is not among the offered modes, so the desktop's 1920 by 1080 is used and the file
// is corrected to match. The rewrite changes the two sizes and adds neither bpp nor style, as the
// comparison of the whole text shows.
TEST_F(ConfigFileTest, RefusedFullscreenModeIsWrittenBack)
{
    writeFile("<velko>\n    <graphic>\n        <screen width=\"1024\" height=\"768\" fullscreen=\"true\" />\n"
              "    </graphic>\n</velko>\n");
    EXPECT_TRUE(ConfigFile::read(m_file));
    EXPECT_EQ(SFMLManager::getInstance()->getWidth(), 1920u);
    EXPECT_EQ(SFMLManager::getInstance()->getHeight(), 1080u);
    EXPECT_EQ(readFile(), "<velko>\n    <graphic>\n        <screen width=\"1920\" height=\"1080\" fullscreen=\"true\" />\n"
                          "    </graphic>\n</velko>\n");
}

// An empty file, an unclosed element, plain text and too deep a nesting end in the same exception
// and message, which names the file.
TEST_F(ConfigFileTest, MissingOrMalformedFileThrows)
{
    // Well-formed but nested far deeper than any settings file.
    std::string deep;
    // The 120,000 tags are in balance, so the refusal comes from the depth and not from a syntax
    // error.
    for (int i = 0; i < 60000; ++i)
        deep += "<a>";
    for (int i = 0; i < 60000; ++i)
        deep += "</a>";
    const std::vector<std::string> contents = {"", "<velko><graphic></velko>", "not xml at all <",
                                               "<velko>" + deep + "</velko>"};
    for (const std::string& content : contents) {
        writeFile(content);
        try {
            ConfigFile::read(m_file);
            ADD_FAILURE() << "no exception for: " << content.substr(0, 40);
        } catch (const tools::LoadingFailed& _error) {
            EXPECT_EQ(std::string(_error.what()),
                      "Error while loading of " + m_file + "\n\nTinyXML : Unable to load config file");
        }
    }
    fs::remove(m_file);
    EXPECT_THROW(ConfigFile::read(m_file), tools::LoadingFailed);
}

// The hook of a write runs before the document is saved, so an element it adds reaches the file,
// behind the elements already there. The hook of a read gets the root of the parsed document and
// can fetch its own element from it.
TEST_F(ConfigFileTest, UserHooksSeeTheRootElement)
{
    ASSERT_TRUE(ConfigFile::write(m_file, [](TiXmlElement* _root) {
        ASSERT_NE(_root, nullptr);
        EXPECT_EQ(_root->ValueStr(), "velko");
        // LinkEndChild hands the element over to the document, which deletes it; it must not be
        // deleted here.
        TiXmlElement* game = new TiXmlElement("game");
        game->SetAttribute("level", 3);
        _root->LinkEndChild(game);
    }));
    EXPECT_NE(readFile().find("    <game level=\"3\" />\n</velko>"), std::string::npos) << readFile();

    int level = 0;
    ASSERT_TRUE(ConfigFile::read(m_file, [&level](TiXmlElement* _root) {
        ASSERT_NE(_root, nullptr);
        _root->FirstChildElement("game")->QueryIntAttribute("level", &level);
    }));
    EXPECT_EQ(level, 3);
}

TEST_F(ConfigFileTest, WriteFailureIsReported)
{
    // The parent folder does not exist, and the write answers with false rather than an exception.
    EXPECT_FALSE(ConfigFile::write((m_dir / "no-such-dir" / "velko.cfg").string()));
}

// A word counts when it matches exactly, case included, once the whitespace before it is gone.
// Unknown words add nothing, a repeated word adds its bit once, and a None that is recognised
// makes the whole result 0. Fullscreen adds no bit here; in a file the fullscreen attribute brings
// it.
TEST(ConfigStyleTest, StyleWordsToBitsAndBack)
{
    const std::vector<std::pair<std::string, unsigned>> parsed = {
        {"Titlebar|Resize|Close", 7},
        {"Close", 4},
        {"Titlebar|None|Close", 0},
        {"None|Close", 0},
        {"Fullscreen", 0},
        {"Titlebar | Close", 4},  // a space before "|" spoils the word before it
        {"  Titlebar|   Resize", 3},
        {"titlebar|Resize|", 2},
        {"Close|Close", 4},
        {"", 0},
        {"|||", 0},
        {"|Close", 4},
        {"\t\nClose|\v Resize", 6},  // any whitespace before a word goes
        {"Close |Resize", 2},          // but not after it
        {"Close\t", 0},
        {" | Close", 4},
        {"Resize|  None", 0},
        {"TitlebarResize|Close", 4},
    };
    for (const auto& [text, bits] : parsed)
        EXPECT_EQ(ConfigFile::parseStyle(text), bits) << text;

    // 25,000 words: the bits of all of them, or 0 from a "None" anywhere.
    std::string many;
    // Odd turns add " Resize|" and even ones "Unknown|", so the text ends in a bar and a word can
    // be appended directly. With Close appended the result is 2 + 4 = 6.
    for (int i = 0; i < 25000; ++i)
        many += i % 2 ? " Resize|" : "Unknown|";
    EXPECT_EQ(ConfigFile::parseStyle(many), 2u);
    EXPECT_EQ(ConfigFile::parseStyle(many + "Close"), 6u);
    EXPECT_EQ(ConfigFile::parseStyle(many + "None|Close"), 0u);
    EXPECT_EQ(ConfigFile::parseStyle("Titlebar|" + many), 3u);

    // Writing is not the mirror of reading: bit 8 becomes Fullscreen although that word reads as
    // no bit. 0 is written as None, while 16, which has none of the named bits, gives an empty
    // text.
    const std::vector<std::pair<unsigned, std::string>> written = {
        {7, "Titlebar|Resize|Close"}, {0, "None"},  {15, "Titlebar|Resize|Fullscreen|Close"},
        {12, "Fullscreen|Close"},      {2, "Resize"}, {16, ""},
    };
    for (const auto& [bits, text] : written)
        EXPECT_EQ(ConfigFile::styleText(bits), text) << bits;
}

} // namespace

#include "catalog.h"
#include "generator.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using gamedata::Catalog;
using gamedata::Entry;
using gamedata::Kind;

namespace {

std::string readAll(const fs::path& _path)
{
    std::ifstream in(_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t be32(const std::string& _b, std::size_t _at)
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(_b[_at])) << 24) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(_b[_at + 1])) << 16) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(_b[_at + 2])) << 8) |
        static_cast<std::uint32_t>(static_cast<unsigned char>(_b[_at + 3]));
}

// One generation per test process: it is the slow part.
struct Generated {
    fs::path root;
    Catalog catalog;
    gamedata::Stats first;
};
Generated* g_data = nullptr;

fs::path where(const std::string& _path) { return gamedata::resolve(g_data->root, _path); }

class GeneratedData : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_data = new Generated{fs::temp_directory_path() / ("zmara_gamedata_" + std::to_string(::getpid())), gamedata::fullCatalog(), {}};
        fs::remove_all(g_data->root);
        gamedata::Options options;
        options.root = g_data->root;
        options.stamp = "first";
        g_data->first = gamedata::generate(g_data->catalog, options);
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(g_data->root);
        delete g_data;
        g_data = nullptr;
    }
};

void checkFirstRunWritesEverythingWithoutFailure()
{
    EXPECT_EQ(g_data->first.failed, 0);
    EXPECT_EQ(g_data->first.skipped, 0);
    EXPECT_GT(g_data->first.written, 0);
}

// Paths exactly as the game spells them, with the picture size the game's
// layout relies on (0 = any size).
struct Required {
    const char* path;
    int width;
    int height;
};

const Required kRequired[] = {
    {"../data/Sprites/Loading/Load_BG.png", 1920, 1080},
    {"../data/Sprites/Loading/Load_02.png", 1000, 1000},
    {"../data/Sprites/Loading/Texte/Frame2.png", 600, 80},
    {"../data/Sprites/Menu/MainMenu/Fond.png", 1920, 1080},
    {"../data/Sprites/Menu/MainMenu/premier plan.png", 1920, 1080},
    {"../data/Sprites/Menu/MainMenu/poussiere_premier_plan.png", 1920, 1080},
    {"../data/Sprites/Menu/MainMenu/poussiere_deuxieme_plan.png", 1920, 1080},
    {"../data/Sprites/Menu/MainMenu/actif/editorselected.png", 416, 124},
    {"../data/Sprites/Menu/MainMenu/actif/Replayselected.png", 356, 100},
    {"../data/Sprites/Menu/MainMenu/Bandeaumenu.png", 416, 1080},
    {"../data/Sprites/Menu/MainMenu/Selectline.png", 416, 124},
    {"../data/Sprites/Menu/MainMenu/animOeuf.anm", 0, 0},
    {"../data/Sprites/Menu/MainMenu/animYeux.anm", 0, 0},
    {"../Data/Sprites/Option/Options/BG.png", 1920, 1080},
    {"../Data/Sprites/Option/Options/difficulte/Modebl.png", 400, 80},
    {"../Data/Sprites/Option/Options/difficulte/Facile1.png", 250, 80},
    {"../Data/Sprites/Option/Options/son/EFFETSbl.png", 300, 80},
    {"../Data/Sprites/Option/Options/bouton/volumebutton.png", 60, 60},
    {"../data/Sprites/Menu/LobbyMenu/fondcoupe1.png", 1920, 1080},
    {"../data/Sprites/Menu/LobbyMenu/fondcoupe2.png", 1920, 1080},
    {"../data/Sprites/Menu/LobbyMenu/jouerboutonselect.png", 512, 128},
    {"../data/Sprites/Menu/LobbyMenu/Bandeauselectionhistoire.png", 620, 140},
    {"../data/Sprites/Menu/LobbyMenu/BandeauMilieuselection.png", 1024, 650},
    {"../data/Sprites/Menu/SelectPerso/J1/Fleche_gauche_app.png", 96, 186},
    {"../data/Sprites/Menu/SelectPerso/J2/PRESS_START.png", 220, 154},
    {"../data/Sprites/Menu/SelectPerso/J1/Horiz/horiz lourd J1 READY.png", 0, 0},
    {"../data/Sprites/Menu/SelectPerso/J2/Horiz/Horiz Lourd.png", 0, 0},
    {"../data/Sprites/Menu/SelectPerso/J1/Iso/iso lourdJ1.png", 0, 0},
    {"../data/Sprites/Bouton_Verti/actif/bouton_jouer.png", 512, 128},
    {"ZC_Images/Credit/Fixe.png", 1920, 1080},
    {"../data/Fonts/Squares Bold Free.otf", 0, 0},
    {"../data/fonts/DejaVuSans.ttf", 0, 0},
    {"../data/Sprites/Menu/SelectPerso/son fleches.wav", 0, 0},
    {"../data/Sprites/Menu/SelectPerso/son lock vaisseau.ogg", 0, 0},
    {"../data/Sons/MUSIQUE_MENU_TUPEUPASTEST.ogg", 0, 0},
    {"../data/Sons/G1b/Plaquemetaltir1.ogg", 0, 0},
    {"resources.cfg", 0, 0},
};

void checkRequiredPathsExistWithTheirSizes()
{
    for (const Required& r : kRequired) {
        SCOPED_TRACE(r.path);
        const fs::path p = where(r.path);
        ASSERT_TRUE(fs::is_regular_file(p));
        if (r.width == 0)
            continue;
        sf::Image image;
        ASSERT_TRUE(image.loadFromFile(p.string()));
        EXPECT_EQ(image.getSize().x, static_cast<unsigned>(r.width));
        EXPECT_EQ(image.getSize().y, static_cast<unsigned>(r.height));
    }
}

void checkEveryEntryExistsAndPicturesDecodeAsEightBitAtTheirSize()
{
    std::set<std::string> seen;
    for (const Entry& e : g_data->catalog.entries()) {
        SCOPED_TRACE(e.path);
        EXPECT_TRUE(seen.insert(where(e.path).string()).second) << "listed twice";
        const fs::path p = where(e.path);
        if (e.kind == Kind::Folder || e.kind == Kind::Link) {
            EXPECT_TRUE(fs::is_directory(p));
            continue;
        }
        ASSERT_TRUE(fs::is_regular_file(p));
        if (e.kind != Kind::Image && e.kind != Kind::Frame)
            continue;
        const std::string bytes = readAll(p);
        ASSERT_GT(bytes.size(), 33u);
        ASSERT_EQ(bytes.compare(1, 3, "PNG"), 0);
        EXPECT_EQ(be32(bytes, 16), static_cast<std::uint32_t>(e.width));
        EXPECT_EQ(be32(bytes, 20), static_cast<std::uint32_t>(e.height));
        EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(bytes[24])), 8) << "bit depth";
        sf::Image image;
        ASSERT_TRUE(image.loadFromMemory(bytes.data(), bytes.size()));
        EXPECT_EQ(image.getSize().x, static_cast<unsigned>(e.width));
    }
}

void checkAnimationsFollowTheEngineRules()
{
    std::map<std::string, std::string> frameOwner;
    std::set<std::string> names;
    for (const Entry& e : g_data->catalog.entries()) {
        if (e.kind != Kind::Animation)
            continue;
        SCOPED_TRACE(e.path);
        const std::string text = readAll(where(e.path));
        std::istringstream in(text);
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "Animation " + e.animation) << "first line selects the .anm reader and names the key";
        EXPECT_TRUE(names.insert(e.animation).second) << "animation name used twice";
        std::istringstream words(text);
        std::string w, name, brace;
        words >> w >> name >> brace;
        int loops = 0, declared = 0;
        std::vector<std::string> frames;
        while (words >> w && w != "Frames") {
            if (w == "loops")
                words >> loops;
        }
        words >> declared >> brace;
        ASSERT_EQ(brace, "{");
        while (words >> w && w != "}") {
            std::string r, g, b, pause;
            words >> r >> g >> b >> pause;
            frames.push_back(w);
        }
        EXPECT_EQ(loops, e.loops);
        EXPECT_EQ(declared, static_cast<int>(frames.size()));
        EXPECT_EQ(frames, e.frames);
        if (loops == 1) {
            EXPECT_GE(frames.size(), 2u) << "a one-shot animation needs two frames to finish";
        }
        const fs::path folder = where(e.path).parent_path();
        for (const std::string& f : frames) {
            EXPECT_EQ(f.find('/'), std::string::npos);
            EXPECT_EQ(f.find(' '), std::string::npos);
            EXPECT_TRUE(fs::is_regular_file(folder / f)) << f;
            const auto [it, fresh] = frameOwner.emplace(f, e.path);
            EXPECT_TRUE(fresh) << f << " is also a frame of " << it->second;
        }
    }
    EXPECT_FALSE(names.empty());
}

void checkSoundsAreWaveOrOggAsTheirNamesSay()
{
    for (const Entry& e : g_data->catalog.entries()) {
        if (e.kind != Kind::Sound && e.kind != Kind::Music)
            continue;
        SCOPED_TRACE(e.path);
        const std::string bytes = readAll(where(e.path));
        ASSERT_GT(bytes.size(), 44u);
        if (e.path.ends_with(".wav")) {
            EXPECT_EQ(bytes.substr(0, 4), "RIFF");
            EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
        } else {
            ASSERT_TRUE(e.path.ends_with(".ogg"));
            EXPECT_EQ(bytes.substr(0, 4), "OggS");
            EXPECT_NE(bytes.find("vorbis"), std::string::npos);
        }
    }
}

void checkOptionsFolderSpellingsMeet()
{
    // The overlay reads "../Data/", everything else "../data/".
    EXPECT_TRUE(fs::equivalent(where("../Data/Sprites/Option/Options/BG.png"), where("../data/Sprites/Option/Options/BG.png")));
    EXPECT_TRUE(fs::is_directory(where("../data/save")));
}

void checkSecondRunWithTheSameStampRewritesNothing()
{
    std::map<std::string, fs::file_time_type> times;
    for (const Entry& e : g_data->catalog.entries())
        if (e.kind != Kind::Folder && e.kind != Kind::Link)
            times[e.path] = fs::last_write_time(where(e.path));
    gamedata::Options options;
    options.root = g_data->root;
    options.stamp = "first";
    const gamedata::Stats again = gamedata::generate(g_data->catalog, options);
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.failed, 0);
    EXPECT_EQ(again.skipped, static_cast<int>(times.size()));
    for (const auto& [path, time] : times)
        EXPECT_EQ(fs::last_write_time(where(path)), time) << path;
}

void checkMissingOrDamagedFilesAreRemadeIdentically()
{
    const char* victims[] = {"../data/Sprites/Menu/MainMenu/Titre.png", "../data/Sons/G1b/Tir1.ogg", "resources.cfg"};
    std::map<std::string, std::string> before;
    for (const char* v : victims)
        before[v] = readAll(where(v));
    fs::remove(where(victims[0]));
    std::ofstream(where(victims[1]), std::ios::binary | std::ios::trunc) << "broken";
    gamedata::Options options;
    options.root = g_data->root;
    options.stamp = "first";
    const gamedata::Stats repaired = gamedata::generate(g_data->catalog, options);
    // The damaged file has a matching stamp: only the missing one is remade.
    EXPECT_EQ(repaired.written, 1);
    EXPECT_EQ(readAll(where(victims[0])), before[victims[0]]);
    // A new stamp remakes everything: the damaged file is repaired and the
    // rest is byte for byte what the first run wrote.
    options.stamp = "second";
    const gamedata::Stats rebuilt = gamedata::generate(g_data->catalog, options);
    EXPECT_EQ(rebuilt.failed, 0);
    EXPECT_EQ(rebuilt.written, 1);
    for (const char* v : victims)
        EXPECT_EQ(readAll(where(v)), before[v]) << v;
    EXPECT_EQ(readAll(g_data->root / "data" / gamedata::kStampFile), "second");
}

// ctest runs each test in its own process, and every process generates the
// whole set once: the checks of one generation are therefore one test.
TEST_F(GeneratedData, OutputMatchesTheCatalogue)
{
    {
        SCOPED_TRACE("first run");
        checkFirstRunWritesEverythingWithoutFailure();
    }
    {
        SCOPED_TRACE("required paths");
        checkRequiredPathsExistWithTheirSizes();
    }
    {
        SCOPED_TRACE("catalogue entries");
        checkEveryEntryExistsAndPicturesDecodeAsEightBitAtTheirSize();
    }
    {
        SCOPED_TRACE("animations");
        checkAnimationsFollowTheEngineRules();
    }
    {
        SCOPED_TRACE("sounds");
        checkSoundsAreWaveOrOggAsTheirNamesSay();
    }
    {
        SCOPED_TRACE("folders");
        checkOptionsFolderSpellingsMeet();
    }
}

TEST_F(GeneratedData, LaterRunsSkipUpToDateFilesAndRepairTheOthers)
{
    {
        SCOPED_TRACE("same stamp");
        checkSecondRunWithTheSameStampRewritesNothing();
    }
    {
        SCOPED_TRACE("damaged files");
        checkMissingOrDamagedFilesAreRemadeIdentically();
    }
}

TEST(AnimationText, WritesTheEngineLayout)
{
    EXPECT_EQ(gamedata::animationText("Boom", 1, {"Boom_00000.png", "Boom_00001.png"}, 40),
        "Animation Boom\n{\nloops 1\nFrames 2\n{\nBoom_00000.png -1 -1 -1 40\nBoom_00001.png -1 -1 -1 40\n}\n}\n");
}

} // namespace

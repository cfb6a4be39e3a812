/*
 * Runs the whole generator into a temporary folder and checks what lands on disk. The fixture
 * keeps the root, the catalogue and the counts of that run in one global, which the check
 * functions read directly or through where(). A single test calls the checks in order: first those
 * that only read the tree, then a second run with the same stamp, and last the one that deletes
 * and damages files and leaves another stamp behind. A check that needs the untouched tree must
 * come before that last one. The text layout of animations has its own small test, which needs no
 * generated files.
 */
#include "catalog.h"
#include "generator.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <algorithm>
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

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so callers that index into the result assert its size first.
std::string readAll(const fs::path& _path)
{
    std::ifstream in(_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads a big-endian number, the order PNG uses: bytes 00 00 07 80 give 7 * 256 + 128 = 1920. The
// step through unsigned char stops a byte such as 80 from being sign-extended over the higher
// ones. The caller makes sure that _at + 3 is inside the string.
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
    // Kept because the run happens in the suite's setup, before any check can look at its counts.
    gamedata::Stats first;
};
// Set only between the suite's setup and teardown. The helpers below use it without a null check,
// so they may be called only from tests of the GeneratedData fixture.
Generated* g_data = nullptr;

// Asks the generator's own resolve() for the place on disk instead of repeating its path rules
// here.
fs::path where(const std::string& _path) { return gamedata::resolve(g_data->root, _path); }

// Setup and teardown are static, at suite level, so further tests of this fixture in the same
// process would share one generated tree, including changes made to it by earlier tests.
class GeneratedData : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_data = new Generated{fs::temp_directory_path() / ("zmara_gamedata_" + std::to_string(::getpid())), gamedata::fullCatalog(), {}};
        // The process id keeps test processes running side by side apart. Ids are reused, though,
        // and a leftover tree with the same stamp would make the first run skip files, so the
        // folder is cleared first.
        fs::remove_all(g_data->root);
        gamedata::Options options;
        options.root = g_data->root;
        // The later checks pass this same text to be seen as up to date.
        options.stamp = "first";
        g_data->first = gamedata::generate(g_data->catalog, options);
    }
    static void TearDownTestSuite()
    {
        // The folder goes first, since its path lives in the object deleted next.
        fs::remove_all(g_data->root);
        delete g_data;
        g_data = nullptr;
    }
};

void checkFirstRunWritesEverythingWithoutFailure()
{
    EXPECT_EQ(g_data->first.failed, 0);
    // Nothing may be skipped, as the folder was empty. The next line keeps an empty catalogue from
    // passing.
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

// The mixed spellings, such as "../Data" beside "../data", "Fonts" beside "fonts" and the double
// slash in "Sprites//Tir_Verti", are part of the test and must not be tidied.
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
    {"../data/Sprites/Menu/Pause/Fond.png", 1920, 1080},
    {"../data/Sprites/Menu/Pause/quitterselect.png", 390, 96},
    {"../data/Sprites/Menu/Gameover/bandeau.png", 1920, 140},
    {"../data/animation/HUD/Score/frame5.png", 64, 64},
    {"../data/Animations/Vertical/Gameoveranim/animLoopGameover.anm", 0, 0},
    {"../data/Sprites/Vaisseaux_Verti/Vaisseau1/frontrouge.png", 140, 140},
    {"../data/Sprites/Vaisseaux_Verti/Vaisseau2/frontbleuleger.png", 110, 110},
    {"../data/Sprites/shield/shield3.png", 200, 200},
    {"../data/animation/Vertical/Vaisseau_Leger/Droite/animRetourDroitej2.anm", 0, 0},
    {"../data/Animation/Vertical/Vaisseau_Leger/Gauche/animRetourGauchej2.anm", 0, 0},
    {"../data/animation/Propulseur_Vaisseaux_Verti/PropulseurBoostGauche/animPropulseurBoostGauche.anm", 0, 0},
    {"../data/animation/HUD/Lourd/Etatjaune/jaunebouclier.anm", 0, 0},
    {"../data/animation/Tir/Joueur/shoot_red05.png", 64, 24},
    {"../data/Sprites//Tir_Verti/Tir_Ennemi/tir_alien1.png", 24, 40},
    {"../data/Animations/Vertical/Ennemis/MiniBoss/Canons/1.png", 42, 56},
    {"../data/Animations/Vertical/Ennemis/MiniBoss/Canons/9.png", 22, 32},
    {"../data/Animations/Vertical/Ennemis/MiniBoss/explosion/miniboss_00029.png", 512, 512},
    {"../data/Animations/Vertical/Ennemis/Boss/G1A_BossSup.png", 800, 640},
    {"../data/Animations/Vertical/Ennemis/Boss/pustule_l_explosion/PustuleLExplosion.anm", 0, 0},
    {"../data/Sprites/Map_Verti/8.png", 1920, 2160},
    {"../data/Sprites/Map_Verti/nuages2.2.png", 1920, 2160},
    {"../data/Sprites/Power_Ups/tirs.png", 80, 80},
    {"../data/dialogues/vertical/mini-boss00.png", 546, 220},
    {"../data/dialogues/vertical/fenetre/reversefond.anm", 0, 0},
    {"../data/dialogues/horizontal/frame2.png", 32, 32},
    {"../data/ennemi/vertical/w_s_e_0.event", 0, 0},
    {"../data/ennemi/vertical/w_c_m_4.event", 0, 0},
};

// A failed ASSERT leaves only this function: the rest of the list goes unchecked, but the test
// goes on with its next block. A wrong size is an EXPECT, so the loop continues.
void checkRequiredPathsExistWithTheirSizes()
{
    for (const Required& r : kRequired) {
        SCOPED_TRACE(r.path);
        const fs::path p = where(r.path);
        ASSERT_TRUE(fs::is_regular_file(p));
        // Only the width is looked at, so an entry without a fixed size has 0 in both fields.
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
        // Compares resolved paths, so two different spellings that resolve to the same path count
        // as a duplicate too.
        EXPECT_TRUE(seen.insert(where(e.path).string()).second) << "listed twice";
        const fs::path p = where(e.path);
        if (e.kind == Kind::Folder || e.kind == Kind::Link) {
            // is_directory follows links, so a link passes only if it leads to an existing folder.
            EXPECT_TRUE(fs::is_directory(p));
            continue;
        }
        ASSERT_TRUE(fs::is_regular_file(p));
        if (e.kind != Kind::Image && e.kind != Kind::Frame)
            continue;
        const std::string bytes = readAll(p);
        // A PNG starts with an 8-byte signature and a 25-byte header chunk, 33 bytes in all.
        // Something must follow them, and the fixed offsets read below are then in range.
        ASSERT_GT(bytes.size(), 33u);
        // Starts at 1 because the first signature byte is not a letter.
        ASSERT_EQ(bytes.compare(1, 3, "PNG"), 0);
        EXPECT_EQ(be32(bytes, 16), static_cast<std::uint32_t>(e.width));
        EXPECT_EQ(be32(bytes, 20), static_cast<std::uint32_t>(e.height));
        // Read from the header, because sf::Image holds 8-bit channels whatever the file had and
        // could not show the difference.
        EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(bytes[24])), 8) << "bit depth";
        sf::Image image;
        // Decoding the picture as well finds broken pixel data behind a correct header.
        ASSERT_TRUE(image.loadFromMemory(bytes.data(), bytes.size()));
        EXPECT_EQ(image.getSize().x, static_cast<unsigned>(e.width));
    }
}

void checkAnimationsFollowTheEngineRules()
{
    // Maps each frame's file name to the animation that first used it. The key has no folder, so
    // frame names must be unique over the whole catalogue, not just within their own directory.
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
        // The text is read a second time, now word by word from the start. This takes "Animation",
        // the name and the opening brace, and leaves the stream at the settings before "Frames".
        std::istringstream words(text);
        std::string w, name, brace;
        words >> w >> name >> brace;
        int loops = 0, declared = 0;
        std::vector<std::string> frames;
        while (words >> w && w != "Frames") {
            if (w == "loops")
                words >> loops;
        }
        // After "Frames" come the declared count and the brace that opens the list. If "Frames"
        // was never found the brace is not read here and the ASSERT stops the check.
        words >> declared >> brace;
        ASSERT_EQ(brace, "{");
        while (words >> w && w != "}") {
            std::string r, g, b, pause;
            // A frame is five words: file name, three colour values and a pause. Only the name is
            // kept, but all five must be read for the next round to start on a name.
            words >> r >> g >> b >> pause;
            frames.push_back(w);
        }
        EXPECT_EQ(loops, e.loops);
        // The count written in the file must match the frames listed, and the list must match the
        // catalogue in order as well as content.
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
            // emplace keeps the first owner when the name is already there, so the message can
            // tell which animation had it. A frame repeated within one animation fails as well.
            const auto [it, fresh] = frameOwner.emplace(f, e.path);
            EXPECT_TRUE(fresh) << f << " is also a frame of " << it->second;
        }
    }
    // Without any animation the loop would check nothing and pass.
    EXPECT_FALSE(names.empty());
}

void checkSoundsAreWaveOrOggAsTheirNamesSay()
{
    for (const Entry& e : g_data->catalog.entries()) {
        if (e.kind != Kind::Sound && e.kind != Kind::Music)
            continue;
        SCOPED_TRACE(e.path);
        const std::string bytes = readAll(where(e.path));
        // A plain wave header takes 44 bytes, so a file with a header and no sound fails. It also
        // covers the offsets read below.
        ASSERT_GT(bytes.size(), 44u);
        if (e.path.ends_with(".wav")) {
            EXPECT_EQ(bytes.substr(0, 4), "RIFF");
            // One comparison covers the form type and the first chunk's name, so the format chunk
            // must come directly after "WAVE".
            EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
        } else {
            ASSERT_TRUE(e.path.ends_with(".ogg"));
            EXPECT_EQ(bytes.substr(0, 4), "OggS");
            EXPECT_NE(bytes.find("vorbis"), std::string::npos);
        }
    }
}

// Every wave file the timelines read, with entries the enemy code accepts.
void checkWaveFiles()
{
    // Covers 30 files: for each of "s" and "c", ten of kind "e" (0 to 9) and five of kind "m" (0
    // to 4).
    for (const char* players : {"s", "c"})
        for (const char* kind : {"e", "m"})
            for (int d = 0; d < (std::string(kind) == "e" ? 10 : 5); ++d) {
                const std::string name = std::string("../data/ennemi/vertical/w_") + players + "_" + kind + "_" + std::to_string(d) + ".event";
                SCOPED_TRACE(name);
                const std::string b = readAll(where(name));
                ASSERT_GE(b.size(), 4u);
                std::int32_t count = 0;
                std::memcpy(&count, b.data(), 4);
                ASSERT_GT(count, 0);
                // The file is a 4-byte count followed by 6-byte records and nothing else: three
                // records make 22 bytes. The loop below relies on this to stay inside the buffer.
                ASSERT_EQ(b.size(), 4u + 6u * static_cast<std::size_t>(count));
                const bool coop = players[0] == 'c';
                for (std::int32_t i = 0; i < count; ++i) {
                    // In a record, byte 0 is the code, x is at offset 2 and y at offset 4. Byte 1
                    // is not checked.
                    const char* e = b.data() + 4 + 6 * i;
                    // The explicit signed char gives the same value on platforms where plain char
                    // is unsigned.
                    const int code = static_cast<signed char>(e[0]);
                    std::int16_t x = 0, y = 0;
                    // memcpy avoids a misaligned read. The numbers are taken in the byte order of
                    // the machine running the test.
                    std::memcpy(&x, e + 2, 2);
                    std::memcpy(&y, e + 4, 2);
                    // The code is two digits in one number: 23 is tens digit 2 with behaviour 3.
                    // With the next line, the accepted codes are 10 to 17 and 20 to 27.
                    EXPECT_TRUE(code / 10 == 1 || code / 10 == 2) << code;
                    EXPECT_LE(code % 10, 7) << "behaviours 8 and 9 do not exist";
                    // The "c" files may use the full width of 1920. The others stay in a centred
                    // band 1040 wide, leaving 440 on either side.
                    EXPECT_GE(x, coop ? 0 : 440);
                    EXPECT_LE(x, coop ? 1920 : 1480);
                    // Behaviours 2 and 3 need a y at least 100 past the 1080 limit of the others.
                    if (code % 10 == 2 || code % 10 == 3) {
                        EXPECT_GE(y, 1180) << "looping enemies start off screen and creep down";
                        EXPECT_LE(y, 1500);
                    } else {
                        EXPECT_GE(y, 0);
                        EXPECT_LE(y, 1080);
                    }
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
    // Taken before the second run. Folders and links are left out, so the size of this map is also
    // the number of files that run must report as skipped.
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
    // The counts are the generator's own word; the unchanged write times confirm them from the
    // disk.
    for (const auto& [path, time] : times)
        EXPECT_EQ(fs::last_write_time(where(path)), time) << path;
}

// Goes in two steps: the old stamp brings back only what is missing, then a new stamp also repairs
// wrong content. Must run last, as it changes files and the stamp.
void checkMissingOrDamagedFilesAreRemadeIdentically()
{
    // The first is deleted, the second overwritten, and the third left alone as a control. Their
    // contents are saved before any of that.
    const char* victims[] = {"../data/Sprites/Menu/MainMenu/Titre.png", "../data/Sons/G1b/Tir1.ogg", "resources.cfg"};
    std::map<std::string, std::string> before;
    for (const char* v : victims)
        before[v] = readAll(where(v));
    fs::remove(where(victims[0]));
    // The unnamed stream is destroyed at the end of this statement, so the text is written and the
    // file closed before the generator looks at it.
    std::ofstream(where(victims[1]), std::ios::binary | std::ios::trunc) << "broken";
    gamedata::Options options;
    options.root = g_data->root;
    options.stamp = "first";
    const gamedata::Stats repaired = gamedata::generate(g_data->catalog, options);
    // The damaged file has a matching stamp: only the missing one is remade.
    EXPECT_EQ(repaired.written, 1);
    EXPECT_EQ(readAll(where(victims[0])), before[victims[0]]);
    // A new stamp makes every file again (here a sample of the catalogue, to
    // keep the test quick): the damaged one is repaired and the others come
    // out byte for byte as the first run wrote them.
    Catalog sample;
    const std::vector<Entry>& all = g_data->catalog.entries();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The victims are always in the sample; of the rest, every 25th entry is taken.
        const bool victim = std::find(std::begin(victims), std::end(victims), all[i].path) != std::end(victims);
        if (victim || i % 25 == 0)
            sample.add(all[i]);
    }
    options.stamp = "second";
    const gamedata::Stats rebuilt = gamedata::generate(sample, options);
    EXPECT_EQ(rebuilt.failed, 0);
    // Only the damaged sound differs from what is made again. The others come out equal to the
    // file on disk and count as unchanged, not written.
    EXPECT_EQ(rebuilt.written, 1);
    EXPECT_GT(rebuilt.unchanged, 10);
    for (const char* v : victims)
        EXPECT_EQ(readAll(where(v)), before[v]) << v;
    // The stamp on disk must follow the last run, even though that run covered only a sample.
    EXPECT_EQ(readAll(g_data->root / "data" / gamedata::kStampFile), "second");
}

// ctest runs each test in its own process, and every process generates the
// whole set once: the checks of one generation are therefore one test.
TEST_F(GeneratedData, OutputMatchesTheCatalogueAndStaysUpToDate)
{
    {
        // Each block limits its trace to one check, so a failure message names the step it came
        // from.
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
    {
        SCOPED_TRACE("wave files");
        checkWaveFiles();
    }
    {
        // From here on the order matters: this run needs the "first" stamp and complete files, and
        // the next check takes both away.
        SCOPED_TRACE("same stamp");
        checkSecondRunWithTheSameStampRewritesNothing();
    }
    {
        SCOPED_TRACE("damaged files");
        checkMissingOrDamagedFilesAreRemadeIdentically();
    }
}

// Pins the exact text, line breaks included, for two frames. The 40 passed in ends each frame line
// as its pause, after three values of -1. It is the same layout that the catalogue check above
// reads back word by word.
TEST(AnimationText, WritesTheEngineLayout)
{
    EXPECT_EQ(gamedata::animationText("Boom", 1, {"Boom_00000.png", "Boom_00001.png"}, 40),
        "Animation Boom\n{\nloops 1\nFrames 2\n{\nBoom_00000.png -1 -1 -1 40\nBoom_00001.png -1 -1 -1 40\n}\n}\n");
}

} // namespace

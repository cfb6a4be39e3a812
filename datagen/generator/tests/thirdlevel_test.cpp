// The third level's data: the catalogue, and what the test command's
// gamedata step wrote into the build folder.
#include "catalog.h"
#include "generator.h"
#include "style.h"
#include "thirdscenery.h"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using gamedata::Catalog;
using gamedata::Entry;
using gamedata::Kind;

namespace {

// Catalogue paths are relative to the folder the game runs in, hence the leading "../data";
// gamedata::resolve turns them into places under a root.
const std::string kDir = "../data/Sprites/ZC_Images/";

// A file that cannot be opened gives an empty string, so the picture and sound tests check the
// size before they index into the bytes.
std::string readAll(const fs::path& _path)
{
    std::ifstream in(_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Catalog thirdCatalogue()
{
    Catalog c;
    gamedata::addThirdLevel(c);
    return c;
}

// Returns the first entry whose path matches exactly, or nullptr. The pointer refers into the
// catalogue passed in, so callers keep that catalogue in a variable for as long as they use the
// entry.
const Entry* find(const Catalog& _catalog, const std::string& _path)
{
    for (const Entry& e : _catalog.entries())
        if (e.path == _path)
            return &e;
    return nullptr;
}

// Every animation the level's code makes sprites from, with the file that
// must declare it.
struct Named {
    const char* name;
    // Relative to kDir.
    const char* file;
};
// Names are compared exactly, including case and underscores, and often differ from the file's own
// name: AnimFlammeBoss is declared by AnimeFlammeBoss.anm.
const Named kAnimations[] = {
    {"Animfumee_zc", "Fumer_tue/AnimationFumee_zc.anm"},
    {"AnimPeterpue", "Fumer_tue/AnimationPeterpue.anm"},
    {"_Zc_NODAMAGE", "nodamage/Anim_Zc_NODAMAGE.anm"},
    {"Anim_explo_zc_perso", "animation_explo_perso_zc/Animation_explo_perso_zc.anm"},
    {"ZC_banana", "Anim_banana/ZC_animbanana.anm"},
    {"ZC_Anim_Banana", "Zc_Ombre/ZC_animOmbre_banana.anm"},
    {"ZC_anim_poussiere", "Poussiere/ZC_animPoussiere.anm"},
    {"AnimCannongrosBossizo", "animaton_canon_gros/AnimCannongrosBoss.anm"},
    {"AnimPetitCannonBossizo", "animaton_canon_petit/AnimpetitCannonBoss.anm"},
    {"AnimationRoueBoss", "AnimRouBoss/AnimationRoueBoss.anm"},
    {"ZC_anim_Tourelle_morte", "FinaleTourelle/ZC_anim_Tourelle_morte.anm"},
    {"ZC_anim_hei_bas", "anim_sc_hei/ZC_anim_hei_bas.anm"},
    {"Anim_flash", "flash_zc/Animation_flash.anm"},
    {"_Zc_Explo2_boss", "yo_pd/Anim_Zc_Explo_boss.anm"},
    {"Animation_mbd", "minibossdead/Animation_mbd.anm"},
    {"Animationboud", "finaldestroy/Animationboud.anm"},
    {"Anim_boss_dead", "boss_dead/Animation_boss_dead.anm"},
    {"ZC_anim_Tir_J1", "tirnewJ1/ZC_anim_Tir_J1.anm"},
    {"ZC_anim_Tir_J2", "tirnewJ2/ZC_anim_Tir_J2.anm"},
    {"ZC_anim_Tir_J1_bonus", "tirnewJ1/ZC_anim_Tir_J1_bonus.anm"},
    {"ZC_anim_shooter_dead_", "Anim_shooter_dead/ZC_anim_shooter_dead.anm"},
    {"AnimFlammeBoss", "AnimationFlammeBoss/AnimeFlammeBoss.anm"},
    {"zc_FondDialogues", "tuto_zc_help/Fond_zc.anm"},
    {"zc_FondDialogues_2", "tuto_zc_help/Fond_zc_2.anm"},
    {"ZC_Anim_load", "Anim_Load_shoot/ZC_anim_Load_shoot.anm"},
    {"EclairBossizo", "EclrairBoss/EclairBoss.anm"},
    {"AnimTeteFermetO", "AnimTeteFermet.anm"},
    {"AnimTeteouvertO", "AnimTeteouvert.anm"},
    {"AnimDrone", "AnimationDrone.anm"},
    {"ZC_MB", "ZC_Abeile/ZC_animMiniboss.anm"},
    {"ZC_MB_Shad", "ZC_Abeile/ZC_animMiniboss_shad.anm"},
    {"_Zc_Tir_Ennemi", "Projectile30Degre/Anim_Zc_Tir_Ennemi.anm"},
    {"AnimPerso", "Perso.anm"},
    {"_Zc_Explo2", "Zc_Explo/Anim_Zc_Explo.anm"},
    {"_Zc_Explo_rall", "Zc_Explo/Anim_Zc_Explo_Rall.anm"},
    {"ZC_anim_hei", "anim_sc_hei/ZC_anim_hei.anm"},
    {"ZC_Vurt_anim", "Anim_Vurt/ZC_animVurt.anm"},
    {"AnimBonusbombe", "Bonusbombe/AnimationBonusBombe.anm"},
    {"AnimBonuscible", "Bonuscible/AnimationBonusCible.anm"},
    {"AnimFlammeHaut", "AnimeFlammeHaut.anm"},
    {"AnimFlammeBas", "AnimeFlammeBas.anm"},
    {"AnimMobIa_Scroll", "animation_mob_scroll/AnimationMob_Scroll.anm"},
    {"Animetentavie", "tentabase/AnimeTentaVie.anm"},
    {"Animetentavie2", "tentabase/AnimeTentaVie2.anm"},
    {"Animetentamort", "tentavener/AnimeTentaMort.anm"},
    {"AnimBonusDrone", "Bonus/AnimationBonusDrone.anm"},
    {"AnimPersoLeger1", "PersoLeger.anm"},
    {"AnimPersoLourd1", "PersoLourd.anm"},
    {"AnimPersoLeger2", "PersoLeger2.anm"},
    {"AnimPersoLourd2", "PersoLourd2.anm"},
    {"Anim_Libe", "Libelule_zc/Anim_libe.anm"},
    {"FondDialogues_3", "Dialogues/ZC_Dialogues/Fond_zc_3.anm"},
    {"FondDialogues_4", "Dialogues/ZC_Dialogues/Fond_zc_4.anm"},
    {"FondDialogues_5", "Dialogues/ZC_Dialogues/Fond_zc_5.anm"},
    {"FondDialogues_6", "Dialogues/ZC_Dialogues/Fond_zc_6.anm"},
};

// Loaded too, named by no code.
const char* const kUnnamedFiles[] = {"yo_pd/Anim_Zc_Explo_Rall_boss.anm", "Anim_tir_zc/ZC_animTir.anm"};

// Pictures whose size the level's layout relies on.
struct Sized {
    // A whole catalogue path, unlike Named::file, because some of these pictures lie outside kDir.
    std::string path;
    int width;
    int height;
};

// A fixed list followed by the numbered families. In the last loop the first letter decides: 'd'
// picks the two drone families at 48 pixels, the rest are 128. vtr has no number 7 there, since
// its level picture is vtr7p.png in the fixed list, while tk7 is checked as well as tk7biss.
std::vector<Sized> sizedPictures()
{
    std::vector<Sized> sized = {
        {kDir + "Trianglevaisseaup.png", 128, 128}, {kDir + "TrianglevaisseauD7.png", 128, 128},
        {kDir + "TrianglevaisseauJ2G6.png", 128, 128}, {kDir + "tk1.png", 128, 128}, {kDir + "tk13.png", 128, 128},
        {kDir + "tk7biss.png", 128, 128}, {kDir + "vtr7p.png", 128, 128}, {kDir + "Trianglevaisseau2.png", 128, 128},
        {kDir + "zc_boss.png", 700, 700}, {kDir + "Map-nb.png", 2400, 2400},
        // The highlights cover their click boxes from one pixel left and above.
        {kDir + "PauseZC/Reprendreselect.png", 508, 64}, {kDir + "PauseZC/Optionselect.png", 381, 64},
        {kDir + "PauseZC/quitterselect.png", 374, 64}, {kDir + "ZC_GameOver/zc_rejouerselect.png", 391, 64},
        {kDir + "ZC_GameOver/zc_quitterselect.png", 374, 64}, {kDir + "PauseZC/Fond.png", 1920, 1080},
        {kDir + "ZC_GameOver/zc_rejouer.png", 1920, 1080}, {"ZC_Images/energie.png", 120, 100},
        {"ZC_Images/Menu/menu_select_perso.png", 1920, 1080},
    };
    for (int k = 1; k <= 17; ++k) {
        sized.push_back({kDir + "loop/loopJ" + std::to_string(k) + ".png", 160, 160});
        sized.push_back({kDir + "loop/loop" + std::to_string(k) + ".png", 160, 160});
    }
    // Bank sweeps from full left to full right; player 2's heavy level
    // pictures have names of their own.
    for (int k = 1; k <= 13; ++k)
        for (const char* family : {"tk", "vtr", "droneb", "droner"})
            if (k != 7 || family[0] != 'v')
                sized.push_back({kDir + family + std::to_string(k) + ".png", family[0] == 'd' ? 48 : 128, family[0] == 'd' ? 48 : 128});
    return sized;
}

// The folder the test command's gamedata step generated.
fs::path buildRoot()
{
    // The first parent_path drops the program's name and the next two climb two folders, so
    // <build>/a/b/test gives <build>. The test program must stay at that depth. Going through
    // /proc makes the result independent of the working directory.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path();
}

fs::path built(const std::string& _path)
{
    return gamedata::resolve(buildRoot(), _path);
}

// For tests that read generated files. The mask picture stands for the whole tree: when it is
// absent, the skip in SetUp keeps the test body from running. The ThirdLevelCatalogue tests need
// no files and run either way.
class ThirdLevelData : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(built(kDir + "Map-nb.png")))
            GTEST_SKIP() << "no generated game data in " << buildRoot() << " (build the gamedata target)";
    }
};

// The names are gathered from the full catalogue and not just the third level's, so a second
// declaration by another level is caught too.
TEST(ThirdLevelCatalogue, EveryAnimationNameIsDeclaredByExactlyOneFile)
{
    const Catalog all = gamedata::fullCatalog();
    std::map<std::string, std::vector<std::string>> declaredBy;
    for (const Entry& e : all.entries())
        if (e.kind == Kind::Animation)
            declaredBy[e.animation].push_back(e.path);
    for (const Named& named : kAnimations) {
        SCOPED_TRACE(named.name);
        // Indexing the map with an unknown name adds an empty list, so a missing animation fails
        // here with size 0, and the [0] below is reached only when there is one path.
        ASSERT_EQ(declaredBy[named.name].size(), 1U);
        EXPECT_EQ(declaredBy[named.name][0], kDir + named.file);
    }
    const Catalog third = thirdCatalogue();
    for (const char* file : kUnnamedFiles) {
        const Entry* e = find(third, kDir + file);
        ASSERT_NE(e, nullptr) << file;
        EXPECT_EQ(e->kind, Kind::Animation);
        // No code names these files, so the name is taken from the entry itself; it must still not
        // collide with another declaration.
        EXPECT_EQ(declaredBy[e->animation].size(), 1U) << file;
    }
}

// Adds up the pauses written in each animation's text and compares the sum with 26 frames at 60 a
// second. Integer division makes the limit 433 milliseconds: 22 frames of 20 ms pass with 440, 21
// fail with 420.
TEST(ThirdLevelCatalogue, ShotsAndExplosionsLastTwentySixFramesOrLoop)
{
    const Catalog third = thirdCatalogue();
    const char* const lasting[] = {"_Zc_Explo2", "_Zc_Explo2_boss", "_Zc_Explo_rall", "_Zc_Explo_rall_boss", "_Zc_NODAMAGE",
        "_Zc_Tir_Ennemi", "ZC_anim_Tir_J1", "ZC_anim_Tir_J2", "ZC_anim_Tir_J1_bonus", "ZC_anim_shooter_dead_", "Anim_explo_zc_perso"};
    for (const char* name : lasting) {
        SCOPED_TRACE(name);
        const Entry* found = nullptr;
        for (const Entry& e : third.entries())
            if (e.kind == Kind::Animation && e.animation == name)
                found = &e;
        ASSERT_NE(found, nullptr);
        // -1 means the animation repeats without end, so its length does not matter.
        if (found->loops == -1)
            continue;
        const std::string text = found->make();
        int total = 0;
        for (const std::string& frame : found->frames) {
            // In the text each frame's name is followed by four numbers: three colour values and
            // the pause. The scan starts right after the name, and all four must parse before the
            // pause is added.
            const std::size_t at = text.find(frame);
            ASSERT_NE(at, std::string::npos);
            int r = 0, g = 0, b = 0, pause = 0;
            ASSERT_EQ(std::sscanf(text.c_str() + at + frame.size(), "%d %d %d %d", &r, &g, &b, &pause), 4);
            total += pause;
        }
        EXPECT_GE(total, 26 * 1000 / 60) << "milliseconds";
    }
}

// What the text routine drew while the seam was installed.
std::vector<std::string> g_drawnTexts;
// A free function has no object to write to, so what it hears goes into the global list.
void hearText(const std::string& _text) { g_drawnTexts.push_back(_text); }

// Makes each picture again while a hook listens to the text routine, so a label is noticed when it
// is drawn and no pixels need examining.
TEST(ThirdLevelCatalogue, ObjectsAreDrawnWithoutWrittenLabels)
{
    // The level's enemies, bosses and objects say what they are by their
    // look, never by a word written on them.
    const char* const animations[] = {"ZC_MB", "Animation_mbd", "ZC_Vurt_anim", "ZC_banana", "Animationboud", "_Zc_NODAMAGE",
        "Anim_boss_dead", "AnimTeteouvertO", "AnimTeteFermetO", "AnimBonusDrone", "AnimBonusbombe", "AnimBonuscible",
        "AnimMobIa_Scroll", "ZC_anim_poussiere", "ZC_anim_Tourelle_morte"};
    const char* const pictures[] = {"zc_boss.png", "tete1.png", "zc_boss_shoot.png", "zc_boss_shoot2.png",
        "animaton_canon_gros/animation_canons1.png", "enemi_mob_ia.png", "FinaleTourelle/tr1.png"};
    const Catalog third = thirdCatalogue();
    std::vector<const Entry*> made;
    for (const char* name : animations) {
        // Compared after the search to show that this name added at least one frame. Without it, a
        // changed purpose text would leave nothing to examine and the test would pass.
        const std::size_t before = made.size();
        for (const Entry& e : third.entries())
            if (e.kind == Kind::Frame && e.purpose == std::string(name) + " frame")
                made.push_back(&e);
        EXPECT_GT(made.size(), before) << name;
    }
    for (const char* file : pictures) {
        const Entry* e = find(third, kDir + file);
        ASSERT_NE(e, nullptr) << file;
        made.push_back(e);
    }
    // Installed only after the last ASSERT, so an early return cannot leave the hook in place for
    // later tests; the checks in the loop do not return.
    gamedata::setTextSeam(&hearText);
    for (const Entry* e : made) {
        // Emptied for each entry, so a failure names the picture that carries the words.
        g_drawnTexts.clear();
        // A picture that came out empty would have drawn no words either and would pass unnoticed.
        EXPECT_FALSE(e->make().empty()) << e->path;
        for (const std::string& text : g_drawnTexts)
            ADD_FAILURE() << e->path << " carries the words \"" << text << "\"";
    }
    gamedata::setTextSeam(nullptr);
}

// offsetX plus width is the right edge of a part measured from the part's own origin, and that
// must not pass kSceneryReach. The catalogue's declared size has to agree with the size computed
// from the layer.
TEST(ThirdLevelCatalogue, SceneryPartsStayWithinTheirReach)
{
    const Catalog third = thirdCatalogue();
    for (const gamedata::SceneryLayer& layer : gamedata::sceneryLayers()) {
        int width = 0, height = 0;
        gamedata::sceneryLayerSize(layer, width, height);
        EXPECT_LE(layer.offsetX + width, gamedata::kSceneryReach) << layer.file;
        const Entry* e = find(third, kDir + "map/" + layer.file);
        ASSERT_NE(e, nullptr) << layer.file;
        EXPECT_EQ(e->width, width);
        EXPECT_EQ(e->height, height);
    }
}

// Reads the sizes from the PNG header of the files on disk, without decoding the pictures: the
// signature has "PNG" at bytes 1 to 3, and width and height are big-endian numbers at bytes 16 and
// 20.
TEST_F(ThirdLevelData, PicturesHaveTheSizesTheLevelPlacesThemBy)
{
    const Catalog third = thirdCatalogue();
    for (const Sized& s : sizedPictures()) {
        SCOPED_TRACE(s.path);
        ASSERT_NE(find(third, s.path), nullptr);
        const std::string bytes = readAll(built(s.path));
        // The height's last byte is number 23, so anything that passes can be indexed below.
        ASSERT_GT(bytes.size(), 24U);
        ASSERT_EQ(bytes.compare(1, 3, "PNG"), 0);
        // Each byte goes through unsigned char first, because a signed char of 0x80 would be
        // widened with ones and spoil the upper bytes. A width of 1920 is stored as 00 00 07 80,
        // and 7 * 256 + 128 gives 1920.
        auto be32 = [&bytes](std::size_t _at) {
            return (static_cast<unsigned>(static_cast<unsigned char>(bytes[_at])) << 24) |
                (static_cast<unsigned>(static_cast<unsigned char>(bytes[_at + 1])) << 16) |
                (static_cast<unsigned>(static_cast<unsigned char>(bytes[_at + 2])) << 8) |
                static_cast<unsigned>(static_cast<unsigned char>(bytes[_at + 3]));
        };
        EXPECT_EQ(be32(16), static_cast<unsigned>(s.width));
        EXPECT_EQ(be32(20), static_cast<unsigned>(s.height));
    }
    // Tentacles reach at least 514 pixels up from their root.
    for (const Entry& e : third.entries()) {
        // rfind with position 0 can match only at the start, so this is a prefix test; it takes in
        // Animetentavie, Animetentavie2 and Animetentamort.
        if (e.kind == Kind::Animation && e.animation.rfind("Animetenta", 0) == 0) {
            EXPECT_GE(e.height, 514) << e.animation;
        }
    }
    // Every file of the catalogue is there, the videos and sounds with it.
    for (const Entry& e : third.entries()) {
        if (e.kind != Kind::Folder && e.kind != Kind::Link) {
            EXPECT_TRUE(fs::is_regular_file(built(e.path))) << e.path;
        }
    }
}

// Takes the length from a plain 44-byte WAV header: channels at byte 22, sample rate at 24, bits
// per sample at 34 and the size of the sound data at 40. This holds only while no extra chunk
// stands before the data, and the numbers are copied as they are, so the host must be
// little-endian.
TEST_F(ThirdLevelData, ThePlayerShotSoundIsShorterThanItsRepeat)
{
    const std::string wav = readAll(built("../data/Sons/Sons/TirJoueur.wav"));
    ASSERT_GT(wav.size(), 44U);
    ASSERT_EQ(wav.substr(0, 4), "RIFF");
    std::uint32_t rate = 0, data = 0;
    std::uint16_t channels = 0, bits = 0;
    std::memcpy(&channels, wav.data() + 22, 2);
    std::memcpy(&rate, wav.data() + 24, 4);
    std::memcpy(&bits, wav.data() + 34, 2);
    std::memcpy(&data, wav.data() + 40, 4);
    // Bytes of sound divided by bytes per second. With one channel of 16 bits at 44100 Hz a second
    // takes 88200 bytes, so the limit of 0.150 would be 13230 bytes.
    const double seconds = static_cast<double>(data) / (rate * channels * (bits / 8));
    EXPECT_LT(seconds, 0.150);
    // A sound with no samples would pass the upper limit, so the length must also be above zero.
    EXPECT_GT(seconds, 0.0);
}

// Two neighbouring parts of a layer, as the level places them at its start.
struct Parts {
    // One picture serves all parts; part k is the same picture moved by k scenery steps.
    sf::Image picture;
    // View position of the top left corner of part 0; it can lie outside the view.
    int originX;
    int originY;
    // Alpha of part k at a view point, 0 outside its picture.
    int alpha(int _part, int _x, int _y) const
    {
        // Turns the view point into a pixel of part k. Negative part numbers work too, and the
        // scrolling test asks for part -1.
        const int px = _x - originX - _part * gamedata::kSceneryStepX;
        const int py = _y - originY - _part * gamedata::kSceneryStepY;
        // getPixel does not check its arguments, so the bounds have to be tested before the call.
        if (px < 0 || py < 0 || px >= static_cast<int>(picture.getSize().x) || py >= static_cast<int>(picture.getSize().y))
            return 0;
        return picture.getPixel(static_cast<unsigned>(px), static_cast<unsigned>(py)).a;
    }
    // The colour of the lowest-numbered part that shows anything at the point, or transparent when
    // none does. It also looks at the third part, so the pixel to the right of a join is found
    // whichever part owns it.
    sf::Color colour(int _x, int _y) const
    {
        for (int part = 0; part < 3; ++part)
            if (alpha(part, _x, _y) > 0)
                return picture.getPixel(static_cast<unsigned>(_x - originX - part * gamedata::kSceneryStepX),
                    static_cast<unsigned>(_y - originY - part * gamedata::kSceneryStepY));
        return sf::Color::Transparent;
    }
};

// For each layer that covers the view, counts how many of the first two parts are opaque at each
// sampled point, then compares colour steps across the join with steps inside a part.
TEST_F(ThirdLevelData, SceneryPartsJoinWithoutOverlapGapOrSeam)
{
    for (const gamedata::SceneryLayer& layer : gamedata::sceneryLayers()) {
        if (!layer.coversView)
            continue;
        SCOPED_TRACE(layer.file);
        Parts parts;
        ASSERT_TRUE(parts.picture.loadFromFile(built(kDir + "map/" + layer.file).string()));
        parts.originX = gamedata::kFirstPartX + layer.offsetX;
        parts.originY = gamedata::kFirstPartY + layer.offsetY;
        int covered = 0, overlapping = 0;
        double across = 0.0, inside = 0.0;
        int acrossCount = 0, insideCount = 0;
        // Every third row is enough, but columns go one by one because each pixel is compared with
        // its right neighbour; stopping at 1919 keeps x + 1 inside the view.
        for (int y = 0; y < 1080; y += 3)
            for (int x = 0; x < 1919; ++x) {
                // Distance across the road, measured from the view's top left corner. It stays the
                // same along the direction (1152, -665), since 665 * 1152 - 1152 * 665 is 0. The
                // point (0, 100) has n of about 86.6.
                const double n = (665.0 * x + 1152.0 * y) / std::sqrt(1152.0 * 1152.0 + 665.0 * 665.0);
                // Points outside the layer's band, or within 40 pixels of either edge of it, are
                // not tested.
                if (n < layer.nearN + 40.0 || n > layer.farN - 40.0)
                    continue;
                // The first two parts are there when the level starts.
                int owners = 0, owner = -1;
                for (int part = 0; part < 2; ++part)
                    if (parts.alpha(part, x, y) == 255) {
                        // Only full opacity counts as owning a point, so a half-transparent edge
                        // at the join shows up as a gap.
                        ++owners;
                        owner = part;
                    }
                // The opaque layers cover their band of the view, each point once.
                covered += owners == 1 ? 1 : 0;
                overlapping += owners > 1 ? 1 : 0;
                EXPECT_GE(owners, 1) << x << ", " << y;
                if (owners != 1)
                    continue;
                // With a single owner the colour on the left is that part's. The step is the sum
                // of the differences in red, green and blue.
                const sf::Color a = parts.colour(x, y), b = parts.colour(x + 1, y);
                const double step = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
                // The owner is no longer opaque one pixel to the right, so this step crosses from
                // one part into another.
                const bool seam = parts.alpha(owner, x + 1, y) != 255;
                (seam ? across : inside) += step;
                (seam ? acrossCount : insideCount) += 1;
            }
        EXPECT_EQ(overlapping, 0);
        EXPECT_GT(covered, 0);
        // Too few crossings would make the average below meaningless, and none would divide by
        // zero.
        ASSERT_GT(acrossCount, 100) << "the parts meet in the view";
        // Stepping across the join changes the picture no more than a step inside a part.
        EXPECT_LT(across / acrossCount, 1.5 * inside / insideCount + 2.0);
    }
}

// How far each layer has scrolled along the road on the last frame before
// its third part comes: the first play frame brings the second part; the
// map's parts come every 51 frames and scroll 3 pixels a frame, the sand's
// every 76 frames and 2 pixels, along the angle 0.5233333.
struct Scroll {
    const char* file;
    // In pixels along the road: 153 for the map's layers, 152 for the sand's.
    double distance;
};
// One row for each scenery layer. The test compares the number of rows with sceneryLayers() and
// looks every name up, so a new layer needs a row here.
const Scroll kScrolls[] = {
    {"fin.png", 3.0 * 51}, {"mappremierplan.png", 3.0 * 51}, {"mapfond.png", 3.0 * 51},
    {"Arbres2.png", 3.0 * 51}, {"Arbres1.png", 3.0 * 51}, {"sable4.png", 2.0 * 76},
    {"sable2.png", 2.0 * 76}, {"sable1.png", 2.0 * 76}, {"Sablepremierplan.png", 2.0 * 76},
};

// Places the parts at the start, at half the distance and at the full distance, and looks for any
// point of the view where a part other than the first two would show.
TEST_F(ThirdLevelData, TheFirstTwoPartsShowTheWholeViewUntilTheThirdComes)
{
    ASSERT_EQ(std::size(kScrolls), gamedata::sceneryLayers().size());
    for (const Scroll& scroll : kScrolls) {
        SCOPED_TRACE(scroll.file);
        const gamedata::SceneryLayer* layer = nullptr;
        for (const gamedata::SceneryLayer& l : gamedata::sceneryLayers())
            layer = l.file == scroll.file ? &l : layer;
        ASSERT_NE(layer, nullptr);
        Parts parts;
        ASSERT_TRUE(parts.picture.loadFromFile(built(kDir + "map/" + layer->file).string()));
        // Seen from the view, the parts move against the scroll.
        for (const double along : {0.0, scroll.distance / 2.0, scroll.distance}) {
            // The parts go left and down as the view goes right and up; screen y grows downwards,
            // so the sine is added. A distance of 153 moves them 133 pixels left and 76 down after
            // rounding.
            parts.originX = gamedata::kFirstPartX + layer->offsetX - static_cast<int>(std::lround(along * std::cos(0.5233333)));
            parts.originY = gamedata::kFirstPartY + layer->offsetY + static_cast<int>(std::lround(along * std::sin(0.5233333)));
            // Neither the part before the first nor the third would show
            // anything: the first two hold all of the view's road.
            std::string shown;
            int first = 0;
            for (int y = 0; y < 1080; y += 3)
                for (int x = 0; x < 1920; x += 3) {
                    // -1 is the part before the first and 2 is the third. One point is enough to
                    // fail, so the message stops growing at about 200 characters.
                    for (int part : {-1, 2})
                        if (parts.alpha(part, x, y) > 0 && shown.size() < 200)
                            shown += "part " + std::to_string(part) + " at " + std::to_string(x) + ", " + std::to_string(y) + "; ";
                    first += parts.alpha(0, x, y) > 0 || parts.alpha(1, x, y) > 0 ? 1 : 0;
                }
            EXPECT_EQ(shown, "") << "scrolled " << along;
            // An empty picture would show no wrong part either, so the first two must be seen
            // somewhere in the view.
            EXPECT_GT(first, 0) << "scrolled " << along;
        }
    }
}

// Tests the black and white mask as a collision map in view coordinates: where the ships start,
// along the way out, at known walls, and against sceneryWallAt.
TEST_F(ThirdLevelData, TheMaskFreesTheSpawnPointsAndTheWayOut)
{
    sf::Image mask;
    ASSERT_TRUE(mask.loadFromFile(built(kDir + "Map-nb.png").string()));
    // Black blocks and everything outside the mask is free. The row is shifted by kMaskRowOffset,
    // which lets points above the view, with negative y, still fall on the mask.
    auto blocked = [&mask](float _x, float _y) {
        const int column = static_cast<int>(_x), row = static_cast<int>(_y + gamedata::kMaskRowOffset);
        // These limits repeat the mask's size and must change with it, because getPixel does not
        // check its arguments.
        if (column < 0 || row < 0 || column >= 2400 || row >= 2400)
            return false;
        const sf::Color c = mask.getPixel(static_cast<unsigned>(column), static_cast<unsigned>(row));
        return c.r == 0 && c.g == 0 && c.b == 0;
    };
    // Pure black or white.
    for (unsigned y = 0; y < 2400; y += 37)
        for (unsigned x = 0; x < 2400; x += 41) {
            // A coarse grid samples the picture instead of reading all 5.76 million pixels. Any
            // grey from smoothing would count as free in blocked(), which accepts pure black only.
            const sf::Color c = mask.getPixel(x, y);
            EXPECT_TRUE(c == sf::Color::Black || c == sf::Color::White) << x << ", " << y;
        }
    // A square of 128 pixels around each start point, the size of the ship pictures, tested at 17
    // by 17 points. With x at 64 its left side is exactly the view's edge.
    for (const auto& spawn : {std::pair<float, float>{64, 952}, std::pair<float, float>{64, 800}})
        for (float dx = -64; dx <= 64; dx += 8)
            for (float dy = -64; dy <= 64; dy += 8)
                EXPECT_FALSE(blocked(spawn.first + dx, spawn.second + dy)) << spawn.first + dx << ", " << spawn.second + dy;
    // The autopilot's way: up and right along the road until x passes 2200.
    for (float start : {800.0f, 876.0f, 952.0f}) {
        // Starts from both spawn heights and from 876, halfway between them.
        float x = 64.0f, y = start;
        while (x <= 2200.0f) {
            // The ship moves up and right, so the points 64 pixels ahead of its centre on those
            // two sides are the ones that could meet a wall.
            EXPECT_FALSE(blocked(x + 64.0f, y)) << x << ", " << y;
            EXPECT_FALSE(blocked(x, y - 64.0f)) << x << ", " << y;
            // Steps of 18 pixels: about 15.6 right and 9 up. Some 137 steps are needed to pass
            // 2200, and a ship starting at 952 ends near y = -280, well above the view.
            x += 18.0f * std::cos(0.5233333f);
            y -= 18.0f * std::sin(0.5233333f);
        }
    }
    // The walls: the upper plateau and the near rim.
    EXPECT_TRUE(blocked(0.0f, 0.0f));
    // Without points that must be black, an all-white mask would pass every check above. Measured
    // across the road as in the scenery test, this point is at about 237, the lower spawn at about
    // 856 and (1500, 1000) at about 1616, so the way is walled on both sides.
    EXPECT_TRUE(blocked(300.0f, 100.0f));
    EXPECT_TRUE(blocked(1900.0f, 1070.0f));
    EXPECT_TRUE(blocked(1500.0f, 1000.0f));
    // What the mask says is where the pictures draw the walls.
    for (float x = 0; x < 1920; x += 97)
        for (float y = 0; y < 1080; y += 89)
            EXPECT_EQ(blocked(x, y), gamedata::sceneryWallAt(x, y)) << x << ", " << y;
}

// A sample of the level's small files, made again: byte for byte what the
// gamedata step wrote, and a second run with the same stamp writes nothing.
TEST_F(ThirdLevelData, FilesAreMadeAgainIdenticallyAndKeptWhenUpToDate)
{
    const Catalog third = thirdCatalogue();
    Catalog sample;
    int index = 0;
    for (const Entry& e : third.entries()) {
        // Small means fewer than 40000 pixels, so a 160 by 160 picture counts; an entry with a
        // width or height of 0 does too.
        const bool small = e.kind != Kind::Video && e.kind != Kind::Music && (e.width * e.height) < 200 * 200;
        // The index advances only for entries that passed the other conditions, because && stops
        // before reaching it. The 1st, 13th, 25th and so on are taken.
        if (small && e.kind != Kind::Folder && e.kind != Kind::Link && index++ % 12 == 0)
            sample.add(e);
    }
    // Eleven samples need at least 121 eligible entries. This check comes before the folder is
    // made, so its early return leaves nothing behind.
    ASSERT_GT(sample.entries().size(), 10U);
    // The process number keeps test runs at the same time apart. Whatever an earlier run left
    // under that name is removed first, since files already up to date would be skipped and the
    // count of written files would fall short.
    const fs::path root = fs::temp_directory_path() / ("zmara_thirddata_" + std::to_string(::getpid()));
    fs::remove_all(root);
    gamedata::Options options;
    options.root = root;
    options.stamp = "first";
    // Each sampled entry must produce exactly one file, as links and folders were left out above.
    // The written files are then compared with the build folder's before the second run.
    const gamedata::Stats first = gamedata::generate(sample, options);
    EXPECT_EQ(first.failed, 0);
    EXPECT_EQ(first.written, static_cast<int>(sample.entries().size()));
    for (const Entry& e : sample.entries())
        EXPECT_EQ(readAll(gamedata::resolve(root, e.path)), readAll(built(e.path))) << e.path;
    // Same options and same stamp, so every entry has to be skipped; any write here means a file
    // was wrongly taken for outdated.
    const gamedata::Stats again = gamedata::generate(sample, options);
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.skipped, static_cast<int>(sample.entries().size()));
    fs::remove_all(root);
}

} // namespace

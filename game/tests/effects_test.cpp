/*
 * Checks the short-lived effects, the death sounds and two HUD lookups of the horizontal levels.
 * The effect tests share a fixture that fills a few frame set slots, and they drive the global
 * effect list by hand: make an effect, advance a clock, call fxUpdateAll, then read the record.
 * Two clocks matter, the window clock moved by tick and the level's frame time given to
 * setHorizontalDt, and the counted updates show which one an effect follows.
 */
#include "horizontal/effects.h"
#include "horizontal/enemieshorizontal.h"
#include "horizontal/framesets.h"
#include "horizontal/hudhorizontal.h"
#include "horizontal/playerhorizontal.h"

#include "frontend/optionsfile.h"
#include "velko/core/sfmlmanager.h"
#include "velkp/maths/trigtable.h"

#include <SFML/Audio/Sound.hpp>
#include "horizontalclock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Effects on sets made from masks (no pictures), on a 1/60 s window clock.
class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startHorizontalClock();
        for (const auto& [slot, count] : {std::pair{4, 10}, std::pair{54, 1}, std::pair{70, 1}, std::pair{73, 32}})
            frameSets[slot] = frameSetFromMasks(0, std::vector<std::int32_t>(count, 8), std::vector<std::int32_t>(count, 8),
                                                std::vector<std::vector<std::uint8_t>>(count, std::vector<std::uint8_t>(9, 0xFF)));
    }
    void TearDown() override
    {
        // Effects point at their frame sets, so they are cleared before the sets are freed.
        fxClear();
        freeFrameSets();
        playersHorizontalClear();
        deathSoundsFree();
        velko::SFMLManager::destroyInstance();
    }
    static int updatesUntilGone(float _horizontalDt)
    {
        int updates = 0;
        // The cap of 1000 turns an effect that never ends into a wrong count instead of a test
        // that hangs. Both clocks move in each round, so the loop serves either kind of effect.
        while (fxFirst() != nullptr && updates < 1000) {
            velko::SFMLManager::getInstance()->tick();
            setHorizontalDt(_horizontalDt);
            fxUpdateAll();
            ++updates;
        }
        return updates;
    }
};

TEST_F(EffectsTest, AnExplosionRunsOnWindowTimeWhateverTheLevelsFrameTime)
{
    // If the explosion ran on level time, ten frames of 0.05 s would take about 10 updates at 0.05
    // and about 500 at 0.001. The same range of 25 to 32 for both values rules that out.
    for (float levelDt : {0.05f, 0.001f}) {
        Effect* explosion = fxExplosion(300.0f, 200.0f, 2.0f, -1.0f, 90.0f, 10.0f);
        EXPECT_EQ(explosion->set, frameSets[4]);
        velko::SFMLManager::getInstance()->tick();
        fxUpdateAll();
        EXPECT_EQ(explosion->frame, 1) << "the first update already shows frame 1";
        // The position takes the whole velocity in one update (300 + 2, 200 - 1), while the turn
        // is per second: 10 + 90 / 60 = 11.5 degrees.
        EXPECT_EQ(explosion->x, 302.0);
        EXPECT_EQ(explosion->y, 199.0);
        EXPECT_NEAR(explosion->rotation, 11.5f, 1e-4f);
        // Ten frames at 0.05 s: about half a second of 1/60 s frames.
        const int updates = 1 + updatesUntilGone(levelDt);
        EXPECT_GE(updates, 25) << levelDt;
        EXPECT_LE(updates, 32) << levelDt;
    }
}

// A bomb's explosions end together, in the order of the list: the next
// bomb's are the same records in the same order, so their list walk keeps
// the memory order it had.
TEST_F(EffectsTest, ExplosionsEndedTogetherAreMadeAgainInTheirListOrder)
{
    std::vector<const Effect*> first;
    for (int i = 0; i < 300; ++i)
        fxExplosion(static_cast<float>(i), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    for (const Effect* effect = fxFirst(); effect != nullptr; effect = effect->next)
        first.push_back(effect);
    updatesUntilGone(1.0f / 60.0f);
    // A survivor would be mixed into the second walk, so the test stops here. The pointers in
    // first are compared later but no longer read through.
    ASSERT_EQ(fxFirst(), nullptr);
    for (int i = 0; i < 300; ++i)
        fxExplosion(static_cast<float>(i), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    std::vector<const Effect*> second;
    for (const Effect* effect = fxFirst(); effect != nullptr; effect = effect->next) {
        // Made zero-filled: the first ones ended on their last frame.
        EXPECT_EQ(effect->frame, 0);
        EXPECT_EQ(effect->frameTimer, 0.0f);
        second.push_back(effect);
    }
    EXPECT_EQ(second, first);
}

TEST_F(EffectsTest, BeamGlowAndShieldFollowTheirRules)
{
    // The record holds the beam's middle: at 90 degrees and 2500 long, it lies 1250 beyond the
    // start, and 200 + 1250 = 1450.
    Effect* beam = fxBeam(100.0f, 200.0f, 0.0f, 0.0f, 0.0f, 90.0f);
    EXPECT_NEAR(beam->x, 96.0, 1e-3);
    EXPECT_NEAR(beam->y, 1450.0, 1e-3);
    EXPECT_EQ(beam->rotation, 90.0f);
    EXPECT_EQ(beam->scaleX, 2500.0f);
    EXPECT_EQ(beam->scaleY, 1.0f);
    EXPECT_EQ(updatesUntilGone(0.05f), 2) << "0.1 s of level time";

    HorizontalEnemy sniper{};
    float emitter[4] = {0.0f, 0.0f, 640.0f, 320.0f};
    // The glow reads its place through the enemy's aux array at its updates, x from element 2, so
    // the enemy and the array have to outlive it.
    sniper.aux = emitter;
    Effect* glow = fxEnemyGlow(&sniper, 2.0f);
    EXPECT_EQ(glow->x, 640.0);
    EXPECT_EQ(glow->scaleX, 0.01f);
    emitter[2] = 650.0f;
    setHorizontalDt(0.05f);
    fxUpdateAll();
    EXPECT_EQ(glow->x, 650.0);
    EXPECT_FLOAT_EQ(glow->scaleX, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(glow->life, 1.95f);
    sniper.state = 4;
    fxUpdateAll();
    EXPECT_EQ(fxFirst(), nullptr) << "a glow goes with its enemy";

    HorizontalPlayer* ship = playerHorizontalCreate(nullptr);
    ship->x = 400.0f;
    ship->y = 500.0f;
    ship->energy = 2;
    Effect* shield = fxShieldBlue(ship);
    EXPECT_EQ(shield->set, frameSets[73]);
    ship->x = 420.0f;
    // No tick comes between these updates, and the level's frame time is still the 0.05 s set
    // above, so each one moves the shield on by one frame.
    for (int i = 0; i < 3; ++i)
        fxUpdateAll();
    EXPECT_EQ(shield->x, 420.0);
    EXPECT_EQ(shield->frame, 3) << "a frame every update: its period is below the level's frame time";
    ship->energy = 0;
    fxUpdateAll();
    EXPECT_EQ(fxFirst(), nullptr) << "the shield goes when its ship's energy is gone";
}

TEST_F(EffectsTest, DeathSoundsLoadOnceAndPlayAtTheirPitches)
{
    deathSoundsInit();
    std::vector<sf::Sound*> loaded;
    for (int i = 0; i < 8; ++i)
        loaded.push_back(deathSound(i));
    deathSoundsInit();
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(loaded[static_cast<std::size_t>(i)], nullptr);
        EXPECT_EQ(deathSound(i), loaded[static_cast<std::size_t>(i)]) << "a second load keeps the sounds";
    }
    struct Case {
        void (*play)();
        int index;
        float low, high;
    };
    const Case cases[] = {
        {playDeathSound, 4, 1.0f, 1.49f},       {deathSoundLightWasp, 0, 2.0f, 2.49f},
        {deathSoundRedWasp, 1, 1.0f, 1.49f},    {deathSoundBombardier, 2, 1.0f, 1.49f},
        {deathSoundGround, 3, 1.0f, 1.49f},     {deathSoundSniper, 6, 1.0f, 1.49f},
        {deathSoundMiniBoss, 5, 1.0f, 1.19f},   {deathSoundAcid, 7, 1.0f, 1.19f},
    };
    velkp::TrigTable::setFixedSeed(11);
    for (const Case& c : cases) {
        // The starting values lie outside the tested ranges, so the first draw replaces both. With
        // a tolerance of 0.001 the 400 draws have to reach both ends of a range, and the fixed
        // seed repeats the same draws on each run.
        float low = 10.0f, high = 0.0f;
        for (int i = 0; i < 400; ++i) {
            c.play();
            const float pitch = deathSound(c.index)->getPitch();
            low = std::min(low, pitch);
            high = std::max(high, pitch);
        }
        EXPECT_NEAR(low, c.low, 0.001f) << c.index;
        EXPECT_NEAR(high, c.high, 0.001f) << c.index;
        EXPECT_FLOAT_EQ(deathSound(c.index)->getVolume(), getEffectsVolume() * 100.0f);
    }
    velkp::TrigTable::setFixedSeed(5);
    deathSoundRedWasp();
    const float first = deathSound(1)->getPitch();
    velkp::TrigTable::setFixedSeed(5);
    deathSoundRedWasp();
    EXPECT_EQ(deathSound(1)->getPitch(), first) << "the fixed seed repeats the pitch";
    // TearDown frees the sounds once more, so a second free with nothing loaded has to be
    // accepted.
    deathSoundsFree();
    EXPECT_EQ(deathSound(0), nullptr);
}

TEST(HudHorizontal, ScoreStringsAndStateSprites)
{
    struct Score {
        int score;
        const char* one;
        const char* two;
    };
    // Nine digits are the least width, not a limit: 1234567890 keeps its ten. The true flag adds
    // three leading spaces.
    const Score scores[] = {
        {0, "   000000000", "000000000"},
        {123456, "   000123456", "000123456"},
        {999999, "   000999999", "000999999"},
        {1000000, "   001000000", "001000000"},
        {1234567890, "   1234567890", "1234567890"},
    };
    for (const Score& s : scores) {
        EXPECT_EQ(hudScoreFormat(s.score, true), s.one);
        EXPECT_EQ(hudScoreFormat(s.score, false), s.two);
    }
    struct State {
        int shipType, energy;
        const char* name;
    };
    const State states[] = {
        {0, 1, "RougeLourdVie"}, {0, 2, "RougeBouclierLourdVie"}, {0, 4, "JauneBouclierLourdVie"},
        {0, 6, "VertBouclierLourdVie"}, {0, 0, nullptr}, {0, 7, nullptr},
        {1, 1, "RougeLegerVie"}, {1, 3, "VertLegerVie"}, {1, 4, nullptr}, {1, -1, nullptr},
    };
    for (const State& s : states) {
        const int index = hudStateIndex(s.shipType, s.energy);
        // A negative index means that there is no sprite and must not reach the name table, so
        // both sides turn into the word none.
        EXPECT_EQ(index >= 0 ? std::string(kHudStateNames[index]) : std::string("none"), s.name != nullptr ? s.name : "none")
            << s.shipType << ' ' << s.energy;
    }
}

} // namespace

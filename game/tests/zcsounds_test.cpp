// The third level's musics and effects on the generated sounds.
#include "frontend/optionsfile.h"
#include "third/zclevel.h"
#include "third/zcsounds.h"

#include "velko_c/sound.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The build folder's "run" as working directory.
class ZcSoundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
        // A skip here leaves m_previous empty, but TearDown still runs, which is why it tests the
        // path before going back.
        if (!std::filesystem::exists(build / "data/Sons/Sons/TirJoueur.wav"))
            GTEST_SKIP() << "no generated game data in " << build << " (build the gamedata target)";
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(build / "run");
        // The volumes are 1.0 for effects and 0.5 for music, so a music level of 80 is heard as 80
        // * 0.5 = 40.
        optionsRecord() = OptionsFile{1, 0, 1.0f, 0.5f};
        zcMusicLevel = 80.0f;
        zcBossMusicOn = 0;
        // The boss fight is step -1; at 13 zcMusicCrossfade changes nothing.
        zcWaveStep = 13;
        zcSoundsLoad();
    }

    void TearDown() override
    {
        zcMusicsStop();
        if (!m_previous.empty())
            std::filesystem::current_path(m_previous);
    }

    std::filesystem::path m_previous;
};

TEST_F(ZcSoundsTest, VolumesFollowTheOptionsAndTheFactors)
{
    ASSERT_NE(zcMusicMain, nullptr);
    ASSERT_NE(zcMusicBoss, nullptr);
    EXPECT_FLOAT_EQ(soundGetVolume(zcMusicMain), 40.0f);
    EXPECT_FLOAT_EQ(soundGetVolume(zcMusicBoss), 40.0f);
    EXPECT_EQ(musicGetStatus(zcMusicMain), 2);
    EXPECT_NE(musicGetStatus(zcMusicBoss), 2);
    EXPECT_TRUE(musicGetLoop(zcMusicMain));
    EXPECT_TRUE(musicGetLoop(zcMusicBoss));

    // Created at one factor, played at another.
    const float made[ZcEffectCount] = {10, 10, 10, 10, 10, 10, 30, 30, 40, 40, 25};
    // Only code 8 differs from the volumes above: it is created at 40 and raised to 60 when
    // played.
    const float played[ZcEffectCount] = {10, 10, 10, 10, 10, 10, 30, 30, 60, 40, 25};
    for (int code = 0; code < ZcEffectCount; ++code) {
        ASSERT_NE(zcEffectSound(code), nullptr) << code;
        EXPECT_NE(soundGetBuffer(zcEffectSound(code)), nullptr) << code;
        EXPECT_FLOAT_EQ(soundGetVolume(zcEffectSound(code)), made[code]) << code;
        zcPlayEffect(code);
        EXPECT_FLOAT_EQ(soundGetVolume(zcEffectSound(code)), played[code]) << code;
        EXPECT_EQ(soundGetStatus(zcEffectSound(code)), 2) << code;
    }
    // The effects volume scales every factor.
    optionsRecord().effectsVolume = 0.5f;
    zcPlayEffect(8);
    // The played factor counts, not the created one: 60 * 0.5 = 30.
    EXPECT_FLOAT_EQ(soundGetVolume(zcEffectSound(8)), 30.0f);
    // The tables cover codes 0 to 10, so 11 and -1 lie just outside. Nothing is checked
    // afterwards; the calls only have to return.
    zcPlayEffect(11);
    zcPlayEffect(-1);
}

TEST_F(ZcSoundsTest, LoadingAgainKeepsTheSameSounds)
{
    // The pointers are kept from before the second load, so a sound that was freed and made anew
    // at another address would show up.
    sf::Sound* before[ZcEffectCount];
    for (int code = 0; code < ZcEffectCount; ++code)
        before[code] = zcEffectSound(code);
    sf::Music* main = zcMusicMain;
    zcSoundsLoad();
    for (int code = 0; code < ZcEffectCount; ++code)
        EXPECT_EQ(zcEffectSound(code), before[code]) << code;
    EXPECT_EQ(zcMusicMain, main);
}

TEST_F(ZcSoundsTest, TheBossFightCrossFadesOverTwiceOneHundredAndSixtyFrames)
{
    // Nothing moves before the boss fight.
    for (int i = 0; i < 10; ++i)
        zcMusicCrossfade();
    EXPECT_FLOAT_EQ(zcMusicLevel, 80.0f);

    zcWaveStep = -1;
    for (int i = 0; i < 159; ++i)
        zcMusicCrossfade();
    // Each frame takes 0.5 off the level: 80 - 159 * 0.5 = 0.5. With the music option at 0.5 the
    // volume is then 0.25.
    EXPECT_FLOAT_EQ(zcMusicLevel, 0.5f);
    EXPECT_FLOAT_EQ(soundGetVolume(zcMusicMain), 0.25f);
    EXPECT_EQ(zcBossMusicOn, 0);
    // The 160th frame reaches 0 and switches to the boss music.
    zcMusicCrossfade();
    EXPECT_EQ(zcBossMusicOn, 1);
    EXPECT_EQ(musicGetStatus(zcMusicMain), 0);
    EXPECT_EQ(musicGetStatus(zcMusicBoss), 2);
    // The switching frame already makes the first step up, so 159 more frames reach 80: 0.5 +
    // 79.5.
    EXPECT_FLOAT_EQ(zcMusicLevel, 0.5f);
    for (int i = 0; i < 159; ++i)
        zcMusicCrossfade();
    EXPECT_FLOAT_EQ(zcMusicLevel, 80.0f);
    EXPECT_FLOAT_EQ(soundGetVolume(zcMusicBoss), 40.0f);
    // It never fades again.
    for (int i = 0; i < 10; ++i)
        zcMusicCrossfade();
    // The wave step is still -1 here, so the level has to stop at 80 by itself.
    EXPECT_FLOAT_EQ(zcMusicLevel, 80.0f);
}

} // namespace

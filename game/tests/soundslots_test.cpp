/*
 * Checks eight sound slots and three music slots against the buffers and musics that the resource
 * functions give for the same keys. The fixture enters the build's run folder, sets known volumes
 * and loads, so its cases start from filled slots. Its teardown frees the sounds, stops the musics
 * and goes back. The last case does without the fixture: it unloads the same keys and loads from
 * an empty folder. Slots and working directory are shared by the whole process, so each case has
 * to put them back.
 */
#include "frontend/optionsfile.h"
#include "frontend/soundslots.h"

#include "utils/loghook.h"
#include "velko_c/resources.h"
#include "velko_c/sound.h"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The slots on the generated sounds: the build folder's "run" as working directory.
class SoundSlotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The link names the running test binary; two steps up from /b/tests/x give /b, wherever
        // the test was started.
        const std::filesystem::path build =
            std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
        // Skipping here leaves m_previous empty, and the teardown still runs.
        if (!std::filesystem::exists(build / "data/Sons/degatJoueur.wav"))
            GTEST_SKIP() << "no generated game data in " << build << " (build the gamedata target)";
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(build / "run");
        // The two volumes differ so that a swap would show: effects take 0.25, musics 0.5. They
        // are set before the load, which stores them.
        optionsRecord() = OptionsFile{1, 0, 0.25f, 0.5f};
        gameSoundsLoad();
    }

    void TearDown() override
    {
        // Freeing the sounds leaves the musics in their slots, so those are stopped one by one.
        soundsFree();
        for (int i = 0; i < 3; ++i)
            stopMusicSlot(i);
        // Empty when the setup skipped before it changed the folder; there is nothing to go back
        // to then.
        if (!m_previous.empty())
            std::filesystem::current_path(m_previous);
    }

    std::filesystem::path m_previous;
};

TEST_F(SoundSlotsTest, LoadFillsEverySlotWithItsKeysSound)
{
    const char* const effectKeys[8] = {"sons_degats_joueur", "sons_alerte_joueur", "sons_tir_joueur",
        "sons_Reacteur", "sons_change_selectionperso", "sons_lock_selectionperso", "sons_chair", "sons_chair2"};
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(soundSlotGet(i), nullptr) << i;
        EXPECT_EQ(soundGetBuffer(soundSlotGet(i)), soundBufferGet(effectKeys[i])) << i;
    }
    // The keys and file names of the level musics cross.
    EXPECT_EQ(musicSlotGet(0), musicGet("ambiancemenu"));
    EXPECT_EQ(musicSlotGet(1), musicGet("ambiance_g1a"));
    EXPECT_EQ(musicSlotGet(2), musicGet("boss_g1a"));
    // The comparisons above would also hold with null on both sides, hence this check.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(musicSlotGet(i), nullptr) << i;
    // The raw option values are stored until the init hook scales them.
    EXPECT_FLOAT_EQ(getStoredMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(getStoredEffectsVolume(), 0.25f);
}

TEST_F(SoundSlotsTest, VolumeChangesReachSlotZeroAtOnceAndTheOthersWhenNextStarted)
{
    storeMusicVolume(80.0f);
    storeEffectsVolume(60.0f);
    // Starting a slot takes the stored volume: 80 for music 1, 60 for sound 3.
    playMusicSlot(1);
    playSoundSlot(3);
    EXPECT_FLOAT_EQ(soundGetVolume(musicSlotGet(1)), 80.0f);
    EXPECT_TRUE(musicSlotGet(1)->getLoop());
    EXPECT_FLOAT_EQ(soundGetPitch(musicSlotGet(1)), 1.0f);
    EXPECT_FLOAT_EQ(soundGetVolume(soundSlotGet(3)), 60.0f);

    // As the options overlay does every frame.
    setMusicSlotsVolume(20.0f);
    setSoundSlotsVolume(10.0f);
    // Slot 1 still plays at 80 after this; the stored 20 reaches it at the restart below.
    storeMusicVolume(20.0f);
    storeEffectsVolume(10.0f);
    EXPECT_FLOAT_EQ(soundGetVolume(musicSlotGet(0)), 20.0f);
    EXPECT_FLOAT_EQ(soundGetVolume(soundSlotGet(0)), 10.0f);
    EXPECT_FLOAT_EQ(soundGetVolume(musicSlotGet(1)), 80.0f);
    EXPECT_FLOAT_EQ(soundGetVolume(soundSlotGet(3)), 60.0f);

    // A pitch other than 1 shows that the restart sets it back to 1.
    setMusicSlotPitch(1, 0.5f);
    playMusicSlot(1);
    playSoundSlot(3);
    EXPECT_FLOAT_EQ(soundGetVolume(musicSlotGet(1)), 20.0f);
    EXPECT_FLOAT_EQ(soundGetPitch(musicSlotGet(1)), 1.0f);
    EXPECT_FLOAT_EQ(soundGetVolume(soundSlotGet(3)), 10.0f);
}

TEST_F(SoundSlotsTest, LoopTogglesAndStopsAct)
{
    EXPECT_FALSE(soundGetLoop(soundSlotGet(2)));
    toggleSoundSlotLoop(2);
    EXPECT_TRUE(soundGetLoop(soundSlotGet(2)));
    toggleSoundSlotLoop(2);
    EXPECT_FALSE(soundGetLoop(soundSlotGet(2)));

    playMusicSlot(0);
    EXPECT_EQ(musicSlotGet(0)->getStatus(), sf::SoundSource::Playing);
    pauseMusicSlot(0);
    EXPECT_EQ(musicSlotGet(0)->getStatus(), sf::SoundSource::Paused);
    stopMusicSlot(0);
    EXPECT_EQ(musicSlotGet(0)->getStatus(), sf::SoundSource::Stopped);
}

TEST_F(SoundSlotsTest, FreeingTwiceIsHarmlessAndEmptiedSlotsAreSkipped)
{
    soundsFree();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(soundSlotGet(i), nullptr) << i;
    soundsFree();
    // No expectation follows these calls: the test passes when they return with all eight slots
    // null.
    playSoundSlot(1);
    stopSoundSlot(1);
    toggleSoundSlotLoop(1);
    setSoundSlotsVolume(50.0f);
    // The musics belong to the resource manager and stay.
    EXPECT_NE(musicSlotGet(0), nullptr);
}

TEST(SoundSlotsMissing, MissingFilesLeaveSilentSoundsAndEmptyMusicSlots)
{
    // A writable array, since mkdtemp puts the folder's name over the X's in place.
    char pattern[] = "/tmp/zmara_soundslots_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    const std::filesystem::path empty = folder / "run";
    std::filesystem::create_directories(empty);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(empty);
    // Earlier tests in this process may have loaded these keys, and a kept buffer or music would
    // hide the missing files.
    for (const char* key : {"sons_degats_joueur", "sons_alerte_joueur", "sons_tir_joueur", "sons_Reacteur",
             "sons_change_selectionperso", "sons_lock_selectionperso", "sons_chair", "sons_chair2"})
        soundBufferUnload(key);
    for (const char* key : {"ambiancemenu", "ambiance_g1a", "boss_g1a"})
        musicUnload(key);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    gameSoundsLoad();
    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    // Back before the first fatal check, which could otherwise leave the process in the temporary
    // folder.
    std::filesystem::current_path(previous);

    // A sound without a buffer plays nothing; a missing music leaves its slot empty.
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(soundSlotGet(i), nullptr) << i;
        EXPECT_EQ(soundGetBuffer(soundSlotGet(i)), nullptr) << i;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(musicSlotGet(i), nullptr) << i;
    EXPECT_NE(out.find("Music slot 0: no music for ambiancemenu"), std::string::npos) << out;
    // The second search starts one character after the first hit, so finding nothing means the
    // message came once.
    EXPECT_EQ(out.find("Music slot 0", out.find("Music slot 0") + 1), std::string::npos) << out;
    // Every operation skips the empty slots.
    playSoundSlot(5);
    playMusicSlot(0);
    setMusicSlotsVolume(10.0f);
    pauseMusicSlot(0);
    soundsFree();
    std::filesystem::remove_all(empty.parent_path());
}

} // namespace

/*
 * Tests the flat functions for sounds, which play a buffer held in memory, and musics, which
 * stream from a file or a block of bytes. The fixture writes one tone file and loads it as a
 * buffer, and the tests create players from it, step them through play, pause and stop, and
 * destroy them themselves. Statuses are the numbers 0 for stopped, 1 for paused and 2 for playing.
 * Volume, pitch, position and the other source properties go through one set of functions for both
 * kinds.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include "../../velko/tests/resourcetesthelpers.h"
#include "velko/resources/datamanager.h"
#include "velko_c/resources.h"
#include "velko_c/sound.h"

// Audio with no sound card: the test command sets ALSOFT_DRIVERS=null.
namespace {

using resourcetest::TempDir;

class FlatSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 22050 samples at 22050 per second last one second, which leaves time to see status 2
        // after a play call. The path is kept because the musics open the file themselves.
        wav = dir.wav("tone.wav", 22050);
        soundBufferLoad("tone", wav.c_str(), nullptr);
        buffer = soundBufferGet("tone");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use buffer
        // unchecked.
        ASSERT_NE(buffer, nullptr);
    }
    // The manager holds the buffer and an sf::Sound merely refers to it, so the tests destroy
    // their sounds before this point.
    void TearDown() override { velko::DataManager::releaseInstance(); }

    TempDir dir;
    std::string wav;
    sf::SoundBuffer* buffer = nullptr;
};

TEST_F(FlatSound, ConstructorsAndBuffers)
{
    // An unknown key still yields a usable sound, just without a buffer. Every case then goes
    // through the same cycle of setting, playing and resetting the buffer.
    const struct {
        const char* name;
        sf::Sound* sound;
        const sf::SoundBuffer* expected;
    } cases[] = {
        {"empty", soundCreate(), nullptr},
        {"by key", soundCreateFromBuffer("tone"), buffer},
        {"unknown key", soundCreateFromBuffer("none"), nullptr},
        {"with buffer", soundCreateWithBuffer(buffer), buffer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(soundGetBuffer(c.sound), c.expected);
        EXPECT_EQ(soundGetStatus(c.sound), 0);
        soundSetBuffer(c.sound, buffer);
        EXPECT_EQ(soundGetBuffer(c.sound), buffer);
        soundPlay(c.sound);
        EXPECT_EQ(soundGetStatus(c.sound), 2);
        // Called while the sound is playing: taking the buffer away must also stop it, hence
        // status 0 afterwards.
        soundResetBuffer(c.sound);
        EXPECT_EQ(soundGetBuffer(c.sound), nullptr);
        EXPECT_EQ(soundGetStatus(c.sound), 0);
        soundDestroy(c.sound);
    }
}

TEST_F(FlatSound, PlaybackStatusesAndOffsets)
{
    sf::Sound* sound = soundCreateFromBuffer("tone");
    // The steps build on one another. The last one pauses a sound that was just stopped, which
    // must leave it stopped and not turn it into a paused one.
    const struct {
        void (*action)(sf::Sound*);
        int status;
    } steps[] = {
        {soundPlay, 2}, {soundPause, 1}, {soundPlay, 2}, {soundStop, 0}, {soundPause, 0},
    };
    int index = 0;
    for (const auto& s : steps) {
        s.action(sound);
        EXPECT_EQ(soundGetStatus(sound), s.status) << index++;
    }
    soundSetLoop(sound, true);
    EXPECT_TRUE(soundGetLoop(sound));
    soundSetLoop(sound, false);
    EXPECT_FALSE(soundGetLoop(sound));
    soundPlay(sound);
    // Pausing first holds the playback still, so the offset read back is the one just set.
    soundPause(sound);
    soundSetPlayingOffset(sound, 0.5f);
    EXPECT_NEAR(soundGetPlayingOffset(sound), 0.5f, 0.01f);
    // A paused sound is stopped before it is deleted.
    soundDestroy(sound);
    // Destroying null is allowed for sounds, unlike for sprites.
    soundDestroy(nullptr);
}

TEST_F(FlatSound, SourcePropertiesOnSoundsAndMusics)
{
    sf::Sound* sound = soundCreateFromBuffer("tone");
    sf::Music* music = musicCreateFromFile(wav.c_str());
    // Both classes derive from sf::SoundSource, so one loop can run the same setters and getters
    // on a sound and a music.
    sf::SoundSource* sources[] = {sound, music};
    for (sf::SoundSource* source : sources) {
        soundSetVolume(source, 40.0f);
        EXPECT_FLOAT_EQ(soundGetVolume(source), 40.0f);
        soundSetPitch(source, 1.5f);
        EXPECT_FLOAT_EQ(soundGetPitch(source), 1.5f);
        soundSetPosition(source, 1.0f, 2.0f, 3.0f);
        velkp::Vector3<float> position = soundGetPosition(source);
        EXPECT_FLOAT_EQ(position.getX(), 1.0f);
        EXPECT_FLOAT_EQ(position.getY(), 2.0f);
        EXPECT_FLOAT_EQ(position.getZ(), 3.0f);
        // The vector form must overwrite what the three-number form set, so the values differ from
        // the ones above.
        soundSetPositionV(source, velkp::Vector3<float>(-4.0f, 5.0f, -6.0f));
        position = soundGetPosition(source);
        EXPECT_FLOAT_EQ(position.getX(), -4.0f);
        EXPECT_FLOAT_EQ(position.getZ(), -6.0f);
        soundSetRelativeToListener(source, true);
        EXPECT_TRUE(soundIsRelativeToListener(source));
        soundSetMinDistance(source, 7.0f);
        EXPECT_FLOAT_EQ(soundGetMinDistance(source), 7.0f);
        soundSetAttenuation(source, 0.25f);
        EXPECT_FLOAT_EQ(soundGetAttenuation(source), 0.25f);
    }
    // Read straight from the SFML object, to show that the setter reached it and that the flat
    // getter is not answering from a value of its own.
    EXPECT_FLOAT_EQ(music->getVolume(), 40.0f);
    soundDestroy(sound);
    musicDestroy(music);
}

TEST_F(FlatSound, Musics)
{
    std::ifstream in(wav, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. sf::Music
    // streams from the bytes without copying them, so the vector must live until fromMemory is
    // destroyed at the end.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Sixty-four equal letters match no sound header, so opening them has to fail.
    const std::vector<char> junk(64, 'x');

    sf::Music* fromFile = musicCreateFromFile(wav.c_str());
    // A missing file still gives an object. The table expects it to report zeros and to stay at
    // status 0 even after a play call.
    sf::Music* missing = musicCreateFromFile(dir.path("missing.ogg").c_str());
    sf::Music* opened = musicCreate();
    musicOpenFromFile(opened, wav.c_str());
    sf::Music* fromMemory = musicCreate();
    EXPECT_TRUE(musicOpenFromMemory(fromMemory, bytes.data(), bytes.size()));
    sf::Music* badMemory = musicCreate();
    EXPECT_FALSE(musicOpenFromMemory(badMemory, junk.data(), junk.size()));

    const struct {
        const char* name;
        sf::Music* music;
        float duration;
        unsigned channels, rate;
        int statusAfterPlay;
    } cases[] = {
        {"from file", fromFile, 1.0f, 1, 22050, 2},
        {"opened later", opened, 1.0f, 1, 22050, 2},
        {"from memory", fromMemory, 1.0f, 1, 22050, 2},
        {"missing file", missing, 0.0f, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.music, nullptr);
        EXPECT_NEAR(musicGetDuration(c.music), c.duration, 0.01f);
        EXPECT_EQ(musicGetChannelCount(c.music), c.channels);
        EXPECT_EQ(musicGetSampleRate(c.music), c.rate);
        EXPECT_EQ(musicGetStatus(c.music), 0);
        musicPlay(c.music);
        EXPECT_EQ(musicGetStatus(c.music), c.statusAfterPlay);
    }

    musicSetLoop(fromFile, true);
    EXPECT_TRUE(musicGetLoop(fromFile));
    musicPause(fromFile);
    EXPECT_EQ(musicGetStatus(fromFile), 1);
    // Set while paused. The tolerance is wider than the one used for a sound's offset.
    musicSetPlayingOffset(fromFile, 0.25f);
    EXPECT_NEAR(musicGetPlayingOffset(fromFile), 0.25f, 0.05f);
    musicStop(fromFile);
    EXPECT_EQ(musicGetStatus(fromFile), 0);

    // Musics that failed to open are real objects too and must be destroyed like the others.
    for (sf::Music* music : {fromFile, missing, opened, fromMemory, badMemory})
        musicDestroy(music);
    musicDestroy(nullptr);
}

} // namespace

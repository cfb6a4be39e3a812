/*
 * Holds the process's one options record and moves it between memory and disk as raw bytes.
 * Loading fills the record, replaces each field that is out of range and writes the result back if
 * the file was missing or a field was corrected. The getters and optionsRecord then give out that
 * same record with no further checks. Code that changes it through optionsRecord must call
 * optionsFileWrite for the change to reach the file.
 */
#include "frontend/optionsfile.h"

#include "platform/filesystem.h"
#include "platform/system.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

const char* const kOptionsFilePath = "../data/Sprites/Option/option.txt";

namespace {

OptionsFile g_options{};

// The range is closed, so 0.0 and 1.0 pass; NaN and the infinities, which arbitrary file bytes can
// form, do not.
bool validVolume(float _volume)
{
    return std::isfinite(_volume) && _volume >= 0.0f && _volume <= 1.0f;
}

} // namespace

OptionsFile& optionsRecord()
{
    return g_options;
}

std::int32_t optionsLanguageFromLocale()
{
    const std::string locale = platform::userLocale();
    return (locale == "fr_FR" || locale == "fr") ? 0 : 1;
}

void optionsFileWrite()
{
    // Cleared so that an error left by an earlier call is not reported here; a failure that sets
    // no errno is shown as EIO.
    errno = 0;
    const std::string_view bytes(reinterpret_cast<const char*>(&g_options), sizeof(g_options));
    if (!platform::writeFileAtomically(kOptionsFilePath, bytes)) {
        const int error = errno != 0 ? errno : EIO;
        std::fprintf(stderr, "Erreur chargement option.txt: %s\n", std::strerror(error));
    }
}

void optionsFileLoad()
{
    bool writeBack = false;
    // Only a regular file of at most the record, opened without waiting;
    // anything else in its place is said and kept, and the defaults are
    // played with.
    std::string bytes;
    std::string reason;
    const platform::FileRead read = platform::readWholeFile(kOptionsFilePath, bytes, &reason, sizeof(OptionsFile));
    if (read != platform::FileRead::Read) {
        g_options.language = optionsLanguageFromLocale();
        g_options.difficulty = 0;
        g_options.effectsVolume = 1.0f;
        g_options.musicVolume = 1.0f;
        if (read == platform::FileRead::Missing) {
            optionsFileWrite();
            writeBack = true;
        } else {
            // writeBack stays false and the defaults pass the checks below, so what could not be
            // read is not overwritten.
            std::fprintf(stderr, "Erreur chargement option.txt: %s\n", reason.c_str());
        }
    } else {
        // A short file fills only the bytes it holds.
        std::memcpy(&g_options, bytes.data(), std::min(bytes.size(), sizeof(OptionsFile)));
    }

    // Each field is judged on its own: with language 1, difficulty 7 and good volumes, only the
    // difficulty changes, to 0.
    if (g_options.language != 0 && g_options.language != 1) {
        g_options.language = optionsLanguageFromLocale();
        writeBack = true;
    }
    if (g_options.difficulty < 0 || g_options.difficulty > 2) {
        g_options.difficulty = 0;
        writeBack = true;
    }
    if (!validVolume(g_options.musicVolume)) {
        g_options.musicVolume = 1.0f;
        writeBack = true;
    }
    if (!validVolume(g_options.effectsVolume)) {
        g_options.effectsVolume = 1.0f;
        writeBack = true;
    }
    if (writeBack)
        optionsFileWrite();
}

std::uint8_t getDifficulty()
{
    return static_cast<std::uint8_t>(g_options.difficulty & 0xFF);
}

float getMusicVolume()
{
    return g_options.musicVolume;
}

float getEffectsVolume()
{
    return g_options.effectsVolume;
}

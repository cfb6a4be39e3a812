#include "frontend/progressfile.h"

#include "frontend/statemachine.h"
#include "platform/filesystem.h"

#include <cstdio>
#include <cstring>
#include <string_view>

const char* const kProgressFilePath = "../data/save/savegame.bla";

namespace {

const std::int32_t kProgressCreated = 5;

bool validProgress(std::int32_t _value)
{
    return _value >= 0 && _value <= 10;
}

bool storeProgress(std::int32_t _value)
{
    const std::string_view bytes(reinterpret_cast<const char*>(&_value), sizeof(_value));
    if (platform::writeFileAtomically(kProgressFilePath, bytes))
        return true;
    std::fputs("Impossible d'ouvrir le fichier de sauvegarde du jeu.\n", stderr);
    return false;
}

} // namespace

void progressWrite(bool _create)
{
    if (_create) {
        storeProgress(kProgressCreated);
        return;
    }
    const std::int32_t current = getState();
    std::int32_t stored = 0;
    if (std::FILE* file = std::fopen(kProgressFilePath, "rb")) {
        std::int32_t value = 0;
        if (std::fread(&value, sizeof(value), 1, file) == 1 && validProgress(value))
            stored = value;
        std::fclose(file);
    }
    if (current > stored)
        storeProgress(current);
}

void progressRead(std::int32_t& _out)
{
    std::FILE* file = std::fopen(kProgressFilePath, "rb");
    if (!file) {
        std::fputs("Impossible d'ouvrir le fichier de sauvegrade du jeu.\n", stderr);
        progressWrite(true);
        file = std::fopen(kProgressFilePath, "rb");
        if (!file) {
            std::fputs("Impossible de g\xE9n\xE9rer le fichier de sauvegrade du jeu.\n", stderr);
            return;
        }
    }
    unsigned char bytes[sizeof(std::int32_t)];
    const std::size_t count = std::fread(bytes, 1, sizeof(bytes), file);
    std::fclose(file);
    if (count == 0)
        return;
    // A short file replaces only the low-order bytes.
    std::memcpy(&_out, bytes, count);
    if (!validProgress(_out)) {
        progressWrite(true);
        _out = kProgressCreated;
    }
}

void progressRemove()
{
    std::remove(kProgressFilePath);
}

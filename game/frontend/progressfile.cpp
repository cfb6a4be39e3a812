#include "frontend/progressfile.h"

#include "frontend/statemachine.h"
#include "platform/filesystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

const char* const kProgressFilePath = "../data/save/savegame.bla";

namespace {

const std::int32_t kProgressCreated = 5;

// The file, read only when it is at most its one record.
platform::FileRead readProgressFile(std::string& _bytes, std::string* _reason = nullptr)
{
    return platform::readWholeFile(kProgressFilePath, _bytes, _reason, sizeof(std::int32_t));
}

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
    std::string bytes;
    const platform::FileRead read = readProgressFile(bytes);
    // Only a regular file of its one record is replaced: anything else there
    // is kept.
    if (read != platform::FileRead::Read && read != platform::FileRead::Missing)
        return;
    std::int32_t value = 0;
    if (bytes.size() >= sizeof(value)) {
        std::memcpy(&value, bytes.data(), sizeof(value));
        if (validProgress(value))
            stored = value;
    }
    if (current > stored)
        storeProgress(current);
}

void progressRead(std::int32_t& _out)
{
    // Only a regular file, opened without waiting: anything else is said,
    // kept, and the progress stays as it is.
    std::string bytes;
    std::string reason;
    platform::FileRead read = readProgressFile(bytes, &reason);
    if (read == platform::FileRead::Missing) {
        std::fputs("Impossible d'ouvrir le fichier de sauvegrade du jeu.\n", stderr);
        progressWrite(true);
        read = readProgressFile(bytes, &reason);
        if (read != platform::FileRead::Read) {
            std::fputs("Impossible de g\xE9n\xE9rer le fichier de sauvegrade du jeu.\n", stderr);
            return;
        }
    }
    if (read != platform::FileRead::Read) {
        std::fprintf(stderr, "Impossible de lire le fichier de sauvegarde du jeu %s : %s\n", kProgressFilePath,
                     reason.c_str());
        return;
    }
    const std::size_t count = std::min(bytes.size(), sizeof(std::int32_t));
    if (count == 0)
        return;
    // A short file replaces only the low-order bytes.
    std::memcpy(&_out, bytes.data(), count);
    if (!validProgress(_out)) {
        progressWrite(true);
        _out = kProgressCreated;
    }
}

void progressRemove()
{
    std::remove(kProgressFilePath);
}

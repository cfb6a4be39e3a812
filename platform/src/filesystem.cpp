#include "platform/filesystem.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

bool makeDirectory(const std::string& _path)
{
    std::error_code error;
    return fs::create_directory(fs::path(_path), error) && !error;
}

bool makeDirectoryTree(const std::string& _path)
{
    std::error_code error;
    fs::create_directories(fs::path(_path), error);
    return !error && fs::is_directory(fs::path(_path), error);
}

bool exists(const std::string& _path)
{
    std::error_code error;
    return !_path.empty() && fs::exists(fs::path(_path), error);
}

bool isFile(const std::string& _path)
{
    std::error_code error;
    return !_path.empty() && fs::is_regular_file(fs::path(_path), error);
}

bool isDirectory(const std::string& _path)
{
    std::error_code error;
    return !_path.empty() && fs::is_directory(fs::path(_path), error);
}

std::vector<std::string> listDirectory(const std::string& _path)
{
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(fs::path(_path.empty() ? "." : _path), error);
    if (error)
        return names;
    for (fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            break;
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string currentDirectory()
{
    std::error_code error;
    fs::path path = fs::current_path(error);
    return error ? std::string() : path.string();
}

bool writeFileAtomically(const std::string& _path, std::string_view _bytes)
{
    static std::atomic<unsigned> counter{0};
    const std::string temporary =
        _path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(_bytes.data(), static_cast<std::streamsize>(_bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code error;
    fs::rename(fs::path(temporary), fs::path(_path), error);
    if (error) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace platform

#ifndef VELKO_TESTS_RESOURCETESTHELPERS_H
#define VELKO_TESTS_RESOURCETESTHELPERS_H

// Shared by the resource tests: a scratch folder, files written into it,
// captured diagnostics and a recording background queue.

#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <memory>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Window/Context.hpp>
#include <gtest/gtest.h>

#include "utils/loghook.h"
#include "velko/resources/datamanager.h"
#include "velko/resources/resource.h"

namespace resourcetest {

// Keeps one graphics context for the whole test run, so that textures made
// and destroyed one test after the other never leave the process without a
// display connection (the display server may reset in between).
class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_context = std::make_unique<sf::Context>(); }
    void TearDown() override { m_context.reset(); }

private:
    std::unique_ptr<sf::Context> m_context;
};

inline ::testing::Environment* const g_display = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// A fresh folder below the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir()
    {
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("velko_res_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's path followed by "/" and _name.
    std::string path(const std::string& _name = std::string()) const { return m_path.string() + "/" + _name; }

    // Writes _text to the file _name, creating its folders.
    std::string write(const std::string& _name, const std::string& _text) const
    {
        std::filesystem::path file = m_path / _name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << _text;
        return file.string();
    }

    // Writes a _width x _height image of one colour; the format follows the
    // extension (png, jpg, bmp...).
    std::string image(const std::string& _name, unsigned _width, unsigned _height,
                      sf::Color _color = sf::Color(10, 20, 30)) const
    {
        std::filesystem::path file = m_path / _name;
        std::filesystem::create_directories(file.parent_path());
        sf::Image image;
        image.create(_width, _height, _color);
        image.saveToFile(file.string());
        return file.string();
    }

    // Writes a short mono 16-bit PCM WAV file.
    std::string wav(const std::string& _name, unsigned _samples = 2205) const
    {
        std::string data;
        auto put = [&data](std::uint32_t _value, int _bytes) {
            for (int i = 0; i < _bytes; ++i)
                data.push_back(static_cast<char>((_value >> (8 * i)) & 0xff));
        };
        const std::uint32_t rate = 22050;
        data += "RIFF";
        put(36 + _samples * 2, 4);
        data += "WAVEfmt ";
        put(16, 4);
        put(1, 2);
        put(1, 2);
        put(rate, 4);
        put(rate * 2, 4);
        put(2, 2);
        put(16, 2);
        data += "data";
        put(_samples * 2, 4);
        for (unsigned i = 0; i < _samples; ++i)
            put((i * 997u) & 0x3fffu, 2);
        return write(_name, data);
    }

private:
    std::filesystem::path m_path;
};

// A font installed with the project's packages.
inline const char* systemFont()
{
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// Collects every diagnostic while it lives.
class LogCapture {
public:
    LogCapture()
    {
        text().clear();
        tools::getLogHook().setPrintFunction(&capture);
    }
    ~LogCapture() { tools::getLogHook().setPrintFunction(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static std::string& text()
    {
        static std::string collected;
        return collected;
    }

private:
    static int capture(FILE*, const char* _format, ...)
    {
        char buffer[4096];
        va_list args;
        va_start(args, _format);
        int written = std::vsnprintf(buffer, sizeof(buffer), _format, args);
        va_end(args);
        text() += buffer;
        return written;
    }
};

// A print function that throws at the first line holding a text, as the
// print function of an engine user may: a reader that says that line is
// left by an exception.
class ThrowingLog {
public:
    explicit ThrowingLog(const std::string& _at)
    {
        at() = _at;
        tools::getLogHook().setPrintFunction(&print);
    }
    ~ThrowingLog() { tools::getLogHook().setPrintFunction(nullptr); }
    ThrowingLog(const ThrowingLog&) = delete;
    ThrowingLog& operator=(const ThrowingLog&) = delete;

private:
    static std::string& at()
    {
        static std::string text;
        return text;
    }
    static int print(FILE*, const char* _format, ...)
    {
        char buffer[4096];
        va_list args;
        va_start(args, _format);
        int written = std::vsnprintf(buffer, sizeof(buffer), _format, args);
        va_end(args);
        if (std::string(buffer).find(at()) != std::string::npos)
            throw std::runtime_error(buffer);
        return written;
    }
};

// Background queue that keeps every request it is given and accepts them
// while accepting() is true.
struct RecordingQueue {
    static std::vector<velko::ResourceRequest>& requests()
    {
        static std::vector<velko::ResourceRequest> list;
        return list;
    }
    static bool& accepting()
    {
        static bool accept = true;
        return accept;
    }
    static std::int32_t push(const velko::ResourceRequest& _request)
    {
        if (!accepting())
            return -1;
        requests().push_back(_request);
        return _request.id;
    }
    static void install()
    {
        requests().clear();
        accepting() = true;
        velko::Resource::setRequestQueue(&push);
    }
    static void uninstall()
    {
        requests().clear();
        velko::Resource::setRequestQueue(nullptr);
    }
};

} // namespace resourcetest

#endif

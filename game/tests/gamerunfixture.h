#ifndef GAME_TESTS_GAMERUNFIXTURE_H
#define GAME_TESTS_GAMERUNFIXTURE_H

#include "frontend/gamemain.h"
#include "frontend/gamemode.h"
#include "frontend/optionsoverlay.h"
#include "frontend/statemachine.h"

#include "inputevents.h"
#include "platform/time.h"

#include "velko/core/displaythreads.h"
#include "velko/core/eventmanager.h"
#include "velko/core/game.h"
#include "velko/core/sfmlmanager.h"
#include "velko/resources/datamanager.h"
#include "velkp/maths/trigtable.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/VideoMode.hpp>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

// The game on the generated data: the build folder's "run" as working directory.
class GameRunTest : public ::testing::Test {
protected:
    // Every frame lasts this long on the game's clock.
    static constexpr float kFrameStep = 1.0f / 60.0f;

    // The game runs from a private copy of the generated data: the run folder
    // and the data tree link to the build's, except the folders the game
    // writes in (the save folder and the options file's), which are the
    // test's own. Tests can then run side by side.
    void SetUp() override
    {
        const std::filesystem::path build =
            std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
        const std::filesystem::path run = build / "run";
        const std::filesystem::path data = build / "data";
        if (!std::filesystem::exists(run / "resources.cfg") || !std::filesystem::exists(data / "Cinematique/animatic.ogv"))
            GTEST_SKIP() << "no generated game data in " << build << " (build the gamedata target)";
        velko::initDisplayThreads();
        // A display of its own: windows of tests running side by side on a
        // shared one take each other's focus, and the game drops the input
        // of a window without focus.
        if (displayServer().pid == 0)
            setDisplaySize(1920, 1080);
        char pattern[] = "/tmp/zmara_run_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        linkAllBut(run, m_root / "run", {});
        linkAllBut(data, m_root / "data", {"Sprites", "save"});
        linkAllBut(data / "Sprites", m_root / "data/Sprites", {"Option"});
        linkAllBut(data / "Sprites/Option", m_root / "data/Sprites/Option", {"option.txt"});
        std::filesystem::create_directories(m_root / "data/save");
        // The options overlay's spelling of the data folder.
        std::filesystem::create_directory_symlink("data", m_root / "Data");
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_root / "run");
        stateTableReset();
        velkp::TrigTable::setFixedSeed(20261214);
        // Frames are checked through screenshots: copying each to the window
        // and swapping it would only cost time.
        velko::Game::setWindowShowsFrames(false);
    }

    void TearDown() override
    {
        velko::Game::setWindowShowsFrames(true);
        if (!m_previous.empty())
            std::filesystem::current_path(m_previous);
        stateTableReset();
        if (!m_root.empty())
            std::filesystem::remove_all(m_root);
    }

    // The menus' choices cleared: no mode, level or players chosen, the
    // options overlay closed.
    static void clearMenuChoices()
    {
        setGameMode(0xFF);
        setSelectedLevel(0);
        setPlayerCount(0);
        setOptionsOverlayOpen(false);
    }

    // Paths of the run folder or the data tree, from the copy's root
    // ("run/velko.cfg", "data/savedevstory"), that become the test's own:
    // copied from the build instead of linked, so that what the build holds
    // is there to read and the game's writes stay the test's. For a path the
    // build does not hold, only its folders on the way become the test's.
    void setPrivatePaths(const std::vector<std::string>& _paths)
    {
        for (const std::string& relative : _paths) {
            std::filesystem::path at = m_root;
            const std::filesystem::path path(relative);
            for (auto part = path.begin(); part != path.end(); ++part) {
                at /= *part;
                const bool last = std::next(part) == path.end();
                if (std::filesystem::is_symlink(at)) {
                    const std::filesystem::path target = at.parent_path() / std::filesystem::read_symlink(at);
                    std::filesystem::remove(at);
                    if (last)
                        std::filesystem::copy(target, at,
                                              std::filesystem::copy_options::recursive |
                                                  std::filesystem::copy_options::copy_symlinks);
                    else
                        linkAllBut(target, at, {});
                } else if (!last && !std::filesystem::exists(at)) {
                    std::filesystem::create_directory(at);
                }
            }
        }
    }

    // The game's window opens on an X display of this size, a server of its
    // own (the game sizes its window to the desktop); 1920x1080 unless a
    // test asks for another size before the fixture's set-up. The media library keeps
    // its display connection for the life of the process, so a process has
    // one such display (ctest runs each test of the programs listed after
    // SLOW in game/CMakeLists.txt in a process of its own).
    void setDisplaySize(unsigned _width, unsigned _height)
    {
        DisplayServer& server = displayServer();
        if (server.pid == 0)
            server.start(_width, _height);
        ASSERT_GT(server.pid, 0) << "no Xvfb display of " << _width << "x" << _height;
        const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
        ASSERT_TRUE(desktop.width == _width && desktop.height == _height)
            << "this process already shows a display of " << desktop.width << "x" << desktop.height
            << ": run the test in a process of its own";
    }

    // A file of the private copy, by its path from the copy's root
    // ("data/save/savegame.bla").
    std::filesystem::path file(const std::string& _relative) const { return m_root / _relative; }

    void writeFile(const std::string& _relative, const std::string& _bytes) const
    {
        std::ofstream out(file(_relative), std::ios::binary | std::ios::trunc);
        out.write(_bytes.data(), static_cast<std::streamsize>(_bytes.size()));
    }

    std::string readFile(const std::string& _relative) const
    {
        std::ifstream in(file(_relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Runs the game; _frame is called after each update with the frame
    // number and answers whether to go on.
    void runGame(const std::function<bool(int)>& _frame)
    {
        velko::Game game;
        gameInstallHooks(game);
        int frame = 0;
        game.setUpdateHook([&]() {
            const bool running = gameUpdateHook();
            ++frame;
            return _frame(frame) && running;
        });
        ASSERT_TRUE(game.init("velko.cfg", "resources.cfg"));
        velko::SFMLManager::getInstance()->setFixedFrameStep(kFrameStep);
        game.run();
        game.quit();
    }

    static void inject(const sf::Event& _event) { velko::EventManager::getInstance()->injectEvent(_event); }

    static void injectKey(sf::Keyboard::Key _key, bool _pressed = true) { inject(inputevents::key(_key, _pressed)); }

    static void injectClick(int _x, int _y)
    {
        sf::Event moved;
        moved.type = sf::Event::MouseMoved;
        moved.mouseMove = sf::Event::MouseMoveEvent{_x, _y};
        inject(moved);
        sf::Event pressed;
        pressed.type = sf::Event::MouseButtonPressed;
        pressed.mouseButton = sf::Event::MouseButtonEvent{sf::Mouse::Left, _x, _y};
        inject(pressed);
    }

    static void injectText(char _character)
    {
        sf::Event typed;
        typed.type = sf::Event::TextEntered;
        typed.text.unicode = static_cast<sf::Uint32>(_character);
        inject(typed);
    }

    // Console lines that report a file the game could not read.
    static std::vector<std::string> missingFileLines(const std::string& _console)
    {
        std::vector<std::string> lines;
        std::string::size_type start = 0;
        while (start < _console.size()) {
            std::string::size_type end = _console.find('\n', start);
            if (end == std::string::npos)
                end = _console.size();
            const std::string line = _console.substr(start, end - start);
            for (const char* word : {"Unable to load", "Failed to load", "missing", "Missing", "Unable to open", "Failed to open"})
                if (line.find(word) != std::string::npos) {
                    lines.push_back(line);
                    break;
                }
            start = end + 1;
        }
        return lines;
    }

    // The mouse wheel turned by _delta notches (positive: away from the user).
    static void injectWheel(int _delta)
    {
        sf::Event turned;
        turned.type = sf::Event::MouseWheelScrolled;
        turned.mouseWheelScroll = sf::Event::MouseWheelScrollEvent{sf::Mouse::VerticalWheel, static_cast<float>(_delta), 0, 0};
        inject(turned);
    }

    // Left button released at the mouse position.
    static void injectRelease(int _x, int _y)
    {
        sf::Event released;
        released.type = sf::Event::MouseButtonReleased;
        released.mouseButton = sf::Event::MouseButtonEvent{sf::Mouse::Left, _x, _y};
        inject(released);
    }

    // A picture that is not one flat colour: distinct samples on a grid.
    static int distinctSamples(const sf::Image& _picture)
    {
        int distinct = 0;
        const sf::Color first = _picture.getPixel(0, 0);
        for (unsigned x = 0; x < _picture.getSize().x; x += 97)
            for (unsigned y = 0; y < _picture.getSize().y; y += 89)
                distinct += _picture.getPixel(x, y) != first ? 1 : 0;
        return distinct;
    }

    // One step of a script: runs after a frame, answers whether the next
    // step runs after the next frame (false: this one again).
    using Step = std::function<bool()>;

    static Step act(std::function<void()> _action)
    {
        return [_action] {
            _action();
            return true;
        };
    }
    static Step waitFor(int _state)
    {
        return [_state] { return getState() == _state; };
    }
    static Step idle()
    {
        return [] { return true; };
    }
    // A screenshot of the frame that the step follows.
    Step shot(const std::filesystem::path& _path)
    {
        return act([this, _path] { m_game->requestScreenshot(_path.string(), 1920, 1080); });
    }

    // Screenshots kept in the build's "screenshots" folder for a look after
    // the run, their names led by _prefix ("third_").
    void keepScreenshots(const std::string& _prefix)
    {
        m_shotPrefix = _prefix;
        m_shots = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
        std::filesystem::create_directories(m_shots);
    }
    std::filesystem::path shotPath(const std::string& _name) const { return m_shots / (m_shotPrefix + _name + ".png"); }
    Step keep(const std::string& _name) { return shot(shotPath(_name)); }
    sf::Image picture(const std::string& _name) const
    {
        sf::Image image;
        EXPECT_TRUE(image.loadFromFile(shotPath(_name).string())) << _name;
        return image;
    }

    // Small pictures of a playing video: every fourth frame one is asked
    // for, and the one before is read back and counted when _lit holds.
    // A video decodes on its own thread in real time: each frame waits a
    // little for it, and on a busy machine its first picture comes late.
    struct VideoPictures {
        int frames = 0;
        int taken = 0;
        int lit = 0;
    };
    void videoFramePicture(const std::string& _name, const std::function<bool(const sf::Image&)>& _lit,
                           VideoPictures& _pictures)
    {
        platform::sleepMilliseconds(5);
        if (++_pictures.frames % 4 != 0)
            return;
        const std::string path = shotPath(_name).string();
        sf::Image frame;
        if (_pictures.taken > 0 && frame.loadFromFile(path))
            _pictures.lit += _lit(frame) ? 1 : 0;
        m_game->requestScreenshot(path, 480, 270);
        ++_pictures.taken;
    }

    // The frame the update drew, as the draw step will show it (lights and
    // post effects aside): the game's render texture.
    static sf::Image frameDrawn()
    {
        sf::RenderTexture* frame = velko::SFMLManager::getInstance()->getRenderTexture();
        if (frame == nullptr)
            return sf::Image();
        frame->display();
        return frame->getTexture().copyToImage();
    }
    // Every pixel the clear colour: a frame on which nothing was drawn.
    static bool wholeClear(const sf::Image& _frame)
    {
        const sf::Vector2u size = _frame.getSize();
        const sf::Uint8* pixel = _frame.getPixelsPtr();
        if (pixel == nullptr)
            return false;
        for (std::size_t i = 0, n = static_cast<std::size_t>(size.x) * size.y; i < n; ++i, pixel += 4)
            if (pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0 || pixel[3] != 255)
                return false;
        return true;
    }
    // From the step on, each frame drawn wholly in the clear colour is noted
    // (its number and state) in _blank, and m_framesChecked counts the frames
    // looked at; a null _blank stops.
    Step blankFrames(std::vector<std::string>* _blank)
    {
        return act([this, _blank] {
            if (_blank == nullptr) {
                m_eachFrame = nullptr;
                return;
            }
            m_eachFrame = [this, _blank](int _frame) {
                ++m_framesChecked;
                if (wholeClear(frameDrawn()))
                    _blank->push_back("frame " + std::to_string(_frame) + " in state " + std::to_string(getState()));
            };
        });
    }

    // A typed character skips the intro.
    static void skipIntro(std::vector<Step>& _steps)
    {
        _steps.push_back(idle());
        _steps.push_back(act([] { injectText('x'); }));
        _steps.push_back(waitFor(StateMainMenu));
    }
    // A key press seen by the next frame, released a frame later.
    static void press(std::vector<Step>& _steps, sf::Keyboard::Key _key)
    {
        _steps.push_back(act([_key] { injectKey(_key); }));
        _steps.push_back(act([_key] { injectKey(_key, false); }));
    }
    static void click(std::vector<Step>& _steps, int _x, int _y)
    {
        _steps.push_back(act([_x, _y] { injectClick(_x, _y); }));
        _steps.push_back(act([_x, _y] { injectRelease(_x, _y); }));
    }
    static void moveMouse(int _x, int _y)
    {
        sf::Event moved;
        moved.type = sf::Event::MouseMoved;
        moved.mouseMove = sf::Event::MouseMoveEvent{_x, _y};
        inject(moved);
    }
    static void padConnect(unsigned _pad = 0) { inject(inputevents::padConnected(_pad)); }
    static void padButton(std::vector<Step>& _steps, unsigned _button, unsigned _pad = 0)
    {
        for (bool pressed : {true, false})
            _steps.push_back(act([_button, pressed, _pad] { inject(inputevents::padButton(_pad, _button, pressed)); }));
    }
    // Axis 6 (the pad's horizontal hat) is passed through as the game's axis 6.
    static void padAxis(float _position, unsigned _axis = 6, unsigned _pad = 0)
    {
        inject(inputevents::padAxis(_pad, static_cast<sf::Joystick::Axis>(_axis), _position));
    }

    // Runs the game from its first frame through the steps, one per frame,
    // and answers the console output.
    std::string runScript(const std::vector<Step>& _steps, int _maxFrames = 3000)
    {
        std::size_t next = 0;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        {
            velko::Game game;
            m_game = &game;
            gameInstallHooks(game);
            int frame = 0;
            game.setUpdateHook([&]() {
                const bool alive = gameUpdateHook();
                ++frame;
                if (m_eachFrame)
                    m_eachFrame(frame);
                if (next < _steps.size() && _steps[next]())
                    ++next;
                return alive && next < _steps.size() && frame < _maxFrames;
            });
            const bool started = game.init("velko.cfg", "resources.cfg");
            if (started) {
                velko::SFMLManager::getInstance()->setFixedFrameStep(kFrameStep);
                game.run();
            }
            game.quit();
            m_game = nullptr;
            m_eachFrame = nullptr;
            EXPECT_TRUE(started);
        }
        const std::string console = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(next, _steps.size()) << "the script stopped at step " << next;
        return console;
    }

    // The running test in a process of its own, told by the environment:
    // the test's body when ownProcess() holds, otherwise the one that runs it
    // (with _environment, "NAME=value ...", added) and reads its whole output.
    static std::string currentTestName()
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string(test->test_suite_name()) + "." + test->name();
    }
    static bool ownProcess()
    {
        const char* only = std::getenv("ZMARA_RUN_ONLY");
        return only != nullptr && currentTestName() == only;
    }
    static std::string runInOwnProcess(const std::string& _environment = "")
    {
        const std::string name = currentTestName();
        const std::string command = "ZMARA_RUN_ONLY='" + name + "' " + _environment + " '" +
                                    std::filesystem::read_symlink("/proc/self/exe").string() + "' --gtest_filter='" +
                                    name + "' 2>&1";
        FILE* run = popen(command.c_str(), "r");
        EXPECT_NE(run, nullptr);
        std::string output;
        if (run == nullptr)
            return output;
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, run)) > 0;)
            output.append(buffer, got);
        pclose(run);
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return output;
    }

    // Bytes written to the console so far: runScript captures standard
    // output and error to files.
    static long consoleBytes()
    {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        struct stat out {};
        struct stat err {};
        if (fstat(STDOUT_FILENO, &out) != 0 || fstat(STDERR_FILENO, &err) != 0)
            return -1;
        return static_cast<long>(out.st_size + err.st_size);
    }

    // Lines that report a missing data file, one per line.
    static std::string missingLines(const std::string& _console)
    {
        std::string lines;
        for (const std::string& line : missingFileLines(_console))
            lines += line + "\n";
        return lines;
    }

    // The images the data manager holds, by name.
    static std::vector<std::string> heldImages() { return velko::DataManager::getInstance()->getImageNames(); }

    // Adds the images held now to _names (kept sorted).
    static Step noteImages(std::vector<std::string>& _names)
    {
        return act([&_names] {
            std::vector<std::string> merged;
            const std::vector<std::string> now = heldImages();
            std::set_union(_names.begin(), _names.end(), now.begin(), now.end(), std::back_inserter(merged));
            _names.swap(merged);
        });
    }

    // The resident memory now, kept as the test's property _name.
    static Step noteResident(const std::string& _name)
    {
        return act([_name] { RecordProperty(_name, std::to_string(residentKb())); });
    }

    // Names of _now missing from _before, one a line.
    static std::string namesAdded(const std::vector<std::string>& _now, const std::vector<std::string>& _before)
    {
        std::string added;
        for (const std::string& name : _now)
            if (!std::binary_search(_before.begin(), _before.end(), name))
                added += name + "\n";
        return added;
    }

    // Resident memory of the process in kB, from /proc/self/status.
    static long residentKb()
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0)
                return std::stol(line.substr(6));
        return 0;
    }

    static void linkAllBut(const std::filesystem::path& _from, const std::filesystem::path& _to,
                           const std::vector<std::string>& _own)
    {
        std::filesystem::create_directories(_to);
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(_from)) {
            const std::string name = entry.path().filename().string();
            if (std::find(_own.begin(), _own.end(), name) == _own.end())
                std::filesystem::create_symlink(entry.path(), _to / name);
        }
    }

    std::filesystem::path m_root;
    std::filesystem::path m_previous;
    velko::Game* m_game = nullptr;
    // Called after each frame's update and before its steps.
    std::function<void(int)> m_eachFrame;
    int m_framesChecked = 0;
    std::filesystem::path m_shots;
    std::string m_shotPrefix;

private:
    // An Xvfb server that is the process's display from its start on. It
    // ends with the process, after the leak check, which must not see the
    // display's connection break.
    struct DisplayServer {
        pid_t pid = 0;

        void start(unsigned _width, unsigned _height)
        {
            int ready[2];
            if (pipe2(ready, O_CLOEXEC) != 0)
                return;
            const std::string screen = std::to_string(_width) + "x" + std::to_string(_height) + "x24";
            pid = fork();
            if (pid == 0) {
                // The server goes with the test, also when the test dies; it
                // writes its display number on descriptor 3 once it accepts
                // connections.
                prctl(PR_SET_PDEATHSIG, SIGTERM);
                const int quiet = open("/dev/null", O_RDWR);
                dup2(quiet, 1);
                dup2(quiet, 2);
                if (ready[1] == 3)
                    fcntl(3, F_SETFD, 0);
                else
                    dup2(ready[1], 3);
                execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                       "-noreset", static_cast<char*>(nullptr));
                _exit(127);
            }
            close(ready[1]);
            std::string number;
            pollfd waiting{ready[0], POLLIN, 0};
            char c = 0;
            while (pid > 0 && poll(&waiting, 1, 30000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
                number += c;
            close(ready[0]);
            if (!number.empty()) {
                setenv("DISPLAY", (":" + number).c_str(), 1);
                return;
            }
            if (pid > 0) {
                kill(pid, SIGTERM);
                int status = 0;
                waitpid(pid, &status, 0);
            }
            pid = 0;
        }
    };

    static DisplayServer& displayServer()
    {
        static DisplayServer server;
        return server;
    }
};


#endif

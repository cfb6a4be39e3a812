#ifndef VELKO_CORE_CONFIGFILE_H
#define VELKO_CORE_CONFIGFILE_H

#include <SFML/Window/VideoMode.hpp>

#include <functional>
#include <string>
#include <vector>

class TiXmlElement;

namespace velko {

// The engine configuration file: screen mode and style, OpenGL context
// settings, definition mode, volumes, key bindings and language, read into
// and written from the singletons that own them.
class ConfigFile {
public:
    // Given the document's root element, after reading or before saving.
    typedef std::function<void(TiXmlElement* _root)> UserHook;

    // Reads the file; answers true, or throws tools::LoadingFailed when it is
    // missing or is not well-formed XML.
    static bool read(const std::string& _file, const UserHook& _readUser = UserHook());
    // Writes the current settings; answers whether the file was saved.
    static bool write(const std::string& _file, const UserHook& _writeUser = UserHook());

    // "Titlebar|Resize|Close" and the like to style bits, and back.
    static unsigned parseStyle(const std::string& _value);
    static std::string styleText(unsigned _style);

    // The data manager's definition mode as read from or written to the file;
    // the game object carries it to and from the data manager.
    static int getDefinitionMode() { return s_definitionMode; }
    static void setDefinitionMode(int _mode) { s_definitionMode = _mode; }

    // Test seam: the fullscreen modes (best first) and desktop mode handed to
    // the window manager instead of the display's.
    static void setDisplayModes(const std::vector<sf::VideoMode>& _modes, const sf::VideoMode& _desktop);
    static void clearDisplayModes();

private:
    static bool setResolution(unsigned _width, unsigned _height, bool _fullscreen, unsigned _bitsPerPixel);

    static int s_definitionMode;
    static bool s_hasDisplayModes;
    static std::vector<sf::VideoMode> s_displayModes;
    static sf::VideoMode s_desktopMode;
};

} // namespace velko

#endif

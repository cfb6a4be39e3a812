/*
 * Loads and saves the program's settings as XML. read() hands the values to the window, text and
 * input managers, and write() collects them again into a new document. A missing graphic, audio or
 * language section leaves its settings alone. Both finish with an optional hook that gets the root
 * element for the caller's own data. Display modes are static state, so setDisplayModes() has to
 * come before read() to affect the resolution chosen there.
 */
#include "velko/core/configfile.h"

#include "platform/filesystem.h"
#include "utils/exception.h"
#include "utils/loghook.h"
#include "velko/core/inputmanager.h"
#include "velko/core/sfmlmanager.h"
#include "velko/core/textmanager.h"
#include "velko/core/xmlfile.h"

#include <tinyxml.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <string_view>

namespace velko {

namespace {

// The bits have the same values as the flags in sf::Style, and combine with a bitwise or.
const unsigned kTitlebar = 1u;
const unsigned kResize = 2u;
const unsigned kFullscreen = 8u;
const unsigned kClose = 4u;

// An unsigned decimal at the start of the text (leading spaces skipped);
// _value is left alone when the text does not begin with a digit.
void readUnsigned(const TiXmlElement* _element, unsigned& _value)
{
    // Null is accepted so that callers can pass the result of FirstChildElement() unchecked.
    if (!_element || !_element->GetText())
        return;
    const char* text = _element->GetText();
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (!std::isdigit(static_cast<unsigned char>(*text)))
        return;
    unsigned long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        value = value * 10 + static_cast<unsigned>(*text - '0');
        // Cut back after each digit, so a long number ends as UINT_MAX instead of wrapping, and
        // the next multiplication fits easily. "24 bits" reads as 24, while "-8" keeps the
        // default.
        if (value > UINT_MAX)
            value = UINT_MAX;
    }
    _value = static_cast<unsigned>(value);
}

// A window dimension: the attribute when it reads as a positive integer.
unsigned readDimension(const TiXmlElement* _screen, const char* _name, unsigned _default)
{
    int value = 0;
    // The sign is tested before the cast, which would turn -1 into a huge width.
    if (_screen->QueryIntAttribute(_name, &value) == TIXML_SUCCESS && value > 0)
        return static_cast<unsigned>(value);
    return _default;
}

float readVolume(const TiXmlElement* _parent, const char* _name, float _current)
{
    // A missing element keeps the current volume, whereas an element without a readable volume
    // attribute means full volume, 1. The range is not checked here.
    const TiXmlElement* element = _parent->FirstChildElement(_name);
    if (!element)
        return _current;
    double volume = 1.0;
    if (element->QueryDoubleAttribute("volume", &volume) != TIXML_SUCCESS)
        volume = 1.0;
    return static_cast<float>(volume);
}

std::string sixDecimals(float _value)
{
    // Large enough for any float: the greatest has 39 digits before the point, which makes 47
    // characters with sign, point and decimals.
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(_value));
    return text;
}

TiXmlElement* textElement(const char* _name, const std::string& _text)
{
    // LinkEndChild() takes ownership of the text node. The returned element belongs to the caller
    // until it is linked in turn.
    TiXmlElement* element = new TiXmlElement(_name);
    element->LinkEndChild(new TiXmlText(_text));
    return element;
}

bool save(const TiXmlDocument& _document, const std::string& _file)
{
    TiXmlPrinter printer;
    _document.Accept(&printer);
    return platform::writeFileAtomically(_file, printer.CStr());
}

} // namespace

int ConfigFile::s_definitionMode = 0;
bool ConfigFile::s_hasDisplayModes = false;
std::vector<sf::VideoMode> ConfigFile::s_displayModes;
sf::VideoMode ConfigFile::s_desktopMode;

void ConfigFile::setDisplayModes(const std::vector<sf::VideoMode>& _modes, const sf::VideoMode& _desktop)
{
    // A separate flag, so that an empty list still counts as one that was given.
    s_hasDisplayModes = true;
    s_displayModes = _modes;
    s_desktopMode = _desktop;
}

void ConfigFile::clearDisplayModes()
{
    s_hasDisplayModes = false;
    s_displayModes.clear();
}

bool ConfigFile::setResolution(unsigned _width, unsigned _height, bool _fullscreen, unsigned _bitsPerPixel)
{
    SFMLManager* window = SFMLManager::getInstance();
    if (s_hasDisplayModes)
        return window->setResolution(_width, _height, _fullscreen, _bitsPerPixel, s_displayModes, s_desktopMode);
    return window->setResolution(_width, _height, _fullscreen, _bitsPerPixel);
}

unsigned ConfigFile::parseStyle(const std::string& _value)
{
    // Each word from its first non-blank character up to the next "|" (its
    // own trailing blanks kept), in one pass.
    const std::string_view value(_value);
    unsigned result = 0;
    std::string_view::size_type start = 0;
    while (start < value.size()) {
        while (start < value.size() && std::isspace(static_cast<unsigned char>(value[start])))
            ++start;
        const std::string_view::size_type bar = value.find('|', start);
        // "Titlebar| Close" gives 1 | 4 = 5, but "Titlebar |Close" gives 4, as the first word
        // keeps its blank and matches nothing. After trailing blanks start can equal the size,
        // which yields an empty word.
        const std::string_view token = value.substr(start, bar == std::string_view::npos ? bar : bar - start);
        // Overrides the words before it as well: "Close|None" is 0. "Fullscreen" is not among the
        // words known here, since read() takes it from its own attribute.
        if (token == "None")
            return 0;
        if (token == "Titlebar")
            result |= kTitlebar;
        else if (token == "Resize")
            result |= kResize;
        else if (token == "Close")
            result |= kClose;
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    return result;
}

std::string ConfigFile::styleText(unsigned _style)
{
    if (_style == 0)
        return "None";
    const std::pair<unsigned, const char*> words[] = {
        {kTitlebar, "Titlebar"}, {kResize, "Resize"}, {kFullscreen, "Fullscreen"}, {kClose, "Close"}};
    std::string text;
    // The words are joined without blanks, as parseStyle() needs them: 5 becomes "Titlebar|Close".
    // A style made only of other bits gives an empty text, and write() then leaves the attribute
    // out.
    for (const auto& [bit, word] : words) {
        if (!(_style & bit))
            continue;
        if (!text.empty())
            text += '|';
        text += word;
    }
    return text;
}

bool ConfigFile::read(const std::string& _file, const UserHook& _readUser)
{
    TiXmlDocument document(_file);
    // A file that does not load is reported by an exception, not by the return value.
    if (!loadXmlFile(document, _file))
        throw tools::LoadingFailed(_file, "TinyXML : Unable to load config file");

    // The first element is the root, also after a declaration or a comment.
    TiXmlElement* root = document.FirstChildElement();
    // A document without a root is accepted: no setting changes and the hook is not called.
    if (!root)
        return true;
    SFMLManager* window = SFMLManager::getInstance();

    if (TiXmlElement* graphic = root->FirstChildElement("graphic")) {
        if (TiXmlElement* screen = graphic->FirstChildElement("screen")) {
            unsigned width = readDimension(screen, "width", 1280);
            unsigned height = readDimension(screen, "height", 1024);
            const char* fullscreen = screen->Attribute("fullscreen");
            // Only the exact text "true" counts; "True" or "1" means windowed.
            bool isFullscreen = fullscreen && std::string(fullscreen) == "true";
            // Set before setResolution(), so that the style is in place when the mode changes.
            if (const char* style = screen->Attribute("style"))
                window->setStyle(parseStyle(style));
            unsigned bpp = readDimension(screen, "bpp", 32);
            // When the requested mode is refused, the size the window really has goes into the
            // loaded document, which is saved with its other content kept. A failed save is only
            // logged, and reading continues.
            if (!setResolution(width, height, isFullscreen, bpp)) {
                screen->SetAttribute("width", static_cast<int>(window->getWidth()));
                screen->SetAttribute("height", static_cast<int>(window->getHeight()));
                if (!save(document, _file))
                    tools::logError("Unable to write the chosen screen mode to %s\n", _file.c_str());
            }
        }
        // Values for elements that are missing or unreadable. They are handed over even when there
        // is no screen element, and the last two arguments ask for OpenGL 2.0.
        unsigned depth = 24, stencil = 8, antialiasing = 0;
        readUnsigned(graphic->FirstChildElement("depth"), depth);
        readUnsigned(graphic->FirstChildElement("stencil"), stencil);
        readUnsigned(graphic->FirstChildElement("antialiasing"), antialiasing);
        window->setContextSettings(sf::ContextSettings(depth, stencil, antialiasing, 2, 0));
        if (TiXmlElement* definition = graphic->FirstChildElement("definition")) {
            int mode = 0;
            if (definition->QueryIntAttribute("mode", &mode) == TIXML_SUCCESS)
                setDefinitionMode(mode);
        }
    }

    if (TiXmlElement* audio = root->FirstChildElement("audio")) {
        window->setSoundVolume(readVolume(audio, "sounds", window->getSoundVolume()));
        window->setMusicVolume(readVolume(audio, "musics", window->getMusicVolume()));
    }

    if (TiXmlElement* language = root->FirstChildElement("language")) {
        TiXmlElement* name = language->FirstChildElement("default_language");
        if (name && name->GetText())
            TextManager::getInstance().setLanguage(name->GetText());
    }

    // Runs whichever sections were present. The user hook comes last, so it finds the settings
    // above already applied.
    InputManager::getInstance()->readBindings(root);
    if (_readUser)
        _readUser(root);
    return true;
}

bool ConfigFile::write(const std::string& _file, const UserHook& _writeUser)
{
    SFMLManager* window = SFMLManager::getInstance();
    const sf::VideoMode mode = window->getVideoMode();
    const sf::ContextSettings context = window->getContextSettings();
    const std::string language = TextManager::getInstance().getLanguage();

    TiXmlDocument document;
    // Each node is created with new and given to its parent by LinkEndChild(), so the document
    // frees the whole tree when it goes out of scope. A node that is not linked would leak.
    TiXmlElement* root = new TiXmlElement("velko");
    document.LinkEndChild(root);

    TiXmlElement* graphic = new TiXmlElement("graphic");
    root->LinkEndChild(graphic);
    TiXmlElement* screen = new TiXmlElement("screen");
    screen->SetAttribute("width", static_cast<int>(mode.width));
    screen->SetAttribute("height", static_cast<int>(mode.height));
    screen->SetAttribute("bpp", static_cast<int>(mode.bitsPerPixel));
    screen->SetAttribute("fullscreen", window->isFullscreen() ? "true" : "false");
    const std::string style = styleText(window->getStyle());
    if (!style.empty())
        screen->SetAttribute("style", style);
    graphic->LinkEndChild(screen);
    graphic->LinkEndChild(textElement("depth", std::to_string(context.depthBits)));
    graphic->LinkEndChild(textElement("stencil", std::to_string(context.stencilBits)));
    graphic->LinkEndChild(textElement("antialiasing", std::to_string(context.antialiasingLevel)));
    TiXmlElement* definition = new TiXmlElement("definition");
    definition->SetAttribute("mode", getDefinitionMode());
    graphic->LinkEndChild(definition);

    TiXmlElement* audio = new TiXmlElement("audio");
    root->LinkEndChild(audio);
    TiXmlElement* sounds = new TiXmlElement("sounds");
    // Fixed notation: 0.5 is written as "0.500000", which readVolume() reads back as a double.
    sounds->SetAttribute("volume", sixDecimals(window->getSoundVolume()));
    audio->LinkEndChild(sounds);
    TiXmlElement* musics = new TiXmlElement("musics");
    musics->SetAttribute("volume", sixDecimals(window->getMusicVolume()));
    audio->LinkEndChild(musics);

    InputManager::getInstance()->writeBindings(root);

    TiXmlElement* languageElement = new TiXmlElement("language");
    // Without a language the section stays empty, and read() then keeps the language in use.
    if (!language.empty())
        languageElement->LinkEndChild(textElement("default_language", language));
    root->LinkEndChild(languageElement);

    // Called before the save, so what the hook links under the root is stored too and is freed
    // with the document.
    if (_writeUser)
        _writeUser(root);
    return save(document, _file);
}

} // namespace velko

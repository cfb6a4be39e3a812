#ifndef GAMEDATA_STBWRAP_H
#define GAMEDATA_STBWRAP_H

#include <cstdint>
#include <memory>
#include <string>

namespace gamedata {

class Mask;

// PNG, 8-bit RGBA.
std::string encodePng(const std::uint8_t* _rgba, int _width, int _height);

// A TrueType font read from a file, drawing text into masks.
class Font {
public:
    explicit Font(const std::string& _path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool isValid() const { return m_valid; }
    // Advance width of the UTF-8 text at that pixel height.
    float measure(const std::string& _text, float _pixelHeight) const;
    float ascent(float _pixelHeight) const;
    float descent(float _pixelHeight) const;
    // Adds the glyph coverage with the baseline starting at (_x, _baseline).
    void render(Mask& _mask, const std::string& _text, float _x, float _baseline, float _pixelHeight) const;

private:
    struct Impl;
    std::string m_bytes;
    std::unique_ptr<Impl> m_impl;
    bool m_valid = false;
};

} // namespace gamedata

#endif

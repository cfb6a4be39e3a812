#ifndef VELKO_GRAPHIC_IMAGECOVERAGE_H
#define VELKO_GRAPHIC_IMAGECOVERAGE_H

#include <cstdint>
#include <vector>

#include <SFML/Graphics/Rect.hpp>

namespace velko {

// Where an RGBA image shows anything: square cells of texels, each marked
// when it or a texel next to it has alpha above zero, and whether the
// whole image is opaque. Built once from the decoded pixels and owned by
// the image; sprites use it to leave out the parts of a draw that cannot
// change a pixel.
class ImageCoverage {
public:
    static constexpr int kCell = 32;

    // Nothing known: every part of the image may show.
    ImageCoverage() = default;
    // _pixels: _width x _height RGBA texels, rows packed, alpha last.
    ImageCoverage(const std::uint8_t* _pixels, unsigned _width, unsigned _height);

    bool isKnown() const { return m_columns > 0; }
    // Differs between coverages built from pixels (0 when nothing is
    // known); a copy keeps its source's.
    std::uint64_t getStamp() const { return m_stamp; }
    bool isOpaque() const { return m_opaque; }
    bool isCellVisible(int _column, int _row) const;

    // Disjoint rectangles of texture space, inside _rect, outside which
    // every texel of _rect and its neighbours is fully transparent. False
    // (and _parts unchanged) when that leaves out too little to be worth
    // several draws, when nothing is known or when _rect is not inside the
    // image.
    bool collectVisibleParts(const sf::IntRect& _rect, std::vector<sf::IntRect>& _parts) const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_columns = 0;
    int m_rows = 0;
    bool m_opaque = false;
    std::uint64_t m_stamp = 0;
    std::vector<std::uint8_t> m_visible;
};

} // namespace velko

#endif

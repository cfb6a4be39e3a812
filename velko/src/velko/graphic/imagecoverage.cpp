/*
 * Divides an RGBA image into square cells marked visible or empty, then uses that grid to replace
 * one rectangle of the image with a few smaller ones that leave out the empty cells. The
 * constructor builds the grid once from the pixels and does not keep the pixel pointer. Each query
 * then reads only the grid, so it costs cells rather than texels. A query either appends its parts
 * to the caller's vector and returns true, or leaves the vector as it was and returns false, which
 * tells the caller to draw the rectangle whole.
 */
#include "velko/graphic/imagecoverage.h"

#include <algorithm>
#include <atomic>

namespace velko {

namespace {

// Worth the extra draws when at most this share of the area is kept and
// the parts are few.
constexpr long kKeptNumerator = 3;
constexpr long kKeptDenominator = 4;
constexpr std::size_t kMaxParts = 96;

std::atomic<std::uint64_t> g_lastStamp{0};

} // namespace

ImageCoverage::ImageCoverage(const std::uint8_t* _pixels, unsigned _width, unsigned _height)
{
    if (_pixels == nullptr || _width == 0 || _height == 0)
        return;
    m_width = static_cast<int>(_width);
    m_height = static_cast<int>(_height);
    // Rounded up, so a width of kCell + 1 gives two columns, the second one texel wide.
    m_columns = (m_width + kCell - 1) / kCell;
    m_rows = (m_height + kCell - 1) / kCell;
    // The first stamp handed out is 1. Relaxed order is enough because nothing but the uniqueness
    // of the number is relied on, even when images load on different threads.
    m_stamp = g_lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;

    // Per texel row and cell column: any visible texel in the column's
    // cells widened by one texel on each side. Only alpha, each texel's
    // last byte, is read.
    std::vector<std::uint8_t> rowShows(static_cast<std::size_t>(m_height) * static_cast<std::size_t>(m_columns));
    const std::size_t stride = 4 * static_cast<std::size_t>(m_width);
    std::uint8_t all = 0xFF;
    for (int y = 0; y < m_height; ++y) {
        const std::uint8_t* alpha = _pixels + static_cast<std::size_t>(y) * stride + 3;
        std::uint8_t* shows = &rowShows[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_columns)];
        for (int c = 0; c < m_columns; ++c) {
            const int from = c * kCell;
            const int to = std::min(m_width, from + kCell);
            std::uint8_t any = from > 0 ? alpha[4 * (from - 1)] : 0;
            if (to < m_width)
                any |= alpha[4 * to];
            for (int x = from; x < to; ++x) {
                any |= alpha[4 * x];
                all &= alpha[4 * x];
            }
            shows[c] = any != 0 ? 1 : 0;
        }
    }
    // The AND of all alpha bytes stays 0xFF only if every texel is fully opaque; a single 254
    // clears a bit.
    m_opaque = all == 0xFF;

    m_visible.assign(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows), 0);
    for (int r = 0; r < m_rows; ++r) {
        // The vertical half of the one-texel widening: the rows just above and below the cell
        // count too, clipped to the image.
        const int from = std::max(0, r * kCell - 1);
        const int to = std::min(m_height, (r + 1) * kCell + 1);
        for (int c = 0; c < m_columns; ++c) {
            std::uint8_t shows = 0;
            for (int y = from; y < to && shows == 0; ++y)
                shows = rowShows[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_columns) +
                                 static_cast<std::size_t>(c)];
            m_visible[static_cast<std::size_t>(r) * static_cast<std::size_t>(m_columns) +
                      static_cast<std::size_t>(c)] = shows;
        }
    }
}

bool ImageCoverage::isCellVisible(int _column, int _row) const
{
    // Outside the grid the answer is visible, so a stray index can cost a draw but cannot hide
    // anything.
    if (_column < 0 || _row < 0 || _column >= m_columns || _row >= m_rows)
        return true;
    return m_visible[static_cast<std::size_t>(_row) * static_cast<std::size_t>(m_columns) +
                     static_cast<std::size_t>(_column)] != 0;
}

bool ImageCoverage::collectVisibleParts(const sf::IntRect& _rect, std::vector<sf::IntRect>& _parts) const
{
    // Comparing against m_width - left avoids the sum left + width, which could overflow. It
    // relies on left and top having been found non-negative earlier in the condition.
    if (!isKnown() || _rect.width <= 0 || _rect.height <= 0 || _rect.left < 0 || _rect.top < 0 ||
        _rect.width > m_width - _rect.left || _rect.height > m_height - _rect.top)
        return false;
    const int right = _rect.left + _rect.width;
    const int bottom = _rect.top + _rect.height;
    const int firstColumn = _rect.left / kCell;
    // Uses the last texel inside, so an edge lying exactly on a cell border does not pull in the
    // next column.
    const int lastColumn = (right - 1) / kCell;
    const int firstRow = _rect.top / kCell;
    const int lastRow = (bottom - 1) / kCell;

    const std::size_t start = _parts.size();
    long kept = 0;
    // Parts that reach the bottom of the row above, left to right: a run of
    // the same span below one of them grows it instead of starting a part.
    // Kept per thread: this runs on every shortcut draw.
    thread_local std::vector<std::size_t> open;
    thread_local std::vector<std::size_t> next;
    open.clear();
    for (int r = firstRow; r <= lastRow && _parts.size() - start <= kMaxParts; ++r) {
        const int top = std::max(_rect.top, r * kCell);
        const int down = std::min(bottom, (r + 1) * kCell);
        next.clear();
        std::size_t match = 0;
        for (int c = firstColumn; c <= lastColumn;) {
            if (!isCellVisible(c, r)) {
                ++c;
                continue;
            }
            const int runStart = c;
            while (c <= lastColumn && isCellVisible(c, r))
                ++c;
            const int left = std::max(_rect.left, runStart * kCell);
            const int width = std::min(right, c * kCell) - left;
            kept += static_cast<long>(width) * (down - top);
            // Runs and open parts both go left to right, so match only moves forward within a row.
            while (match < open.size() && _parts[open[match]].left < left)
                ++match;
            if (match < open.size() && _parts[open[match]].left == left && _parts[open[match]].width == width) {
                _parts[open[match]].height = down - _parts[open[match]].top;
                next.push_back(open[match]);
                continue;
            }
            next.push_back(_parts.size());
            _parts.push_back(sf::IntRect(left, top, width, down - top));
        }
        open.swap(next);
    }
    const long area = static_cast<long>(_rect.width) * _rect.height;
    // With an area of 10000, keeping 7500 texels passes and 7501 does not. A loop cut short has
    // too many parts, so its incomplete kept count does not matter. A fully empty rectangle
    // returns true with no parts added.
    if (_parts.size() - start > kMaxParts || kept * kKeptDenominator > area * kKeptNumerator) {
        _parts.resize(start);
        return false;
    }
    return true;
}

} // namespace velko

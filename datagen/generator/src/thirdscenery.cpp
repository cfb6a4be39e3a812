/*
 * Paints a canyon road that repeats along a diagonal, as layered images, and a black and white
 * mask of its walls. Positions are handled as s along the road and n across it, so a copy moved by
 * one repeat carries the picture on. The layer table gives each layer its band of n, offset, kind
 * and scroll; sceneryLayerSize derives a canvas that holds one repeat, and paintSceneryLayer fills
 * it by asking paintAt for the colour at (s, n). The mask tests n against the wall lines the
 * painters also use, so both follow the same constants.
 */
#include "thirdscenery.h"

#include "utils/loghook.h"

#include <algorithm>
#include <cmath>

namespace gamedata {

namespace {

// The repeat step as a vector and its length: s runs along the road, n across.
constexpr double kStepLengthSquared = 1152.0 * 1152.0 + 665.0 * 665.0;
// About 1330.16 view pixels. One repeat moves the picture by (1152, -665), right and up, as y
// grows downwards. kPeriodUnits is the same length squared, 1769329, kept as an integer so that
// the cut between two parts can be tested without rounding.
const double kStep = std::sqrt(kStepLengthSquared);
constexpr long long kPeriodUnits = 1152LL * 1152LL + 665LL * 665LL;

// Room kept around the view for the screen shake.
constexpr double kShakeMargin = 48.0;

// A rotation from road to view coordinates. It is linear, so it also turns differences of s and n
// into pixel offsets, which offsetFrom relies on. The inverse is s = (1152x - 665y) / kStep and n
// = (665x + 1152y) / kStep.
double viewX(double _s, double _n) { return (_s * 1152.0 + _n * 665.0) / kStep; }
double viewY(double _s, double _n) { return (-_s * 665.0 + _n * 1152.0) / kStep; }

struct Origin {
    double x;
    double y;
};

// Top left corner of the layer's first part in view pixels; canvas pixel (0, 0) lies here.
Origin originOf(const SceneryLayer& _layer)
{
    return {static_cast<double>(kFirstPartX + _layer.offsetX), static_cast<double>(kFirstPartY + _layer.offsetY)};
}

// The part of the level line n inside the view (with its margin), as s.
bool viewSpan(double _n, double& _from, double& _to)
{
    // Each side of the view bounds s: left and bottom from below, right and top from above, since
    // y falls as s grows. At n = 700 this gives about -459.5 to 1308.6, which is longer than one
    // repeat, so a single part cannot fill the view there. A line that misses the view gives _from
    // > _to and returns false.
    const double x0 = -kShakeMargin, x1 = 1920.0 + kShakeMargin;
    const double y0 = -kShakeMargin, y1 = 1080.0 + kShakeMargin;
    _from = std::max((x0 * kStep - 665.0 * _n) / 1152.0, (1152.0 * _n - y1 * kStep) / 665.0);
    _to = std::min((x1 * kStep - 665.0 * _n) / 1152.0, (1152.0 * _n - y0 * kStep) / 665.0);
    return _from <= _to;
}

// Where along the level line n the first part's share of the road starts:
// right of the picture's left edge, and far enough on that the first two
// parts still hold the view once it has scrolled _scroll along the road,
// when the third part comes.
double domainStart(const Origin& _origin, double _n, double _scroll)
{
    // The s at which the line n crosses the canvas's left edge. It can only be raised below, never
    // lowered, because anything further left would fall outside the canvas.
    double start = (_origin.x * kStep - 665.0 * _n) / 1152.0;
    double from = 0.0, to = 0.0;
    // Two parts reach to start + 2 * kStep, and the view's far end is at to + _scroll by then.
    // Lines outside the view have nothing to cover and keep the left edge.
    if (viewSpan(_n, from, to))
        start = std::max(start, to + _scroll - 2.0 * kStep);
    return start;
}

// Smooth step.
float smooth(float _e0, float _e1, float _x)
{
    // The edges must differ, or this divides by zero. Callers that need a falling ramp use 1 -
    // smooth(...).
    const float t = std::clamp((_x - _e0) / (_e1 - _e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Noise periodic along the road.
float roadNoise(double _s, double _n, int _cells, double _cellAcross, int _octaves, std::uint32_t _seed)
{
    // The cell count is also passed as the period, so s = 0 and s = kStep meet. For roughly square
    // cells, _cellAcross should be near kStep / _cells: 16 cells go with 83 pixels, 12 with 110. A
    // smaller _cellAcross stretches the pattern along the road.
    return fbm(static_cast<float>(_s / kStep * _cells), static_cast<float>(_n / _cellAcross), _cells, 0, _octaves, _seed);
}

// The shortest way along the road from a to b, across the repeat.
double along(double _a, double _b)
{
    // The result stays within half a repeat either way. From 1300 to 20 the plain difference is
    // -1280; one repeat is added and 50.16 remains, so an item near the seam is also drawn on its
    // other side.
    double d = _b - _a;
    d -= kStep * std::round(d / kStep);
    return d;
}

// Things standing on the ground at places of the road.
struct Item {
    // s is in pixels within one repeat, but n is a fraction of the layer's band, 0 to 1, which
    // offsetFrom scales. shade is a random 0 to 1 that each painter may use as it likes.
    double s;
    double n;
    float size;
    float shade;
};

std::vector<Item> scatter(std::uint32_t _seed, int _count, float _nearN, float _farN, float _minSize, float _maxSize)
{
    // One item per equal slot of the repeat, kept off the slot's ends, so neighbours are at least
    // a fifth of a slot apart along s: with 22 rocks a slot is about 60 pixels and the gap at
    // least 12. The order of the draws fixes the layout; adding or moving one rearranges all that
    // follows.
    Random rnd(_seed);
    std::vector<Item> items;
    for (int i = 0; i < _count; ++i) {
        Item item;
        item.s = (static_cast<double>(i) + rnd.uniform(0.1f, 0.9f)) * kStep / _count;
        item.n = rnd.uniform(_nearN, _farN);
        item.size = rnd.uniform(_minSize, _maxSize);
        item.shade = rnd.uniform(0.0f, 1.0f);
        items.push_back(item);
    }
    return items;
}

// Where a point of the road lies from an item, in view pixels; the item
// stands within the layer's band, _margin inside its edges.
struct Offset {
    double x;
    double y;
};

Offset offsetFrom(const Item& _item, double _s, double _n, const SceneryLayer& _layer, double _margin)
{
    // For the rocks, with band 900 to 1380 and margin 30, the centres fall between 930 and 1350.
    const double n0 = _layer.nearN + _margin + _item.n * (_layer.farN - _layer.nearN - 2.0 * _margin);
    const double ds = along(_item.s, _s), dn = _n - n0;
    return {viewX(ds, dn), viewY(ds, dn)};
}

// Source-over for colours not multiplied by their alpha, hence the division by the resulting
// alpha. Half-opaque over half-opaque gives alpha 0.75, two thirds of the colour coming from
// above. The early return avoids 0 / 0 when both are clear.
Rgba over(Rgba _below, Rgba _above)
{
    const float a = _above.a + _below.a * (1.0f - _above.a);
    if (a <= 0.0f)
        return {};
    auto channel = [&](float _b, float _t) { return (_t * _above.a + _b * _below.a * (1.0f - _above.a)) / a; };
    return {channel(_below.r, _above.r), channel(_below.g, _above.g), channel(_below.b, _above.b), a};
}

// _out with a soft shadow of _colour laid over it where _d, the distance
// from the shadow's centre in its radii, is under 1.
Rgba shadowed(Rgba _out, float _d, std::uint32_t _colour, float _alpha, float _soft)
{
    // Full strength up to _soft, then fading to nothing at 1, so the cut at the edge does not
    // show.
    return _d < 1.0f ? over(_out, hex(_colour, _alpha * (1.0f - smooth(_soft, 1.0f, _d)))) : _out;
}

// Stored as the kind in the layer table and switched on in paintAt; a new kind needs a case there,
// or it is painted as dust.
enum Kind { KindBack, KindNearRim, KindRocks, KindPlateauTrees, KindCacti, KindSand, KindDust };

// Rock of the plateaus: mottled red, scrub specks.
Rgba plateauRock(double _s, double _n, std::uint32_t _seed, float _light)
{
    const float g = roadNoise(_s, _n, 16, 83.0, 4, _seed);
    const float fine = roadNoise(_s, _n, 128, 11.0, 2, _seed + 5);
    Rgba c = mix(hex(0x8f4a22), hex(0xc9743a), smooth(0.3f, 0.75f, g));
    c = mix(c, hex(0x6e3a1c), 0.35f * smooth(0.6f, 0.9f, fine));
    if (fine < 0.18f)
        c = mix(c, hex(0x5d6b2c), 0.7f);
    return brighten(c, _light);
}

// The back layer: upper plateau, its cliff, the corridor's sand floor.
Rgba paintBack(double _s, double _n)
{
    if (_n < kPlateauEdge) {
        Rgba c = plateauRock(_s, _n, 11, 0.0f);
        const float rim = smooth(kPlateauEdge - 24.0f, kPlateauEdge, static_cast<float>(_n));
        return mix(c, hex(0xe6a060), 0.5f * rim);
    }
    if (_n < kWallFoot) {
        // The cliff faces the viewer: striations down its face, darker below.
        const float stripes = roadNoise(_s, _n, 96, 400.0, 3, 21);
        // 0 at the plateau's edge and 1 at the foot, so the dark share of the mix runs from 0.35
        // to 0.8.
        const float depth = static_cast<float>((_n - kPlateauEdge) / (kWallFoot - kPlateauEdge));
        Rgba c = mix(hex(0xa3552a), hex(0x5a2a14), 0.35f + 0.45f * depth);
        c = mix(c, hex(0x3a1a0c), 0.45f * smooth(0.45f, 0.8f, stripes));
        return c;
    }
    const float g = roadNoise(_s, _n, 12, 110.0, 4, 31);
    // The 40 waves per repeat must stay a whole number, or the ripples break at the seam. The
    // noise g shifts their phase to bend them and is itself periodic, so it does no harm there.
    const float ripple = 0.5f + 0.5f * std::sin(static_cast<float>(2.0 * 3.14159265 * (_s / kStep * 40.0 + _n / 47.0)) + 4.0f * g);
    Rgba c = mix(hex(0xc4894a), hex(0xe0b070), smooth(0.25f, 0.8f, g));
    c = mix(c, hex(0xf0c88a), 0.18f * ripple);
    // The upper cliff's shadow on the sand at its foot.
    c = mix(c, hex(0x4a2410), 0.55f * (1.0f - smooth(kWallFoot, kWallFoot + 90.0f, static_cast<float>(_n))));
    const float specks = roadNoise(_s, _n, 256, 7.0, 1, 37);
    if (specks > 0.86f)
        c = mix(c, hex(0x6b4424), 0.6f);
    return c;
}

// The near wall: its plateau top with a lit rim, and the shade it casts.
Rgba paintNearRim(double _s, double _n)
{
    // Noise taken at a fixed n, so the edge depends on s alone and wanders about kRimEdge by up to
    // 7 for noise from 0 to 1. sceneryWallAt uses the straight kRimEdge, so a larger wobble would
    // pull the picture away from the mask.
    const double edge = kRimEdge + 14.0 * (roadNoise(_s, 0.0, 20, 1.0, 3, 41) - 0.5);
    if (_n < edge - 30.0)
        return {};
    if (_n < edge)
        return hex(0x2a1208, 0.35f * smooth(static_cast<float>(edge - 30.0), static_cast<float>(edge), static_cast<float>(_n)));
    Rgba c = plateauRock(_s, _n, 43, 0.08f);
    c = mix(c, hex(0xf4b878), 0.7f * (1.0f - smooth(0.0f, 10.0f, static_cast<float>(_n - edge))));
    return c;
}

// Boulders and stones on the corridor floor.
Rgba paintRocks(double _s, double _n, const SceneryLayer& _layer)
{
    // Scattered once, on the first call, then reused for each pixel; every pixel must see the same
    // rocks.
    static const std::vector<Item> rocks = scatter(51, 22, 0.0f, 1.0f, 14.0f, 46.0f);
    Rgba out{};
    for (const Item& rock : rocks) {
        const auto [dx, dy] = offsetFrom(rock, _s, _n, _layer, 30.0);
        const float r = rock.size;
        // Shadow to the lower right, then the rock lit from the upper left.
        const float shadow = static_cast<float>(std::hypot((dx - r * 0.35) / 1.2, (dy - r * 0.3) / 0.6)) / r;
        out = shadowed(out, shadow, 0x3a1c0a, 0.45f, 0.7f);
        const float body = static_cast<float>(std::hypot(dx, dy / 0.75)) / r;
        if (body < 1.0f) {
            // Grows towards the upper left, where dx and dy are negative: at dx = dy = -r / 2 it
            // is 0.5, close to the bright end of the mix.
            const float light = static_cast<float>(-(dx + dy) / (2.0 * r));
            Rgba c = mix(hex(0x6e4226), hex(0xd09460), std::clamp(0.45f + light + 0.2f * rock.shade, 0.0f, 1.0f));
            c.a = 1.0f - smooth(0.9f, 1.0f, body);
            out = over(out, c);
        }
    }
    return out;
}

// Acacia trees and shrubs on the upper plateau.
Rgba paintPlateauTrees(double _s, double _n, const SceneryLayer& _layer)
{
    static const std::vector<Item> trees = scatter(61, 18, 0.0f, 1.0f, 16.0f, 34.0f);
    Rgba out{};
    for (const Item& tree : trees) {
        const auto [dx, dy] = offsetFrom(tree, _s, _n, _layer, 20.0);
        const float r = tree.size;
        const float shadow = static_cast<float>(std::hypot((dx - r * 0.6) / 1.3, (dy - r * 0.25) / 0.55)) / r;
        out = shadowed(out, shadow, 0x2a1206, 0.5f, 0.6f);
        // Trunk below the flat crown.
        if (std::fabs(dx) < r * 0.12 && dy < 0.0 && dy > -r * 0.9)
            out = over(out, hex(0x4a2c16));
        // The crown is an ellipse centred on the trunk's top. A size of 20 gives a trunk 18 pixels
        // tall under a crown 40 wide and 18 high.
        const float crown = static_cast<float>(std::hypot(dx, (dy + r * 0.9) / 0.45)) / r;
        if (crown < 1.0f) {
            Rgba c = mix(hex(0x3d4a1c), hex(0x7f8f3a), std::clamp(0.5f - static_cast<float>(dx + dy + r * 0.9) / (2.0f * r), 0.0f, 1.0f));
            c.a = 1.0f - smooth(0.85f, 1.0f, crown);
            out = over(out, c);
        }
    }
    return out;
}

// Saguaro cacti along the foot of the upper wall.
Rgba paintCacti(double _s, double _n, const SceneryLayer& _layer)
{
    static const std::vector<Item> cacti = scatter(71, 14, 0.0f, 1.0f, 40.0f, 80.0f);
    Rgba out{};
    for (const Item& cactus : cacti) {
        // Plain copies: a lambda below uses them, which clang 14 refuses for
        // structured bindings.
        const auto [offsetX, offsetY] = offsetFrom(cactus, _s, _n, _layer, 15.0);
        const double dx = offsetX, dy = offsetY;
        const float h = cactus.size;
        const float w = h * 0.13f;
        // With the closing factor of 1.6 the shadow reaches h to either side of its centre and
        // about 0.22 h up and down: 80 and 17.5 pixels for a cactus of 80.
        const float shadow = static_cast<float>(std::hypot((dx - h * 0.5) / 1.6, dy / 0.35)) / h * 1.6f;
        out = shadowed(out, shadow, 0x2a1206, 0.4f, 0.6f);
        auto column = [&](double _cx, double _top, double _bottom, double _half) {
            // Distance from a vertical stroke in units of its half width, so under 1 is inside and
            // 2.0 simply means outside. Points below _bottom are refused, which gives a flat foot,
            // while the top is rounded. Taking the smallest of several strokes joins them into one
            // shape.
            if (dy > _bottom || dy < _top - _half)
                return 2.0;
            const double y = std::clamp(dy, _top, _bottom);
            return std::hypot(dx - _cx, dy - y) / _half;
        };
        const bool leftArm = cactus.shade > 0.3f;
        double d = column(0.0, -h, 0.0, w);
        d = std::min(d, column(-w * 2.2, -h * 0.75, -h * 0.4, w * 0.75));
        if (leftArm) {
            d = std::min(d, column(-w * 1.1, -h * 0.42, -h * 0.38, w * 0.6));
        }
        d = std::min(d, column(w * 2.2, -h * 0.65, -h * 0.3, w * 0.75));
        d = std::min(d, column(w * 1.1, -h * 0.32, -h * 0.28, w * 0.6));
        if (d < 1.0) {
            Rgba c = mix(hex(0x2f5a24), hex(0x7ab04a), std::clamp(0.5f - static_cast<float>(dx) / (2.0f * w), 0.0f, 1.0f));
            c.a = 1.0f - smooth(0.8f, 1.0f, static_cast<float>(d));
            out = over(out, c);
        }
    }
    return out;
}

// Wind-blown sand drifting over the floor.
Rgba paintSand(double _s, double _n, const SceneryLayer& _layer)
{
    // The offset doubles as the noise seed, so that the sand layers differ from each other. Moving
    // a layer sideways therefore also changes its pattern.
    const std::uint32_t seed = static_cast<std::uint32_t>(_layer.offsetX);
    const float band = smooth(static_cast<float>(_layer.nearN), static_cast<float>(_layer.nearN) + 60.0f, static_cast<float>(_n)) *
        (1.0f - smooth(static_cast<float>(_layer.farN) - 60.0f, static_cast<float>(_layer.farN), static_cast<float>(_n)));
    const float drift = roadNoise(_s, _n, 10, 70.0, 4, seed);
    const float streak = roadNoise(_s, _n, 48, 9.0, 2, seed + 3);
    // Streaks are multiplied by the drift and so appear only where there is some sand; the alpha
    // stays at or below 0.8.
    const float a = band * (0.55f * smooth(0.5f, 0.75f, drift) + 0.25f * smooth(0.55f, 0.9f, streak) * smooth(0.4f, 0.6f, drift));
    return withAlpha(mix(hex(0xf6d9a0), hex(0xe2b36a), drift), a);
}

// Dust blowing over the near rim.
Rgba paintDust(double _s, double _n, const SceneryLayer& _layer)
{
    const float band = smooth(static_cast<float>(_layer.nearN), static_cast<float>(_layer.nearN) + 80.0f, static_cast<float>(_n)) *
        (1.0f - smooth(static_cast<float>(_layer.farN) - 120.0f, static_cast<float>(_layer.farN), static_cast<float>(_n)));
    const float puff = roadNoise(_s, _n, 8, 90.0, 4, 81);
    return withAlpha(hex(0xf0d2a0), band * 0.4f * smooth(0.45f, 0.8f, puff));
}

Rgba paintAt(const SceneryLayer& _layer, double _s, double _n)
{
    switch (_layer.kind) {
    case KindBack:
        return paintBack(_s, _n);
    case KindNearRim:
        return paintNearRim(_s, _n);
    case KindRocks:
        return paintRocks(_s, _n, _layer);
    case KindPlateauTrees:
        return paintPlateauTrees(_s, _n, _layer);
    case KindCacti:
        return paintCacti(_s, _n, _layer);
    case KindSand:
        return paintSand(_s, _n, _layer);
    default:
        return paintDust(_s, _n, _layer);
    }
}

} // namespace

const std::vector<SceneryLayer>& sceneryLayers()
{
    // Each row gives file, description, offset x and y, near and far n, kind and scroll. Changing
    // an offset, band or scroll also changes the canvas size worked out by sceneryLayerSize.
    static const std::vector<SceneryLayer> layers = {
        {"fin.png", "MapFin: the canyon behind everything: upper plateau, its cliff, the sand floor", 0, 0, -70.0f, 1440.0f, KindBack,
         kMapScrollBeforeThirdPart, true},
        {"mappremierplan.png", "Map1er: the near wall's rim over everything", 1737, 933, 1370.0f, 1960.0f, KindNearRim,
         kMapScrollBeforeThirdPart, true},
        {"mapfond.png", "MapFond: boulders on the floor by the near wall", 818, 434, 900.0f, 1380.0f, KindRocks, kMapScrollBeforeThirdPart},
        {"Arbres2.png", "Arbre2: acacias on the upper plateau", 0, 0, -50.0f, 150.0f, KindPlateauTrees, kMapScrollBeforeThirdPart},
        {"Arbres1.png", "Arbre1: cacti at the foot of the upper wall", 0, 0, 255.0f, 345.0f, KindCacti, kMapScrollBeforeThirdPart},
        {"sable4.png", "ImageSable3: far sand drifts", 434, 284, 300.0f, 700.0f, KindSand, kSandScrollBeforeThirdPart},
        {"sable2.png", "ImageSable2: sand drifts", 640, 301, 650.0f, 1050.0f, KindSand, kSandScrollBeforeThirdPart},
        {"sable1.png", "ImageSable1: near sand drifts", 791, 370, 1000.0f, 1380.0f, KindSand, kSandScrollBeforeThirdPart},
        {"Sablepremierplan.png", "Sable1er: dust blowing over the near rim", 1737, 993, 1330.0f, 1700.0f, KindDust,
         kSandScrollBeforeThirdPart},
    };
    return layers;
}

void sceneryLayerSize(const SceneryLayer& _layer, int& _width, int& _height)
{
    const Origin origin = originOf(_layer);
    double right = 0.0, bottom = 0.0;
    // Samples the band at half pixels and slightly wider than paintSceneryLayer paints it. On each
    // line the rightmost point is the end of the repeat and the lowest is its start, as the road
    // climbs to the right.
    for (double n = _layer.nearN - 2.0; n <= _layer.farN + 2.0; n += 0.5) {
        const double start = domainStart(origin, n, _layer.scroll);
        right = std::max(right, viewX(start + kStep, n) - origin.x);
        bottom = std::max(bottom, viewY(start, n) - origin.y);
        // The end of the repeat is its highest point; above the canvas's top it would be cut off.
        // This and the checks below only log, and the size is still returned.
        if (viewY(start + kStep, n) < origin.y - 1.0)
            tools::logError("gamedata: scenery %s cannot hold its road at %f\n", _layer.file.c_str(), n);
        double from = 0.0, to = 0.0;
        // Happens when the demand to last until the third part pushes the start beyond the view's
        // left end.
        if (viewSpan(n, from, to) && start > from)
            tools::logError("gamedata: scenery %s leaves the view's left edge bare at %f\n", _layer.file.c_str(), n);
    }
    _width = static_cast<int>(std::ceil(right)) + 2;
    _height = static_cast<int>(std::ceil(bottom)) + 2;
    if (_layer.offsetX + _width > kSceneryReach)
        tools::logError("gamedata: scenery %s reaches past its part\n", _layer.file.c_str());
}

Canvas paintSceneryLayer(const SceneryLayer& _layer)
{
    int width = 0, height = 0;
    sceneryLayerSize(_layer, width, height);
    Canvas canvas(width, height);
    const Origin origin = originOf(_layer);
    const long long left = static_cast<long long>(origin.x), top = static_cast<long long>(origin.y);
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            const long long x = left + px, y = top + py;
            // This is s * kStep, exact for whole pixels. The same point in the next part has x +
            // 1152 and y - 665, which leaves n unchanged and adds exactly kPeriodUnits.
            const long long alongUnits = 1152LL * x - 665LL * y;
            const double n = static_cast<double>(665LL * x + 1152LL * y) / kStep;
            if (n < _layer.nearN - 1.0 || n > _layer.farN + 1.0)
                continue;
            const long long start = std::llround(domainStart(origin, n, _layer.scroll) * kStep);
            // Start included, end excluded: with the start depending on n alone, each road point
            // belongs to exactly one part. Neighbouring parts neither overlap, which would double
            // the translucent layers, nor leave a gap.
            const long long offset = alongUnits - start;
            if (offset < 0 || offset >= kPeriodUnits)
                continue;
            // Wrapped into one repeat because the painters are periodic in s; fmod keeps the sign,
            // so negative values are lifted.
            double s = std::fmod(static_cast<double>(alongUnits) / kStep, kStep);
            if (s < 0.0)
                s += kStep;
            const Rgba c = paintAt(_layer, s, n);
            if (c.a <= 0.0f)
                continue;
            // Painters return plain colours; the canvas receives them multiplied by alpha.
            canvas.pixel(px, py) = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
        }
    return canvas;
}

bool sceneryWallAt(float _viewX, float _viewY)
{
    // Only n counts, so the answer holds however far the road has scrolled. The cliff face counts
    // as wall, as the test is against its foot, and a point exactly on either line is open.
    const double n = (665.0 * _viewX + 1152.0 * _viewY) / kStep;
    return n < kWallFoot || n > kRimEdge;
}

Canvas terrainMask()
{
    Canvas c(kMaskSize, kMaskSize);
    for (int y = 0; y < kMaskSize; ++y)
        for (int x = 0; x < kMaskSize; ++x) {
            // Mask row y stands for view row y - kMaskRowOffset, and columns match the view's.
            // Walls are black, open floor white.
            const float v = sceneryWallAt(static_cast<float>(x), static_cast<float>(y - kMaskRowOffset)) ? 0.0f : 1.0f;
            c.pixel(x, y) = {v, v, v, 1.0f};
        }
    return c;
}

} // namespace gamedata

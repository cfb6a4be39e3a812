/*
 * Tests the throttled PNG decoder, mostly by decoding generated files with it and with stb_image
 * and comparing the pixels. Images are built in memory by the pngtest helpers, encoded whole or
 * assembled chunk by chunk when a file has to be malformed, then passed to decodePngThrottled or,
 * through a temporary file, to loadPngThrottled. A null result means failure, and the reason is
 * then fetched with getPngFailureReason. That reason is shared by all threads and overwritten by
 * later failures, so it has to be read before the next decode.
 */
#include "velko/tools/stbithreadedload.h"

#include "pngwriter.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace pngtest;

namespace {

// Outcome of one decode, with the pixels copied so that results can be compared after the
// decoder's buffer is released. The reason and the throttle count are filled in by decodeOurs
// only.
struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    // The count the file itself gives, including alpha added by tRNS, and not the count requested:
    // grey with a key reports 2 even when 4 are asked for.
    int channels = 0;
    Bytes pixels;
    std::string reason;
    int throttles = 0;
};

Decoded decodeOurs(const Bytes& _file, int _requested)
{
    Decoded result;
    // Counts through a reference to the local result, so the hook is good only for the call below.
    const velko::PngThrottleHook count = [&result] { ++result.throttles; };
    unsigned char* pixels = velko::decodePngThrottled(_file.data(), _file.size(), &result.width, &result.height,
                                                      &result.channels, _requested, count);
    if (pixels) {
        // A request of 0 keeps the file's own channel count. For 13x11 pixels and a request of 4
        // the buffer holds 13 * 11 * 4 = 572 bytes; with a request of 0 and an rgb file it holds
        // 429.
        const int n = _requested ? _requested : result.channels;
        result.ok = true;
        result.pixels.assign(pixels, pixels + std::size_t(result.width) * result.height * n);
        // The caller owns the returned buffer and has to release it with free, not delete[].
        std::free(pixels);
    } else {
        result.reason = velko::getPngFailureReason();
    }
    return result;
}

// Reference decode of the same bytes. stb_image takes the length as an int and has its own release
// function, but follows the same rule for a request of 0.
Decoded decodeStb(const Bytes& _file, int _requested)
{
    Decoded result;
    unsigned char* pixels = stbi_load_from_memory(_file.data(), int(_file.size()), &result.width, &result.height,
                                                  &result.channels, _requested);
    if (pixels) {
        const int n = _requested ? _requested : result.channels;
        result.ok = true;
        result.pixels.assign(pixels, pixels + std::size_t(result.width) * result.height * n);
        stbi_image_free(pixels);
    }
    return result;
}

// Folds success and failure into one string, so that a test can compare it with an expected reason
// or with "decoded".
std::string failureOf(const Bytes& _file, int _requested = 4)
{
    const Decoded decoded = decodeOurs(_file, _requested);
    return decoded.ok ? "decoded" : decoded.reason;
}

struct Variant {
    const char* name;
    int colourType;
    int paletteSize; // 0 without PLTE
    // Content of tRNS, empty for none. For grey and rgb it is a colour key with two bytes per
    // sample, high byte first: {1, 200, 0, 7, 255, 7} has the low bytes 200, 7 and 7. For a
    // palette it is one alpha per entry, and it may be shorter than the palette.
    Bytes transparency;
};

// Some tests pick entries by index: 4 is the rgb key, 5 rgba, 6 the plain palette and 7 the
// palette with a short tRNS. Adding a variant anywhere but at the end changes what those tests
// cover.
const Variant kVariants[] = {
    {"grey", 0, 0, {}},
    {"grey key", 0, 0, {0, 7}},
    {"grey alpha", 4, 0, {}},
    {"rgb", 2, 0, {}},
    {"rgb key", 2, 0, {1, 200, 0, 7, 255, 7}},
    {"rgba", 6, 0, {}},
    {"palette", 3, 256, {}},
    {"palette short tRNS", 3, 17, {0, 40, 255, 128, 3, 0, 9, 77, 200, 1}},
    {"palette full tRNS", 3, 5, {10, 0, 255, 90, 180}},
};

// A filter of -1 uses the filters in turn, while 0 to 4 fixes one for the whole image. Equal size,
// colour type, palette size and seed give the same samples, so two encodings can be compared
// through their pixels.
Bytes encodeVariant(const Variant& _variant, std::uint32_t _width, std::uint32_t _height, bool _interlaced,
                    int _filter, int _idatCount, std::uint32_t _seed = 3)
{
    // The palette size goes to makeImage and to makePalette alike, so that the image and its
    // palette are made for the same number of entries.
    const Image image = makeImage(_width, _height, _variant.colourType, _seed,
                                  _variant.paletteSize ? _variant.paletteSize : 256);
    Options options;
    options.interlaced = _interlaced;
    options.filter = _filter;
    options.idatCount = _idatCount;
    if (_variant.paletteSize)
        options.palette = makePalette(_variant.paletteSize);
    options.transparency = _variant.transparency;
    return encode(image, options);
}

} // namespace

TEST(PngThrottledLoad, MatchesStbImageOnEveryAcceptedKind)
{
    struct Size {
        std::uint32_t width, height;
    };
    // Narrow and flat sizes matter for interlacing, where a small image leaves some of the seven
    // passes empty: 1x1 has a pixel in the first pass only. The odd widths make the passes end on
    // partial steps of the grid.
    const Size sizes[] = {{1, 1}, {1, 9}, {9, 1}, {13, 11}, {33, 17}};
    int sizeIndex = 0;
    for (const Size& size : sizes) {
        ++sizeIndex;
        for (const Variant& variant : kVariants)
            for (bool interlaced : {false, true})
                for (int filter = -1; filter <= 4; ++filter) {
                    // The IDAT count runs through 2, 3, 1, 2, 3 over the five sizes. The seed is
                    // at least 1 - 1 = 0, so the cast doesn't wrap.
                    const Bytes file = encodeVariant(variant, size.width, size.height, interlaced, filter,
                                                     1 + sizeIndex % 3, std::uint32_t(sizeIndex + filter));
                    // Requests 0 to 4 cover the file's own count and each conversion. Five sizes,
                    // nine variants, two layouts and six filter choices make 540 files, and so
                    // 2,700 comparisons.
                    for (int requested = 0; requested <= 4; ++requested) {
                        const Decoded ours = decodeOurs(file, requested);
                        const Decoded stb = decodeStb(file, requested);
                        SCOPED_TRACE(std::string(variant.name) + " " + std::to_string(size.width) + "x" +
                                     std::to_string(size.height) + (interlaced ? " interlaced" : "") +
                                     " filter " + std::to_string(filter) + " req " + std::to_string(requested));
                        // The reference is checked first: if stb_image refuses the file, the fault
                        // lies in the generated file and a comparison would say nothing about the
                        // decoder under test.
                        ASSERT_TRUE(stb.ok);
                        ASSERT_TRUE(ours.ok) << ours.reason;
                        EXPECT_EQ(ours.width, stb.width);
                        EXPECT_EQ(ours.height, stb.height);
                        EXPECT_EQ(ours.channels, stb.channels);
                        EXPECT_EQ(ours.pixels, stb.pixels);
                    }
                }
    }
}

TEST(PngThrottledLoad, LargerCompressedImagesMatchStbImage)
{
    // Many deflate blocks and many IDAT chunks (the collected data grows).
    for (const Variant& variant : kVariants)
        for (bool interlaced : {false, true}) {
            // 301 * 157 pixels make 47,257 bytes in grey and 189,028 in rgba before the filter
            // bytes, enough for the 97 IDAT chunks to carry data.
            const Image image = makeImage(301, 157, variant.colourType, 11, variant.paletteSize ? variant.paletteSize : 256);
            Options options;
            options.interlaced = interlaced;
            options.idatCount = 97;
            if (variant.paletteSize)
                options.palette = makePalette(variant.paletteSize);
            options.transparency = variant.transparency;
            const Bytes file = encode(image, options);
            // With a request of 0 no channel conversion takes place, so a difference points at
            // inflating, unfiltering or expanding the palette or key.
            const Decoded ours = decodeOurs(file, 0);
            const Decoded stb = decodeStb(file, 0);
            SCOPED_TRACE(std::string(variant.name) + (interlaced ? " interlaced" : ""));
            ASSERT_TRUE(ours.ok) << ours.reason;
            EXPECT_EQ(ours.channels, stb.channels);
            EXPECT_EQ(ours.pixels, stb.pixels);
        }
}

TEST(PngThrottledLoad, LongAndWideImagesMatchStbImage)
{
    // Scanlines that end anywhere in the inflate output, and scanlines wider
    // than 128 KB, in every kind and every requested channel count; every
    // filter in turn, and Paeth alone (about 400,000 random predictions on
    // four-byte pixels).
    struct Size {
        std::uint32_t width, height;
        int filter;
    };
    // 128 KB is 131,072 bytes, so a width of 131,101 passes it even at one byte per pixel. Two
    // rows are enough there, because the second one is unfiltered against a row of that length.
    const Size sizes[] = {{1031, 97, -1}, {131101, 2, -1}, {1031, 97, 4}};
    for (const Size& size : sizes)
        for (const Variant& variant : kVariants) {
            // The seed is unsigned arithmetic: for 1031 and a filter of -1 the sum wraps round to
            // 1030. The two 1031x97 entries therefore have different samples as well as different
            // filters.
            const Bytes file =
                encodeVariant(variant, size.width, size.height, false, size.filter, 5, size.width + size.filter);
            for (int requested = 0; requested <= 4; ++requested) {
                const Decoded ours = decodeOurs(file, requested);
                const Decoded stb = decodeStb(file, requested);
                SCOPED_TRACE(std::string(variant.name) + " " + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + " filter " + std::to_string(size.filter) + " req " +
                             std::to_string(requested));
                ASSERT_TRUE(stb.ok);
                ASSERT_TRUE(ours.ok) << ours.reason;
                EXPECT_EQ(ours.channels, stb.channels);
                EXPECT_EQ(ours.pixels, stb.pixels);
            }
        }
}

TEST(PngThrottledLoad, StringsCopiedFromFarBackGiveTheImage)
{
    // Eight random rows of 4,001 filtered bytes, repeated: each row is a
    // copy from 32,008 bytes back, near deflate's farthest, all through an
    // inflated output of 1.6 MB.
    const Image tile = makeImage(1000, 8, 6, 21);
    Image image = tile;
    image.height = 400;
    image.samples.clear();
    // Row y takes its samples from tile row y % 8. Row 11, for example, copies tile row 3, which
    // is bytes 12,000 to 15,999.
    for (std::uint32_t y = 0; y < image.height; ++y)
        image.samples.insert(image.samples.end(), tile.samples.begin() + (y % 8) * 4000,
                             tile.samples.begin() + (y % 8 + 1) * 4000);
    Options options;
    // Without filtering, equal rows stay equal bytes in the stream, which is what lets the
    // compressor replace them by copies.
    options.filter = 0;
    const Bytes file = encode(image, options);
    const Decoded ours = decodeOurs(file, 0);
    ASSERT_TRUE(ours.ok) << ours.reason;
    EXPECT_EQ(ours.pixels, image.samples);
    // Shows that the file does consist of far copies: 1.6 million sample bytes have to fit in
    // fewer than 160,000. Were the rows stored as literals, the pixels would still match and the
    // test would miss its subject.
    EXPECT_LT(file.size(), image.samples.size() / 10);

    // Rows of one colour, unfiltered: each a short pattern of two, three or
    // four bytes repeated from as many bytes back.
    for (int colourType : {4, 2, 6}) {
        Image flat = makeImage(1000, 40, colourType, 5);
        // Gives 2, 3 and 4 for colour types 4, 2 and 6, and this is also the distance of the
        // repeated pattern.
        const std::size_t perPixel = flat.samples.size() / (1000 * 40);
        // The value depends on the row and the channel only, so a row holds one colour. Row 2,
        // channel 1 gives 2 * 7 + 60 + 1 = 75. Large sums wrap in the cast: row 39, channel 3
        // gives 454, stored as 198.
        for (std::size_t i = 0; i < flat.samples.size(); ++i)
            flat.samples[i] = std::uint8_t(i / (1000 * perPixel) * 7 + i % perPixel * 60 + 1);
        const Decoded decoded = decodeOurs(encode(flat, options), 0);
        ASSERT_TRUE(decoded.ok) << decoded.reason;
        EXPECT_EQ(decoded.pixels, flat.samples) << colourType;
    }
}

TEST(PngThrottledLoad, InterlacedAndPlainGiveTheSamePixels)
{
    for (const Variant& variant : kVariants) {
        // Both files use the default seed and so hold the same samples. They differ in the
        // interlacing and in the number of IDAT chunks, neither of which may show in the pixels.
        const Decoded plain = decodeOurs(encodeVariant(variant, 37, 29, false, -1, 1), 4);
        const Decoded interlaced = decodeOurs(encodeVariant(variant, 37, 29, true, -1, 2), 4);
        ASSERT_TRUE(plain.ok && interlaced.ok) << variant.name;
        EXPECT_EQ(plain.pixels, interlaced.pixels) << variant.name;
    }
}

TEST(PngThrottledLoad, ColourKeyAndPaletteAlphaGiveTheExpectedAlpha)
{
    // Grey with a key: alpha 0 exactly where the grey value equals the key.
    const Image grey = makeImage(23, 9, 0, 5);
    Options keyed;
    keyed.transparency = {0x12, 7}; // only the low byte counts
    const Decoded greyOut = decodeOurs(encode(grey, keyed), 4);
    ASSERT_TRUE(greyOut.ok) << greyOut.reason;
    // The key adds an alpha channel to grey, and the reported count includes it even though four
    // channels were requested.
    EXPECT_EQ(greyOut.channels, 2);
    // Counts the pixels that equal the key. If the generated image had none, the loop would pass
    // without having tested a transparent pixel.
    int keyed0 = 0;
    for (std::size_t i = 0; i < grey.samples.size(); ++i) {
        const std::uint8_t g = grey.samples[i];
        const std::uint8_t expected[4] = {g, g, g, std::uint8_t(g == 7 ? 0 : 255)};
        ASSERT_EQ(0, std::memcmp(&greyOut.pixels[i * 4], expected, 4)) << "pixel " << i;
        keyed0 += g == 7;
    }
    EXPECT_GT(keyed0, 0);

    // Palette with tRNS: each pixel gets its entry's alpha, 255 past tRNS.
    const Bytes palette = makePalette(6);
    const Bytes alphas = {0, 50, 255, 99};
    const Image indexed = makeImage(17, 5, 3, 8, 6);
    Options paletted;
    paletted.palette = palette;
    paletted.transparency = alphas;
    const Decoded paletteOut = decodeOurs(encode(indexed, paletted), 4);
    ASSERT_TRUE(paletteOut.ok) << paletteOut.reason;
    EXPECT_EQ(paletteOut.channels, 4);
    for (std::size_t i = 0; i < indexed.samples.size(); ++i) {
        const std::size_t entry = indexed.samples[i];
        // An entry takes three bytes of the palette, so entry 2 is bytes 6 to 8, and its alpha
        // here is 255.
        const std::uint8_t expected[4] = {palette[entry * 3], palette[entry * 3 + 1], palette[entry * 3 + 2],
                                          std::uint8_t(entry < alphas.size() ? alphas[entry] : 255)};
        ASSERT_EQ(0, std::memcmp(&paletteOut.pixels[i * 4], expected, 4)) << "pixel " << i;
    }
}

TEST(PngThrottledLoad, SkipsAncillaryAndCgBIChunks)
{
    const Image image = makeImage(19, 7, 2, 4);
    const Decoded bare = decodeOurs(encode(image), 3);
    ASSERT_TRUE(bare.ok);
    Options extra;
    // A lower-case first letter marks a chunk as ancillary, which allows a decoder to skip it
    // without knowing it. The pixels have to equal those of the bare file.
    extra.before = {{"gAMA", {0, 0, 177, 143}}, {"tEXt", {'a', 0, 'b'}}};
    extra.after = {{"zzZz", Bytes(40, 9)}};
    const Decoded withAncillary = decodeOurs(encode(image, extra), 3);
    ASSERT_TRUE(withAncillary.ok) << withAncillary.reason;
    EXPECT_EQ(withAncillary.pixels, bare.pixels);

    std::vector<Chunk> chunks = chunksOf(image, Options());
    // CgBI starts with a capital and so counts as critical, and it stands before IHDR, where
    // another chunk is refused with "first not IHDR". The decoder makes an exception for it on
    // both counts.
    chunks.insert(chunks.begin(), Chunk{"CgBI", {0x50, 0, 0x20, 2}});
    const Decoded withCgBI = decodeOurs(assemble(chunks), 3);
    ASSERT_TRUE(withCgBI.ok) << withCgBI.reason;
    EXPECT_EQ(withCgBI.pixels, bare.pixels);
}

TEST(PngThrottledLoad, RefusesFilesWithTheirReason)
{
    const Image grey = makeImage(4, 3, 0);
    const Image rgba = makeImage(4, 3, 6);
    const Image indexed = makeImage(4, 3, 3, 1, 4);
    // Three rows of one filter byte and four samples, so 15 bytes once inflated. The row buffers
    // and the cases with 14 and 16 bytes below are built around that number.
    const Bytes greyData = zlibCompress(scanlines(grey, false));
    const Bytes rgbaData = zlibCompress(scanlines(rgba, false));
    const Bytes indexData = zlibCompress(scanlines(indexed, false));
    const Chunk greyHeader = header(4, 3, 8, 0);
    const Chunk idat{"IDAT", greyData};
    const Chunk iend{"IEND", {}};

    struct Case {
        const char* name;
        Bytes file;
        const char* reason;
    };
    // Puts a header in front of the grey 4x3 data unless other data is given. Where the header is
    // at fault the data doesn't fit it either, so the expected reason also shows that the header
    // is refused before the data is looked at.
    auto withHeader = [&](const Chunk& _header, const Bytes& _data = Bytes()) {
        return assemble({_header, {"IDAT", _data.empty() ? greyData : _data}, iend});
    };
    // The capital first letter makes ABCD a critical chunk, which may not be skipped. The reason
    // names the chunk.
    Bytes misnamedChunk = assemble({greyHeader, {"ABCD", {1, 2}}, idat, iend});
    // Scanlines whose first filter byte is invalid: the stream is inflated
    // whole before a filter byte counts, so a broken stream or a wrong
    // amount of data is what is reported.
    Bytes badFilterRows(15, 0);
    badFilterRows[0] = 5;
    Bytes tooManyBadRows = badFilterRows;
    tooManyBadRows.push_back(0);
    // The first of two stored blocks only: the stream ends unfinished, and
    // past its end the inflater reads zeros (a stored block of a wrong
    // length).
    Bytes brokenOff = zlibStored(tooManyBadRows, 15);
    // Keeps 2 bytes of zlib header, 5 of stored block header and the 15 bytes of the first block.
    // The second block, which would bring the sixteenth byte, is cut off.
    brokenOff.resize(2 + 5 + 15);
    // The size limit is 2^30 = 1,073,741,824 bytes. 16384 * 16385 * 4 = 1,073,807,360 is over it,
    // for a palette as for rgba, so palette pixels count as four bytes. Grey counts as one: 16384
    // * 65537 = 1,073,758,208. One row fewer in rgba gives 1,073,676,288, which passes and then
    // fails on the amount of data. A PLTE of 771 bytes would be 257 entries, one more than
    // allowed.
    const Case cases[] = {
        {"gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "unknown image type"},
        {"empty", Bytes(), "unknown image type"},
        {"signature only", signature(), "outofdata"},
        {"PLTE first", assemble({{"PLTE", makePalette(2)}, greyHeader, idat, iend}), "first not IHDR"},
        {"IEND first", assemble({iend, greyHeader, idat, iend}), "first not IHDR"},
        {"two IHDR", assemble({greyHeader, greyHeader, idat, iend}), "multiple IHDR"},
        {"IHDR 12 bytes", assemble({{"IHDR", Bytes(greyHeader.data.begin(), greyHeader.data.end() - 1)}, idat, iend}),
         "bad IHDR len"},
        {"wide", withHeader(header((1u << 24) + 1, 1, 8, 0)), "too large"},
        {"tall", withHeader(header(1, (1u << 24) + 1, 8, 0)), "too large"},
        {"rgba over 2^30 bytes", withHeader(header(16384, 16385, 8, 6)), "too large"},
        {"palette over 2^30 bytes", withHeader(header(16384, 16385, 8, 3)), "too large"},
        {"grey over 2^30 bytes", withHeader(header(16384, 65537, 8, 0)), "too large"},
        {"16-bit", withHeader(header(4, 3, 16, 0)), "8bit only"},
        {"1-bit", withHeader(header(4, 3, 1, 0)), "8bit only"},
        {"2-bit", withHeader(header(4, 3, 2, 3)), "8bit only"},
        {"4-bit", withHeader(header(4, 3, 4, 0)), "8bit only"},
        {"colour type 1", withHeader(header(4, 3, 8, 1)), "bad ctype"},
        {"colour type 5", withHeader(header(4, 3, 8, 5)), "bad ctype"},
        {"colour type 7", withHeader(header(4, 3, 8, 7)), "bad ctype"},
        {"compression 1", withHeader(header(4, 3, 8, 0, 0, 1)), "bad comp method"},
        {"filter method 1", withHeader(header(4, 3, 8, 0, 0, 0, 1)), "bad filter method"},
        {"interlace 2", withHeader(header(4, 3, 8, 0, 2)), "bad interlace method"},
        {"zero width", withHeader(header(0, 3, 8, 0)), "0-pixel image"},
        {"zero height", withHeader(header(4, 0, 8, 0)), "0-pixel image"},
        {"PLTE too long", assemble({header(4, 3, 8, 3), {"PLTE", Bytes(771, 1)}, idat, iend}), "invalid PLTE"},
        {"PLTE not triples", assemble({header(4, 3, 8, 3), {"PLTE", Bytes(7, 1)}, idat, iend}), "invalid PLTE"},
        {"tRNS after IDAT", assemble({greyHeader, idat, {"tRNS", {0, 7}}, iend}), "tRNS after IDAT"},
        {"tRNS before PLTE",
         assemble({header(4, 3, 8, 3), {"tRNS", {1}}, {"PLTE", makePalette(4)}, {"IDAT", indexData}, iend}),
         "tRNS before PLTE"},
        {"palette tRNS too long",
         assemble({header(4, 3, 8, 3), {"PLTE", makePalette(4)}, {"tRNS", Bytes(5, 1)}, {"IDAT", indexData}, iend}),
         "bad tRNS len"},
        {"grey tRNS of 4 bytes", assemble({greyHeader, {"tRNS", {0, 7, 0, 7}}, idat, iend}), "bad tRNS len"},
        {"rgb tRNS of 2 bytes", assemble({header(4, 3, 8, 2), {"tRNS", {0, 7}}, idat, iend}), "bad tRNS len"},
        {"tRNS with rgba", assemble({header(4, 3, 8, 6), {"tRNS", Bytes(8, 1)}, {"IDAT", rgbaData}, iend}),
         "tRNS with alpha"},
        {"tRNS with grey alpha", assemble({header(4, 3, 8, 4), {"tRNS", Bytes(4, 1)}, idat, iend}),
         "tRNS with alpha"},
        {"palette without PLTE", assemble({header(4, 3, 8, 3), {"IDAT", indexData}, iend}), "no PLTE"},
        {"no IDAT", assemble({greyHeader, iend}), "no IDAT"},
        {"unknown critical chunk", misnamedChunk, "ABCD chunk not known"},
        {"filter 5", assemble({header(1, 1, 8, 0), {"IDAT", zlibCompress({5, 9})}, iend}), "invalid filter"},
        {"filter 5 in the first of three rows", withHeader(greyHeader, zlibCompress(badFilterRows)),
         "invalid filter"},
        {"filter 5, then too many bytes", withHeader(greyHeader, zlibCompress(tooManyBadRows)), "not enough pixels"},
        {"filter 5, then the stream breaks off", withHeader(greyHeader, brokenOff), "zlib corrupt"},
        {"rgba near 2^30 bytes with the data of 4x3", withHeader(header(16384, 16383, 8, 6), rgbaData),
         "not enough pixels"},
        {"too few bytes", assemble({greyHeader, {"IDAT", zlibCompress(Bytes(14, 0))}, iend}), "not enough pixels"},
        {"too many bytes", assemble({greyHeader, {"IDAT", zlibCompress(Bytes(16, 0))}, iend}), "not enough pixels"},
        {"interlaced, too few bytes", assemble({header(4, 3, 8, 0, 1), {"IDAT", zlibCompress(Bytes(14, 0))}, iend}),
         "not enough pixels"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf(c.file), c.reason) << c.name;

    // The file is good here, so only the request can be refused: 0 to 4 are valid.
    EXPECT_EQ(failureOf(withHeader(greyHeader), 5), "bad req_comp");
    EXPECT_EQ(failureOf(withHeader(greyHeader), -1), "bad req_comp");
    // The requested count is checked only once the file is known to be a PNG.
    EXPECT_EQ(failureOf(cases[0].file, 7), "unknown image type");
}

TEST(PngThrottledLoad, AcceptsExtraInflatedDataOnlyWhenInterlaced)
{
    const Image image = makeImage(5, 4, 2, 2);
    // Decoded from the plain encoding, which allows no surplus data. The interlaced files below
    // have to give the same pixels.
    const Bytes expected = decodeOurs(encode(image), 0).pixels;
    // A little, and far more than the image (its matches reach back into
    // the scanlines and over the whole window): the pixels stay the same.
    for (std::size_t extraBytes : {std::size_t(100), std::size_t(300000)}) {
        Bytes data = scanlines(image, true);
        // 68 bytes: 60 samples, plus a filter byte for each of the 8 rows that the six non-empty
        // passes of a 5x4 image have.
        const std::size_t scanlineBytes = data.size();
        // Each stretch of 40,000 bytes is 39,000 bytes of repeated scanlines followed by 1,000
        // bytes of another pattern. With 300,000 bytes the surplus is many times the 32 KB window,
        // so the output has to move on long after the image is complete.
        for (std::size_t i = 0; i < extraBytes; ++i)
            data.push_back(i % 40000 < 39000 ? data[i % scanlineBytes] : std::uint8_t(i * 7));
        const Decoded extra =
            decodeOurs(assemble({header(5, 4, 8, 2, 1), {"IDAT", zlibCompress(data)}, {"IEND", {}}}), 0);
        ASSERT_TRUE(extra.ok) << extra.reason;
        EXPECT_EQ(extra.pixels, expected) << extraBytes;
    }
}

TEST(PngThrottledLoad, InflatesStreamsOfEveryCompressorSetting)
{
    // Scanlines (filter None) mixing byte runs, short repeats (distances 2
    // to 7), rows repeated far back, and noise of very uneven frequencies
    // (Huffman codes up to 15 bits).
    const std::uint32_t width = 700, height = 160;
    const std::size_t rowBytes = width * 4;
    Bytes pixels;
    // A fixed start value gives the same bytes in each run, so a failure can be repeated.
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a short period, so they are dropped.
        return state >> 8;
    };
    for (std::uint32_t y = 0; y < height; ++y) {
        if (y % 5 == 4) {
            // Three rows back from the end is row y - 3: row 4 repeats row 1. In the scanlines
            // that is a distance of 3 * 2,801 = 8,403 bytes, within a 32 KB window but out of
            // reach of the small one.
            const auto from = pixels.end() - std::ptrdiff_t(rowBytes * 3);
            // Copied out first, because inserting a vector's own elements into it would read
            // through iterators that the insertion makes invalid.
            const Bytes earlier(from, from + std::ptrdiff_t(rowBytes));
            pixels.insert(pixels.end(), earlier.begin(), earlier.end());
            continue;
        }
        for (std::size_t x = 0; x < rowBytes;) {
            // A stretch is 4 to 303 bytes long, cut at the end of the row so that x lands exactly
            // on rowBytes.
            const std::size_t count = std::min<std::size_t>(rowBytes - x, 4 + next() % 300);
            const unsigned kind = next() % 4;
            const unsigned period = 2 + next() % 6;
            for (std::size_t i = 0; i < count; ++i, ++x) {
                // Kind 0 is a run of one value and kind 1 a pattern of 2 to 7 bytes. The other two
                // count trailing zero bits, so about half the bytes are 0, a quarter 9, an eighth
                // 18 and so on. Setting bit 16 keeps the argument from being zero, for which the
                // builtin is undefined, and limits the count to 16. Kind 3 adds a random lowest
                // bit.
                if (kind == 0)
                    pixels.push_back(std::uint8_t(y));
                else if (kind == 1)
                    pixels.push_back(std::uint8_t(i % period * 37 + y));
                else
                    pixels.push_back(std::uint8_t(__builtin_ctz(next() | 0x10000u) * 9 + (kind == 3 ? next() % 2 : 0)));
            }
        }
    }
    Bytes lines;
    for (std::uint32_t y = 0; y < height; ++y) {
        lines.push_back(0);
        const auto row = pixels.begin() + std::ptrdiff_t(y * rowBytes);
        lines.insert(lines.end(), row, row + std::ptrdiff_t(rowBytes));
    }
    struct Setting {
        const char* name;
        int level;
        int strategy;
        int windowBits;
    };
    // The settings steer which block types and codes occur: level 0 gives stored blocks, Z_FIXED
    // keeps to the fixed codes, Z_HUFFMAN_ONLY has no copies, Z_RLE copies from distance 1 only,
    // and 9 window bits limit distances to 512 bytes.
    const Setting settings[] = {
        {"stored", 0, Z_DEFAULT_STRATEGY, 15}, {"fastest", 1, Z_DEFAULT_STRATEGY, 15},
        {"default", 6, Z_DEFAULT_STRATEGY, 15}, {"best", 9, Z_DEFAULT_STRATEGY, 15},
        {"small window", 9, Z_DEFAULT_STRATEGY, 9}, {"fixed codes", 6, Z_FIXED, 15},
        {"huffman only", 6, Z_HUFFMAN_ONLY, 15}, {"runs only", 6, Z_RLE, 15},
        {"filtered", 6, Z_FILTERED, 15},
    };
    for (const Setting& setting : settings) {
        // Zeroed so that zlib finds null allocators and uses its own.
        z_stream stream{};
        ASSERT_EQ(deflateInit2(&stream, setting.level, Z_DEFLATED, setting.windowBits, 8, setting.strategy), Z_OK);
        // The bound depends on the settings, so it is asked for after deflateInit2. A buffer of
        // that size lets the single deflate call with Z_FINISH reach Z_STREAM_END.
        Bytes compressed(deflateBound(&stream, uLong(lines.size())));
        stream.next_in = lines.data();
        stream.avail_in = uInt(lines.size());
        stream.next_out = compressed.data();
        stream.avail_out = uInt(compressed.size());
        ASSERT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END) << setting.name;
        compressed.resize(stream.total_out);
        deflateEnd(&stream);

        const Decoded decoded =
            decodeOurs(assemble({header(width, height, 8, 6), {"IDAT", compressed}, {"IEND", {}}}), 0);
        ASSERT_TRUE(decoded.ok) << setting.name << ": " << decoded.reason;
        EXPECT_EQ(decoded.channels, 4) << setting.name;
        EXPECT_TRUE(decoded.pixels == pixels) << setting.name;
    }
}

TEST(PngThrottledLoad, ReportsZlibFailures)
{
    // One grey pixel needs two inflated bytes, the filter and the sample.
    const Chunk tiny = header(1, 1, 8, 0);
    auto withData = [&](const Bytes& _zlib) { return assemble({tiny, {"IDAT", _zlib}, {"IEND", {}}}); };
    // Fixed-code block whose first symbol is a back reference: too far back.
    BitWriter farBack;
    // The first bit marks the last block, and the next two bits give its type: 1 for fixed codes,
    // 2 for dynamic ones. Nothing has been written when the copy comes, so even distance 1 reaches
    // before the start.
    farBack.put(1, 1);
    farBack.put(1, 2);
    farBack.putCode(1, 7); // length 3
    farBack.putCode(0, 5); // distance 1
    farBack.putCode(0, 7); // end of block
    // Fixed-code block with the unused literal/length code 286.
    BitWriter badLiteral;
    badLiteral.put(1, 1);
    badLiteral.put(1, 2);
    // The fixed codes for 280 to 287 are eight bits long and start at 0xC0, so 286 is 0xC0 + 6.
    badLiteral.putCode(0xC6, 8);
    // Fixed-code block with the unused distance code 30.
    BitWriter badDistance;
    badDistance.put(1, 1);
    badDistance.put(1, 2);
    badDistance.putCode(0x30, 8); // literal 0
    badDistance.putCode(1, 7);    // length 3
    badDistance.putCode(30, 5);
    // Dynamic block whose code length code is over-subscribed (four codes
    // of one bit).
    BitWriter badLengths;
    badLengths.put(1, 1);
    badLengths.put(2, 2);
    // Fourteen zero bits are the three counts at their minimum: 257 literal/length codes, one
    // distance code and four code length codes. Each of those four then gets length 1, although
    // only two codes of one bit can exist.
    badLengths.put(0, 14);
    for (int i = 0; i < 4; ++i)
        badLengths.put(1, 3);
    // Puts a zlib header before the raw deflate bits and adds no checksum. The two header bytes
    // have to be a multiple of 31 as one number: 0x7801 is 30,721 = 31 * 991.
    auto zlib = [](const Bytes& _deflate) {
        Bytes out = {0x78, 0x01};
        out.insert(out.end(), _deflate.begin(), _deflate.end());
        return out;
    };
    const Bytes good = zlibCompress({0, 9});
    Bytes corruptStored = zlibStored({0, 9}, 64);
    // Two bytes of zlib header, one byte with the block type and two of LEN come first, so NLEN
    // starts at index 5.
    corruptStored[5] ^= 0xff; // NLEN no longer the complement of LEN

    struct Case {
        const char* name;
        Bytes zlib;
        const char* reason;
    };
    // The first three cases each fail a single header rule: 0x7800 is no multiple of 31. 0x7820
    // and 0x7918 are, but the first has the dictionary bit set and the second names method 9 in
    // its low four bits.
    const Case cases[] = {
        {"header check", {0x78, 0x00, 3, 0}, "bad zlib header"},
        {"preset dictionary", {0x78, 0x20, 3, 0}, "no preset dict"},
        {"method 9", {0x79, 0x18, 3, 0}, "bad compression"},
        {"empty", {}, "no IDAT"},
        // Zeros past the end: an end of block, short of the image.
        {"truncated", Bytes(good.begin(), good.begin() + 3), "not enough pixels"},
        {"stored length", corruptStored, "zlib corrupt"},
        {"distance too far", zlib(farBack.finish()), "bad dist"},
        // The fixed codes take 286 as a length of none, then a distance.
        {"literal code 286", zlib(badLiteral.finish()), "bad dist"},
        {"distance code 30", zlib(badDistance.finish()), "bad huffman code"},
        {"code lengths", zlib(badLengths.finish()), "bad sizes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failureOf(withData(c.zlib)), c.reason) << c.name;
        // The same reason as stb_image's own load.
        EXPECT_FALSE(decodeStb(withData(c.zlib), 4).ok) << c.name;
        // stb_image keeps just its latest reason, so this has to follow the decode above directly.
        EXPECT_STREQ(stbi_failure_reason(), c.reason) << c.name;
    }

    // Distance code 30 where its copy would complete the image: stb_image
    // copies it from a distance of none, out of bytes not yet written (in
    // a reused buffer, those of the image decoded before). Refused.
    BitWriter undefinedDistance;
    undefinedDistance.put(1, 1);
    undefinedDistance.put(1, 2);
    undefinedDistance.putCode(0x30, 8);     // literal 0: no filter
    undefinedDistance.putCode(0x30 + 9, 8); // literal 9
    undefinedDistance.putCode(1, 7);        // length 3
    undefinedDistance.putCode(30, 5);
    undefinedDistance.putCode(0, 7); // end of block
    Bytes undefinedStream = zlib(undefinedDistance.finish());
    // Zero bytes after the final block, where the checksum would stand, so the input doesn't run
    // out while the last codes are read.
    undefinedStream.insert(undefinedStream.end(), 4, 0);
    // A 4x1 grey image needs five bytes: the filter, the literal 9 and the three bytes of the
    // copy. The amount of data would be right, so only the distance code can be the cause of the
    // refusal.
    const Bytes fourPixels = assemble({header(4, 1, 8, 0), {"IDAT", undefinedStream}, {"IEND", {}}});
    // Control with the same header and well-formed data, which has to decode.
    EXPECT_EQ(failureOf(assemble({header(4, 1, 8, 0), {"IDAT", zlibCompress({0, 1, 2, 3, 4})}, {"IEND", {}}}), 1),
              "decoded");
    EXPECT_EQ(failureOf(fourPixels, 1), "bad huffman code");

    // Neither the Adler-32 check nor anything after the final block is read.
    Bytes trailing = good;
    trailing.insert(trailing.end(), {0xff, 0xff, 0xff});
    EXPECT_EQ(failureOf(withData(trailing), 1), "decoded");
    Bytes wrongTrailer = good;
    // The stream ends with the four bytes of the Adler-32, so this changes the checksum and
    // nothing else.
    wrongTrailer.back() ^= 1;
    EXPECT_EQ(failureOf(withData(wrongTrailer), 1), "decoded");
}

TEST(PngThrottledLoad, BlockTypeThreeFailsWithoutAReasonOfItsOwn)
{
    // Sets a known reason first, which the last check relies on. The file has no chunks, yet the
    // answer isn't "outofdata": the request is checked ahead of them.
    EXPECT_EQ(failureOf(signature(), 9), "bad req_comp");
    // After the zlib header, 0x07 has its three lowest bits set: last block, type 3. The decode
    // fails without storing a reason, so the one from the call above is still there.
    const Bytes reserved = {0x78, 0x01, 0x07, 0, 0};
    const Decoded decoded =
        decodeOurs(assemble({header(1, 1, 8, 0), {"IDAT", reserved}, {"IEND", {}}}), 1);
    EXPECT_FALSE(decoded.ok);
    EXPECT_EQ(decoded.reason, "bad req_comp");
}

TEST(PngThrottledLoad, HostileChunkLengthsAreRefused)
{
    const Image image = makeImage(3, 2, 0);
    const Bytes file = encode(image);
    // Offset of the IDAT length: signature, IHDR (8 + 13 + 4).
    const std::size_t idatLength = 8 + 25;
    struct Case {
        std::uint32_t length;
        const char* reason;
    };
    // Lengths of 2^31 and more are refused as such, while smaller ones fail because they reach
    // past the end of the file. Even 0x10000, 65,536 bytes, is far more than this 3x2 image has.
    const Case cases[] = {
        {0x7fffffffu, "outofdata"}, {0x80000000u, "bad chunk len"}, {0xffffffffu, "bad chunk len"},
        {0x10000u, "outofdata"},
    };
    for (const Case& c : cases) {
        Bytes hostile = file;
        // Chunk lengths are stored high byte first: the shifts are 24, 16, 8 and 0.
        for (int i = 0; i < 4; ++i)
            hostile[idatLength + i] = std::uint8_t(c.length >> (24 - 8 * i));
        EXPECT_EQ(failureOf(hostile), c.reason) << c.length;
    }
}

TEST(PngThrottledLoad, TruncatedOrDamagedFilesFailCleanly)
{
    // The short tRNS, the interlacing and the three IDAT chunks give the file many kinds of places
    // to be cut at.
    const Bytes file = encodeVariant(kVariants[7], 21, 13, true, -1, 3);
    ASSERT_EQ(failureOf(file), "decoded");
    // The CRC of IEND is never read; every shorter prefix fails with a reason.
    for (std::size_t length = 0; length + 4 < file.size(); ++length) {
        const Decoded decoded = decodeOurs(Bytes(file.begin(), file.begin() + length), 4);
        EXPECT_FALSE(decoded.ok) << length;
        EXPECT_FALSE(decoded.reason.empty()) << length;
    }
    // Damaged bytes anywhere: decoded or refused, never a crash (the
    // sanitizers watch every access); when both decoders take the damaged
    // file they agree.
    const Bytes keyed = encodeVariant(kVariants[4], 21, 13, true, -1, 3);
    int bothDecoded = 0;
    // Starts after the eight signature bytes, since damage there would only show that the file
    // isn't taken for a PNG.
    for (std::size_t at = 8; at < keyed.size(); ++at)
        for (std::uint8_t flip : {0x01, 0x80, 0xff}) {
            Bytes damaged = keyed;
            damaged[at] ^= flip;
            // Cycles through the requests 0 to 4 with the position, so that damage meets each
            // conversion without five times the decodes.
            const int requested = int(at % 5);
            const Decoded ours = decodeOurs(damaged, requested);
            if (!ours.ok)
                continue;
            const Decoded stb = decodeStb(damaged, requested);
            if (stb.ok) {
                ++bothDecoded;
                EXPECT_EQ(ours.pixels, stb.pixels) << "byte " << at << " flip " << int(flip);
            }
        }
    // Without a file that both decoders take, the comparison above would never have run.
    EXPECT_GT(bothDecoded, 0);
}

TEST(PngThrottledLoad, FailureLeavesTheOutputsUntouched)
{
    // Negative values that no decode could deliver, so that any write to the outputs shows.
    int width = -5, height = -6, channels = -7;
    // The header has a valid size and fails on its depth of 16 bits. The size is thus known to the
    // decoder at that point and still may not be handed out.
    const Bytes file = assemble({header(2, 2, 16, 0), {"IEND", {}}});
    EXPECT_EQ(velko::decodePngThrottled(file.data(), file.size(), &width, &height, &channels, 0, {}), nullptr);
    EXPECT_EQ(width, -5);
    EXPECT_EQ(height, -6);
    EXPECT_EQ(channels, -7);
    EXPECT_EQ(velko::getPngFailureReason(), "8bit only");
}

TEST(PngThrottledLoad, ThrottlesAtChunksBlocksScanlinesPassesAndRows)
{
    struct Case {
        const char* name;
        std::uint32_t width, height;
        bool interlaced;
        int blocks;
        int idatChunks;
        int expected;
    };
    // Plain: one per chunk, one per deflate block, one per scanline.
    // Interlaced: seven passes, plus one per scanline and one per row copy
    // of every non-empty pass.
    const Case cases[] = {
        {"1x1", 1, 1, false, 1, 1, 3 + 1 + 1},
        {"5x1, three blocks", 5, 1, false, 3, 1, 3 + 3 + 1},
        {"1x1, two IDAT", 1, 1, false, 1, 2, 4 + 1 + 1},
        {"2x5", 2, 5, false, 1, 1, 3 + 1 + 5},
        {"1x1 interlaced", 1, 1, true, 1, 1, 3 + 1 + 7 + 1 + 1},
        {"3x3 interlaced", 3, 3, true, 2, 1, 3 + 2 + 7 + 6 + 6},
    };
    for (const Case& c : cases) {
        const Image image = makeImage(c.width, c.height, 0);
        const Bytes raw = scanlines(image, c.interlaced);
        // Rounds the block size up so that the wanted number of blocks results. The 5x1 image has
        // 6 bytes, so three blocks of 2; 3x3 interlaced has 15, so blocks of 8 and 7.
        const Bytes data = zlibStored(raw, (raw.size() + c.blocks - 1) / c.blocks);
        Options options;
        options.interlaced = c.interlaced;
        options.idatCount = c.idatChunks;
        const Decoded decoded = decodeOurs(assemble(chunksOf(image, options, &data)), 1);
        ASSERT_TRUE(decoded.ok) << c.name << ": " << decoded.reason;
        EXPECT_EQ(decoded.throttles, c.expected) << c.name;
    }
}

TEST(PngThrottledLoad, ReadsFilesAndRefusesOtherFormats)
{
    // The process id in the name keeps test runs that go on at the same time out of each other's
    // files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velko_png_load_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const Bytes file = encodeVariant(kVariants[4], 17, 6, true, -1, 2);
    const std::string png = (dir / "image.png").string();
    {
        std::ofstream out(png, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    const std::string jpeg = (dir / "image.jpg").string();
    const Bytes pixels(8 * 8 * 3, 90);
    ASSERT_NE(stbi_write_jpg(jpeg.c_str(), 8, 8, 3, pixels.data(), 90), 0);

    int width = 0, height = 0, channels = 0, calls = 0;
    unsigned char* decoded =
        velko::loadPngThrottled(png.c_str(), &width, &height, &channels, 0, [&calls] { ++calls; });
    ASSERT_NE(decoded, nullptr) << velko::getPngFailureReason();
    const Decoded expected = decodeStb(file, 0);
    EXPECT_EQ(width, 17);
    EXPECT_EQ(height, 6);
    EXPECT_EQ(channels, expected.channels);
    EXPECT_EQ(Bytes(decoded, decoded + expected.pixels.size()), expected.pixels);
    // Loading from a file has to throttle at the same points as decoding from memory, with no
    // extra calls for the reading.
    EXPECT_EQ(calls, decodeOurs(file, 0).throttles);
    std::free(decoded);

    EXPECT_EQ(velko::loadPngThrottled(jpeg.c_str(), &width, &height, &channels, 4, {}), nullptr);
    EXPECT_EQ(velko::getPngFailureReason(), "unknown image type");
    // The channel count may be left out by passing null.
    EXPECT_EQ(velko::loadPngThrottled((dir / "missing.png").c_str(), &width, &height, nullptr, 4, {}), nullptr);
    EXPECT_EQ(velko::getPngFailureReason(), "can't fopen");

    // A chunk length pointing past the end of a file on disk.
    Bytes hostile = file;
    // Index 33 follows the signature (8) and IHDR (25), so it is the top byte of the next chunk's
    // length. 0x40 there makes the length more than 2^30 bytes.
    hostile[33] = 0x40;
    {
        std::ofstream out(png, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(hostile.data()), std::streamsize(hostile.size()));
    }
    EXPECT_EQ(velko::loadPngThrottled(png.c_str(), &width, &height, nullptr, 4, {}), nullptr);
    EXPECT_EQ(velko::getPngFailureReason(), "outofdata");
    std::filesystem::remove_all(dir);
}

TEST(PngThrottledLoad, YieldsToTheTimersThrottle)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velko_png_timer_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "small.png").string();
    const Bytes file = encode(makeImage(2, 2, 0)); // 3 chunks, 1 block, 2 scanlines
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    struct Case {
        const char* name;
        float budget, period;
        double atLeast, below;
    };
    // A budget larger than the whole decode never sleeps; a zero budget
    // sleeps the rest of the 3 ms period (2 whole ms) at each of the 6
    // throttle points.
    const Case cases[] = {
        {"generous budget", 5.f, 10.f, 0.0, 2.5},
        {"zero budget", 0.f, 0.003f, 0.011, 5.0},
    };
    for (const Case& c : cases) {
        tools::Timer timer;
        timer.start();
        // A second timer does the measuring, so whatever the load does with the one it is given
        // can't change the result.
        tools::Timer wall;
        wall.start();
        int width = 0, height = 0;
        unsigned char* pixels = velko::loadPngThrottled(path.c_str(), &width, &height, nullptr, 1, c.budget,
                                                        c.period, &timer);
        const double seconds = wall.getElapsedSeconds();
        ASSERT_NE(pixels, nullptr) << c.name;
        EXPECT_EQ(Bytes(pixels, pixels + 4), makeImage(2, 2, 0).samples) << c.name;
        std::free(pixels);
        EXPECT_GE(seconds, c.atLeast) << c.name;
        EXPECT_LT(seconds, c.below) << c.name;
    }
    std::filesystem::remove_all(dir);
}

TEST(PngThrottledLoad, ThreadsDecodeAtTheSameTime)
{
    // Good and refused files on four threads at once: each result is the
    // one a lone decode gives.
    std::vector<Bytes> files;
    for (const Variant& variant : kVariants)
        files.push_back(encodeVariant(variant, 29, 17, files.size() % 2 == 1, -1, 2));
    files.push_back(assemble({header(4, 4, 16, 0), {"IEND", {}}}));
    files.push_back(assemble({header(1, 1, 8, 0), {"ABCD", {}}, {"IEND", {}}}));
    std::vector<Decoded> expected;
    for (const Bytes& file : files)
        expected.push_back(decodeOurs(file, 3));

    std::vector<std::thread> threads;
    // One counter per thread, so the threads need no lock. The main thread reads them after the
    // joins.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round)
                for (std::size_t i = 0; i < files.size(); ++i) {
                    int width = 0, height = 0, channels = 0;
                    unsigned char* pixels = velko::decodePngThrottled(files[i].data(), files[i].size(), &width,
                                                                      &height, &channels, 3, {});
                    // A decode that gives pixels has to match the lone one byte by byte; a null
                    // result is right only where the lone decode failed too. Reasons aren't
                    // compared here, since another thread may have replaced them in the meantime.
                    const bool same = pixels ? expected[i].ok && Bytes(pixels, pixels + expected[i].pixels.size()) ==
                                                                     expected[i].pixels
                                             : !expected[i].ok;
                    mismatches[t] += same ? 0 : 1;
                    // Freeing null does nothing, so refused files need no branch of their own.
                    std::free(pixels);
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
    // Every thread ends on the unknown chunk, so that reason is the last one.
    EXPECT_EQ(velko::getPngFailureReason(), "ABCD chunk not known");
}

TEST(PngThrottledLoad, EachDecodeOnAThreadStartsAfresh)
{
    // One thread, file after file: large (its buffers above what a thread
    // keeps) and small, good and damaged, from memory and from files. Each
    // good file gives what stb_image gives, whatever came before it.
    const Bytes large = encodeVariant(kVariants[5], 900, 700, false, -1, 3);
    const Bytes small = encodeVariant(kVariants[7], 13, 9, false, -1, 1);
    const Bytes interlaced = encodeVariant(kVariants[5], 61, 47, true, -1, 2);
    Bytes damaged = encodeVariant(kVariants[5], 64, 64, false, 1, 1);
    // Finds the name of the first IDAT chunk; its data starts four bytes later.
    const std::size_t data = std::string(damaged.begin(), damaged.end()).find("IDAT") + 4;
    // Changes 20 bytes a little way into the compressed data, so that decoding is well under way
    // when it goes wrong.
    for (std::size_t i = data + 40; i < data + 60; ++i)
        damaged[i] = std::uint8_t(damaged[i] ^ 0x5a);
    const Bytes truncated(large.begin(), large.begin() + std::ptrdiff_t(large.size() / 2));
    // Good files follow both failed and larger ones, which is where leftovers of an earlier decode
    // would show. Pointers are kept so that the loop can tell by address which files have to fail.
    const Bytes* order[] = {&large, &damaged, &small, &truncated, &interlaced, &large, &small, &damaged, &interlaced};

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velko_png_afresh_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    int index = 0;
    for (const Bytes* file : order) {
        const Decoded expected = decodeStb(*file, 4);
        // Memory and file decodes take turns within each step, so each kind also runs after the
        // other.
        const Decoded fromMemory = decodeOurs(*file, 4);
        const std::string path = (dir / ("file" + std::to_string(index) + ".png")).string();
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(file->data()), std::streamsize(file->size()));
        }
        int width = 0, height = 0;
        unsigned char* pixels = velko::loadPngThrottled(path.c_str(), &width, &height, nullptr, 4, {});
        if (file == &damaged || file == &truncated) {
            EXPECT_FALSE(fromMemory.ok) << index;
            EXPECT_EQ(pixels, nullptr) << index;
        } else {
            ASSERT_TRUE(expected.ok) << index;
            ASSERT_TRUE(fromMemory.ok) << index << ": " << fromMemory.reason;
            EXPECT_EQ(fromMemory.pixels, expected.pixels) << index;
            ASSERT_NE(pixels, nullptr) << index << ": " << velko::getPngFailureReason();
            EXPECT_EQ(width, expected.width);
            EXPECT_EQ(height, expected.height);
            EXPECT_EQ(Bytes(pixels, pixels + expected.pixels.size()), expected.pixels) << index;
        }
        std::free(pixels);
        ++index;
    }
    std::filesystem::remove_all(dir);
}

TEST(PngThrottledLoad, RefusesWhatIsNotARegularFile)
{
    // A folder reports a huge length and a pipe waits for a writer.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velko_png_special_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "folder.png");
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    for (const char* name : {"folder.png", "pipe.png"}) {
        SCOPED_TRACE(name);
        // A value that has to survive the refusal: width is checked to be unchanged after the
        // call.
        int width = 7;
        EXPECT_EQ(velko::loadPngThrottled((dir / name).c_str(), &width, nullptr, nullptr, 4, {}), nullptr);
        EXPECT_EQ(velko::getPngFailureReason(), "can't fopen");
        EXPECT_EQ(width, 7);
    }
    std::filesystem::remove_all(dir);
}

TEST(PngThrottledLoad, AThrottleHookMayDecodeAnotherFile)
{
    // The hook decodes other images, from files and from memory, while the
    // outer decode is under way on the same thread; every decode gives what
    // stb_image gives.
    const Bytes outer = encodeVariant(kVariants[5], 300, 200, true, -1, 3);
    const Bytes inner = encodeVariant(kVariants[6], 41, 33, false, -1, 2, 9);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velko_png_nested_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string outerPath = (dir / "outer.png").string();
    const std::string innerPath = (dir / "inner.png").string();
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(outerPath, std::ios::binary).write(reinterpret_cast<const char*>(outer.data()),
                                                     std::streamsize(outer.size()));
    std::ofstream(innerPath, std::ios::binary).write(reinterpret_cast<const char*>(inner.data()),
                                                     std::streamsize(inner.size()));
    const Decoded innerExpected = decodeStb(inner, 4);
    ASSERT_TRUE(innerExpected.ok);

    int calls = 0;
    int innerGood = 0;
    // The nested decodes get an empty hook or the counter of decodeOurs, never this hook, so the
    // nesting stops at one level.
    velko::PngThrottleHook hook = [&] {
        // Decodes on calls 1, 51, 101 and so on, which keeps the test short while spreading the
        // nested work over the stages of the outer decode.
        if (++calls % 50 != 1)
            return;
        int width = 0, height = 0;
        unsigned char* pixels = velko::loadPngThrottled(innerPath.c_str(), &width, &height, nullptr, 4, {});
        if (pixels && Bytes(pixels, pixels + innerExpected.pixels.size()) == innerExpected.pixels)
            ++innerGood;
        std::free(pixels);
        if (decodeOurs(inner, 4).pixels == innerExpected.pixels)
            ++innerGood;
    };
    for (bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "file" : "memory");
        calls = 0;
        innerGood = 0;
        int width = 0, height = 0;
        unsigned char* pixels =
            fromFile ? velko::loadPngThrottled(outerPath.c_str(), &width, &height, nullptr, 4, hook)
                     : velko::decodePngThrottled(outer.data(), outer.size(), &width, &height, nullptr, 4, hook);
        ASSERT_NE(pixels, nullptr) << velko::getPngFailureReason();
        const Decoded expected = decodeStb(outer, 4);
        EXPECT_EQ(width, 300);
        EXPECT_EQ(height, 200);
        EXPECT_EQ(Bytes(pixels, pixels + expected.pixels.size()), expected.pixels);
        std::free(pixels);
        // More than 50 calls mean that the hook has decoded at least twice, the second time in the
        // middle of the outer decode.
        EXPECT_GT(calls, 50);
        // Two nested decodes on each call that does work, with the number of those calls rounded
        // up: 120 calls give (120 + 49) / 50 = 3 such calls, so 6 good decodes.
        EXPECT_EQ(innerGood, 2 * ((calls + 49) / 50));
    }
    std::filesystem::remove_all(dir);
}

/*
 * Pins down the text and number helpers that script reading relies on: trimming, line reading,
 * splitting, counting, number conversion and the script stream operators. Most tests run a table
 * of inputs against expected results and name the failing input in the message. The edge cases
 * matter most, such as input that ends early, empty pieces, values out of range and words that are
 * not numbers. The boolean test also installs the log hook around each read to count warnings.
 */
#include "utils/utils.h"

#include "logcapture.h"
#include "utils/loghook.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <sstream>

using namespace tools;

TEST(Trim, RemovesTheSixWhitespaceCharactersOnly)
{
    struct Case {
        std::string input;
        std::string trimmed;
    };
    // The bytes above 0x7F must survive. 0xA0 is a no-break space in Latin-1, and a trim based on
    // the locale could remove it.
    const Case cases[] = {
        {" \t\n\v\f\r", ""},
        {"key value\r\n", "key value"},
        {"\t  a b  \t", "a b"},
        {"\xE9t\xE9", "\xE9t\xE9"},
        {"\xA0x\xA0", "\xA0x\xA0"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // trim changes its argument and also returns the result, so it works on a copy and both
        // are compared.
        std::string text = c.input;
        EXPECT_EQ(trim(text), c.trimmed) << "input: " << c.input;
        EXPECT_EQ(text, c.trimmed);
    }
    std::string left = "  x  ", right = "  x  ";
    EXPECT_EQ(trimLeft(left), "x  ");
    EXPECT_EQ(trimRight(right), "  x");
}

TEST(ReadLine, CutsCommentsUnlessKept)
{
    // The same line twice: once cut at the slashes, which leaves the space before them, and once
    // kept whole through the third argument.
    std::istringstream in("speed 4 // fast\nspeed 4 // fast\n");
    std::string line;
    EXPECT_EQ(readLine(in, line), "speed 4 ");
    EXPECT_EQ(line, "speed 4 ");
    EXPECT_EQ(readLine(in, line, true), "speed 4 // fast");
}

TEST(ReadLine, DropsOneCarriageReturn)
{
    // One carriage return belongs to the line ending; a second one is content, so "c\r\r" becomes
    // "c\r". A line holding nothing but a comment comes back empty.
    std::istringstream in("a b\r\nc\r\r\n// only a comment\r\n");
    std::string line;
    EXPECT_EQ(readLine(in, line), "a b");
    EXPECT_EQ(readLine(in, line), "c\r");
    EXPECT_EQ(readLine(in, line), "");
}

TEST(ReadLine, EndOfInputGivesOneEmptyLineThenLeavesTheLine)
{
    std::istringstream in("last\n");
    std::string line;
    readLine(in, line);
    EXPECT_EQ(line, "last");
    // The stream is still good after "last", so getline clears the string, finds nothing and sets
    // the fail bit.
    EXPECT_EQ(readLine(in, line), "");
    EXPECT_TRUE(in.fail());
    line = "kept";
    // On a stream that has already failed, getline does not touch the string, so the old text
    // comes back. A loop has to test the stream, not the line.
    EXPECT_EQ(readLine(in, line), "kept");
    EXPECT_EQ(line, "kept");
}

TEST(ReadLine, ReaderLoopEndsOnTruncatedInput)
{
    std::istringstream in("one\ntwo\nthr");
    std::string line;
    int lines = 0;
    // "thr" ends at the end of input, which sets the eof bit but not the fail bit, so it counts as
    // the third line. The fourth read fails and is not counted. The limit of 100 keeps a reader
    // that never fails from looping forever.
    while (in && lines < 100) {
        readLine(in, line);
        if (in)
            ++lines;
    }
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(line, "thr");
}

TEST(CountOccurrences, CountsWithoutOverlap)
{
    // The search goes on after the end of a match: "aaaa" matches at 0 and 2, while "aaa" has a
    // single character left after the first.
    EXPECT_EQ(countOccurrences("aaaa", "aa"), 2);
    EXPECT_EQ(countOccurrences("aaa", "aa"), 1);
    EXPECT_EQ(countOccurrences("{ { } {", "{"), 3);
    EXPECT_EQ(countOccurrences("", "x"), 0);
}

TEST(SplitString, DropsEmptyPieces)
{
    struct Case {
        std::string text;
        std::string delimiter;
        std::vector<std::string> pieces;
    };
    // Runs of delimiters, and those at either end, give no empty pieces. Longer delimiters match
    // from the left: in "a---b" the first two dashes split and the third stays in "-b".
    const std::vector<Case> cases = {
        {"alpha  beta", " ", {"alpha", "beta"}},
        {" alpha beta ", " ", {"alpha", "beta"}},
        {"", " ", {}},
        {"alone", " ", {"alone"}},
        {"a.b.png", ".", {"a", "b", "png"}},
        {"x|y||z", "|", {"x", "y", "z"}},
        {"\"quoted\"", "\"", {"quoted"}},
        {"|||", "|", {}},
        {"|a|", "|", {"a"}},
        {"...png", ".", {"png"}},
        {"a..b.", ".", {"a", "b"}},
        {"x", "x", {}},
        {"\ta \tb\t", " ", {"\ta", "\tb\t"}},
        {"a--b----c--", "--", {"a", "b", "c"}},
        {"a---b", "--", {"a", "-b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitString(c.text, c.delimiter), c.pieces) << "text: " << c.text;
}

TEST(SplitString, LongLineGivesEveryPieceInOrder)
{
    // A map's unknown line or a file name of 1.6 MB, with runs of delimiters.
    for (const std::string delimiter : {" ", "."}) {
        std::string text = delimiter;
        std::vector<std::string> expected;
        for (int i = 0; i < 200000; ++i) {
            expected.push_back("w" + std::to_string(i));
            // The delimiter is doubled after every third word, starting with w0, so empty pieces
            // turn up all along the text.
            text += expected.back() + (i % 3 == 0 ? delimiter + delimiter : delimiter);
        }
        const std::vector<std::string> pieces = splitString(text, delimiter);
        EXPECT_EQ(pieces, expected) << "delimiter " << delimiter;
    }
}

TEST(FromString, ReadsWithTheManipulator)
{
    int value = 0;
    EXPECT_TRUE(fromString(value, "42", std::dec));
    EXPECT_EQ(value, 42);
    // The manipulator sets the base, so "ff" reads as 15 * 16 + 15 = 255.
    EXPECT_TRUE(fromString(value, "ff", std::hex));
    EXPECT_EQ(value, 255);
    float real = 0.0f;
    EXPECT_TRUE(fromString(real, "2.5", std::dec));
    EXPECT_FLOAT_EQ(real, 2.5f);
    // Text without a leading number, and empty text, must be reported through the return value.
    EXPECT_FALSE(fromString(value, "abc", std::dec));
    EXPECT_FALSE(fromString(value, "", std::dec));
}

TEST(ConvertNumber, IntegersAreTruncatedAndClampedToTheirRange)
{
    struct Case {
        double value;
        int asInt;
        unsigned asUnsigned;
        unsigned char asByte;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = 1.0e30;
    // Fractions are cut towards zero, values out of range go to the nearest limit and NaN becomes
    // 0. 2147483647.5 is cut to INT_MAX; as unsigned the same number fits, and as a byte it stops
    // at 255.
    const Case cases[] = {
        {2.9, 2, 2u, 2},
        {-2.9, -2, 0u, 0},
        {huge, INT_MAX, UINT_MAX, 255},
        {-huge, INT_MIN, 0u, 0},
        {std::numeric_limits<double>::infinity(), INT_MAX, UINT_MAX, 255},
        {nan, 0, 0u, 0},
        {2147483647.5, INT_MAX, 2147483647u, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(convertNumber<int>(c.value), c.asInt);
        EXPECT_EQ(convertNumber<unsigned>(c.value), c.asUnsigned);
        EXPECT_EQ(convertNumber<unsigned char>(c.value), c.asByte);
    }
    EXPECT_EQ(convertNumber<long long>(-huge), LLONG_MIN);
    EXPECT_EQ(convertNumber<float>(2.5), 2.5f);
}

TEST(ScriptStreams, BlendModesRoundTrip)
{
    for (BlendMode mode : {BlendAlpha, BlendAdd, BlendMultiply, BlendNone}) {
        std::stringstream text;
        text << mode;
        // The start value differs from the expected one, so a read that stored nothing would be
        // noticed.
        BlendMode read = mode == BlendNone ? BlendAlpha : BlendNone;
        text >> read;
        EXPECT_EQ(read, mode) << text.str();
    }
    // Names are case-sensitive: the last word, "alpha", is unknown and reads as BlendNone.
    std::istringstream words("Alpha Add Multiply None alpha");
    BlendMode modes[5];
    for (BlendMode& mode : modes)
        words >> mode;
    EXPECT_EQ(modes[0], BlendAlpha);
    EXPECT_EQ(modes[1], BlendAdd);
    EXPECT_EQ(modes[2], BlendMultiply);
    EXPECT_EQ(modes[3], BlendNone);
    EXPECT_EQ(modes[4], BlendNone);
    std::ostringstream out;
    // A value outside the enum must still be written as a word that can be read back.
    out << static_cast<BlendMode>(7);
    EXPECT_EQ(out.str(), "None");
}

TEST(ScriptStreams, NumbersUseTheStringToLongConversion)
{
    struct Case {
        const char* word;
        unsigned char byte;
        unsigned short word16;
        long number;
    };
    // Numbers are read as long and then narrowed by wrapping, not clamped: 300 - 256 = 44, 70000 -
    // 65536 = 4464, and -1 becomes 255 or 65535. Reading stops at the first character that is not
    // a digit, so "12abc" gives 12 and "abc" gives 0.
    const Case cases[] = {
        {"300", 44, 300, 300},      {"-1", 255, 65535, -1},  {"12abc", 12, 12, 12},
        {"abc", 0, 0, 0},           {"+7", 7, 7, 7},         {"70000", 112, 4464, 70000},
    };
    for (const Case& c : cases) {
        // 99 is not an expected result in the table, so a variable left unwritten fails the
        // comparison.
        unsigned char byte = 99;
        unsigned short word16 = 99;
        long number = 99;
        // The word is repeated three times, once for each type read below.
        std::istringstream in(std::string(c.word) + " " + c.word + " " + c.word);
        in >> asScript(byte) >> asScript(word16) >> asScript(number);
        EXPECT_EQ(byte, c.byte) << c.word;
        EXPECT_EQ(word16, c.word16) << c.word;
        EXPECT_EQ(number, c.number) << c.word;
    }
    const unsigned char byte = 200;
    const unsigned short word16 = 65000;
    long number = -5;
    std::ostringstream out;
    // The byte must come out as the number 200, not as the character with that code.
    out << asScript(byte) << " " << asScript(word16) << " " << asScript(number);
    EXPECT_EQ(out.str(), "200 65000 -5");
}

TEST(ScriptStreams, BooleansAreFalseOnlyForZero)
{
    // At the end of the input there is no value: the default stays, with
    // one warning.
    struct Case {
        const char* text;
        bool before;
        bool value;
        std::size_t warnings;
    };
    // The word itself is compared with "0", so "00" and even "false" read as true. Where a value
    // is present, before is its opposite, which proves that the read stored something.
    const Case cases[] = {{"0", true, false, 0},     {"1", false, true, 0},  {"00", false, true, 0},
                          {"false", false, true, 0}, {"", false, false, 1},  {"", true, true, 1},
                          {" \n", false, false, 1}};
    for (const Case& c : cases) {
        capturedLines().clear();
        getLogHook().setPrintFunction(&captureLine);
        bool value = c.before;
        std::istringstream in(c.text);
        in >> asScript(value);
        // The hook is released before the checks, so only the read itself can add to the captured
        // lines.
        getLogHook().setPrintFunction(nullptr);
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(capturedLines().size(), c.warnings) << '"' << c.text << '"';
    }
    bool yes = true, no = false;
    std::ostringstream out;
    out << asScript(yes) << asScript(no);
    EXPECT_EQ(out.str(), "10");
}

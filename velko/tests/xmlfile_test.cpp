/*
 * Checks that XML nested too deeply is turned away before TinyXML parses it. xmlNestingDepth()
 * works out a depth from the raw text, and loadXmlFile() is tried on both sides of the limit
 * kMaxXmlDepth. The computed depth may be too high, but must not be lower than that of the tree
 * TinyXML builds, which treeDepth() measures.
 */
#include "velko/core/xmlfile.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The element nesting of a parsed tree.
int treeDepth(const TiXmlNode* _node)
{
    // Only elements add a level; the document, text and comments add 0. For <a><b/></a> the b
    // gives 1, the a 2, and the document stays at 2.
    int deepest = 0;
    for (const TiXmlNode* child = _node->FirstChild(); child; child = child->NextSibling())
        deepest = std::max(deepest, treeDepth(child));
    return deepest + (_node->ToElement() ? 1 : 0);
}

std::string nested(int _depth)
{
    std::string text;
    for (int i = 0; i < _depth; ++i)
        text += "<a>";
    for (int i = 0; i < _depth; ++i)
        text += "</a>";
    return text;
}

TEST(XmlFile, NestingDepthIsNeverBelowWhatTheParserBuilds)
{
    struct Case {
        const char* text;
        int depth;
    };
    // Quoted > and /> do not end a tag, and stray end tags do not take the count below 0. Doubtful
    // text counts high: in <a x=b/> the slash is taken as part of the value, so the tag stays open
    // and the one after it is at depth 2.
    const Case cases[] = {
        {"", 0},
        {"<a/><b x='1'/><c y=\"2\" />", 1},
        {"<a><b><c/></b><b></b></a>", 3},
        {"<?xml version=\"1.0\"?><!-- <a><a> --><a><![CDATA[<b><b>]]></a>", 1},
        {"<a x=\"/>\"><b y='>'><c/></b></a>", 3},
        {"<a x=\"\"/><b x=b/>", 1},
        {"<a><!DOCTYPE <b> ><? <c> ?>< d></a>", 1},
        {"<a><b><c>unclosed", 3},
        {"</a></a><a>", 1},
        {"<?XML version=\"></a></a>\"?><a><a></a></a>", 2},
        {"<a><?xml versi\xFF on=\"></a><a><a></a></a></a>", 2},
        {"<a x=b/><a x=\"b/\"/>", 2},
        {"<?xml version=\"1.0\"?><a>\xC3</a><a></a></a>", 2},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xC3</a><a></a></a>", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(velko::xmlNestingDepth(c.text), c.depth);
        TiXmlDocument document;
        document.Parse(c.text);
        EXPECT_GE(velko::xmlNestingDepth(c.text), treeDepth(&document));
    }
}

TEST(XmlFile, FilesNestedBeyondTheLimitAreRefusedBeforeParsing)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("xmlfile_test_" + std::to_string(::getpid()) + ".xml")).string();
    struct Case {
        int depth;
        bool loads;
    };
    const Case cases[] = {{1, true}, {velko::kMaxXmlDepth, true}, {velko::kMaxXmlDepth + 1, false}, {60000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        std::ofstream(path, std::ios::binary) << nested(c.depth);
        TiXmlDocument document;
        EXPECT_EQ(velko::loadXmlFile(document, path), c.loads);
        if (c.loads) {
            EXPECT_EQ(treeDepth(&document), c.depth);
        }
    }
    std::ofstream(path, std::ios::binary) << "";
    TiXmlDocument empty;
    EXPECT_FALSE(velko::loadXmlFile(empty, path));
    // Removed so that the same path now names a missing file, which has to fail like the empty
    // one.
    std::filesystem::remove(path);
    TiXmlDocument missing;
    EXPECT_FALSE(velko::loadXmlFile(missing, path));
}

TEST(XmlFile, FilesAreReadUpToTheirFirstNulByteAndNoFurther)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("xmlfile_nul_test_" + std::to_string(::getpid()) + ".xml"))
            .string();
    struct Case {
        std::string text;
        bool loads;
    };
    // The explicit lengths keep the NUL inside the string, where a plain literal would end at it.
    // The first has 8 bytes before the NUL and 3 after it, 12 in all.
    const Case cases[] = {
        {std::string("<a>x</a>\0<b>", 12), true},
        {"<a>x\r\n</a>", true},
        // A cut UTF-8 sequence before the NUL: the bytes after it are not read.
        {std::string("<?xml version=\"1.0\"?><a>\xE0\0ab</a>", 32), false},
        {"<?xml version=\"1.0\"?><a>\xE0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Binary mode writes the NUL and the \r\n unchanged.
        std::ofstream(path, std::ios::binary) << c.text;
        TiXmlDocument document;
        EXPECT_EQ(velko::loadXmlFile(document, path), c.loads);
    }
    std::filesystem::remove(path);
}

} // namespace

/*
 * Loads translated texts from XML catalogues and finds them by catalogue name, text number and
 * language. loadLanguages reads the main file, which lists the languages and the text files, and
 * then hands each text file to loadTexts and readTextsElement. A language gets a number when it is
 * added, and texts are stored under that number, so languages must be known before texts are read.
 * The getText calls go from language id to number to text and pass the result through an optional
 * filter.
 */
#include "velko/core/textmanager.h"

#include <tinyxml.h>

#include "utils/loghook.h"
#include "velko/core/xmlfile.h"

namespace {

// Reads a catalogue file; when it cannot be read, one line says why.
bool loadCatalogue(TiXmlDocument& _document, const std::string& _path)
{
    std::string refusal;
    if (velko::loadXmlFile(_document, _path, &refusal))
        return true;
    // The cases run from most to least specific: a refusal reason, then a parser error, and with
    // neither the file is taken as absent.
    if (!refusal.empty())
        tools::logError("Error while loading XML file %s : %s, file refused\n", _path.c_str(), refusal.c_str());
    else if (_document.Error())
        tools::logWarning("Unable to load text catalogue %s : %s\n", _path.c_str(), _document.ErrorDesc());
    else
        tools::logWarning("Unable to load text catalogue %s : no such file\n", _path.c_str());
    return false;
}

std::string attributeOrEmpty(const TiXmlElement* _element, const char* _name)
{
    // TinyXML returns null for an absent attribute, and a std::string must not be built from null.
    const char* value = _element->Attribute(_name);
    return value ? std::string(value) : std::string();
}

// Every "\n" pair (backslash, letter n) becomes a line break, left to right.
std::string expandLineBreaks(const std::string& _text)
{
    std::string result;
    result.reserve(_text.size());
    for (std::string::size_type i = 0; i < _text.size(); ++i) {
        // The length test comes before the look at the next character, so a backslash at the very
        // end is copied as it is. The four characters a, backslash, n, b become three: a, line
        // break, b.
        if (_text[i] == '\\' && i + 1 < _text.size() && _text[i + 1] == 'n') {
            result += '\n';
            // Steps over the "n", which the pair has used up.
            ++i;
        } else {
            result += _text[i];
        }
    }
    return result;
}

// The first element of the document: a declaration or comment before the
// root element is passed over.
const TiXmlElement* firstElement(const TiXmlDocument& _document)
{
    return _document.FirstChildElement();
}

} // namespace

TextManager& TextManager::getInstance()
{
    static TextManager instance;
    return instance;
}

TextManager::TextManager() : m_languageCount(0), m_filter(nullptr) {}

void TextManager::addLanguage(const std::string& _id, const std::string& _name)
{
    // A known id keeps its first number and name, so texts already stored under that number stay
    // valid.
    if (m_languages.count(_id))
        return;
    // Numbers run 0, 1, 2 in the order of adding.
    m_languages[_id] = Language{m_languageCount, _name};
    ++m_languageCount;
}

int TextManager::getLanguageIndex(const std::string& _id) const
{
    const Language* language = findLanguage(_id);
    return language ? language->index : -1;
}

std::string TextManager::getLanguageName(const std::string& _id) const
{
    const Language* language = findLanguage(_id);
    return language ? language->name : std::string();
}

const TextManager::Language* TextManager::findLanguage(const std::string& _id) const
{
    // find is used because operator[] would insert an entry. The returned pointer stays good while
    // the entry is in the map.
    std::map<std::string, Language>::const_iterator it = m_languages.find(_id);
    return it == m_languages.end() ? nullptr : &it->second;
}

std::string TextManager::getText(const std::string& _traduction, int _textId) const
{
    return getText(m_currentLanguage, _traduction, _textId);
}

std::string TextManager::getText(const std::string& _languageId, const std::string& _traduction, int _textId) const
{
    std::map<std::string, TextTable>::const_iterator traduction = m_traductions.find(_traduction);
    // An unknown catalogue returns an empty text without asking the filter.
    if (traduction == m_traductions.end())
        return std::string();
    // An unknown language gives -1, a number under which no text is stored, so the text stays
    // empty.
    int index = getLanguageIndex(_languageId);
    std::string text;
    TextTable::const_iterator entry = traduction->second.find(_textId);
    if (entry != traduction->second.end()) {
        std::map<int, std::string>::const_iterator found = entry->second.find(index);
        if (found != entry->second.end())
            text = found->second;
    }
    // The filter also gets the empty text of a missing entry, and may turn it into something else.
    if (m_filter)
        text = m_filter(text);
    return text;
}

void TextManager::getTexts(const std::string& _traduction, const std::vector<int>& _ids,
                           std::vector<std::string>& _out) const
{
    getTexts(m_currentLanguage, _traduction, _ids, _out);
}

void TextManager::getTexts(const std::string& _languageId, const std::string& _traduction,
                           const std::vector<int>& _ids, std::vector<std::string>& _out) const
{
    if (!m_traductions.count(_traduction))
        return;
    // Results are added to what _out already holds, and empty ones are left out: for ids 1, 2, 3
    // with no text for 2, two texts are added, so positions need not match _ids.
    for (int id : _ids) {
        std::string text = getText(_languageId, _traduction, id);
        if (!text.empty())
            _out.push_back(text);
    }
}

void TextManager::loadLanguages(const std::string& _file, const std::string& _directory)
{
    // Only the texts are dropped; languages added earlier keep their numbers.
    m_traductions.clear();

    TiXmlDocument document(_directory + _file);
    if (!loadCatalogue(document, _directory + _file))
        return;

    // File names are gathered first and loaded after the whole main file is read, so "traductions"
    // may stand before "languages" and the texts still find their language numbers. For a name
    // listed twice, the first file counts.
    std::map<std::string, std::string> files;
    for (const TiXmlElement* element = firstElement(document); element; element = element->NextSiblingElement()) {
        const std::string name = element->ValueStr();
        if (name == "languages") {
            for (const TiXmlElement* child = element->FirstChildElement(); child;
                 child = child->NextSiblingElement()) {
                std::string id = attributeOrEmpty(child, "id");
                if (!id.empty())
                    addLanguage(id, attributeOrEmpty(child, "name"));
            }
        } else if (name == "traductions") {
            for (const TiXmlElement* child = element->FirstChildElement(); child;
                 child = child->NextSiblingElement()) {
                std::string traduction = attributeOrEmpty(child, "name");
                std::string file = attributeOrEmpty(child, "file");
                if (!traduction.empty() && !file.empty())
                    files.emplace(traduction, file);
            }
        }
    }

    for (const auto& [traduction, file] : files)
        loadTexts(m_traductions[traduction], file, std::string());
}

void TextManager::loadTexts(TextTable& _table, const std::string& _file, const std::string& _directory)
{
    TiXmlDocument document(_directory + _file);
    if (!loadCatalogue(document, _directory + _file))
        return;
    for (const TiXmlElement* element = firstElement(document); element; element = element->NextSiblingElement()) {
        if (element->ValueStr() == "texts")
            readTextsElement(_table, element);
    }
}

void TextManager::readTextsElement(TextTable& _table, const TiXmlElement* _texts)
{
    for (const TiXmlElement* text = _texts->FirstChildElement(); text; text = text->NextSiblingElement()) {
        int id = 0;
        // An id that is missing or not a number counts as 0, while a negative one skips the text.
        if (text->QueryIntAttribute("id", &id) != TIXML_SUCCESS)
            id = 0;
        if (id < 0)
            continue;
        // Texts with the same id share one entry, so a later version in the same language replaces
        // the earlier one.
        std::map<int, std::string>& entry = _table[id];
        for (const TiXmlElement* version = text->FirstChildElement(); version;
             version = version->NextSiblingElement()) {
            int index = getLanguageIndex(attributeOrEmpty(version, "id"));
            // A version with an unknown or missing language id is stored under 0, the language
            // added first.
            if (index < 0)
                index = 0;
            entry[index] = expandLineBreaks(attributeOrEmpty(version, "text"));
        }
    }
}

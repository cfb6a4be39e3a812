#ifndef VELKO_CORE_TEXTMANAGER_H
#define VELKO_CORE_TEXTMANAGER_H

#include <map>
#include <string>
#include <vector>

class TiXmlElement;

// Catalogue of translated texts: languages, and named tables (traductions)
// mapping a text id to one text per language index.
class TextManager {
public:
    struct Language {
        int index;
        std::string name;
    };

    // text id -> language index -> text
    typedef std::map<int, std::map<int, std::string>> TextTable;
    typedef std::string (*TextFilter)(const std::string& _text);

    static TextManager& getInstance();

    void setLanguage(const std::string& _id) { m_currentLanguage = _id; }
    std::string getLanguage() const { return m_currentLanguage; }

    void setTextFilter(TextFilter _filter) { m_filter = _filter; }

    void addLanguage(const std::string& _id, const std::string& _name);
    const std::map<std::string, Language>& getLanguages() const { return m_languages; }
    int getLanguageIndex(const std::string& _id) const;
    std::string getLanguageName(const std::string& _id) const;
    const Language* findLanguage(const std::string& _id) const;

    std::string getText(const std::string& _traduction, int _textId) const;
    std::string getText(const std::string& _languageId, const std::string& _traduction, int _textId) const;
    void getTexts(const std::string& _traduction, const std::vector<int>& _ids, std::vector<std::string>& _out) const;
    void getTexts(const std::string& _languageId, const std::string& _traduction, const std::vector<int>& _ids,
                  std::vector<std::string>& _out) const;

    // Reads the index file at _directory + _file: languages, then every
    // traduction's texts file (opened at the path the index names).
    void loadLanguages(const std::string& _file, const std::string& _directory);
    // Reads one texts file at _directory + _file into _table.
    void loadTexts(TextTable& _table, const std::string& _file, const std::string& _directory);

private:
    TextManager();
    TextManager(const TextManager&) = delete;
    TextManager& operator=(const TextManager&) = delete;

    void readTextsElement(TextTable& _table, const TiXmlElement* _texts);

    std::map<std::string, TextTable> m_traductions;
    std::map<std::string, Language> m_languages;
    int m_languageCount;
    std::string m_currentLanguage;
    TextFilter m_filter;
};

#endif

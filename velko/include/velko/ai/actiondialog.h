#ifndef VELKO_AI_ACTIONDIALOG_H
#define VELKO_AI_ACTIONDIALOG_H

#include "utils/scriptable.h"
#include "velko/ai/action.h"

#include <memory>
#include <string>

namespace velko {

class Textbox;

// A cutscene dialogue: shows a text (given, or taken from the text
// catalogue) and an icon in a dialogue box until an action of the
// validation set is pressed, then hides the box. The box belongs to the GUI
// tree; the default one, "cutscene_textbox", is built under the GUI root by
// the first dialogue that needs it and shared by all. The dialogue keeps the
// box's life token and name: when the tree deletes the box, the next begin
// takes the root's box of that name (the shared one is built again).
class ActionDialog : public Action, public tools::Scriptable {
public:
    // Uses the shared box, building it when the GUI root has none.
    ActionDialog();
    explicit ActionDialog(Textbox* _box);
    ActionDialog(Textbox* _box, const std::string& _text, const std::string& _iconImageName);
    ActionDialog(Textbox* _box, const std::string& _translationKey, int _translationId,
                 const std::string& _iconImageName);
    ActionDialog(const ActionDialog& _other) = default;
    ~ActionDialog() override;

    ActionDialog* clone() const override { return new ActionDialog(*this); }
    // Writes no key.
    std::ostream& write(std::ostream& _out) const override;
    // "text" and "iconImageName": the rest of the line, between double
    // quotes when it has them; "translation": a key word and an id;
    // "customTextbox": the name of a box under the GUI root.
    std::istream& read(std::istream& _in) override;

    // Fills and shows the box.
    void begin() override;
    // Done in the first update in which a validation action is pressed.
    void update(float _dt) override;
    // Hides the box.
    void end() override;

    void setTextbox(Textbox* _box);
    // Null once the box is deleted.
    Textbox* getTextbox() const { return m_boxLife.expired() ? nullptr : m_box; }
    // A negative id takes no text from the catalogue.
    void setTranslation(const std::string& _key, int _id);
    void setText(const std::string& _text) { m_text = _text; }
    const std::string& getText() const { return m_text; }
    void setIconImageName(const std::string& _name) { m_iconImageName = _name; }
    const std::string& getIconImageName() const { return m_iconImageName; }
    const std::string& getTranslationKey() const { return m_translationKey; }
    int getTranslationId() const { return m_translationId; }
    const std::string& getCustomTextboxName() const { return m_customTextbox; }

    // The shared box under the GUI root, built (hidden) when missing.
    static Textbox* sharedTextbox();

private:
    // The box, or the root's box of its name when it was deleted.
    Textbox* findBox();

    Textbox* m_box;
    std::weak_ptr<const void> m_boxLife;
    std::string m_boxName;
    std::string m_translationKey;
    int m_translationId;
    std::string m_text;
    std::string m_iconImageName;
    std::string m_customTextbox;
};

} // namespace velko

#endif

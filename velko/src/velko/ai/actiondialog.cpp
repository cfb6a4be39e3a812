/*
 * Shows a text in a text box and keeps it up until a validation action is pressed. The box comes
 * from the constructor, from a name in the script, or is a shared one built on demand. begin
 * settles which box to use and fills it, update waits for the press, and end hides the box. The
 * action does not own the box it shows, so next to the pointer it keeps a weak life token and the
 * box's name, by which it can be found again.
 */
#include "velko/ai/actiondialog.h"

#include "utils/loghook.h"
#include "velko/ai/actionscript.h"
#include "velko/ai/textbox.h"
#include "velko/ai/validationactions.h"
#include "velko/core/textmanager.h"
#include "velko/graphic/color.h"
#include "velko/gui/border.h"
#include "velko/gui/button.h"
#include "velko/gui/guimanager.h"
#include "velko/gui/guisheet.h"
#include "velko/gui/textelement.h"

namespace velko {

namespace {

typedef velkp::Vector2<float> Vector;

const char* const kSharedBoxName = "cutscene_textbox";
const int kSharedBoxId = 2147483647;
const char* const kBackgroundImage = "textboxBackground.png";
const char* const kCornerImage = "textbox_border_angle.png";
const char* const kEdgeImage = "textbox_border_bord.png";
const int kBorderThickness = 32;

// An element of that name which is not a Textbox gives null, just like a missing one.
Textbox* findTextbox(const std::string& _name)
{
    return dynamic_cast<Textbox*>(GUIManager::getInstance()->getRoot()->findElement(_name));
}

} // namespace

// Finds the shared box by name or builds it under the GUI root, so later calls reuse the same one.
// Returns null when the root does not accept the new box.
Textbox* ActionDialog::sharedTextbox()
{
    if (Textbox* box = findTextbox(kSharedBoxName))
        return box;
    const Color white(255, 255, 255, 255);
    Textbox* box = new Textbox(kSharedBoxName, kSharedBoxId, Vector(0.66f, 0.25f), Vector(0.16f, 0.7f),
                               Vector(0.0f, 0.0f), Vector(0.0f, 0.0f));
    box->setBackgroundImage(kBackgroundImage);
    box->setStretchBackground(true);
    Border* border = box->addOption<Border>();
    border->setThickness(kBorderThickness);
    border->setColor(white);
    border->setCornerImages(kCornerImage, Border::TopLeft, 0.0f);
    border->setEdgeImages(kEdgeImage, Border::Top, 0.0f);
    GUIContainer* root = GUIManager::getInstance()->getRoot();
    root->addChild(box);
    // The parent tells whether the root took the box. One it refused still belongs to this
    // function and has to be deleted here.
    if (box->getParent() != root) {
        // Another element holds the name: nothing to share.
        delete box;
        return nullptr;
    }
    if (TextElement* text = box->setTextElement(Vector(0.7f, 0.8f), Vector(0.25f, 0.1f))) {
        text->setColor(white);
        text->setMaxLines(5);
        text->setLineHeightRatio(0.2f);
        text->setCharacterRatio(0.8f);
    }
    if (Button* icon = box->setIcon("", Vector(0.2f, 0.8f), Vector(0.025f, 0.1f)))
        icon->setStretchBackground(true);
    // Hidden until a dialogue begins, because merely constructing an action can build the box.
    box->setVisible(0);
    return box;
}

// The GUI root must exist by now, since the shared box is looked up or built here.
ActionDialog::ActionDialog() : ActionDialog(sharedTextbox()) {}

ActionDialog::ActionDialog(Textbox* _box) : m_box(nullptr), m_translationId(-1)
{
    setTextbox(_box);
}

ActionDialog::ActionDialog(Textbox* _box, const std::string& _text, const std::string& _iconImageName)
    : m_box(nullptr), m_translationId(-1), m_text(_text), m_iconImageName(_iconImageName)
{
    setTextbox(_box);
}

ActionDialog::ActionDialog(Textbox* _box, const std::string& _translationKey, int _translationId,
                           const std::string& _iconImageName)
    : m_box(nullptr), m_translationKey(_translationKey), m_translationId(_translationId),
      m_iconImageName(_iconImageName)
{
    setTextbox(_box);
}

ActionDialog::~ActionDialog() = default;

std::ostream& ActionDialog::write(std::ostream& _out) const
{
    return _out << "ActionDialog\n{\n}\n";
}

std::istream& ActionDialog::read(std::istream& _in)
{
    readActionBlock(_in, "ActionDialog", [&](const std::string& _key) {
        if (_key == "text") {
            m_text = readQuotedValue(_in);
        } else if (_key == "iconImageName") {
            m_iconImageName = readQuotedValue(_in);
        } else if (_key == "translation") {
            std::string key;
            int id = m_translationId;
            _in >> key;
            readActionNumber(_in, id);
            setTranslation(key, id);
        } else if (_key == "customTextbox") {
            _in >> m_customTextbox;
        }
    });
    return _in;
}

// The token is held weakly, so it does not keep the box alive. A null box clears the name as well,
// which leaves findBox nothing to search for.
void ActionDialog::setTextbox(Textbox* _box)
{
    m_box = _box;
    m_boxLife = _box ? _box->getLifeToken() : std::weak_ptr<const void>();
    m_boxName = _box ? _box->getName() : std::string();
}

// Gives the current box if there is one, else looks again by the stored name. Only the shared box
// is rebuilt when missing; a custom one has to be in the GUI already.
Textbox* ActionDialog::findBox()
{
    if (getTextbox() || m_boxName.empty())
        return getTextbox();
    // The name stays for a later begin when the root has no such box yet.
    if (Textbox* box = m_boxName == kSharedBoxName ? sharedTextbox() : findTextbox(m_boxName))
        setTextbox(box);
    return getTextbox();
}

void ActionDialog::setTranslation(const std::string& _key, int _id)
{
    m_translationKey = _key;
    m_translationId = _id;
}

void ActionDialog::begin()
{
    // A box named by the script wins over the one set earlier, but only if it is found; otherwise
    // the earlier one stays.
    if (!m_customTextbox.empty()) {
        if (Textbox* box = findTextbox(m_customTextbox))
            setTextbox(box);
    }
    // A translation replaces the plain text. The default id of -1 means there is none.
    if (!m_translationKey.empty() && m_translationId >= 0)
        m_text = TextManager::getInstance().getText(m_translationKey, m_translationId);
    if (getValidationActions().empty())
        tools::logWarning("ActionDialog : no validation action is set, the dialogue cannot finish\n");
    Textbox* box = findBox();
    if (!box)
        return;
    if (Button* icon = box->getIcon()) {
        // The box may still show the icon of an earlier dialogue, so a text without an icon has to
        // hide it.
        if (!m_iconImageName.empty()) {
            icon->setBackgroundImage(m_iconImageName);
            icon->setVisible(1);
        } else {
            icon->setVisible(0);
        }
    }
    box->setVisible(1);
    box->setText(m_text);
}

void ActionDialog::update(float)
{
    if (isValidationPressed())
        setDone(true);
}

void ActionDialog::end()
{
    // Uses getTextbox rather than findBox, so that a box that is gone is not searched for or
    // rebuilt just to be hidden.
    if (Textbox* box = getTextbox())
        box->setVisible(0);
}

} // namespace velko

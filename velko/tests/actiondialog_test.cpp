// Dialogue boxes: the shared box, what a dialogue reads, shows and waits
// for, and what lands in the GUI texture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <SFML/Window/Event.hpp>

#include "guitesthelpers.h"
#include "resourcetesthelpers.h"
#include "utils/utils.h"
#include "velko/ai/actiondialog.h"
#include "velko/ai/textbox.h"
#include "velko/ai/validationactions.h"
#include "velko/core/eventmanager.h"
#include "velko/core/inputmanager.h"
#include "velko/core/textmanager.h"
#include "velko/gui/border.h"
#include "velko/gui/button.h"
#include "velko/gui/guimanager.h"
#include "velko/gui/guisheet.h"
#include "velko/gui/textelement.h"

namespace {

namespace fs = std::filesystem;
using guitest::Vec;
using resourcetest::LogCapture;

// The action number these tests bind to Return. The binding and the validation set must use the
// same number, or a press would not close a dialogue.
const int kValidate = 7;
// Name of the default box among the root's children. Tests count by it to catch a second box.
const char* const kSharedBox = "cutscene_textbox";

sf::Event key(sf::Keyboard::Key _code, bool _pressed)
{
    sf::Event event;
    // sf::Event holds its details in a union, and type says which member is valid; for both key
    // types that is key.
    event.type = _pressed ? sf::Event::KeyPressed : sf::Event::KeyReleased;
    event.key = {_code, false, false, false, false};
    return event;
}

// One frame of input as the frame loop runs it, with injected key events.
void inputFrame(const std::vector<sf::Event>& _events = {})
{
    // Runs before the new events, so a press injected below is still fresh when the caller updates
    // a dialogue. A further call without events then leaves the key merely held.
    velko::InputManager::getInstance()->update();
    velko::EventManager* events = velko::EventManager::getInstance();
    // Drops what the previous frame left, so a press is not delivered twice.
    events->clearEvents();
    for (const sf::Event& event : _events)
        events->injectEvent(event);
    // No window is needed, as the injected events are what the tests work with.
    events->pollEvents(nullptr);
}

// How many elements of the GUI root carry _name.
int countRootChildren(const std::string& _name)
{
    int count = 0;
    for (const auto& [index, child] : velko::GUIManager::getInstance()->getRoot()->getChildren())
        count += child->getName() == _name ? 1 : 0;
    return count;
}

velko::ActionDialog readDialog(const std::string& _block)
{
    // Made by the default constructor, so it starts with the shared box and empty texts, and the
    // block changes just the keys it names.
    velko::ActionDialog dialog;
    std::istringstream in(_block);
    dialog.read(in);
    return dialog;
}

// Return bound to the validation action, which closes dialogues.
void bindValidation()
{
    velko::InputManager* input = velko::InputManager::getInstance();
    input->init();
    // ASSERT leaves this helper only, not the test that called it. The failure is still recorded.
    ASSERT_NE(input->insertBinding(velko::InputBinding(kValidate, 2, 0, sf::Keyboard::Return)), nullptr);
    velko::addValidationAction(kValidate);
}

void releaseInput()
{
    // The validation set lives outside the managers destroyed below, so it is emptied separately.
    // Otherwise actions added by one test would still close dialogues in the next.
    velko::clearValidationActions();
    velko::InputManager::destroyInstance();
    velko::EventManager::destroyInstance();
}

// The validation action bound; the GUI and input released after each test.
class DialogueTest : public ::testing::Test {
protected:
    void SetUp() override { bindValidation(); }
    void TearDown() override
    {
        releaseInput();
        velko::GUIManager::release();
        velko::DataManager::releaseInstance();
    }
};

// Pins the layout of the shared box: its place, frame, text and icon. Two dialogues are made to
// show that the second reuses the box the first one built.
TEST_F(DialogueTest, DefaultDialoguesShareOneHiddenBoxUnderTheRoot)
{
    velko::ActionDialog first;
    velko::ActionDialog second;
    velko::Textbox* box = first.getTextbox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(second.getTextbox(), box);
    EXPECT_EQ(countRootChildren(kSharedBox), 1);
    EXPECT_EQ(box->getTypeName(), "Textbox");
    // The largest 32-bit int, used for the box and again for its icon.
    EXPECT_EQ(box->getId(), 2147483647);
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(box->isAutoSize());
    EXPECT_FALSE(box->isAutoPosition());
    EXPECT_FLOAT_EQ(box->getRelativeSize().getX(), 0.66f);
    EXPECT_FLOAT_EQ(box->getRelativePosition().getY(), 0.7f);
    EXPECT_TRUE(box->isStretchBackground());

    const auto* border = dynamic_cast<const velko::Border*>(box->getOption("border"));
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->getThickness(), 32);
    EXPECT_EQ(border->getPieceImage(velko::Border::TopLeft), "textbox_border_angle.png");
    EXPECT_EQ(border->getPieceImage(velko::Border::Left), "textbox_border_bord.png");

    velko::TextElement* text = box->getTextElement();
    ASSERT_NE(text, nullptr);
    // The child names are built from the box name, with a slash for the text and a backslash for
    // the icon. Code that looks them up by name has to match both forms.
    EXPECT_EQ(text->getName(), "cutscene_textbox/text");
    EXPECT_EQ(text->getId(), 1);
    EXPECT_EQ(text->getMaxLines(), 5);
    EXPECT_EQ(text->getColor(), velko::Color(255, 255, 255, 255));
    velko::Button* icon = box->getIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getName(), "cutscene_textbox\\Icon");
    EXPECT_EQ(icon->getId(), 2147483647);
    EXPECT_TRUE(icon->isStretchBackground());
    EXPECT_FLOAT_EQ(icon->getRelativePosition().getX(), 0.025f);

    // Replacing the children keeps one of each.
    box->setTextElement(Vec(0.5f, 0.5f), Vec(0.0f, 0.0f));
    box->setIcon("", Vec(0.1f, 0.1f), Vec(0.0f, 0.0f));
    // One text and one icon: the second text element and the second icon took the place of the old
    // ones.
    EXPECT_EQ(box->getChildCount(), 2u);
    box->removeIcon();
    // Removing an icon that is already gone must do nothing, and the text must stay.
    box->removeIcon();
    EXPECT_EQ(box->getIcon(), nullptr);
    EXPECT_EQ(box->getChildCount(), 1u);
}

// Reads blocks and compares every field a script can set. The rows show that quotes inside a
// quoted text are kept, that // cuts a line even within quotes ("cut // here" gives "cut"), that
// an unknown key is skipped with its value and that a translation id that does not parse stays -1.
TEST_F(DialogueTest, ReadsQuotedTextsIconsTranslationsAndBoxes)
{
    struct Case {
        const char* block;
        std::string text;
        std::string icon;
        std::string key;
        int id;
        std::string custom;
    };
    const Case cases[] = {
        {"{\n TextBox\n text \"Hello, pilot.\"\n iconImageName \"pilot.png\"\n}", "Hello, pilot.", "pilot.png", "",
         -1, ""},
        {"{\n text Without quotes\n}", "Without quotes", "", "", -1, ""},
        {"{\n text \"He said \"go\" twice\"\n}", "He said \"go\" twice", "", "", -1, ""},
        {"{\n text \"cut // here\"\n}", "cut", "", "", -1, ""},
        {"{\n translation cutscene_demo 2\n customTextbox other\n}", "", "", "cutscene_demo", 2, "other"},
        {"{\n bogus 3 text \"after\"\n}", "after", "", "", -1, ""},
        {"{\n translation demo x\n}", "", "", "demo", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        velko::ActionDialog dialog = readDialog(c.block);
        EXPECT_EQ(dialog.getText(), c.text);
        EXPECT_EQ(dialog.getIconImageName(), c.icon);
        EXPECT_EQ(dialog.getTranslationKey(), c.key);
        EXPECT_EQ(dialog.getTranslationId(), c.id);
        EXPECT_EQ(dialog.getCustomTextboxName(), c.custom);
        std::ostringstream out;
        dialog.write(out);
        // Writing saves no field, so the output is the same for every row.
        EXPECT_EQ(out.str(), "ActionDialog\n{\n}\n");
    }

    LogCapture log;
    readDialog("{\n text \"never closed\"\n");
    EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "Error while loading ActionDialog : unexpected end of file"),
              1);
}

// Follows a dialogue from begin to end, with text taken from the script or from a translation. The
// key is already down when the dialogue begins, so the test can tell a held key from a fresh
// press.
TEST_F(DialogueTest, BeginFillsAndShowsTheBoxUntilAFreshPressThenEndHidesIt)
{
    // The process id keeps test runs at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("dialogue_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The stream is a temporary and closes at the end of this statement, so the index is complete
    // on disk before loadLanguages opens it.
    std::ofstream(dir / "index.xml") << "<languages>\n  <language id=\"en\" name=\"English\"/>\n"
                                        "  <language id=\"fr\" name=\"Francais\"/>\n</languages>\n"
                                        "<traductions>\n  <traduction name=\"cutscene_demo\" file=\""
                                     << ZMARA_TEST_DATA << "/cutscenes/texts.xml\"/>\n</traductions>\n";
    TextManager& texts = TextManager::getInstance();
    texts.loadLanguages("index.xml", dir.string() + "/");
    texts.setLanguage("fr");
    // The index is no longer needed here. The texts it refers to lie in the test data directory,
    // which stays.
    fs::remove_all(dir);

    struct Case {
        const char* block;
        std::string shown;
        bool icon;
    };
    const Case cases[] = {
        {"{\n text \"Keep close.\"\n}", "Keep close.", false},
        // A negative id keeps the text.
        {"{\n text \"Stay.\"\n translation cutscene_demo -1\n}", "Stay.", false},
        {"{ translation cutscene_demo 2 }", "Compris.", false},
        {"{ text \"Look.\"\n iconImageName \"pilot.png\"\n }", "Look.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        velko::ActionDialog dialog = readDialog(c.block);
        velko::Textbox* box = dialog.getTextbox();
        // Shown on purpose, so rows without an icon image prove that begin hides it instead of
        // finding it hidden.
        box->getIcon()->setVisible(1);

        // Return held down across the begin.
        inputFrame({key(sf::Keyboard::Return, true)});
        dialog.begin();
        EXPECT_TRUE(box->isVisible());
        // "translation cutscene_demo 2" has to give the French text, as the language was set to
        // "fr" above. With an id of -1 the script's own text stays.
        EXPECT_EQ(std::string(*box->getTextElement()), c.shown);
        EXPECT_EQ(box->getIcon()->isVisible(), c.icon);
        inputFrame();
        dialog.update(0.1f);
        // The key went down before begin and is still held, so it does not count.
        EXPECT_FALSE(dialog.isDone());
        inputFrame({key(sf::Keyboard::Return, false)});
        dialog.update(0.1f);
        // Letting go does not finish the dialogue either. It only makes the next press a fresh
        // one.
        EXPECT_FALSE(dialog.isDone());
        inputFrame({key(sf::Keyboard::Return, true)});
        dialog.update(0.1f);
        EXPECT_TRUE(dialog.isDone());
        // Being done does not hide the box. That is left to end, which whoever runs the dialogue
        // has to call.
        EXPECT_TRUE(box->isVisible());
        dialog.end();
        EXPECT_FALSE(box->isVisible());
        // Leaves the key up, so the press at the start of the next row is a real change.
        inputFrame({key(sf::Keyboard::Return, false)});
    }
    texts.loadLanguages("missing.xml", "/nonexistent/");
    // TearDown does not touch the text manager, so the test changes the language back itself.
    texts.setLanguage("en");
}

TEST_F(DialogueTest, OnlyActionsOfTheValidationSetCloseTheBox)
{
    // Space works as action 3 from here on, but that action is not in the validation set yet, so
    // the first press must be ignored.
    velko::InputManager::getInstance()->insertBinding(velko::InputBinding(3, 2, 0, sf::Keyboard::Space));
    velko::ActionDialog dialog(velko::ActionDialog::sharedTextbox(), "Go.", "");
    dialog.begin();
    inputFrame({key(sf::Keyboard::Space, true)});
    dialog.update(0.1f);
    EXPECT_FALSE(dialog.isDone());
    // Added while the dialogue is open and effective at once, so the set is looked at during
    // update and not just at begin.
    velko::addValidationAction(3);
    velko::addValidationAction(99); // unbound: never pressed
    // Space is still down from before. It has to be released first, or the next event would not be
    // a fresh press.
    inputFrame({key(sf::Keyboard::Space, false)});
    inputFrame({key(sf::Keyboard::Space, true)});
    dialog.update(0.1f);
    EXPECT_TRUE(dialog.isDone());
    velko::removeValidationAction(3);
    // Removing 3 must leave the others in place, including the unbound 99.
    EXPECT_EQ(velko::getValidationActions(), (velko::ValidationActionSet{kValidate, 99}));

    // With an empty set a dialogue says at its begin that it cannot finish.
    velko::clearValidationActions();
    LogCapture log;
    velko::ActionDialog stuck(nullptr, "Wait.", "");
    stuck.begin();
    // Return is still bound to its action, but that action is no longer in the set, so the press
    // changes nothing.
    inputFrame({key(sf::Keyboard::Return, true)});
    stuck.update(0.1f);
    EXPECT_FALSE(stuck.isDone());
    EXPECT_EQ(tools::countOccurrences(LogCapture::text(), "cannot finish"), 1) << LogCapture::text();
}

// One press must not close two dialogues, even when the second opens in the very frame in which
// the first one ends.
TEST_F(DialogueTest, TwoDialoguesInARowNeedTwoPresses)
{
    velko::ActionDialog first(velko::ActionDialog::sharedTextbox(), "One.", "");
    velko::ActionDialog second(velko::ActionDialog::sharedTextbox(), "Two.", "");
    first.begin();
    inputFrame({key(sf::Keyboard::Return, true)});
    first.update(0.1f);
    ASSERT_TRUE(first.isDone());
    // As a cutscene runs them: the next begins in the same frame and is first
    // updated in the next one, while the key is held.
    first.end();
    second.begin();
    // Both use the same box, so the begin of the second has to show again what the end of the
    // first has just hidden.
    EXPECT_TRUE(second.getTextbox()->isVisible());
    EXPECT_EQ(std::string(*second.getTextbox()->getTextElement()), "Two.");
    // A frame without events: Return stays down but is no longer fresh.
    inputFrame();
    second.update(0.1f);
    EXPECT_FALSE(second.isDone());
    inputFrame({key(sf::Keyboard::Return, false)});
    inputFrame({key(sf::Keyboard::Return, true)});
    second.update(0.1f);
    EXPECT_TRUE(second.isDone());
}

TEST_F(DialogueTest, CustomBoxesAreTakenOnlyWhenTheyAreTextboxes)
{
    velko::GUISheet* root = velko::GUIManager::getInstance()->getRoot();
    auto* custom = new velko::Textbox("other", 5, Vec(0.5f, 0.2f), Vec(0.0f, 0.0f), Vec(0, 0), Vec(0, 0));
    custom->setTextElement(Vec(1.0f, 1.0f), Vec(0.0f, 0.0f));
    // The box must hang under the root before begin, because the script names it and the lookup
    // goes through the root's children.
    root->addChild(custom);
    // Has a name that can be found but is no Textbox, so the dialogue must fall back to the shared
    // box just as for an unknown name.
    root->addChild(new guitest::PlainElement("plain"));

    velko::ActionDialog shared;
    velko::Textbox* sharedBox = shared.getTextbox();
    struct Case {
        const char* name;
        velko::Textbox* expected;
    };
    const Case cases[] = {{"other", custom}, {"plain", sharedBox}, {"nowhere", sharedBox}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        velko::ActionDialog dialog = readDialog(std::string("{\n customTextbox ") + c.name + "\n text \"Hi.\"\n}");
        dialog.begin();
        EXPECT_EQ(dialog.getTextbox(), c.expected);
        EXPECT_TRUE(c.expected->isVisible());
        dialog.end();
        EXPECT_FALSE(c.expected->isVisible());
    }
    // No box at all: nothing is shown, the dialogue still waits.
    velko::ActionDialog none(nullptr, "Nobody.", "");
    none.begin();
    // A dialogue made without a box must not borrow the shared one.
    EXPECT_FALSE(sharedBox->isVisible());
    inputFrame({key(sf::Keyboard::Return, true)});
    none.update(0.1f);
    EXPECT_TRUE(none.isDone());
    none.end();
}

// The GUI tree may delete the box under a dialogue: an end after it touches
// nothing, and the next begin takes the root's box of that name (the shared
// one is built again; a custom one only when the root holds one again).
TEST_F(DialogueTest, ABoxDeletedByTheTreeIsFoundAgainByItsName)
{
    velko::GUISheet* root = velko::GUIManager::getInstance()->getRoot();
    // Makes a box of the same name each time, which lets a second one stand in for the deleted
    // first.
    auto makeCustom = [&] {
        auto* box = new velko::Textbox("mine", 5, Vec(0.5f, 0.2f), Vec(0.0f, 0.0f), Vec(0, 0), Vec(0, 0));
        box->setTextElement(Vec(1.0f, 1.0f), Vec(0.0f, 0.0f));
        root->addChild(box);
        return box;
    };
    velko::ActionDialog shared;
    shared.setText("One.");
    // Given a pointer and no name. It can find a replacement later only because the name comes
    // from the box itself.
    velko::ActionDialog custom(makeCustom(), "Two.", "");
    shared.begin();
    custom.begin();

    velko::GUIManager::getInstance()->clearRoot();
    // Both report null and not the old address, so the dialogues notice when their box is deleted.
    EXPECT_EQ(shared.getTextbox(), nullptr);
    EXPECT_EQ(custom.getTextbox(), nullptr);
    shared.end();
    custom.end();

    shared.begin();
    custom.begin();
    velko::Textbox* again = shared.getTextbox();
    ASSERT_NE(again, nullptr);
    // The new root holds one shared box again, built by the begin above.
    EXPECT_EQ(countRootChildren(kSharedBox), 1);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(std::string(*again->getTextElement()), "One.");
    // A custom box is not rebuilt, as the dialogue has just its name to go by and the root holds
    // no such child yet.
    EXPECT_EQ(custom.getTextbox(), nullptr);
    shared.end();
    EXPECT_FALSE(again->isVisible());

    velko::Textbox* mine = makeCustom();
    // Begins again without an end in between, and now finds the new box under the old name.
    custom.begin();
    EXPECT_EQ(custom.getTextbox(), mine);
    EXPECT_TRUE(mine->isVisible());
    EXPECT_EQ(std::string(*mine->getTextElement()), "Two.");
}

// The shared box drawn into the 600 x 360 GUI texture: at (96, 252),
// 396 x 90.
class DialogueDrawTest : public guitest::GUIDrawTest {
protected:
    void SetUp() override
    {
        guitest::GUIDrawTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so it is checked here
        // before more is set up.
        if (IsSkipped())
            return;
        bindValidation();
    }
    void TearDown() override
    {
        // TearDown also runs for a skipped test, so this must work when nothing was bound.
        releaseInput();
        guitest::GUIDrawTest::TearDown();
    }
};

// Different plain colours for the parts of the box, so one pixel tells which part was drawn there.
const sf::Color kPanel(0, 0, 128, 192);
const sf::Color kCorner(0, 255, 0);
const sf::Color kEdge(255, 255, 0);
const sf::Color kPortrait(255, 0, 0);

bool near(const sf::Color& _a, const sf::Color& _b)
{
    // Blending and rounding may shift a channel by a step or two, so 2 is allowed; opaque parts
    // are compared exactly instead.
    auto close = [](int _x, int _y) { return std::abs(_x - _y) <= 2; };
    return close(_a.r, _b.r) && close(_a.g, _b.g) && close(_a.b, _b.b) && close(_a.a, _b.a);
}

// Pixels at least half covered by white text (the panel and the portrait
// have no green) inside the rectangle.
int whitePixels(const sf::Image& _image, unsigned _left, unsigned _top, unsigned _right, unsigned _bottom)
{
    int count = 0;
    // Right and bottom are excluded: 195 to 472 covers 277 columns.
    for (unsigned y = _top; y < _bottom; ++y)
        for (unsigned x = _left; x < _right; ++x) {
            const sf::Color c = _image.getPixel(x, y);
            // Yellow frame pixels would pass this test too, so the rectangle has to stay inside
            // the frame.
            count += c.r > 128 && c.g > 128 ? 1 : 0;
        }
    return count;
}

TEST_F(DialogueDrawTest, TheBoxShowsItsPanelFrameIconAndWhiteText)
{
    // The pictures are registered under the names the box asks for, before the first drawing needs
    // them.
    ASSERT_TRUE(guitest::loadSolidImage("textboxBackground.png", 16, 16, kPanel));
    ASSERT_TRUE(guitest::loadSolidImage("textbox_border_angle.png", 32, 32, kCorner));
    ASSERT_TRUE(guitest::loadSolidImage("textbox_border_bord.png", 32, 32, kEdge));
    ASSERT_TRUE(guitest::loadSolidImage("pilot.png", 8, 8, kPortrait));
    // The font is read from a fixed system path, so the test stops here on a machine that lacks
    // the file.
    ASSERT_TRUE(velko::DataManager::getInstance()->loadFont("Arial", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                                            "General"));

    velko::ActionDialog dialog(velko::ActionDialog::sharedTextbox(), "Hold the line, pilot.", "pilot.png");
    // Hidden until begun.
    EXPECT_EQ(guitest::drawGui().getPixel(300, 297), sf::Color(0, 0, 0, 0));

    dialog.begin();
    sf::Image shown = guitest::drawGui();
    // Panel (translucent over the clear texture), the corner and edge
    // pieces 16 pixels outside, the portrait at the icon's place.
    const sf::Color panel(0, 0, 96, 192);
    // The expected blue is the panel's 128 scaled by its opacity: 128 * 192 / 255 is about 96.
    EXPECT_TRUE(near(shown.getPixel(100, 336), panel)) << "panel";
    EXPECT_TRUE(near(shown.getPixel(480, 256), panel)) << "panel";
    // 16 pixels left of and above the box corner: 96 - 16 = 80 and 252 - 16 = 236. The opposite
    // side follows from the box's end at (492, 342): 508 and 358 are the outermost points tested.
    EXPECT_EQ(shown.getPixel(80, 236), kCorner);
    EXPECT_EQ(shown.getPixel(500, 358), kCorner);
    EXPECT_EQ(shown.getPixel(294, 236), kEdge);
    EXPECT_EQ(shown.getPixel(80, 297), kEdge);
    EXPECT_EQ(shown.getPixel(508, 297), kEdge);
    EXPECT_EQ(shown.getPixel(145, 297), kPortrait);
    // Text in the text element (x 195..472, y 261..333), none left of it.
    EXPECT_GT(whitePixels(shown, 195, 261, 472, 333), 20);
    EXPECT_EQ(whitePixels(shown, 100, 256, 190, 340), 0);
    // Above the frame, which starts at y 236, the texture must stay clear.
    EXPECT_EQ(shown.getPixel(300, 200), sf::Color(0, 0, 0, 0));

    // Without an icon image the portrait is hidden; after the end, nothing.
    dialog.end();
    // Uses the same box, so the portrait of the first dialogue must not linger.
    velko::ActionDialog plain(velko::ActionDialog::sharedTextbox(), "Go.", "");
    plain.begin();
    shown = guitest::drawGui();
    // The panel shows through where the portrait was.
    EXPECT_TRUE(near(shown.getPixel(145, 297), panel));
    plain.end();
    EXPECT_EQ(guitest::drawGui().getPixel(145, 297), sf::Color(0, 0, 0, 0));
}

} // namespace

// The level editor's pictures: the palette (the level's enemies), the
// toolbar's buttons with their lit looks and hints, the canvas's frame,
// grid and backdrops, the help pages, and the timeline's cards, slots,
// slider and trash.
#include "catalog.h"
#include "style.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gamedata {

namespace {

// Spelled with a capital D, which the front end's "../Data" link maps to the data folder where
// names are case-sensitive.
const std::string kFolder = "../Data/sprites/Map_editor_horiz/";

// A filled outline: the outer path less the inner one.
std::vector<Path> outline(const Path& _outer, Path _inner)
{
    // Fills use the non-zero winding rule, so an inner path running the other way cancels the
    // outer one and leaves a hole. Both paths must come in with the same direction, or the hole is
    // filled.
    std::reverse(_inner.begin(), _inner.end());
    return {_outer, _inner};
}

// The picture scaled down (box filter) to fit a square of _size, centred.
Canvas fitted(const Canvas& _picture, int _size)
{
    Canvas c(_size, _size);
    // The longer side decides the scale, and the cap of 1 keeps small pictures at their own size.
    // A 200 x 100 picture in a 100 square gets scale 0.5, becomes 100 x 50 and is placed at left
    // 0, top 25.
    const float scale = std::min(1.0f, static_cast<float>(_size) / static_cast<float>(std::max(_picture.width(), _picture.height())));
    // A very thin picture could round down to nothing, so each side keeps at least one pixel.
    const int w = std::max(1, static_cast<int>(static_cast<float>(_picture.width()) * scale));
    const int h = std::max(1, static_cast<int>(static_cast<float>(_picture.height()) * scale));
    const int left = (_size - w) / 2;
    const int top = (_size - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each target pixel covers the source box [x0, x1) x [y0, y1). At scale 0.5, x = 3
            // reads source columns 6 and 7.
            const int x0 = static_cast<int>(static_cast<float>(x) / scale);
            const int y0 = static_cast<int>(static_cast<float>(y) / scale);
            // The inner max keeps the box at least one pixel wide when both ends truncate to the
            // same column; the outer min stops rounding from reading past the picture's edge.
            const int x1 = std::min(_picture.width(), std::max(x0 + 1, static_cast<int>(static_cast<float>(x + 1) / scale)));
            const int y1 = std::min(_picture.height(), std::max(y0 + 1, static_cast<int>(static_cast<float>(y + 1) / scale)));
            Rgba sum;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const Rgba& p = _picture.pixel(sx, sy);
                    sum.r += p.r * p.a;
                    sum.g += p.g * p.a;
                    sum.b += p.b * p.a;
                    sum.a += p.a;
                }
            const float n = static_cast<float>((x1 - x0) * (y1 - y0));
            Rgba& out = c.pixel(left + x, top + y);
            if (sum.a > 0.0f)
                out = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / n};
        }
    return c;
}

// The corners are fractions of the picture's size, so the same head serves the 50 x 150 and the 50
// x 40 arrows. At width 50 the right-pointing head runs from x 7.5 to its tip at 45, and the left
// one mirrors it.
Canvas arrow(int _w, int _h, bool _right, Rgba _colour)
{
    Canvas c(_w, _h);
    const float w = static_cast<float>(_w), h = static_cast<float>(_h);
    const Path head = _right ? Path{{w * 0.15f, h * 0.1f}, {w * 0.9f, h * 0.5f}, {w * 0.15f, h * 0.9f}}
                             : Path{{w * 0.85f, h * 0.1f}, {w * 0.1f, h * 0.5f}, {w * 0.85f, h * 0.9f}};
    c.glow({head}, _colour, 4.0f, 0.6f);
    // Filled after the glow, so the sharp gradient head lies on top of its halo.
    c.fill(head, linear(0, 0, 0, h, brighten(_colour, 0.3f), _colour));
    return c;
}

// A page listing every action, a title first.
Canvas helpPage(const std::string& _title, const std::vector<std::string>& _lines)
{
    Canvas c(1920, 1080);
    c.fill(rect(160, 90, 1600, 900), solid(hex(0x0a1024, 0.94f)));
    c.glow({roundRect(160, 90, 1600, 900, 24)}, hex(0x39c6ff), 6.0f, 0.5f);
    drawGlowText(c, _title, 960, 170, 56, solid(hex(0xffffff)), hex(0x39c6ff, 0.8f), 10.0f);
    // Each string takes one row, 52 pixels apart, so a long sentence has to be split by the
    // caller. Nine lines end at y 686; thirteen would end at 894, just above the closing hint at
    // 940.
    float y = 270.0f;
    for (const std::string& line : _lines) {
        drawText(c, line, 240, y, 30, solid(hex(0xdfe8ff)), Align::Left, 1440.0f);
        y += 52.0f;
    }
    drawText(c, "Click anywhere to close this page", 960, 940, 26, solid(hex(0x8fa8d8)));
    return c;
}

// Cells of 96 pixels divide the canvas into 16 columns and 9 rows. Where a column line crosses a
// row line a translucent colour is laid twice: an opacity of 0.35 becomes about 0.58 there.
Canvas grid(Rgba _colour)
{
    Canvas c(1536, 864);
    // The loop includes the far edge, and min pulls that last line from 1536 back to 1535, inside
    // the picture.
    for (int x = 0; x <= 1536; x += 96)
        c.fill(rect(static_cast<float>(std::min(x, 1535)), 0, 1, 864), solid(_colour));
    for (int y = 0; y <= 864; y += 96)
        c.fill(rect(0, static_cast<float>(std::min(y, 863)), 1536, 1), solid(_colour));
    return c;
}

// Leaves the picture size at SpaceLook's defaults, which have to match the 1920 x 1080 its users
// register. The thumbnails' backdrop and pattern 0 share this look, so a change here alters both.
Canvas backdrop()
{
    SpaceLook look;
    look.seed = 35;
    look.top = hex(0x0d1a14);
    look.bottom = hex(0x1e3a2a);
    look.nebulaA = hex(0x2a5a3a);
    look.nebulaB = hex(0x1a3a5a);
    look.stars = 120;
    return space(look);
}

} // namespace

// Registers the editor's pictures and folders. The painters run after this function has returned,
// so they capture copies of loop values and never references to the local tables.
void addLevelEditor(Catalog& _c)
{
    // A relative link target is resolved from the folder holding the link, so "Sprites" means
    // "../data/Sprites".
    _c.link("../data/sprites", "Sprites", "lower-case spelling of the sprites folder, used by the level editor");
    _c.folder("../data/Screenshots", "level-screen thumbnails (written by the editor's timeline)");
    _c.folder("../data/PlayerScreen", "the editor's F12 capture (test.png)");

    // The palette: the level's own enemies, fitted to 100 x 100.
    const struct {
        const char* file;
        // The frame set number passed to horizontalFramePicture, not the palette position; the two
        // are unrelated, as palette 9 uses slot 5.
        int slot;
        const char* purpose;
    } enemies[] = {
        {"GuepeRed.png", 5, "palette 9 (a): red wasp"},       {"Bulbe_type10.png", 13, "palette 10 (b): bulb chain"},
        {"Tank.png", 9, "palette 11: bombardier"},            {"Boss_horizontal0.png", 15, "palette 12: boss"},
        {"Guepe.png", 7, "palette 13: line of wasps"},        {"Tourelle.png", 2, "palette 14: ground turret"},
        {"Mini_boss_CUT.png", 44, "palette 15 (Joueur): mini-boss"}, {"tireur.png", 50, "palette 16 (c): sniper"},
    };
    for (const auto& e : enemies) {
        // Copied out of the row, because the table is gone by the time the painter runs.
        const int slot = e.slot;
        _c.image(kFolder + e.file, 100, 100, e.purpose, [slot] { return fitted(horizontalFramePicture(slot), 100); });
    }
    // An untouched canvas, so the slot has a picture to load but shows nothing.
    _c.image(kFolder + "vide.png", 100, 100, "palette 0..8 and 17: nothing drawn", [] { return Canvas(100, 100); });

    // Toolbar buttons, 35 x 35, and their lit looks.
    const struct {
        const char* file;
        const char* lit;
        const char* label;
    } buttons[] = {
        {"Button_Grille.png", "Button_GrilleSelect.png", "#"},
        {"Button_Rec.png", "Button_RecSelect.png", "[ ]"},
        {"Button_Save.png", "Button_SaveSelect.png", "S"},
        {"Button_ChargementRapide.png", "Button_ChargementRapideSelect.png", "T"},
        {"Button_Aide.png", "Button_Aide_selected.png", "?"},
    };
    for (const auto& b : buttons) {
        // Both looks capture this copy of the label and differ only in theme and the lit flag.
        const std::string label = b.label;
        _c.image(kFolder + b.file, 35, 35, std::string("toolbar button ") + label,
            [label] { return button(35, 35, label, blueTheme(), false, 16.0f); });
        _c.image(kFolder + b.lit, 35, 35, std::string("toolbar button lit ") + label,
            [label] { return button(35, 35, label, goldTheme(), true, 16.0f); });
    }
    // The accented names are written as UTF-8 bytes. Two literals are cut in half after \xa9
    // because the next letter, c, is a hex digit and would otherwise be read as part of the
    // escape.
    const struct {
        const char* file;
        const char* text;
    } hints[] = {
        {"Indice texte/Grille.png", "Grid"},
        {"Indice texte/Sauvegarde.png", "Save screen"},
        {"Indice texte/S\xc3\xa9l\xc3\xa9" "ction.png", "Select"},
        {"Indice texte/F\xc3\xaanetre_suivante..png", "Timeline"},
        {"Indice texte/F\xc3\xaanetre_pr\xc3\xa9" "c.png", "Validate"},
    };
    for (const auto& h : hints) {
        const std::string text = h.text;
        _c.image(kFolder + h.file, 160, 32, "hint: " + text, [text] { return caption(160, 32, text, goldTheme(), false, 20.0f); });
    }

    _c.image(kFolder + "Fleche1.png", 50, 150, "right arrow (background pattern)", [] { return arrow(50, 150, true, hex(0x39c6ff)); });
    _c.image(kFolder + "Fleche2.png", 50, 150, "left arrow (background pattern)", [] { return arrow(50, 150, false, hex(0x39c6ff)); });
    _c.image(kFolder + "Fleche3.png", 50, 40, "palette forward", [] { return arrow(50, 40, false, hex(0xffc040)); });
    _c.image(kFolder + "Fleche4.png", 50, 40, "palette back", [] { return arrow(50, 40, true, hex(0xffc040)); });
    _c.image(kFolder + "select.png", 100, 100, "palette slot / cursor frame", [] {
        Canvas c(100, 100);
        // Insets of 5 on each side leave a ring 5 pixels thick with a clear middle, so what lies
        // under the frame stays visible.
        c.fill(outline(roundRect(0, 0, 100, 100, 10), roundRect(5, 5, 90, 90, 7)), solid(hex(0xffd040)));
        return c;
    });
    _c.image(kFolder + "rec_select.png", 100, 100, "selection rectangle", [] {
        Canvas c(100, 100);
        c.fill(rect(0, 0, 100, 100), solid(hex(0x39c6ff, 0.25f)));
        // A 2-pixel border over the faint tint laid just before.
        c.fill(outline(rect(0, 0, 100, 100), rect(2, 2, 96, 96)), solid(hex(0x39c6ff, 0.9f)));
        return c;
    });
    _c.image(kFolder + "contour.png", 1592, 920, "canvas frame", [] {
        Canvas c(1592, 920);
        // The opening is the size of the grid pictures, 1536 x 864, with 28 pixels around it: 28 +
        // 1536 + 28 = 1592 and 28 + 864 + 28 = 920. Changing the canvas size means changing both
        // sets of numbers.
        c.fill(outline(roundRect(0, 0, 1592, 920, 20), rect(28, 28, 1536, 864)), linear(0, 0, 0, 920, hex(0x3a4a6a), hex(0x1a2238)));
        c.glow({rect(28, 28, 1536, 864)}, hex(0x39c6ff), 5.0f, 0.4f);
        return c;
    });
    _c.image(kFolder + "HUD.png", 1920, 137, "palette bar", [] {
        Canvas c(1920, 137);
        c.fill(rect(0, 0, 1920, 137), linear(0, 0, 0, 137, hex(0x1a2238), hex(0x0a1024)));
        c.fill(rect(0, 0, 1920, 3), solid(hex(0x39c6ff)));
        return c;
    });
    _c.image(kFolder + "bg.png", 1920, 1080, "editor background", [] {
        Canvas c(1920, 1080);
        c.fill(rect(0, 0, 1920, 1080), linear(0, 0, 0, 1080, hex(0x101830), hex(0x05080f)));
        return c;
    });
    _c.image(kFolder + "Thumbnail.png", 1920, 1080, "thumbnails' backdrop: the level's scenery", [] {
        Canvas c = backdrop();
        // The ground is registered as 170 pixels high, so at y 910 it ends exactly at the bottom,
        // 1080.
        c.draw(horizontalGround(), 0, 910);
        return c;
    });
    // Both grids have the same 96-pixel cells and differ only in colour and opacity.
    _c.image(kFolder + "grille.png", 1536, 864, "canvas grid", [] { return grid(hex(0xffffff, 0.35f)); });
    _c.image(kFolder + "grille2.png", 1536, 864, "canvas grid, fine", [] { return grid(hex(0x39c6ff, 0.25f)); });
    _c.image(kFolder + "editorhelp.png", 1920, 1080, "editor help page", [] {
        return helpPage("Level editor", {
            "Left button: place the enemy of the selected palette slot (hold and move to paint)",
            "Left button on an object: give it the selected type",
            "Right button: remove the objects under the pointer",
            "Mouse wheel or the arrows under the palette: scroll the palette",
            "# shows the grid; [ ] selects by dragging a rectangle",
            "S or Ctrl+S: save the screen; T: the timeline of saved screens",
            "Ctrl+C copy, Ctrl+V paste at the pointer, Ctrl+Z undo the last object",
            "Ctrl+A then Delete: clear the canvas; Delete: remove the selection",
            "F12: picture of the window; Escape: back to the main menu",
        });
    });
    _c.image(kFolder + "editorhelp2.png", 1920, 1080, "timeline help page", [] {
        return helpPage("Timeline", {
            "Drag a screen's card onto a slot of the timeline to give its place",
            "Drag a card onto the bin to delete that screen",
            "Arrows at the sides: more cards; the slider: more slots",
            "The button at the top left (or F1) validates: with every card placed,",
            "the screens take the timeline's order; otherwise nothing changes",
            "F12: picture of the window; Escape: back to the main menu",
        });
    });

    const std::string patterns = "../Data/sprites/Background/bgpatern/";
    _c.image(patterns + "bgpatern0.png", 1920, 1080, "canvas backdrop", [] { return backdrop(); });
    for (int n = 1; n <= 8; ++n) {
        // File 1 is spelled "bgpartern", unlike its neighbours. Entry paths follow the game's
        // spelling, so the exception has to stay.
        const std::string file = n == 1 ? "bgpartern1.png" : "bgpatern" + std::to_string(n) + ".png";
        _c.image(patterns + file, 1920, 1080, "background pattern " + std::to_string(n), [n] {
            // Patterns 1 to 6 stay fully transparent, so they add nothing over the backdrop; 7
            // draws the ledge.
            Canvas c(1920, 1080);
            // The patterns drawn over the backdrop: a rock ledge above, hanging growths.
            if (n == 7)
                c.fill(Path{{0, 0}, {1920, 0}, {1920, 90}, {1400, 140}, {800, 100}, {300, 150}, {0, 110}},
                    linear(0, 0, 0, 150, hex(0x2a2030), hex(0x3a3048)));
            // Six spots at x 160, 480 and so on to 1760, evenly spread with half a step at each
            // end. Each fades to a transparent version of its own colour, which keeps the rim from
            // darkening.
            if (n == 8)
                for (int i = 0; i < 6; ++i)
                    c.fill(circle(160.0f + 320.0f * static_cast<float>(i), 130.0f, 26.0f), radial(160.0f + 320.0f * static_cast<float>(i), 130.0f, 26.0f, hex(0x80e040), hex(0x80e040, 0.0f)));
            return c;
        });
    }
    _c.image(patterns + "bgpatern9.png", 1920, 170, "canvas ground", [] { return horizontalGround(); });

    // The timeline.
    const std::string timeline = kFolder + "Interface_Timeline/";
    _c.image(timeline + "fond_itl.png", 418, 238, "card frame", [] {
        Canvas c(418, 238);
        // The 400 x 222 window sits 9 pixels from the left and right edges and 8 from the top and
        // bottom.
        c.fill(outline(roundRect(0, 0, 418, 238, 12), rect(9, 8, 400, 222)), solid(hex(0x2a3a5a)));
        // Fills exactly the hole left by the outline, so the frame's colour is not tinted.
        c.fill(rect(9, 8, 400, 222), solid(hex(0x000000, 0.6f)));
        return c;
    });
    _c.image(timeline + "timelinegraph.png", 1920, 353, "timeline band", [] {
        Canvas c(1920, 353);
        c.fill(rect(0, 0, 1920, 353), linear(0, 0, 0, 353, hex(0x1a2238, 0.9f), hex(0x0a1024, 0.9f)));
        drawText(c, "Timeline: drop the screens in their order", 960, 60, 34, solid(hex(0xdfe8ff)));
        return c;
    });
    _c.image(timeline + "barre.png", 1800, 20, "slider track", [] {
        Canvas c(1800, 20);
        // Twelve pixels high with 4 clear above and below; a radius of half the height rounds the
        // ends fully.
        c.fill(roundRect(0, 4, 1800, 12, 6), solid(hex(0x3a4a6a)));
        return c;
    });
    _c.image(timeline + "Glisseur.png", 100, 14, "slider", [] {
        Canvas c(100, 14);
        c.fill(roundRect(0, 0, 100, 14, 7), solid(hex(0xffd040)));
        return c;
    });
    _c.image(timeline + "point.png", 20, 20, "slot marker", [] {
        Canvas c(20, 20);
        c.fill(circle(10, 10, 8), solid(hex(0x39c6ff)));
        return c;
    });
    _c.image(timeline + "testtab.png", 266, 150, "timeline slot", [] {
        Canvas c(266, 150);
        // A 4-pixel ring. The darker fill below uses the same inner shape, so it meets the ring
        // without covering it.
        c.fill(outline(roundRect(0, 0, 266, 150, 10), roundRect(4, 4, 258, 142, 8)), solid(hex(0x39c6ff, 0.8f)));
        c.fill(roundRect(4, 4, 258, 142, 8), solid(hex(0x0a1024, 0.5f)));
        return c;
    });
    const std::string bin = kFolder + "Corbeille/";
    // Both looks share one drawing, captured by value, and differ only in colour.
    for (bool lit : {false, true})
        _c.image(bin + (lit ? "Corbeille_selected.png" : "Corbeille.png"), 293, 383, lit ? "bin, lit" : "bin", [lit] {
            Canvas c(293, 383);
            const Rgba colour = lit ? hex(0xff5a4a) : hex(0x8a96aa);
            c.fill(rect(20, 30, 253, 30), solid(colour));
            // The handle reaches y 35 and the lid starts at 30, so the 5 shared rows leave no gap
            // between them. Lid, handle and body are centred on x 146.5.
            c.fill(rect(110, 5, 73, 30), solid(colour));
            // The body narrows from 213 pixels at the top to 167 at the bottom.
            c.fill(Path{{40, 70}, {253, 70}, {230, 380}, {63, 380}}, linear(0, 70, 0, 380, brighten(colour, 0.2f), colour));
            return c;
        });
}

} // namespace gamedata

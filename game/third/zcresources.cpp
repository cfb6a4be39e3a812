// The third level's pictures, animations, terrain mask and kept sprites.
#include "third/zcresources.h"

#include "third/zcchoices.h"
#include "third/zclevel.h"
#include "third/zcworld.h"
#include "velko_c/resources.h"
#include "velko_c/sprite.h"
#include "velko_c/text.h"

#include <cstdio>
#include <string>

namespace {

// Pictures in loading order. A numbered run loads keys first..first+count-1
// from files fileFirst, fileFirst+fileStep, ...; count 0 is a single picture.
// Paths are under the level's folder unless "whole" (then from the working
// directory). A null group is the engine's "General".
struct PictureRun {
    // For a run this is a pattern with one %d; for a single picture it is used as it stands.
    const char* key;
    const char* file;
    // Number put into the first key. The file numbers are counted apart from it, through fileFirst
    // and fileStep.
    int first;
    // Must be above 0 for any row with a %d, since a row with 0 is never put through format().
    int count;
    int fileFirst;
    // May be negative, which loads the files in falling order under rising keys.
    int fileStep;
    // Lets a row reach a picture outside the level's folder, such as those under ZC_Images.
    bool whole;
    // Handed to imageLoad unchanged.
    const char* group;
};

constexpr const char* kNoGroup = "";
// The score panels are drawn this far above their place (their origin).
constexpr float kScorePanelLift = 18.0f;

// The order matters where a key appears twice, as with ZC_ImageVaiseau2, so new rows shouldn't be
// sorted in. One file may serve two keys: enemi_mob_ia.png is held as ZC_ImageRampant and as
// Z3ImageMob_Scrol.
constexpr PictureRun kPictures[] = {
    {"ZC_ImagePArticule%d", "Particules/Particle%d.png", 1, 6, 1, 1, false, kNoGroup},
    {"BonusVie", "ZC_Images/energie.png", 0, 0, 0, 0, true, kNoGroup},
    {"ombreloop%d", "Ombre_loop/ombreloop%d.png", 1, 16, 1, 1, false, kNoGroup},
    {"tuto_back", "tuto_zc_help/back_tuto.png", 0, 0, 0, 0, false, kNoGroup},
    {"blackscreen", "fondnoir.png", 0, 0, 0, 0, false, kNoGroup},
    {"fumee%d", "Fumer_tue/fumee%d.png", 1, 3, 1, 1, false, kNoGroup},
    {"ZC_ImageVaiseau", "Trianglevaisseaup.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_ImageVaiseauBis", "Trianglevaisseaubisp.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_OMBRE_LOURD", "ombrevaisseaulourd.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_BOUBOU_LOURD", "boubou_tank.png", 0, 0, 0, 0, false, kNoGroup},
    {"bombe_enemi_mob_boss", "tir_mob_bombe.png", 0, 0, 0, 0, false, kNoGroup},
    {"tirdebase", "tiredebase.png", 0, 0, 0, 0, false, kNoGroup},
    {"ombre_add", "enemi_mob_ia_Ombreadd.png", 0, 0, 0, 0, false, kNoGroup},
    {"boubou_tank2", "boubou_tank2.png", 0, 0, 0, 0, false, kNoGroup},
    {"Fond_J1", "Fond_J1.png", 0, 0, 0, 0, false, kNoGroup},
    {"Fond_J2", "Fond_J2.png", 0, 0, 0, 0, false, kNoGroup},
    // Reversed: key frame0 shows the file frame5.png.
    {"frame%d", "frame%d.png", 0, 6, 5, -1, false, kNoGroup},
    {"ZC_ImageVaiseauD%d", "TrianglevaisseauD%d.png", 1, 6, 2, 1, false, kNoGroup},
    {"bombe_boss", "ZC_Images/attaque_boss.png", 0, 0, 0, 0, true, kNoGroup},
    {"TR%d", "FinaleTourelle/tr%d.png", 1, 8, 1, 1, false, kNoGroup},
    {"loopJ%d", "loop/loopJ%d.png", 1, 17, 1, 1, false, kNoGroup},
    {"loop%d", "loop/loop%d.png", 1, 17, 1, 1, false, kNoGroup},
    {"ZC_CannonBoss", "animaton_canon_gros/animation_canons1.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_ImageRampant", "enemi_mob_ia.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_ImageVaiseauG%d", "TrianglevaisseauG%d.png", 1, 6, 2, 1, false, kNoGroup},
    {"ZC_ImageVaiseauJ2", "TrianglevaisseauJ2p.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_ImageVaiseauJ2p", "TrianglevaisseauJ2pbis.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_ImageVaiseauJ2D%d", "TrianglevaisseauJ2D%d.png", 1, 6, 1, 1, false, kNoGroup},
    {"ZC_Tire_Boss", "TireBoss.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_ImageVaiseauJ2G%d", "TrianglevaisseauJ2G%d.png", 1, 6, 1, 1, false, kNoGroup},
    {"ZC_ImageVaiseau2J2", "vtr7p.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_ImageVaiseau2J2bis", "vtr7bisp.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_ImageVaiseau2J2D%d", "vtr%d.png", 1, 6, 8, 1, false, kNoGroup},
    {"ZC_ImageVaiseau2J2G%d", "vtr%d.png", 1, 6, 6, -1, false, kNoGroup},
    {"ZC_ImageDrone", "droneb7.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_ImageDroneD%d", "droneb%d.png", 1, 6, 8, 1, false, kNoGroup},
    {"ZC_ImageDroneG%d", "droneb%d.png", 1, 6, 6, -1, false, kNoGroup},
    {"ZC_ImageDroner", "droner7.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_ImageDronerD%d", "droner%d.png", 1, 6, 8, 1, false, kNoGroup},
    {"ZC_ImageDronerG%d", "droner%d.png", 1, 6, 6, -1, false, kNoGroup},
    {"ZC_ImageVaiseau2", "tk7.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_ImageVaiseau2bis", "tk7biss.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_ImageVaiseau2D%d", "tk%d.png", 1, 6, 8, 1, false, kNoGroup},
    {"ZC_ImageVaiseau2G%d", "tk%d.png", 1, 6, 6, -1, false, kNoGroup},
    {"ZC_Tuto_X", "tuto_zc_help/Bombe_X.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_Tuto_RT", "tuto_zc_help/RT_SHOOOT.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_Tuto_LS", "tuto_zc_help/move_stick.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_Tuto_RS", "tuto_zc_help/rightstick.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_J1", "Joueur1.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_J2", "Joueur2.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_VieVertizo", "HUDBarreVie/Vertizo.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_VieJauneizo", "HUDBarreVie/Frame6Jauneizo.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_VieRougeizo", "HUDBarreVie/rouge0izo.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_BouclierVertizo", "HUDBarreVie/vertbouclierizo.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_BouclierJauneizo", "HUDBarreVie/jaunebouclier0izo.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_BouclierRougeizo", "HUDBarreVie/rougebouclier0izo.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_TAGD", "arrachetagueule.png", 0, 0, 0, 0, false, kNoGroup},
    // Already held from tk7.png: the first picture stays.
    {"ZC_ImageVaiseau2", "Trianglevaisseau2.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_Boss_Shoot", "zc_boss_shoot.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_Boss_Shoot2", "zc_boss_shoot2.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_ImageBoss", "zc_boss.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_ImageBossTete1", "tete1.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_RailDebut", "rail_debut.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_RailFin", "rail_fin.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_Rail", "rail.png", 0, 0, 0, 0, false, kNoGroup},
    {"ShadowBall", "Shadowball.png", 0, 0, 0, 0, false, nullptr},
    {"ZC_ImageShadow", "Shadow.png", 0, 0, 0, 0, false, kNoGroup},
    {"Z3ImageMob_Scrol", "enemi_mob_ia.png", 0, 0, 0, 0, false, kNoGroup},
    {"Z3ImageMob_ScrolShadow", "enemi_mob_ia_ombre.png", 0, 0, 0, 0, false, kNoGroup},
    {"Z3ImageMob_BarreShad", "ZC_Images/Barre_Shad.png", 0, 0, 0, 0, true, kNoGroup},
    {"ZC_TirJ1", "tirnewJ1.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_TirJ2", "tirnewJ2.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_OmbreTirJ1", "tirnewreflet.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_OmbreTirJ2", "tirnewreflet2.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_OmbreRail", "RailOmbre.png", 0, 0, 0, 0, false, kNoGroup},
    {"Z3ImageDrone_ombre", "drone1_ombre.png", 0, 0, 0, 0, false, kNoGroup},
    {"ImageSable1", "map/sable1.png", 0, 0, 0, 0, false, kNoGroup},
    {"ImageSable2", "map/sable2.png", 0, 0, 0, 0, false, kNoGroup},
    {"ImageSable3", "map/sable4.png", 0, 0, 0, 0, false, kNoGroup},
    {"MapFond", "map/mapfond.png", 0, 0, 0, 0, false, kNoGroup},
    {"Map1er", "map/mappremierplan.png", 0, 0, 0, 0, false, kNoGroup},
    {"Arbre1", "map/Arbres1.png", 0, 0, 0, 0, false, kNoGroup},
    {"Arbre2", "map/Arbres2.png", 0, 0, 0, 0, false, kNoGroup},
    {"Sable1er", "map/Sablepremierplan.png", 0, 0, 0, 0, false, kNoGroup},
    {"MapFin", "map/fin.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_zonetirRand", "zonetir.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_Reprendreselect", "PauseZC/Reprendreselect.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_quitterselect", "PauseZC/quitterselect.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_Optionselect", "PauseZC/Optionselect.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_Fond", "PauseZC/Fond.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_OverQuite", "ZC_GameOver/zc_quitterselect.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_MenuOver", "ZC_GameOver/zc_rejouer.png", 0, 0, 0, 0, false, kNoGroup},
    {"ZC_OverRelancer", "ZC_GameOver/zc_rejouerselect.png", 0, 0, 0, 0, false, kNoGroup},
};

// Animation files in loading order, under the level's folder; each declares
// the name it is held under.
constexpr const char* kAnimations[] = {
    "Fumer_tue/AnimationFumee_zc.anm",
    "Fumer_tue/AnimationPeterpue.anm",
    "nodamage/Anim_Zc_NODAMAGE.anm",
    "animation_explo_perso_zc/Animation_explo_perso_zc.anm",
    "Anim_banana/ZC_animbanana.anm",
    "Zc_Ombre/ZC_animOmbre_banana.anm",
    "Poussiere/ZC_animPoussiere.anm",
    "animaton_canon_gros/AnimCannongrosBoss.anm",
    "animaton_canon_petit/AnimpetitCannonBoss.anm",
    "AnimRouBoss/AnimationRoueBoss.anm",
    "FinaleTourelle/ZC_anim_Tourelle_morte.anm",
    "anim_sc_hei/ZC_anim_hei_bas.anm",
    "flash_zc/Animation_flash.anm",
    "yo_pd/Anim_Zc_Explo_boss.anm",
    "yo_pd/Anim_Zc_Explo_Rall_boss.anm",
    "minibossdead/Animation_mbd.anm",
    "finaldestroy/Animationboud.anm",
    "boss_dead/Animation_boss_dead.anm",
    "tirnewJ1/ZC_anim_Tir_J1.anm",
    "tirnewJ2/ZC_anim_Tir_J2.anm",
    "tirnewJ1/ZC_anim_Tir_J1_bonus.anm",
    "Anim_shooter_dead/ZC_anim_shooter_dead.anm",
    "AnimationFlammeBoss/AnimeFlammeBoss.anm",
    "tuto_zc_help/Fond_zc.anm",
    "tuto_zc_help/Fond_zc_2.anm",
    "Anim_Load_shoot/ZC_anim_Load_shoot.anm",
    "EclrairBoss/EclairBoss.anm",
    "AnimTeteFermet.anm",
    "AnimTeteouvert.anm",
    "AnimationDrone.anm",
    "ZC_Abeile/ZC_animMiniboss.anm",
    "ZC_Abeile/ZC_animMiniboss_shad.anm",
    "Projectile30Degre/Anim_Zc_Tir_Ennemi.anm",
    "Perso.anm",
    "Zc_Explo/Anim_Zc_Explo.anm",
    "Zc_Explo/Anim_Zc_Explo_Rall.anm",
    "anim_sc_hei/ZC_anim_hei.anm",
    "Anim_Vurt/ZC_animVurt.anm",
    "Anim_tir_zc/ZC_animTir.anm",
    "Bonusbombe/AnimationBonusBombe.anm",
    "Bonuscible/AnimationBonusCible.anm",
    "AnimeFlammeHaut.anm",
    "AnimeFlammeBas.anm",
    "Projectile30Degre/Anim_Zc_Tir_Ennemi.anm",
    "animation_mob_scroll/AnimationMob_Scroll.anm",
    "tentabase/AnimeTentaVie.anm",
    "tentabase/AnimeTentaVie2.anm",
    "tentavener/AnimeTentaMort.anm",
    "Bonus/AnimationBonusDrone.anm",
    "Perso.anm",
    "PersoLeger.anm",
    "PersoLourd.anm",
    "PersoLeger2.anm",
    "PersoLourd2.anm",
    "Libelule_zc/Anim_libe.anm",
};

// Relative to the working directory. zcLoadResources gives it straight to zcTerrainLoad, without
// the level's folder in front.
constexpr const char* kTerrainMaskFile = "../data/Sprites/ZC_Images/Map-nb.png";

// The pattern must hold exactly one int conversion: "loop%d" with 3 gives "loop3". A result over
// 127 characters would be cut short, not overrun the buffer.
std::string format(const char* _pattern, int _number)
{
    char text[128];
    std::snprintf(text, sizeof text, _pattern, _number);
    return text;
}

// Joins the folder and the file name unless the row is marked whole. The key comes in finished,
// because only loadPictures knows the number.
void loadPicture(const PictureRun& _run, const std::string& _key, const std::string& _file)
{
    const std::string path = _run.whole ? _file : std::string(kZcImageFolder) + _file;
    imageLoad(_key.c_str(), path.c_str(), _run.group);
}

// Walks the table from top to bottom and spreads each numbered row into its single pictures.
void loadPictures()
{
    for (const PictureRun& run : kPictures) {
        // Key and file go on without format(), so a single picture may have any name.
        if (run.count == 0) {
            loadPicture(run, run.key, run.file);
            continue;
        }
        // Key and file are numbered separately. ZC_ImageVaiseau2J2G%d starts its files at 6 with
        // step -1, so key G1 shows vtr6.png and G6 shows vtr1.png, while ZC_ImageVaiseau2J2D%d
        // runs upward from vtr8.png to vtr13.png.
        for (int i = 0; i < run.count; ++i)
            loadPicture(run, format(run.key, run.first + i), format(run.file, run.fileFirst + i * run.fileStep));
    }
}

// The call passes only a path and no key. The names used later in spriteCreateFromAnimation come
// from inside the files, so a file name in the table needn't match its animation's name.
void loadAnimations()
{
    for (const char* file : kAnimations)
        animationLoad((std::string(kZcImageFolder) + file).c_str(), "");
}

// A kept sprite is made on the first visit only.
void keepImage(velko::Sprite*& _slot, const char* _key)
{
    // A slot that is filled stays as it is, even if the key has changed. To get a new picture the
    // slot must be null first, which is what zcLevelSpritesFree is for.
    if (_slot == nullptr)
        _slot = spriteCreateFromImage(_key);
}

// The same rule for animations. The sprite also keeps whatever place, origin or scale it was given
// on an earlier visit.
void keepAnimation(velko::Sprite*& _slot, const char* _key)
{
    if (_slot == nullptr)
        _slot = spriteCreateFromAnimation(_key);
}

// Every kept sprite slot.
velko::Sprite** const kKept[] = {
    &zcLivesPictures[0], &zcLivesPictures[1], &zcLivesPictures[2], &zcLivesPictures[3], &zcLivesPictures[4],
    &zcLivesPictures[5], &zcScorePanel1, &zcScorePanel2, &zcBubblePicture1, &zcBubblePicture2, &zcBossFlameSprite,
    &zcHelpBackground1, &zcHelpBackground2, &zcBossDownBanner, &zcChargeSprite, &zcBossShotSprite1,
    &zcBossShotSprite2, &zcRailShadowSprite, &zcTargetZoneSprite, &zcDragonfly1, &zcDragonfly2,
    &zcMenuPictures.pauseBackground, &zcMenuPictures.optionsLit, &zcMenuPictures.resumeLit, &zcMenuPictures.quitLit,
    &zcMenuPictures.overQuitLit, &zcMenuPictures.overBackground, &zcMenuPictures.replayLit,
    &zcShip1.explosionSprite, &zcShip2.explosionSprite,
};

// Needs the pictures and animations loaded first. Each slot filled here also stands in kKept, and
// a new one must be added there too, or zcLevelSpritesFree will pass it by.
void keepLevelSprites()
{
    // Slot i takes key frame i. Those keys were loaded in reverse, so slot 0 shows frame5.png. The
    // temporary string lives until the call has returned, so its c_str() holds long enough.
    for (int i = 0; i < 6; ++i)
        keepImage(zcLivesPictures[i], format("frame%d", i).c_str());
    keepImage(zcScorePanel1, "Fond_J1");
    keepImage(zcScorePanel2, "Fond_J2");
    // Drawn over the score, which starts at the panel's place: lifted so
    // that the score stands in its field.
    for (velko::Sprite* panel : {zcScorePanel1, zcScorePanel2})
        if (panel != nullptr)
            spriteSetOrigin(panel, 0.0f, kScorePanelLift);
    keepImage(zcBubblePicture1, "ZC_BOUBOU_LOURD");
    keepImage(zcBubblePicture2, "boubou_tank2");
    keepAnimation(zcBossFlameSprite, "AnimFlammeBoss");
    keepAnimation(zcHelpBackground1, "zc_FondDialogues");
    keepAnimation(zcHelpBackground2, "zc_FondDialogues_2");
    keepImage(zcBossDownBanner, "ZC_TAGD");
    keepAnimation(zcChargeSprite, "ZC_Anim_load");
    keepImage(zcBossShotSprite1, "ZC_Boss_Shoot");
    keepImage(zcBossShotSprite2, "ZC_Boss_Shoot2");
    keepImage(zcRailShadowSprite, "ZC_OmbreRail");
    // Written out instead of using keepImage because the place is set only when the sprite is new.
    // It starts outside the view, and a later visit leaves it where it is.
    if (zcTargetZoneSprite == nullptr) {
        zcTargetZoneSprite = spriteCreateFromImage("ZC_zonetirRand");
        spriteSetPosition(zcTargetZoneSprite, -100.0f, -100.0f);
    }
    // The explosions are the only ship sprites that are kept. The others are replaced on every
    // load, which is why these two are listed in kKept and not in the ship loop of
    // zcLevelSpritesFree.
    keepAnimation(zcShip1.explosionSprite, "Anim_explo_zc_perso");
    keepAnimation(zcShip2.explosionSprite, "Anim_explo_zc_perso");
}

// The pictures of the pause and game over menus. They follow the same rule as the level's kept
// sprites, and their slots are in kKept as well.
void keepMenuSprites()
{
    keepImage(zcMenuPictures.pauseBackground, "ZC_Fond");
    keepImage(zcMenuPictures.optionsLit, "ZC_Optionselect");
    keepImage(zcMenuPictures.resumeLit, "ZC_Reprendreselect");
    keepImage(zcMenuPictures.quitLit, "ZC_quitterselect");
    keepImage(zcMenuPictures.overQuitLit, "ZC_OverQuite");
    keepImage(zcMenuPictures.overBackground, "ZC_MenuOver");
    keepImage(zcMenuPictures.replayLit, "ZC_OverRelancer");
}

// Must run before shipSprites and droneShadows, which read the position and the ship type set
// here. Lives are not part of it.
void shipStartValues(ZcShip& _ship, float _y, int _type)
{
    _ship.x = 164.0f;
    _ship.y = _y;
    _ship.hasDrones = 0;
    _ship.shotPower = 1.0f;
    // Type 1 selects the light set of pictures. Any other value gets the heavy one, here and in
    // pilotAnimation.
    _ship.shipType = _type;
    _ship.health = 6;
    _ship.bombs = 0;
    _ship.homing = 3000;
    _ship.score = 0.0f;
}

// The ship, shadow, gauge and drone pictures; the ship picture's centre is
// the ship's position.
void shipSprites(ZcShip& _ship, const char* _shipKey)
{
    // Decides the gauge and the shadow only. The ship picture doesn't follow from the type: its
    // key comes from the caller.
    const bool light = _ship.shipType == 1;
    zcReplaceSprite(_ship.gaugeSprite, spriteCreateFromImage(light ? "ZC_VieVertizo" : "ZC_BouclierVertizo"));
    zcReplaceSprite(_ship.shipSprite, spriteCreateFromImage(_shipKey));
    spriteSetPosition(_ship.shipSprite, _ship.x, _ship.y);
    // With the origin at (64, 64), setting the sprite to the ship's position puts that point of
    // the picture there and not its corner.
    spriteSetOrigin(_ship.shipSprite, 64.0f, 64.0f);
    zcReplaceSprite(_ship.shadowSprite, spriteCreateFromImage(light ? "ZC_ImageShadow" : "ZC_OMBRE_LOURD"));
    // Goes over the addresses of the slots, so that zcReplaceSprite can change the ship's own
    // pointers. Both drones get their origin at (8, 8).
    for (velko::Sprite** drone : {&_ship.droneSprite1, &_ship.droneSprite2}) {
        zcReplaceSprite(*drone, spriteCreateFromAnimation("AnimDrone"));
        spriteSetOrigin(*drone, 8.0f, 8.0f);
    }
}

// The second shadow's height is a parameter because the two ships use different values. Without
// shake, ship 1 at (164, 952) gets its shadows at (68, 888) and (249, 1037).
void droneShadows(ZcShip& _ship, float _secondDy)
{
    zcReplaceSprite(_ship.droneShadow1, spriteCreateFromImage("Z3ImageDrone_ombre"));
    zcReplaceSprite(_ship.droneShadow2, spriteCreateFromImage("Z3ImageDrone_ombre"));
    spriteSetPosition(_ship.droneShadow1, _ship.x - 96.0f + zcShakeX, _ship.y - 64.0f + zcShakeY);
    spriteSetPosition(_ship.droneShadow2, _ship.x + 85.0f + zcShakeX, _ship.y + _secondDy + zcShakeY);
}

// A level start begins the road again: the parts an earlier visit left
// go, the scroll and the part spawns start over, and one first part of
// each layer is laid.
void firstScenery()
{
    // The condition reads the head again each time, so the loop relies on the remove call to move
    // the head on. Holding a node across that call would leave a dangling pointer.
    while (zcMapPartList != nullptr)
        zcMapPartRemove(zcMapPartList);
    while (zcSandPartList != nullptr)
        zcSandPartRemove(zcSandPartList);
    // Both layers scroll on their own, so each has its own camera, counter and index. They have to
    // start over together with the lists, or new parts would be laid for a road position that no
    // longer applies.
    zcCameraX = 0.0f;
    zcCameraY = 0.0f;
    zcSandCameraX = 0.0f;
    zcSandCameraY = 0.0f;
    zcMapPartCounter = 100;
    zcSandPartCounter = 150;
    zcMapPartIndex = 1.0f;
    zcSandPartIndex = 1.0f;
    // The empty braces zero the part, so only the fields that differ are set below. The list owns
    // it from the push on.
    ZcMapPart* map = zcMapPartPush(new ZcMapPart{});
    map->x = -1380.0f;
    map->y = -380.0f;
    map->active = 1;
    // Called last, when the part already has its place and is linked.
    zcMapPartPictures(map);
    // The sand layer begins at the same point as the map layer, (-1380, -380), so the two line up
    // at the start.
    ZcSandPart* sand = zcSandPartPush(new ZcSandPart{});
    sand->x = -1380.0f;
    sand->y = -380.0f;
    sand->active = 1;
    zcSandPartPictures(sand);
}

// The old text is destroyed before the slot is overwritten, since nothing else points to it. The
// leading blanks are part of the drawn text and shift the number to the right.
void scoreText(ZcShip& _ship, float _shown)
{
    textDestroy(_ship.scoreText);
    _ship.scoreText = textCreateFormatted("    %f", static_cast<double>(_shown));
}

// The player picks the final digit and the type picks light or heavy: player 2 with type 1 gives
// AnimPersoLeger2. Any player other than 1 counts as the second.
const char* pilotAnimation(int _player, int _type)
{
    if (_player == 1)
        return _type == 1 ? "AnimPersoLeger1" : "AnimPersoLourd1";
    return _type == 1 ? "AnimPersoLeger2" : "AnimPersoLourd2";
}

} // namespace

// Prepares a level start, on the first visit or a later one. Loading must come before any sprite
// is made, because sprites are looked up by key, and each ship needs its start values before its
// pictures. Kept sprites survive from an earlier visit, while the ships' own are made anew.
void zcLoadResources()
{
    // Copied once at the start. The object creators and the wave schedule read zcTwoPlayers, so it
    // has to be set before any group is made.
    zcTwoPlayers = zcCoopSelected;
    zcTerrainLoad(kTerrainMaskFile);
    zcSubState = 0;

    // Ship 1 starts at height 952 and ship 2 at 700, both at x = 164.
    shipStartValues(zcShip1, 952.0f, zcShipTypeP1);
    zcShip1.lives = 3;

    // The pictures go in before the animations, and both before the first spriteCreate call below.
    loadPictures();
    loadAnimations();
    keepLevelSprites();

    // Reads zcShip1.shipType and the position, both set by shipStartValues above.
    shipSprites(zcShip1, "ZC_ImageVaiseau");
    zcReplaceSprite(zcShip1.labelSprite, spriteCreateFromImage("ZC_J1"));
    zcReplaceSprite(zcShip2.labelSprite, spriteCreateFromImage("ZC_J2"));
    zcReplaceSprite(zcShip1.spawnSprite, spriteCreateFromAnimation("AnimPerso"));

    // Both ships are set up even in a one-player game, so code that touches zcShip2 finds its
    // pictures in place.
    shipStartValues(zcShip2, 700.0f, zcShipTypeP2);
    shipSprites(zcShip2, "ZC_ImageVaiseau2");

    // Needs the start positions of both ships, so it can't move above the second shipStartValues.
    droneShadows(zcShip2, 115.0f);
    droneShadows(zcShip1, 85.0f);
    zcReplaceSprite(zcShip2.spawnSprite, spriteCreateFromAnimation("AnimPerso"));

    // Clears whatever road an earlier visit left and lays the first part of each layer.
    firstScenery();

    // Shows zcShownScore1 and not the ship's score, which shipStartValues has just set to 0.
    scoreText(zcShip1, zcShownScore1);
    scoreText(zcShip2, zcShownScore2);
    zcShip1.playerNumber = 1;
    zcShip2.playerNumber = 2;
    // The score is 0 at this point, so the offset is the shown score with its sign turned: 1200
    // shown gives -1200.
    zcScorePanelOffset1 = zcShip1.score - zcShownScore1;
    zcScorePanelOffset2 = zcShip2.score - zcShownScore2;

    zcReplaceSprite(zcShip1.flashSprite, spriteCreateFromAnimation("Anim_flash"));
    zcReplaceSprite(zcShip2.flashSprite, spriteCreateFromAnimation("Anim_flash"));
    // Clears the boss flame in case an earlier visit ended while it was on.
    zcBossFlameOn = 0;
    zcHelpStep = 0;

    keepMenuSprites();
    // Takes the place of the AnimPerso sprites set above, now chosen by player and ship type.
    zcReplaceSprite(zcShip1.spawnSprite, spriteCreateFromAnimation(pilotAnimation(1, zcShip1.shipType)));
    zcReplaceSprite(zcShip2.spawnSprite, spriteCreateFromAnimation(pilotAnimation(2, zcShip2.shipType)));

    // Not done through keepAnimation because this one is also halved in size, and only when it is
    // made. The second dragonfly keeps its full size.
    if (zcDragonfly1 == nullptr) {
        zcDragonfly1 = spriteCreateFromAnimation("Anim_Libe");
        spriteSetScale(zcDragonfly1, 0.5f, 0.5f);
    }
    keepAnimation(zcDragonfly2, "Anim_Libe");
    // Done on every load, because a kept sprite would otherwise stay where the last visit left it.
    spriteSetPosition(zcDragonfly1, zcDragonflyX1, zcDragonflyY1);
    spriteSetPosition(zcDragonfly2, zcDragonflyX2, zcDragonflyY2);
}

// The counterpart of zcLoadResources for sprites and score texts. It doesn't touch the loaded
// pictures and animations, nor the objects and road parts in their lists.
void zcLevelSpritesFree()
{
    // kKept holds the addresses of the slots, so the pointers themselves are reset. keepImage and
    // keepAnimation make a sprite again only when they find null.
    for (velko::Sprite** slot : kKept)
        zcReplaceSprite(*slot, nullptr);
    // The sprites that belong to each ship. explosionSprite is missing from this list because
    // kKept already covers it, and a new sprite field in ZcShip must go into one of the two.
    for (ZcShip* ship : {&zcShip1, &zcShip2}) {
        for (velko::Sprite** slot : {&ship->shipSprite, &ship->shadowSprite, &ship->droneSprite1, &ship->droneSprite2,
                                     &ship->droneShadow1, &ship->droneShadow2, &ship->spawnSprite, &ship->gaugeSprite,
                                     &ship->labelSprite, &ship->smokeSprite, &ship->flashSprite})
            zcReplaceSprite(*slot, nullptr);
        textDestroy(ship->scoreText);
        // Without this the next load would have scoreText() destroy the same text a second time.
        ship->scoreText = nullptr;
    }
}

// Worked out from the array itself, so it follows when a slot is added. At present it gives 30.
int zcKeptSpriteCount()
{
    return static_cast<int>(sizeof kKept / sizeof kKept[0]);
}

// Numbers follow the order of kKept: 0..5 are the lives pictures, 6 and 7 the score panels. Null
// means either an index out of range or a slot that is empty at the moment. The sprite still
// belongs to its slot, so the caller must not free it.
velko::Sprite* zcKeptSprite(int _index)
{
    return _index >= 0 && _index < zcKeptSpriteCount() ? *kKept[_index] : nullptr;
}

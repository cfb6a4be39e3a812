#include "velko/core/scripttypes.h"

#include "utils/scriptmanager.h"
#include "velko/ai/cutscene.h"
#include "velko/environment/background.h"
#include "velko/environment/entity.h"
#include "velko/environment/entitygroup.h"
#include "velko/environment/map.h"
#include "velko/environment/maplayer.h"
#include "velko/environment/scene.h"
#include "velko/environment/zone.h"
#include "velko/environment/zonelayerparallax.h"
#include "velko/graphic/particle/affectors/colourfaderaffector.h"
#include "velko/graphic/particle/affectors/directionrandomizeraffector.h"
#include "velko/graphic/particle/affectors/linearforceaffector.h"
#include "velko/graphic/particle/affectors/rotationaffector.h"
#include "velko/graphic/particle/affectors/scaleaffector.h"
#include "velko/graphic/particle/basics/particlesystem.h"
#include "velko/graphic/particle/emitters/circleemitter.h"
#include "velko/graphic/particle/emitters/pointemitter.h"
#include "velko/graphic/particle/emitters/rectangleemitter.h"
#include "velko/graphic/particle/emitters/ringemitter.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/animationmodel.h"
#include "velko/graphic/color.h"
#include "velko/graphic/image.h"
#include "velko/graphic/shape.h"
#include "velko/graphic/sprite.h"
#include "velko/graphic/text.h"

namespace velko {

namespace {

// The "Text" prototype reads no font, so that a program that makes no text
// reads none; its copies are default texts, in the default font.
class TextPrototype : public Text {
public:
    TextPrototype() : Text(std::string(), noFont(), kDefaultSize, nullptr) {}
    Text* clone() const override { return new Text(); }

private:
    static const sf::Font& noFont()
    {
        static const sf::Font none;
        return none;
    }
};

// A zone holds its maps without owning them: a dropped zone takes the maps
// it read along.
void releaseZone(Zone* _zone)
{
    _zone->releaseMaps();
    delete _zone;
}

void releaseDroppedZone(tools::Scriptable* _object)
{
    if (Zone* zone = dynamic_cast<Zone*>(_object))
        releaseZone(zone);
    else
        delete _object;
}

void releaseDroppedScene(tools::Scriptable* _object)
{
    Scene* scene = dynamic_cast<Scene*>(_object);
    if (scene)
        for (Zone* zone : scene->getZones()) {
            scene->removeZone(zone);
            releaseZone(zone);
        }
    delete _object;
}

// No layer took the group's entities or its physic group.
void releaseDroppedEntityGroup(tools::Scriptable* _object)
{
    if (EntityGroup* group = dynamic_cast<EntityGroup*>(_object))
        deleteEntityGroup(group, true);
    else
        delete _object;
}

} // namespace

// The engine's script types in their fixed order. A type is registered here
// as soon as its class exists: replace its placeholder line, in place, by
//     _manager.registerType<velko::Class>("Word");
// and include its header above.
void registerEngineScriptTypes(ScriptManager& _manager)
{
    _manager.registerType<velko::Sprite>("Sprite");
    _manager.registerType<velko::Shape>("Shape");
    _manager.registerType<TextPrototype>("Text");
    _manager.registerType<velko::Background>("Background");
    _manager.registerType<velko::Color>("Color");
    _manager.registerType<velko::Image>("Image");
    _manager.registerType<velko::Animation>("Animation");
    _manager.registerType<velko::AnimationModel>("AnimationModel");
    _manager.registerType<velko::ZoneLayerParallax>("ZoneLayerParallax");
    _manager.registerType<velko::Zone>("Zone");
    _manager.registerType<velko::Scene>("Scene");
    _manager.registerType<velko::Map>("Map");
    _manager.registerType<velko::MapLayer>("MapLayer");
    _manager.registerType<velko::Map::WarpZone>("WarpZone");
    _manager.registerType<velko::Entity>("Entity");
    _manager.registerType<velko::EntityGroup>("EntityGroup");
    _manager.registerType<velko::ParticleSystem>("ParticleSystem");
    _manager.registerType<velko::PointEmitter>("PointEmitter");
    _manager.registerType<velko::RectangleEmitter>("RectangleEmitter");
    _manager.registerType<velko::CircleEmitter>("CircleEmitter");
    _manager.registerType<velko::RingEmitter>("RingEmitter");
    _manager.registerType<velko::LinearForceAffector>("LinearForceAffector");
    _manager.registerType<velko::DirectionRandomizerAffector>("DirectionRandomizerAffector");
    _manager.registerType<velko::ScaleAffector>("ScaleAffector");
    _manager.registerType<velko::ColourFaderAffector>("ColourFaderAffector");
    _manager.registerType<velko::RotationAffector>("RotationAffector");
    _manager.registerType<velko::Cutscene>("Cutscene");
    _manager.registerReleaseFunction("Zone", &releaseDroppedZone);
    _manager.registerReleaseFunction("Scene", &releaseDroppedScene);
    _manager.registerReleaseFunction("EntityGroup", &releaseDroppedEntityGroup);
}

} // namespace velko

#include "velko/core/scripttypes.h"

#include "utils/scriptmanager.h"
#include "velko/graphic/animation/basics/animation.h"
#include "velko/graphic/animation/basics/animationmodel.h"
#include "velko/graphic/color.h"
#include "velko/graphic/image.h"
#include "velko/graphic/shape.h"

namespace velko {

// The engine's script types in their fixed order. A type is registered here
// as soon as its class exists: replace its placeholder line, in place, by
//     _manager.registerType<velko::Class>("Word");
// and include its header above.
void registerEngineScriptTypes(ScriptManager& _manager)
{
    //  1 "Sprite"                      velko::Sprite
    _manager.registerType<velko::Shape>("Shape");
    //  3 "Text"                        velko::Text
    //  4 "Background"                  velko::Background
    _manager.registerType<velko::Color>("Color");
    _manager.registerType<velko::Image>("Image");
    _manager.registerType<velko::Animation>("Animation");
    _manager.registerType<velko::AnimationModel>("AnimationModel");
    //  9 "ZoneLayerParallax"           velko::ZoneLayerParallax
    // 10 "Zone"                        velko::Zone
    // 11 "Scene"                       velko::Scene
    // 12 "Map"                         velko::Map
    // 13 "MapLayer"                    velko::MapLayer
    // 14 "WarpZone"                    velko::Map::WarpZone
    // 15 "Entity"                      velko::Entity
    // 16 "EntityGroup"                 velko::EntityGroup
    // 17 "ParticleSystem"              velko::ParticleSystem
    // 18 "PointEmitter"                velko::PointEmitter
    // 19 "RectangleEmitter"            velko::RectangleEmitter
    // 20 "CircleEmitter"               velko::CircleEmitter
    // 21 "RingEmitter"                 velko::RingEmitter
    // 22 "LinearForceAffector"         velko::LinearForceAffector
    // 23 "DirectionRandomizerAffector" velko::DirectionRandomizerAffector
    // 24 "ScaleAffector"               velko::ScaleAffector
    // 25 "ColourFaderAffector"         velko::ColourFaderAffector
    // 26 "RotationAffector"            velko::RotationAffector
    // 27 "Cutscene"                    velko::Cutscene
}

} // namespace velko

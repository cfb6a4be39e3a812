// Feeds arbitrary bytes to the geometry readers: shape blocks through the
// script manager (line and token body readers), the token reader directly,
// and the vector and point readers; every shape read is written back.
#include "velkp/maths/shapes.h"
#include "velkp/maths/vector3.h"

#include "utils/loghook.h"
#include "utils/scriptmanager.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

// Drops each log message and reports zero characters printed, so malformed input does not flood
// the output with warnings.
int silent(FILE*, const char*, ...)
{
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _data, std::size_t _size)
{
    tools::getLogHook().setPrintFunction(&silent);

    ScriptManager* manager = ScriptManager::getInstance();
    manager->registerType<velkp::Convex<float>>("ConvexFloat");
    manager->registerType<velkp::Rectangle<float>>("RectangleFloat");
    manager->registerType<velkp::Segment<float>>("SegmentFloat");
    manager->registerType<velkp::Circle<float>>("CircleFloat");
    manager->registerType<velkp::Convex<int>>("ConvexInt");
    manager->registerType<velkp::Rectangle<int>>("RectangleInt");
    manager->registerType<velkp::Segment<int>>("SegmentInt");
    manager->registerType<velkp::Circle<int>>("CircleInt");

    // The explicit size keeps zero bytes inside the text. Each block below opens its own stream on
    // this string, so one reader's stopping point or failed state does not affect the next block.
    const std::string text(reinterpret_cast<const char*>(_data), _size);
    std::ostringstream out;

    {
        std::istringstream in(text);
        tools::Scriptable* object = manager->loadScriptStream(in, "fuzz.txt");
        if (object) {
            object->write(out);
            // Only an object the manager does not claim is deleted here; deleting an owned one
            // would leave the manager with a dangling pointer.
            if (!manager->ownsObject(object))
                delete object;
        }
    }
    {
        std::istringstream in(text);
        velkp::Convex<float> convex;
        in >> convex;
        convex.write(out);
        // The result is dropped: the call is there to run the edge arithmetic on whatever
        // coordinates were parsed.
        if (convex.getPointCount() >= 2)
            convex.contains(velkp::Point<float>(0.5f, 0.5f));
    }
    {
        std::istringstream in(text);
        velkp::Segment<int> segment;
        segment.read(in);
        segment.write(out);
    }
    {
        std::istringstream in(text);
        velkp::Vector3<float> vector;
        in >> vector;
        // Vector, flags and point share one stream, so each starts where the one before it
        // stopped.
        velkp::Vector2<bool> flags;
        velkp::readVector2Bool(in, flags);
        velkp::PoundedPoint<int> point;
        in >> point;
        point.write(out);
    }
    manager->clear();
    return 0;
}

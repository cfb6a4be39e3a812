// Writes each input as a drawing, imports its colliders, exports the group
// into the drawing and imports that again: the cycle never adds collider
// edges (a polygon that comes back as a chain of segments keeps its edge
// count; whole-pixel lines may drop tiny segments).
#include "velkp/physics/boundingconvex.h"
#include "velkp/physics/physicgroup.h"
#include "velkp/physics/physicmanager.h"
#include "velkp/physics/physicobject.h"

#include "utils/loghook.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

int silent(FILE*, const char*, ...)
{
    return 0;
}

// Edges of the convex-bounded members: a segment has one, a polygon one per point.
std::size_t edgeCount(const velkp::PhysicGroup& _group)
{
    std::size_t edges = 0;
    for (const auto& entry : _group.getObjects()) {
        const auto* shape = dynamic_cast<const velkp::BoundingConvex*>(entry.second->getBoundingShape());
        if (!shape || !shape->getShape())
            continue;
        const int points = shape->getShape()->getPointCount();
        edges += points == 2 ? 1 : (points > 2 ? static_cast<std::size_t>(points) : 0);
    }
    return edges;
}

std::size_t importEdges(const std::string& _path, bool _save)
{
    velkp::PhysicGroup group(1);
    std::istringstream in("svg " + _path + " collider\n}\n");
    group.read(in);
    if (_save)
        group.saveSvg();
    return edgeCount(group);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _data, std::size_t _size)
{
    tools::getLogHook().setPrintFunction(&silent);
    velkp::PhysicManager::getInstance();
    static const std::string path = "/tmp/zmara_svg_fuzz_" + std::to_string(::getpid()) + ".svg";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(_data), static_cast<std::streamsize>(_size));
    }
    const std::size_t before = importEdges(path, true);
    const std::size_t after = importEdges(path, false);
    std::remove(path.c_str());
    if (after > before)
        std::abort();
    return 0;
}

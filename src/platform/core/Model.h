#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Mesh.h"

namespace ls {

// A model made in a modelling tool: its named nodes, each placed in its parent's frame and
// carrying at most one mesh. Everything is in the game's own coordinates (x right, y up, z
// forward), so a part placed on a node of a scene lines up with that node's axes.
struct Model {
    struct Part {
        std::string name;
        int parent = -1;  // index into parts, -1 for a root
        // In the parent's frame, and the same in the model's frame.
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1.0f};
        Mat4 toModel{1.0f};
        int mesh = -1;  // index into meshes, -1 for a part that only places its children
    };
    std::vector<Part> parts;  // parents before their children
    std::vector<MeshData> meshes;
    // Of every vertex, in the model's frame.
    Vec3 boundsMin{0.0f}, boundsMax{0.0f};

    // The first part of that name, or null.
    const Part* find(std::string_view name) const {
        for (const Part& p : parts)
            if (p.name == name) return &p;
        return nullptr;
    }
};

}  // namespace ls

// Model files that are not what they claim: read into a model or refused with an AssetError naming
// the file; any other exception, a crash or a sanitizer report is a fault. The accessors' reads
// of the binary buffer are what this guards.
#include <cstddef>
#include <cstdint>

#include "platform/assets/ModelLoader.h"
#include "platform/assets/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const auto model = ls::loadModel(data, size, "fuzz.glb");
        // Every index names a vertex of its mesh, and every part's mesh exists.
        for (const ls::MeshData& mesh : model->meshes)
            for (const uint16_t i : mesh.indices)
                if (i >= mesh.vertices.size()) __builtin_trap();
        for (const ls::Model::Part& part : model->parts)
            if (part.mesh >= static_cast<int>(model->meshes.size())) __builtin_trap();
    } catch (const ls::AssetError&) {
    }
    return 0;
}

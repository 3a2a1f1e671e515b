#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace ls {

// Where the host's scene loads come from: builds the root nodes of a named scene without
// touching the live one, at once or a piece at a time. The asset layer reads them from scene
// files.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual std::vector<std::unique_ptr<Node>> loadSceneRoots(const std::string& name) = 0;
    virtual std::unique_ptr<SceneBuild> sceneBuild(const std::string& name) = 0;
};

}  // namespace ls

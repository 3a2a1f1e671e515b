#pragma once

#include <string>

#include "platform/core/Core.h"

namespace game {

// Names the tree template that ChangeTree puts in place of the placeholder trees (a resource
// path such as "Trees/Tree").
class NewTree : public ls::Behaviour<NewTree> {
public:
    static constexpr const char* kTypeName = "NewTree";

    std::string newTree;

    void reflect(ls::FieldVisitor& f) override { f("newTree", newTree); }
};

}  // namespace game

#pragma once

#include <array>
#include <cstddef>

namespace ls {
class Node;
class Resources;
struct Sprite;
}  // namespace ls

namespace game {

// The catalogue of numbered resources: each member is an array filled on first use from the
// paths of its prefix followed by 0, 1, 2, ... and kept from then on. A missing file leaves its
// entry empty. An entry asked for alone is read alone, and kept.
//
// The arrays are static, as the game's design has them, but the templates they point to belong
// to the Resources of the host that loaded them. They therefore stay valid exactly as long as
// that host: an access through a different Resources, or Clear() (called when a Game is torn
// down), empties every member so nothing can point into a dead host.
class ResManager {
public:
    template <size_t N>
    using Templates = std::array<const ls::Node*, N>;
    template <size_t N>
    using Sprites = std::array<const ls::Sprite*, N>;

    static const Templates<4>& theGround(ls::Resources& resources);
    // One tile kind's template, reading no other: a start lays tiles of one kind, and the
    // streamer reads the others after the first frame.
    static const ls::Node* theGround(ls::Resources& resources, size_t kind);
    static const Sprites<17>& ball(ls::Resources& resources);
    static const Sprites<17>& ballLock(ls::Resources& resources);
    static const Sprites<12>& role(ls::Resources& resources);
    static const Sprites<12>& roleLock(ls::Resources& resources);
    static const Templates<17>& ballMode(ls::Resources& resources);
    static const Templates<12>& roleMode(ls::Resources& resources);
    // One ball's or kicker's model, reading no other: the scene shows the one in play.
    static const ls::Node* ballMode(ls::Resources& resources, size_t ball);
    static const ls::Node* roleMode(ls::Resources& resources, size_t role);
    static const Sprites<8>& lockBackGround(ls::Resources& resources);
    static const Templates<10>& effects(ls::Resources& resources);
    static const Sprites<4>& setting(ls::Resources& resources);

    // Forgets everything loaded; the next access loads again.
    static void Clear();
};

}  // namespace game

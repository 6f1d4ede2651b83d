#pragma once

#include <string>

namespace engine {
class Node;
}

namespace vocalino {

// The scene graph as one JSON document, for `vocalino screenshot --tree`:
// {"frame": [w, h], "design": [w, h], "scene": NODE}, every NODE with its
// class, tag, position (parent space, design points), anchor, scale,
// opacity, visibility, size and children, and where they apply the picture
// file, the label's text, font, size and colour, and the running actions.
class SceneTree {
public:
    static std::string toJson(const engine::Node& scene, float frameWidth, float frameHeight,
                              float designWidth, float designHeight);
};

}  // namespace vocalino

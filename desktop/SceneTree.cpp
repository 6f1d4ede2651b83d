#include "desktop/SceneTree.h"

#include "engine/actions/Action.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace vocalino {
namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Tags the app gives its actions; the rest run untagged.
const int kKnownActionTags[] = {1};

// Whole numbers as integers ("452", not "452.0"): positions on the layout
// grid read as the layout gives them.
void number(JsonWriter& w, double v) {
    if (v == static_cast<double>(static_cast<long long>(v)) && v > -1e15 && v < 1e15) {
        w.Int64(static_cast<long long>(v));
    } else {
        w.Double(v);
    }
}

void pair(JsonWriter& w, const char* key, float a, float b) {
    w.Key(key);
    w.StartArray();
    number(w, a);
    number(w, b);
    w.EndArray();
}

void writeNode(JsonWriter& w, const engine::Node& node) {
    w.StartObject();
    w.Key("class");
    w.String(node.getClassName());
    w.Key("tag");
    w.Int(node.getTag());
    pair(w, "position", node.getPosition().x, node.getPosition().y);
    pair(w, "anchor", node.getAnchorPoint().x, node.getAnchorPoint().y);
    pair(w, "scale", node.getScaleX(), node.getScaleY());
    w.Key("opacity");
    w.Int(node.getOpacity());
    w.Key("visible");
    w.Bool(node.isVisible());
    pair(w, "size", node.getContentSize().width, node.getContentSize().height);

    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
        w.Key("picture");
        w.String(sprite->getPictureFile().c_str());
    } else if (const auto* nine = dynamic_cast<const engine::Scale9Sprite*>(&node)) {
        w.Key("picture");
        w.String(nine->getPictureFile().c_str());
    }
    if (const auto* label = dynamic_cast<const engine::Label*>(&node)) {
        w.Key("text");
        w.String(label->getString().c_str());
        w.Key("font");
        w.String(label->getSystemFontName().c_str());
        w.Key("fontSize");
        number(w, label->getSystemFontSize());
        w.Key("color");
        w.StartArray();
        w.Int(label->getTextColor().r);
        w.Int(label->getTextColor().g);
        w.Int(label->getTextColor().b);
        w.EndArray();
    }
    const std::size_t running = node.getNumberOfRunningActions();
    if (running > 0) {
        w.Key("actions");
        w.StartArray();
        std::size_t listed = 0;
        for (int tag : kKnownActionTags) {
            if (node.getActionByTag(tag)) {
                w.Int(tag);
                ++listed;
            }
        }
        for (; listed < running; ++listed) w.Int(engine::Action::kInvalidTag);
        w.EndArray();
    }
    w.Key("children");
    w.StartArray();
    for (const auto& child : node.getChildren()) writeNode(w, *child);
    w.EndArray();
    w.EndObject();
}

}  // namespace

std::string SceneTree::toJson(const engine::Node& scene, float frameWidth, float frameHeight,
                              float designWidth, float designHeight) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    pair(w, "frame", frameWidth, frameHeight);
    pair(w, "design", designWidth, designHeight);
    w.Key("scene");
    writeNode(w, scene);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace vocalino

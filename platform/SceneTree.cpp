/*
 * Turns a scene or a single node into JSON text by walking the tree depth first. Both public
 * functions start an empty string and hand it to appendNode, which appends a node's fields, calls
 * itself for the children and closes the object. The helpers only append to that one string, so
 * the order of the calls is the order of the output. Nothing is kept between calls, and the nodes
 * are only read.
 */
#include "platform/SceneTree.h"

#include <cmath>
#include <cstdio>

#include "engine/ButtonMenu.h"
#include "engine/DrawNode.h"
#include "engine/ImageButton.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressBar.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

namespace platform {

namespace {

void appendString(std::string& out, const std::string& s) {
    out += '"';
    // Unsigned, so that bytes from 0x80 up do not compare as below 0x20: UTF-8 text passes through
    // unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// JSON has no NaN or infinity, so those become null and the line still parses.
void appendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    // Seven significant digits hide the noise of a float widened to double: 0.1f prints as 0.1,
    // but 1234567.8 as 1234568.
    std::snprintf(buf, sizeof buf, "%.7g", v);
    out += buf;
}

void appendFile(std::string& out, const std::string& file) {
    if (file.empty()) {
        out += "null";
    } else {
        appendString(out, file);
    }
}

void appendNode(std::string& out, const eng::Node& n) {
    const char* kind = "node";
    std::string file;
    // The first match wins, so a class must be tested before any class it derives from. What
    // matches nothing stays "node", and a kind that sets no file gets null for it.
    if (dynamic_cast<const eng::Scene*>(&n)) {
        kind = "scene";
    } else if (dynamic_cast<const eng::Layer*>(&n)) {
        kind = "layer";
    } else if (dynamic_cast<const eng::ScrollView*>(&n)) {
        kind = "scrollview";
    } else if (dynamic_cast<const eng::ButtonMenu*>(&n)) {
        kind = "menu";
    } else if (auto* b = dynamic_cast<const eng::ImageButton*>(&n)) {
        kind = "button";
        file = b->normalFile();
    } else if (auto* p = dynamic_cast<const eng::ParticleSystem*>(&n)) {
        kind = "particles";
        file = p->file();
    } else if (dynamic_cast<const eng::DrawNode*>(&n)) {
        kind = "drawnode";
    } else if (auto* bar = dynamic_cast<const eng::ProgressBar*>(&n)) {
        kind = "progress";
        file = bar->file();
    } else if (auto* s = dynamic_cast<const eng::Sprite*>(&n)) {
        kind = "sprite";
        file = s->file();
    }
    out += "{\"kind\":";
    appendString(out, kind);
    out += ",\"tag\":" + std::to_string(n.tag());
    out += ",\"z\":" + std::to_string(n.zOrder());
    out += ",\"x\":";
    appendNumber(out, n.position().x);
    out += ",\"y\":";
    appendNumber(out, n.position().y);
    out += ",\"w\":";
    appendNumber(out, n.contentSize().width);
    out += ",\"h\":";
    appendNumber(out, n.contentSize().height);
    out += ",\"sx\":";
    appendNumber(out, n.scaleX());
    out += ",\"sy\":";
    appendNumber(out, n.scaleY());
    out += ",\"visible\":";
    out += n.visible() ? "true" : "false";
    out += ",\"flipped\":";
    out += n.flippedX() ? "true" : "false";
    out += ",\"file\":";
    appendFile(out, file);
    // Fields that only some types have; they go before the children, so that a node's own values
    // stay together.
    if (auto* v = dynamic_cast<const eng::ScrollView*>(&n)) {
        out += ",\"offset\":[";
        appendNumber(out, v->offset().x);
        out += ',';
        appendNumber(out, v->offset().y);
        out += ']';
    } else if (auto* bar = dynamic_cast<const eng::ProgressBar*>(&n)) {
        out += ",\"percent\":";
        appendNumber(out, bar->percent());
    } else if (auto* b = dynamic_cast<const eng::ImageButton*>(&n)) {
        out += ",\"enabled\":";
        out += b->enabled() ? "true" : "false";
    }
    out += ",\"children\":[";
    // A comma goes before each child but the first, so no children gives []. The recursion goes as
    // deep as the tree.
    bool first = true;
    for (const auto& c : n.children()) {
        if (!first) out += ',';
        first = false;
        appendNode(out, *c);
    }
    out += "]}";
}

}  // namespace

std::string nodeJson(const eng::Node& node) {
    std::string out;
    appendNode(out, node);
    return out;
}

// A null scene still gives both keys. Otherwise the root's kind is "scene", since appendNode tests
// for that first.
std::string sceneTreeJson(const eng::Scene* scene) {
    if (!scene) return "{\"scene\":null,\"root\":null}";
    std::string out = "{\"scene\":";
    appendString(out, scene->className());
    out += ",\"root\":";
    appendNode(out, *scene);
    out += '}';
    return out;
}

}  // namespace platform

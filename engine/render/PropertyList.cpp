/*
 * Turns the text of an XML property list into a tree of PropertyList values. parse lets pugixml
 * build the document, checks the root element and hands the first element inside it to a
 * PropertyListReader, whose read and readValue call each other down the nesting. A failure travels
 * back up as false while the reader keeps the reason. The tree is built in a local value and moved
 * out only at the end, so a failed parse hands back an empty value.
 */
#include "engine/render/PropertyList.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <pugixml.hpp>

namespace engine {

struct PropertyListReader {
    std::string error;
    int depth = 0;

    // Nesting deeper than any packer writes is refused rather than recursed.
    static constexpr int kMaxDepth = 64;

    // Keeps the first reason given and returns false, so a check can report and leave in one
    // statement.
    bool fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }

    static bool isValueElement(const pugi::xml_node& n) { return n.type() == pugi::node_element; }

    bool readNumber(const char* text, bool integer, double* out) {
        while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
        if (*text == '\0') return fail(integer ? "empty <integer>" : "empty <real>");
        char* end = nullptr;
        // The C number functions set errno on overflow but do not clear it on success, so an old
        // ERANGE would make a good number fail.
        errno = 0;
        // Integers are held as doubles too, so one beyond 2^53 may be rounded.
        const double v =
            integer ? static_cast<double>(std::strtoll(text, &end, 10)) : std::strtod(text, &end);
        while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
        // Anything but blanks after the number refuses it: "12px" stops at the p, and "1.5" read
        // as an integer stops at the point. strtod also takes "inf" and "nan", which the isfinite
        // test turns away.
        if (!end || *end != '\0' || errno == ERANGE || !std::isfinite(v)) {
            return fail(std::string("not a number: ") + text);
        }
        *out = v;
        return true;
    }

    // Counts the nesting around readValue: a value at depth 64 is still read, one at 65 is
    // refused. The early return leaves the count raised, which does not matter because a failure
    // ends the whole parse.
    bool read(const pugi::xml_node& node, PropertyList* out) {
        if (++depth > kMaxDepth) return fail("values nested too deep");
        const bool ok = readValue(node, out);
        --depth;
        return ok;
    }

    bool readValue(const pugi::xml_node& node, PropertyList* out) {
        const char* name = node.name();
        using Type = PropertyList::Type;
        if (std::strcmp(name, "dict") == 0) {
            out->type_ = Type::Dict;
            for (pugi::xml_node k = node.first_child(); k; k = k.next_sibling()) {
                if (!isValueElement(k)) continue;
                if (std::strcmp(k.name(), "key") != 0) {
                    return fail(std::string("<dict> holds <") + k.name() +
                                "> where a <key> belongs");
                }
                // The value is the next element after the key. Once it is read, k moves onto it,
                // so the loop's own step goes on behind the pair.
                pugi::xml_node v = k.next_sibling();
                while (v && !isValueElement(v)) v = v.next_sibling();
                if (!v) return fail(std::string("key without a value: ") + k.child_value());
                const std::string key = k.child_value();
                PropertyList value;
                if (!read(v, &value)) return false;
                // A repeated key keeps its first place in keys_ and takes the later value. The
                // count has to come before the assignment, which creates the entry.
                if (out->dict_.count(key) == 0) out->keys_.push_back(key);
                out->dict_[key] = std::move(value);
                k = v;
            }
            return true;
        }
        if (std::strcmp(name, "array") == 0) {
            out->type_ = Type::Array;
            for (pugi::xml_node v = node.first_child(); v; v = v.next_sibling()) {
                if (!isValueElement(v)) continue;
                // The element is added first and filled in place, which saves copying a nested
                // tree.
                out->array_.emplace_back();
                if (!read(v, &out->array_.back())) return false;
            }
            return true;
        }
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "data") == 0 ||
            std::strcmp(name, "date") == 0) {
            out->type_ = std::strcmp(name, "string") == 0 ? Type::String
                         : std::strcmp(name, "data") == 0 ? Type::Data
                                                          : Type::Date;
            out->text_ = node.child_value();
            return true;
        }
        if (std::strcmp(name, "integer") == 0 || std::strcmp(name, "real") == 0) {
            const bool integer = name[0] == 'i';
            out->type_ = integer ? Type::Integer : Type::Real;
            return readNumber(node.child_value(), integer, &out->number_);
        }
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            out->type_ = Type::Boolean;
            out->number_ = name[0] == 't' ? 1.0 : 0.0;
            return true;
        }
        return fail(std::string("unknown element <") + name + ">");
    }
};

bool PropertyList::parse(const std::string& text, PropertyList* out, std::string* error) {
    *out = PropertyList();
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        if (error) *error = std::string("not XML: ") + parsed.description();
        return false;
    }
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "plist") != 0) {
        if (error) *error = std::string("not a plist: root element <") + root.name() + ">";
        return false;
    }
    pugi::xml_node value = root.first_child();
    while (value && value.type() != pugi::node_element) value = value.next_sibling();
    if (!value) {
        if (error) *error = "empty plist";
        return false;
    }
    PropertyListReader reader;
    PropertyList result;
    if (!reader.read(value, &result)) {
        if (error) *error = reader.error;
        return false;
    }
    *out = std::move(result);
    return true;
}

const PropertyList* PropertyList::find(const std::string& key) const {
    auto it = dict_.find(key);
    return it == dict_.end() ? nullptr : &it->second;
}

}  // namespace engine

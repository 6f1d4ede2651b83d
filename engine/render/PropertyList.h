#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

// One value of an XML property list, the format sprite-sheet packers write.
class PropertyList {
public:
    enum class Type { None, Dict, Array, String, Integer, Real, Boolean, Data, Date };

    // Parses the text of a whole plist: the <plist> element holding one
    // value. False with a reason (and *out left None) for anything else.
    static bool parse(const std::string& text, PropertyList* out, std::string* error);

    Type type() const { return type_; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }

    // Dictionary members by key; nullptr when absent (or not a dict).
    const PropertyList* find(const std::string& key) const;
    const std::map<std::string, PropertyList>& dict() const { return dict_; }
    // Dictionary keys in the order the file lists them.
    const std::vector<std::string>& keys() const { return keys_; }
    const std::vector<PropertyList>& array() const { return array_; }
    // The text of a string, data or date value.
    const std::string& string() const { return text_; }
    double number() const { return number_; }
    bool boolean() const { return number_ != 0.0; }

private:
    friend struct PropertyListReader;
    Type type_ = Type::None;
    std::map<std::string, PropertyList> dict_;
    std::vector<std::string> keys_;
    std::vector<PropertyList> array_;
    std::string text_;
    double number_ = 0.0;
};

}  // namespace engine

#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pembrook {

// A parsed JSON value that remembers the line it started on, so that a world file's errors can
// name the line of the offending field. Object members keep their order.
class JsonValue {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    // Parses a whole document. On failure returns false and sets *error to "line N: what".
    static bool Parse(const std::string& text, JsonValue* out, std::string* error);

    Type type() const { return type_; }
    int line() const { return line_; }
    bool IsNull() const { return type_ == Type::Null; }
    bool IsBool() const { return type_ == Type::Bool; }
    bool IsNumber() const { return type_ == Type::Number; }
    bool IsString() const { return type_ == Type::String; }
    bool IsArray() const { return type_ == Type::Array; }
    bool IsObject() const { return type_ == Type::Object; }

    bool AsBool() const { return bool_; }
    double AsNumber() const { return number_; }
    // True when the number is integral and fits the range.
    bool AsInt64(int64_t* value) const;
    const std::string& AsString() const { return string_; }
    const std::vector<JsonValue>& Items() const { return items_; }
    const std::vector<std::pair<std::string, JsonValue>>& Members() const { return members_; }
    // Null when the object has no such member.
    const JsonValue* Find(const std::string& key) const;

private:
    friend class JsonParser;
    Type type_ = Type::Null;
    int line_ = 0;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<JsonValue> items_;
    std::vector<std::pair<std::string, JsonValue>> members_;
};

} // namespace pembrook

/*
 * Turns JSON text into a tree of JsonValue nodes in one left-to-right pass, without a separate
 * token stage. Parse clears the target and hands it to a parser, which recurses through objects
 * and arrays and writes straight into the nodes' private fields. The parser's methods share one
 * read position, one line counter and one error. A failure travels up as false, and the target may
 * then hold a partly filled tree.
 */
#include "JsonValue.h"

#include <cmath>
#include <cstdlib>

namespace pembrook {

// Serves one document: position, line and error are never reset, and the text is held by
// reference, so it must outlive the parser.
class JsonParser {
public:
    explicit JsonParser(const std::string& text) : text_(text) {}

    bool ParseDocument(JsonValue* out, std::string* error) {
        SkipSpace();
        if (!ParseValue(out, 0)) {
            *error = "line " + std::to_string(errorLine_) + ": " + error_;
            return false;
        }
        SkipSpace();
        // Only blanks may follow the outermost value, so "1 2" is refused. Fail hasn't run here,
        // so the message takes the current line.
        if (pos_ != text_.size()) {
            *error = "line " + std::to_string(line_) + ": unexpected text after the document";
            return false;
        }
        return true;
    }

private:
    // The outermost value has depth 0, so a value at depth 64 is still read and one at 65 is
    // refused. This bounds the recursion and with it the stack.
    static constexpr int kMaxDepth = 64;

    // The first failure wins. When Hex4 fails inside a surrogate pair, for instance, ParseString's
    // own Fail changes neither text nor line.
    bool Fail(const std::string& what) {
        if (error_.empty()) {
            error_ = what;
            errorLine_ = line_;
        }
        return false;
    }

    // The one place that counts lines. That suffices because strings refuse a raw newline as a
    // control character.
    void SkipSpace() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                break;
            }
            ++pos_;
        }
    }

    bool Literal(const char* word) {
        const std::string w(word);
        // compare cuts the range at the end of the text, so a short "tru" is simply unequal. In
        // "truex" the x is left for the caller, which refuses it.
        if (text_.compare(pos_, w.size(), w) != 0) return Fail("invalid literal");
        pos_ += w.size();
        return true;
    }

    bool ParseValue(JsonValue* out, int depth) {
        if (depth > kMaxDepth) return Fail("nesting too deep");
        SkipSpace();
        // Taken after the blanks, so the node gets the line of its own first character, not that
        // of the member name before it.
        out->line_ = line_;
        if (pos_ >= text_.size()) return Fail("unexpected end of text");
        const char c = text_[pos_];
        switch (c) {
        case '{': return ParseObject(out, depth);
        case '[': return ParseArray(out, depth);
        case '"':
            out->type_ = JsonValue::Type::String;
            return ParseString(&out->string_);
        case 't':
            out->type_ = JsonValue::Type::Bool;
            out->bool_ = true;
            return Literal("true");
        case 'f':
            out->type_ = JsonValue::Type::Bool;
            out->bool_ = false;
            return Literal("false");
        case 'n':
            out->type_ = JsonValue::Type::Null;
            return Literal("null");
        default:
            if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber(out);
            return Fail(std::string("unexpected character '") + c + "'");
        }
    }

    bool ParseObject(JsonValue* out, int depth) {
        out->type_ = JsonValue::Type::Object;
        ++pos_;
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            return true;
        }
        while (true) {
            SkipSpace();
            // After a comma this demands another name, so {"a":1,} is refused.
            if (pos_ >= text_.size() || text_[pos_] != '"') return Fail("expected a member name");
            std::string key;
            if (!ParseString(&key)) return false;
            // A repeated member would leave it open which value was meant.
            for (const auto& member : out->members_) {
                if (member.first == key) return Fail("repeated member \"" + key + "\"");
            }
            SkipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ':') return Fail("expected ':'");
            ++pos_;
            JsonValue value;
            if (!ParseValue(&value, depth + 1)) return false;
            out->members_.emplace_back(std::move(key), std::move(value));
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return Fail("expected ',' or '}'");
        }
    }

    bool ParseArray(JsonValue* out, int depth) {
        out->type_ = JsonValue::Type::Array;
        ++pos_;
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            return true;
        }
        while (true) {
            JsonValue value;
            if (!ParseValue(&value, depth + 1)) return false;
            out->items_.push_back(std::move(value));
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return Fail("expected ',' or ']'");
        }
    }

    // Reads four hex digits, highest first: 00e9 gives 0xE9. The length check up front lets the
    // loop index without testing for the end.
    bool Hex4(unsigned* value) {
        if (pos_ + 4 > text_.size()) return Fail("short \\u escape");
        *value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            *value <<= 4;
            if (c >= '0' && c <= '9') *value |= c - '0';
            else if (c >= 'a' && c <= 'f') *value |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') *value |= c - 'A' + 10;
            else return Fail("invalid \\u escape");
        }
        return true;
    }

    // The lead byte tells the length and each further byte carries six bits: 0xE9 becomes C3 A9,
    // 0x20AC becomes E2 82 AC. ParseString passes nothing above 0x10FFFF, so four bytes are
    // enough.
    static void AppendUtf8(std::string* out, unsigned cp) {
        if (cp < 0x80) {
            out->push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    bool ParseString(std::string* out) {
        ++pos_;  // opening quote
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') return true;
            // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would
            // otherwise be negative and be refused.
            if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in a string");
            if (c != '\\') {
                out->push_back(c);
                continue;
            }
            // A backslash as the last character leaves the loop and ends as an unterminated
            // string.
            if (pos_ >= text_.size()) break;
            const char e = text_[pos_++];
            switch (e) {
            case '"': out->push_back('"'); break;
            case '\\': out->push_back('\\'); break;
            case '/': out->push_back('/'); break;
            case 'b': out->push_back('\b'); break;
            case 'f': out->push_back('\f'); break;
            case 'n': out->push_back('\n'); break;
            case 'r': out->push_back('\r'); break;
            case 't': out->push_back('\t'); break;
            case 'u': {
                unsigned cp;
                if (!Hex4(&cp)) return false;
                if (cp >= 0xD800 && cp < 0xDC00) {
                    unsigned low;
                    if (text_.compare(pos_, 2, "\\u") != 0) return Fail("lone surrogate");
                    pos_ += 2;
                    if (!Hex4(&low) || low < 0xDC00 || low > 0xDFFF) return Fail("lone surrogate");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp < 0xE000) {
                    return Fail("lone surrogate");
                }
                AppendUtf8(out, cp);
                break;
            }
            default: return Fail("invalid escape");
            }
        }
        return Fail("unterminated string");
    }

    // Finds the extent by hand and converts only that piece, because strtod alone would also take
    // forms such as hex or inf.
    bool ParseNumber(JsonValue* out) {
        const size_t start = pos_;
        if (text_[pos_] == '-') ++pos_;
        auto digits = [&] {
            const size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            return pos_ > from;
        };
        if (!digits()) return Fail("invalid number");
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (!digits()) return Fail("invalid number");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (!digits()) return Fail("invalid number");
        }
        out->type_ = JsonValue::Type::Number;
        // Too large an exponent, as in 1e999, gives infinity rather than an error; AsInt64 refuses
        // it later.
        out->number_ = std::strtod(text_.substr(start, pos_ - start).c_str(), nullptr);
        return true;
    }

    const std::string& text_;
    size_t pos_ = 0;
    int line_ = 1;
    std::string error_;
    int errorLine_ = 0;
};

bool JsonValue::Parse(const std::string& text, JsonValue* out, std::string* error) {
    *out = JsonValue();
    return JsonParser(text).ParseDocument(out, error);
}

// Works on a double, so whole numbers beyond 2^53 may already be rounded. 3e2 gives 300, 2.5 is
// refused, and *value stays untouched on false.
bool JsonValue::AsInt64(int64_t* value) const {
    // The bounds lie just inside the int64_t range of about 9.223e18, because converting a double
    // beyond it is undefined.
    if (type_ != Type::Number || std::floor(number_) != number_ || number_ < -9.2e18 ||
        number_ > 9.2e18) {
        return false;
    }
    *value = static_cast<int64_t>(number_);
    return true;
}

// A value that isn't an object has no members and gives null too. The pointer refers into this
// value, so it must not be used after the value is changed or destroyed.
const JsonValue* JsonValue::Find(const std::string& key) const {
    for (const auto& member : members_) {
        if (member.first == key) return &member.second;
    }
    return nullptr;
}

} // namespace pembrook

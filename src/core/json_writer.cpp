/*
 * Builds JSON by appending to one string, with no tree in between. Keys and values first pass
 * through BeforeValue, which places commas from a stack holding one flag per open object or array.
 * Key leaves afterKey set, so the value that follows it takes no comma. The caller must keep
 * document order: Key before each member's value, and one End call for each Begin call.
 */
#include "core/json_writer.h"

#include <charconv>
#include <cmath>

#include "platform/log.h"
#include "platform/utf8.h"

namespace {
// Ensures number text that reads back as a JSON number with a fraction: "5" becomes "5.0".
void AppendNumberText(std::string& out, const char* begin, const char* end) {
    out.append(begin, end);
    // The shortest form of 5 is "5" and needs the ".0", while 100000 arrives as "1e+05" and stays
    // as it is.
    for (const char* p = begin; p != end; ++p) {
        if (*p == '.' || *p == 'e' || *p == 'E') return;
    }
    out += ".0";
}
}  // namespace

void JsonWriter::Clear() {
    out.clear();
    needsComma.clear();
    afterKey = false;
    lastKeyBegin = lastKeyEnd = 0;
}

// The key is kept as offsets because growing `out` may move its buffer. For a number inside an
// array this gives the last key written before it.
std::string_view JsonWriter::LastKey() const {
    return std::string_view(out).substr(lastKeyBegin, lastKeyEnd - lastKeyBegin);
}

void JsonWriter::BeforeValue() {
    // The key already took the comma, so {"a":1,"b":2} gets one before "b" and none before the 2.
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (!needsComma.empty()) {
        if (needsComma.back()) out += ',';
        needsComma.back() = 1;
    }
}

void JsonWriter::BeginObject() {
    BeforeValue();
    out += '{';
    needsComma.push_back(0);
}

void JsonWriter::EndObject() {
    out += '}';
    if (!needsComma.empty()) needsComma.pop_back();
}

void JsonWriter::BeginArray() {
    BeforeValue();
    out += '[';
    needsComma.push_back(0);
}

void JsonWriter::EndArray() {
    out += ']';
    if (!needsComma.empty()) needsComma.pop_back();
}

void JsonWriter::Key(std::string_view name) {
    BeforeValue();
    // Measured after BeforeValue, which may add a comma; the + 1 here and the - 1 below leave out
    // the quotes.
    lastKeyBegin = out.size() + 1;
    AppendEscaped(out, name);
    lastKeyEnd = out.size() - 1;
    out += ':';
    afterKey = true;
}

void JsonWriter::Int(int64_t value) {
    BeforeValue();
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void JsonWriter::Double(double value) {
    BeforeValue();
    if (!std::isfinite(value)) {
        platform::log::Warning("Document member {} held {}; written as 0.0", LastKey(), value);
        value = 0.0;
    }
    AppendDouble(out, value);
}

void JsonWriter::Float(float value) {
    BeforeValue();
    if (!std::isfinite(value)) {
        platform::log::Warning("Document member {} held {}; written as 0.0", LastKey(), value);
        value = 0.0f;
    }
    AppendFloat(out, value);
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    out += value ? "true" : "false";
}

void JsonWriter::String(std::string_view value) {
    BeforeValue();
    AppendEscaped(out, value);
}

void JsonWriter::Null() {
    BeforeValue();
    out += "null";
}

// Expects a finite value; Double swaps the others for 0.0 before it calls this.
void JsonWriter::AppendDouble(std::string& out, double value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    AppendNumberText(out, buffer, result.ptr);
}

void JsonWriter::AppendFloat(std::string& out, float value) {
    char buffer[32];
    // The float overload matters: 0.1f gives "0.1", where widening to double first would give
    // "0.10000000149011612".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    AppendNumberText(out, buffer, result.ptr);
}

void JsonWriter::AppendEscaped(std::string& out, std::string_view value) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    size_t runStart = 0;  // plain characters are copied in runs, not one by one
    auto flush = [&](size_t end) { out.append(value.data() + runStart, end - runStart); };
    for (size_t i = 0; i < value.size();) {
        const char c = value[i];
        // Unsigned, because where char is signed the bytes from 0x80 up would compare as less than
        // 0x20.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x80 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        if (u >= 0x80) {
            const size_t n = platform::DecodeUtf8(value, i).length;
            if (n != 0) {
                i += n;
                continue;
            }
            // Only this one byte is replaced, so decoding resumes at the very next byte and valid
            // text after it survives.
            flush(i);
            out += "\xEF\xBF\xBD";
            runStart = ++i;
            continue;
        }
        flush(i);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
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
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 0xF];
        }
        runStart = ++i;
    }
    flush(value.size());
    out += '"';
}

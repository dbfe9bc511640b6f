#pragma once
// The writer of stored documents: compact JSON whose number text is exact. Doubles and floats are written
// in their shortest round-trip form and always carry a fraction or an exponent (0.0, -1.0, 1e+21); a float
// is written as the shortest text that reads back to the same float. Non-finite numbers have no JSON form:
// they are written as 0.0 and logged, naming the member.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
  public:
    /// Starts a new document, keeping the buffer's capacity.
    void Clear();
    const std::string& Text() const { return out; }

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    /// The name of the next member; only valid directly inside an object.
    void Key(std::string_view name);

    void Int(int64_t value);
    void Double(double value);
    void Float(float value);
    void Bool(bool value);
    /// A JSON string with the standard escapes; bytes that are not valid UTF-8 become U+FFFD.
    void String(std::string_view value);
    void Null();

    /// Shortest round-trip text of a double with a guaranteed fraction or exponent.
    static void AppendDouble(std::string& out, double value);
    static void AppendFloat(std::string& out, float value);
    static void AppendEscaped(std::string& out, std::string_view value);

  private:
    void BeforeValue();
    std::string_view LastKey() const;
    std::string out;
    std::vector<char> needsComma;  // one entry per open object or array
    bool afterKey = false;
    size_t lastKeyBegin = 0, lastKeyEnd = 0;  // the last key's text inside `out`, for messages
};

/*
 * Reads JSON text into Data and writes Data back as text. Parse feeds the library's parser events
 * to Builder, which keeps a stack of open containers and hands each finished value to the one
 * around it, so no second tree is made in between. The first fault is kept and stops the parse.
 * Both writers share WriteValue, which recurses through the tree and takes a negative indent to
 * mean compact text.
 */
#include "platform/reflect/JsonText.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace engine::json {

namespace {
using nlohmann::json;

// Builds Data straight from the parser's events, with a depth limit.
class Builder : public nlohmann::json_sax<json> {
 public:
  bool null() override { return Value(Data()); }
  bool boolean(bool v) override { return Value(Data(v)); }
  bool number_integer(number_integer_t v) override { return Value(Data(static_cast<std::int64_t>(v))); }
  // The library reports whole numbers without a minus sign here. 9223372036854775807 still fits
  // and stays an integer; 9223372036854775808 does not and becomes a float, losing exactness
  // rather than wrapping to a negative value.
  bool number_unsigned(number_unsigned_t v) override {
    if (v > static_cast<number_unsigned_t>(INT64_MAX)) return Value(Data(static_cast<double>(v)));
    return Value(Data(static_cast<std::int64_t>(v)));
  }
  bool number_float(number_float_t v, const string_t&) override { return Value(Data(static_cast<double>(v))); }
  bool string(string_t& v) override { return Value(Data(std::move(v))); }
  bool binary(binary_t&) override { return Fail("binary values are not JSON"); }

  bool start_object(std::size_t) override { return Open(Data::MakeObject()); }
  bool key(string_t& k) override {
    // keys_ runs parallel to stack_, so the last entry belongs to the innermost open object.
    // Arrays have an entry too, which stays unused.
    keys_.back() = std::move(k);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(Data::MakeArray()); }
  bool end_array() override { return Close(); }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    // Only the first fault is kept, since it is the one that stopped the parse.
    if (error_.empty()) {
      error_ = ex.what();
      position_ = position;
    }
    return false;
  }

  std::optional<Data> result;
  std::string error_;
  std::size_t position_ = 0;
  bool positionKnown_ = true;

 private:
  // Faults raised by the builder itself come from events that carry no usable position, so the
  // message goes out without a line and column.
  bool Fail(std::string message) {
    if (error_.empty()) {
      error_ = std::move(message);
      positionKnown_ = false;
    }
    return false;
  }
  bool Open(Data container) {
    // With 128 containers open, the 129th is refused.
    if (static_cast<int>(stack_.size()) >= kMaxDepth)
      return Fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    stack_.push_back(std::move(container));
    keys_.emplace_back();
    return true;
  }
  bool Close() {
    // The container leaves the stack before Value runs, so that Value sees its parent on top, or
    // an empty stack when it was the whole document.
    Data done = std::move(stack_.back());
    stack_.pop_back();
    keys_.pop_back();
    return Value(std::move(done));
  }
  bool Value(Data value) {
    if (stack_.empty()) {
      result = std::move(value);
    } else if (stack_.back().isArray()) {
      stack_.back().Push(std::move(value));
    } else {
      // Later duplicates win, as in most readers.
      stack_.back().Set(keys_.back(), std::move(value));
    }
    return true;
  }

  std::vector<Data> stack_;
  std::vector<std::string> keys_;
};

std::string LineAndColumn(std::string_view text, std::size_t position) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < position && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

void WriteString(const std::string& s, std::string& out) {
  out += '"';
  for (const char ch : s) {
    // The unsigned copy keeps UTF-8 bytes from 0x80 up out of the control character test below,
    // where a signed char would be negative and so pass as less than 0x20.
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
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
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void WriteNumber(const Data& d, std::string& out) {
  char buffer[40];
  std::to_chars_result result{};
  if (d.isInt()) {
    result = std::to_chars(buffer, buffer + sizeof buffer, d.asInt());
  } else {
    const double value = d.asDouble();
    if (!std::isfinite(value)) {
      out += "null";
      return;
    }
    // A 32-bit 0.1 is held as the double 0.10000000149011612; narrowing it back to float first
    // lets the shortest form come out as 0.1.
    result = d.isSinglePrecision() ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                                   : std::to_chars(buffer, buffer + sizeof buffer, value);
  }
  out.append(buffer, result.ptr);
}

void WriteValue(const Data& d, std::string& out, int indent, int depth) {
  const auto newline = [&](int level) {
    if (indent < 0) return;
    out += '\n';
    out.append(static_cast<std::size_t>(level * indent), ' ');
  };
  switch (d.kind()) {
    case Data::Kind::Null:
      out += "null";
      break;
    case Data::Kind::Bool:
      out += d.asBool() ? "true" : "false";
      break;
    case Data::Kind::Int:
    case Data::Kind::Float:
      WriteNumber(d, out);
      break;
    case Data::Kind::String:
      WriteString(d.asString(), out);
      break;
    case Data::Kind::Array: {
      out += '[';
      for (std::size_t i = 0; i < d.size(); ++i) {
        if (i) out += ',';
        newline(depth + 1);
        WriteValue(d.array()[i], out, indent, depth + 1);
      }
      // An empty array gets no line break and stays [] in indented text too.
      if (d.size()) newline(depth);
      out += ']';
      break;
    }
    case Data::Kind::Object: {
      out += '{';
      bool first = true;
      for (const auto& [key, value] : d.members()) {
        if (!first) out += ',';
        first = false;
        newline(depth + 1);
        WriteString(key, out);
        out += indent < 0 ? ":" : ": ";
        WriteValue(value, out, indent, depth + 1);
      }
      if (d.size()) newline(depth);
      out += '}';
      break;
    }
  }
}
}  // namespace

std::optional<Data> Parse(std::string_view text, bool allowComments, std::string* error) {
  Builder builder;
  bool ok = false;
  try {
    ok = json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true,
                         allowComments);
  } catch (const std::exception& failure) {
    builder.error_ = failure.what();
  }
  if (ok && builder.result) return std::move(builder.result);
  if (error) {
    std::string message = builder.error_.empty() ? "not valid JSON" : builder.error_;
    // The library's messages start with their own tag; keep the part that describes the fault.
    if (const auto at = message.find("syntax error"); at != std::string::npos) message = message.substr(at);
    *error = builder.positionKnown_
                 ? LineAndColumn(text, builder.position_ ? builder.position_ - 1 : 0) + ": " + message
                 : message;
  }
  return std::nullopt;
}

std::string Write(const Data& data) {
  std::string out;
  WriteValue(data, out, -1, 0);
  return out;
}

std::string WritePretty(const Data& data) {
  std::string out;
  WriteValue(data, out, 2, 0);
  out += '\n';
  return out;
}

}  // namespace engine::json

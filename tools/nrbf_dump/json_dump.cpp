/*
 * Walks a decoded object graph depth first and appends JSON text to one string as it goes. Print
 * picks the form for each value and calls itself for class members and array elements, handing
 * leaves to Primitive or Quoted. A counter shared by the whole recursion goes down by one per
 * value; once it is spent, false travels up through every caller and ToJson drops the partial text
 * for an error. A Printer therefore serves one ToJson call, since neither its text nor its counter
 * is ever reset.
 */
#include "tools/nrbf_dump/json_dump.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace nrbf_dump {
namespace {

using engine::nrbf::PrimitiveType;

class Printer {
public:
    explicit Printer(std::size_t maxValues) : budget_(maxValues) {}

    bool Print(const engine::nrbf::Value& v, int indent);
    std::string& Text() { return out_; }

private:
    void Newline(int indent) {
        out_ += '\n';
        out_.append(static_cast<std::size_t>(indent) * 2, ' ');
    }
    void Quoted(std::string_view s);
    void Primitive(const engine::nrbf::Primitive& p);
    template <typename F>
    void Float(F f) {
        // JSON has no number for these, so they are caught before to_chars, which would write bare
        // words such as nan or inf.
        if (std::isnan(f)) {
            out_ += "\"NaN\"";
        } else if (std::isinf(f)) {
            out_ += f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        } else {
            // Shortest round-trip text of a double needs about 24 characters, so the result of
            // to_chars is not checked. The template keeps a Single as float: 0.1f prints as 0.1,
            // while widening it first would give 0.10000000149011612.
            char buf[64];
            auto r = std::to_chars(buf, buf + sizeof buf, f);
            out_.append(buf, r.ptr);
        }
    }

    std::string out_;
    std::size_t budget_;
};

void Printer::Quoted(std::string_view s) {
    out_ += '"';
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out_ += buf;
            ++i;
        } else if (c < 0x80) {
            out_ += static_cast<char>(c);
            ++i;
        } else {
            // Keep valid UTF-8 sequences; replace stray bytes so the output stays valid JSON.
            std::size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
            bool valid = n != 0 && i + n <= s.size();
            for (std::size_t k = 1; valid && k < n; ++k)
                valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
            if (valid) {
                out_.append(s.substr(i, n));
                i += n;
            } else {
                out_ += "\\ufffd";
                // Steps over the bad byte alone, so the next one is judged afresh. In 0xE2
                // followed by a quote, the quote still reaches the escaping branch instead of
                // ending the string early.
                ++i;
            }
        }
    }
    out_ += '"';
}

void Printer::Primitive(const engine::nrbf::Primitive& p) {
    switch (p.type) {
        case PrimitiveType::Boolean: out_ += p.AsBool() ? "true" : "false"; return;
        case PrimitiveType::Single: Float(p.AsSingle()); return;
        case PrimitiveType::Double: Float(p.AsDouble()); return;
        case PrimitiveType::Decimal: Quoted(p.decimal); return;
        // Encodes the code point as UTF-8 by hand, then lets Quoted escape it. 0x20AC takes the
        // three-byte branch and gives 0xE2 0x82 0xAC.
        case PrimitiveType::Char: {
            std::string s;
            auto cp = static_cast<std::uint32_t>(p.bits);
            if (cp < 0x80) {
                s += static_cast<char>(cp);
            } else if (cp < 0x800) {
                s += static_cast<char>(0xC0 | (cp >> 6));
                s += static_cast<char>(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                s += static_cast<char>(0xE0 | (cp >> 12));
                s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                s += static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                s += static_cast<char>(0xF0 | (cp >> 18));
                s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                s += static_cast<char>(0x80 | (cp & 0x3F));
            }
            Quoted(s);
            return;
        }
        // The narrowing cast brings the sign back from the raw bits: a low byte of 0xFF prints as
        // -1, not 255.
        case PrimitiveType::SByte: out_ += std::to_string(static_cast<std::int8_t>(p.bits)); return;
        case PrimitiveType::Int16: out_ += std::to_string(static_cast<std::int16_t>(p.bits)); return;
        case PrimitiveType::Int32: out_ += std::to_string(p.AsInt32()); return;
        case PrimitiveType::Int64:
        case PrimitiveType::TimeSpan: out_ += std::to_string(p.AsInt64()); return;
        default: out_ += std::to_string(p.bits); return;  // unsigned kinds and DateTime's raw bits
    }
}

bool Printer::Print(const engine::nrbf::Value& v, int indent) {
    // Containers count as well as their contents, so an array of two numbers needs a budget of 3.
    // With 2 the second number finds the budget at 0 and the whole print fails.
    if (budget_ == 0) return false;
    --budget_;
    if (v.IsNull()) {
        out_ += "null";
    } else if (const auto* p = v.AsPrimitive()) {
        Primitive(*p);
    } else if (const auto* s = v.AsString()) {
        Quoted(s->text);
    } else if (const auto* c = v.AsClass()) {
        out_ += '{';
        Newline(indent + 1);
        out_ += "\"$class\": ";
        Quoted(c->ClassName());
        for (std::size_t i = 0; i < c->values.size(); ++i) {
            // The comma can come first without a test because "$class" always precedes the
            // members.
            out_ += ',';
            Newline(indent + 1);
            // Names are matched to values by position, so memberNames must be at least as long as
            // values.
            Quoted(c->info->memberNames[i]);
            out_ += ": ";
            if (!Print(c->values[i], indent + 1)) return false;
        }
        Newline(indent);
        out_ += '}';
    } else if (const auto* a = v.AsArray()) {
        // Arrays of primitives stay on one line, as in [1, 2, 3]; others put each element on its
        // own line. An empty array prints as [] either way.
        const bool flat = a->elementType.binaryType == engine::nrbf::BinaryType::Primitive;
        out_ += '[';
        for (std::size_t i = 0; i < a->elements.size(); ++i) {
            if (i > 0) out_ += flat ? ", " : ",";
            if (!flat) Newline(indent + 1);
            if (!Print(a->elements[i], indent + 1)) return false;
        }
        if (!flat && !a->elements.empty()) Newline(indent);
        out_ += ']';
    }
    return true;
}

}  // namespace

engine::nrbf::Result<std::string> ToJson(const engine::nrbf::Value& root, std::size_t maxValues) {
    Printer printer(maxValues);
    if (!printer.Print(root, 0))
        return engine::nrbf::Error{0, "the object graph expands to more than " + std::to_string(maxValues) +
                                          " values when printed"};
    printer.Text() += '\n';
    // Text() returns a reference, so without the move the whole output would be copied.
    return std::move(printer.Text());
}

}  // namespace nrbf_dump

/*
 * Parses JSON text into a rapidjson document with a bound on nesting. The reader sends its events
 * through DepthLimit, which counts open objects and arrays and forwards the events to the document
 * until the bound is passed. parseJson then turns whichever failure occurred into one message with
 * an offset.
 */
#include "engine/platform/JsonParse.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace engine {
namespace {

// Hands every event to the document and stops the parse one level past the
// bound.
class DepthLimit {
public:
    explicit DepthLimit(rapidjson::Document& doc) : doc_(doc) {}
    bool tooDeep() const { return tooDeep_; }

    bool Null() { return doc_.Null(); }
    bool Bool(bool b) { return doc_.Bool(b); }
    bool Int(int i) { return doc_.Int(i); }
    bool Uint(unsigned u) { return doc_.Uint(u); }
    bool Int64(int64_t i) { return doc_.Int64(i); }
    bool Uint64(uint64_t u) { return doc_.Uint64(u); }
    bool Double(double d) { return doc_.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
        return doc_.RawNumber(s, n, copy);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc_.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc_.Key(s, n, copy); }
    // enter() runs first, so the document never receives the level that is too deep.
    bool StartObject() { return enter() && doc_.StartObject(); }
    bool EndObject(rapidjson::SizeType n) {
        --depth_;
        return doc_.EndObject(n);
    }
    bool StartArray() { return enter() && doc_.StartArray(); }
    bool EndArray(rapidjson::SizeType n) {
        --depth_;
        return doc_.EndArray(n);
    }

private:
    bool enter() {
        // With a bound of 2, "[[[" brings the depth to 3 at the third bracket; returning false
        // from the event ends the parse.
        if (++depth_ > kMostJsonDepth) tooDeep_ = true;
        return !tooDeep_;
    }

    rapidjson::Document& doc_;
    unsigned depth_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

bool parseJson(const char* data, std::size_t size, rapidjson::Document* doc, std::string* error) {
    rapidjson::MemoryStream memory(data, size);
    // This stream skips a UTF-8 byte order mark at the start.
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(memory);
    rapidjson::Reader reader;
    DepthLimit limit(*doc);
    // Iterative: the parser's own stack is on the heap, whatever the nesting.
    auto generate = [&](rapidjson::Document& d) {
        (void)d;
        return !reader.Parse<rapidjson::kParseIterativeFlag>(in, limit).IsError();
    };
    doc->Populate(generate);
    std::string why;
    // Tested first because a parse stopped by the handler is also a reader error, whose own text
    // would only speak of termination.
    if (limit.tooDeep()) {
        why = "nested deeper than " + std::to_string(kMostJsonDepth) + " levels (offset " +
              std::to_string(reader.GetErrorOffset()) + ")";
    } else if (reader.HasParseError()) {
        why = std::string(rapidjson::GetParseError_En(reader.GetParseErrorCode())) + " (offset " +
              std::to_string(reader.GetErrorOffset()) + ")";
    } else if (in.Tell() < size) {
        why = "NUL byte after the root value (offset " + std::to_string(in.Tell()) + ")";
    }
    if (why.empty()) return true;
    // A failed Populate leaves the document's earlier value in place, and the NUL case leaves the
    // new one; clearing it keeps either from passing as a result.
    doc->SetNull();
    if (error) *error = why;
    return false;
}

}  // namespace engine

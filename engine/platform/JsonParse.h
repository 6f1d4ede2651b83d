#pragma once

#include <cstddef>
#include <string>

#include <rapidjson/document.h>

namespace engine {

// How deep arrays and objects may nest in a JSON text the program reads. The
// files it reads are flat; the bound keeps a hostile file from costing stack
// when a document is written back or walked.
constexpr unsigned kMostJsonDepth = 64;

// Parses the whole text (embedded NULs included) into *doc without recursion
// and with nesting bounded by kMostJsonDepth. False with the reason in *error
// (offset included) when the text is not JSON, nests too deep or holds a NUL
// byte after its root value, which the parser would take for the end.
bool parseJson(const char* data, std::size_t size, rapidjson::Document* doc, std::string* error);

}  // namespace engine

#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace kiln {

class CMesh3D;
class CVertices3D;

// Models a scene imports from files: vertex positions and faces of three
// or four corners, appended to the caller's lists as read (no scaling,
// centring or change of axes). Each reader takes the whole file, up to
// kMaxModelFileBytes, and refuses a model of more than kMaxModelVertices
// vertices or kMaxModelFaces faces. False when the file cannot be read, a
// word that must be a number is not one (or is not finite), or the reader's
// own rule below fails; the lists then hold what was appended before.
constexpr int64_t kMaxModelFileBytes = int64_t { 512 } << 20;
constexpr int32_t kMaxModelVertices = 8'000'000;
constexpr int32_t kMaxModelFaces = 16'000'000;

// Wavefront OBJ: "v x y z" lines and "f" lines of three or four corners
// ("12", "12/4", "12//7" name vertex 12, counting from 1). A face naming a
// vertex not read yet, or of another corner count, is skipped; a "v" line
// with fewer than three numbers fails the import.
bool LoadObjModel(const std::string& path, CVertices3D& vertices, CMesh3D& mesh);
bool LoadObjModel(const char* text, size_t length, CVertices3D& vertices, CMesh3D& mesh);

// Metasequoia text MQO: every object's "vertex" and "face" chunks merged
// into one model, each object's face indices counted from its own first
// vertex; faces come out with their winding reversed. A face naming a vertex
// that does not exist fails the import; faces of other corner counts, or
// announcing more corners than the line holds, are skipped.
bool LoadMqoModel(const std::string& path, CVertices3D& vertices, CMesh3D& mesh);
bool LoadMqoModel(const char* text, size_t length, CVertices3D& vertices, CMesh3D& mesh);

// The characters 0 to 9 of text, in order.
std::string KeepDigits(const std::string& text);
// text without tabs, carriage returns and line feeds.
std::string StripControlChars(const std::string& text);

} // namespace kiln

/*
 * Reads OBJ and MQO text into a vertex list and a mesh. The path overloads load the file and pass
 * its bytes to the buffer overloads, where ForEachLine hands each non-empty line to a lambda that
 * splits it into words and appends vertices or faces. A lambda returning false stops the reading
 * and fails the import, while returning true also covers lines that are skipped. Faces are checked
 * against the vertices read so far, so vertices must precede the faces that use them. Nothing is
 * rolled back on failure.
 */
#include "scene3d/ModelImport.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "scene3d/CMesh3D.h"
#include "scene3d/CVertices3D.h"
#include "util/CFileRead.h"
#include "util/NumberParse.h"

namespace kiln {

namespace {

// The text up to its first zero byte, as the readers take it.
std::string_view TextOf(const char* text, size_t length)
{
    // The view points into the caller's buffer, so the buffer must outlive it.
    const void* zero = std::memchr(text, 0, length);
    return { text, zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : length };
}

// Calls line(text) for every non-empty line (split at line feeds).
template <class Line> bool ForEachLine(std::string_view text, Line line)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        // A false from the callback ends the walk at once and becomes the result. Text after the
        // last line feed still counts as a line.
        if (end > start && !line(text.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

// The words of a line split at spaces; runs of spaces make no empty words.
void SplitWords(std::string_view line, std::vector<std::string_view>& words)
{
    // The caller's vector is reused from line to line to spare allocations. Its words are views
    // into the line, and a tab stays part of a word.
    words.clear();
    size_t start = 0;
    while (start < line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string_view::npos)
            end = line.size();
        if (end > start)
            words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
}

// A coordinate: the whole word a finite number (a page saved with "nan"
// would not open again).
bool ReadCoordinate(std::string_view word, double& out)
{
    const std::optional<double> v = StringToDouble(word);
    if (!v || !std::isfinite(*v))
        return false;
    out = *v;
    return true;
}

bool AddVertex(CVertices3D& vertices, std::string_view x, std::string_view y, std::string_view z)
{
    double vx = 0, vy = 0, vz = 0;
    // The limit counts vertices the list already held. All three numbers are read before anything
    // is appended, so a bad one leaves no partial vertex.
    if (vertices.GetCount() >= kMaxModelVertices || !ReadCoordinate(x, vx) || !ReadCoordinate(y, vy)
        || !ReadCoordinate(z, vz))
        return false;
    vertices.AddVertex(vx, vy, vz);
    return true;
}

// count must be 3 or 4, because anything other than 3 reads four corners.
bool AddFace(CMesh3D& mesh, const int32_t* corners, int count)
{
    if (mesh.GetCount() >= kMaxModelFaces)
        return false;
    if (count == 3)
        mesh.AddTriangle(corners[0], corners[1], corners[2]);
    else
        mesh.AddQuad(corners[0], corners[1], corners[2], corners[3]);
    return true;
}

template <class Reader> bool LoadFile(const std::string& path, CVertices3D& vertices, CMesh3D& mesh, Reader reader)
{
    CFileRead file;
    if (!file.Load(path, kMaxModelFileBytes))
        return false;
    return reader(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(file.GetSize()), vertices, mesh);
}

} // namespace

// Strips the punctuation around an MQO index: "V(0" gives "0" and "2)" gives "2". A minus sign is
// dropped as well.
std::string KeepDigits(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9')
            out.push_back(c);
    return out;
}

std::string StripControlChars(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\t' && c != '\r' && c != '\n')
            out.push_back(c);
    return out;
}

bool LoadObjModel(const char* data, size_t length, CVertices3D& vertices, CMesh3D& mesh)
{
    if (length == 0)
        return false;
    std::vector<std::string_view> words;
    return ForEachLine(TextOf(data, length), [&](std::string_view line) {
        // A carriage return before the line feed is no part of the line.
        if (line.back() == '\r')
            line.remove_suffix(1);
        SplitWords(line, words);
        if (words.empty())
            return true;
        if (words[0] == "v")
            return words.size() >= 4 && AddVertex(vertices, words[1], words[2], words[3]);
        if (words[0] != "f" || (words.size() != 4 && words.size() != 5))
            return true;
        // OBJ numbers index the vertex list from its start, so they match the file when the list
        // was empty beforehand.
        const int64_t known = vertices.GetCount();
        int64_t indices[4];
        for (size_t i = 1; i < words.size(); ++i) {
            // Only the part before the first slash counts: "12/4" gives 12, stored as index 11.
            // Without a slash find returns npos and the whole word is taken.
            const std::optional<int32_t> number = StringToInt(words[i].substr(0, words[i].find('/')));
            if (!number)
                return false;
            // Widened to 64 bits first, since subtracting 1 from the smallest int32 would
            // overflow.
            indices[i - 1] = int64_t { *number } - 1;
        }
        int32_t corners[4];
        for (size_t i = 0; i + 1 < words.size(); ++i) {
            // Vertices further down the file, relative numbers and 0 are
            // not there yet: the face is dropped.
            if (indices[i] < 0 || indices[i] >= known)
                return true;
            corners[i] = static_cast<int32_t>(indices[i]);
        }
        return AddFace(mesh, corners, static_cast<int>(words.size()) - 1);
    });
}

bool LoadObjModel(const std::string& path, CVertices3D& vertices, CMesh3D& mesh)
{
    // The lambda picks the buffer overload; the bare overloaded name could not be deduced as a
    // template argument.
    return LoadFile(path, vertices, mesh,
        [](const char* d, size_t n, CVertices3D& v, CMesh3D& m) { return LoadObjModel(d, n, v, m); });
}

bool LoadMqoModel(const char* data, size_t length, CVertices3D& vertices, CMesh3D& mesh)
{
    if (length == 0)
        return false;
    bool vertexMode = false, faceMode = false;
    // Index in the merged list of the current object's first vertex. If the first object has 8
    // vertices, the second starts at base 8 and its corner 0 becomes index 8.
    int64_t base = 0;
    std::vector<std::string_view> raw;
    std::vector<std::string> words;
    const bool read = ForEachLine(TextOf(data, length), [&](std::string_view line) {
        SplitWords(line, raw);
        words.clear();
        for (std::string_view w : raw) {
            // Lines are split at spaces only, so tabs used as indentation and a trailing carriage
            // return are still stuck to words here.
            std::string word = StripControlChars(std::string(w));
            if (!word.empty())
                words.push_back(std::move(word));
        }
        if (words.empty())
            return true;
        // Lines of another word count are passed over inside a vertex chunk; a line of three words
        // must be three numbers.
        if (vertexMode && words.size() == 3 && !AddVertex(vertices, words[0], words[1], words[2]))
            return false;
        // "3 V(0 1 2)" splits into "3", "V(0", "1" and "2)": the corner count, then one word per
        // corner.
        if (faceMode && words.size() >= 4) {
            const std::optional<int32_t> count = StringToInt(words[0]);
            if (!count)
                return false;
            // A face announcing more corners than the line holds is skipped
            // like one of another corner count.
            if ((*count == 3 || *count == 4) && static_cast<int32_t>(words.size()) > *count) {
                int32_t corners[4];
                for (int32_t i = 0; i < *count; ++i) {
                    const std::optional<int32_t> number = StringToInt(KeepDigits(words[1 + i]));
                    if (!number)
                        return false;
                    const int64_t index = *number + base;
                    if (index < 0 || index >= vertices.GetCount())
                        return false;
                    corners[i] = static_cast<int32_t>(index);
                }
                if (!AddFace(mesh, corners, *count))
                    return false;
            }
        }
        // The keyword comes last, so a chunk's opening line is no data.
        if (words[0] == "vertex") {
            vertexMode = true;
            // Each object's faces count from its own first vertex, also
            // after an object without faces.
            base = vertices.GetCount();
        } else if (words[0] == "face") {
            faceMode = true;
        } else if (words[0] == "}") {
            // Only the end of a face chunk moves the base. Moving it at the end of the vertex
            // chunk would make the same object's faces count from past its own vertices.
            if (faceMode)
                base = vertices.GetCount();
            vertexMode = faceMode = false;
        }
        return true;
    });
    if (!read)
        return false;
    // Runs once after the last line, so a failed import leaves the faces in the file's winding.
    mesh.FlipFaces();
    return true;
}

bool LoadMqoModel(const std::string& path, CVertices3D& vertices, CMesh3D& mesh)
{
    return LoadFile(path, vertices, mesh,
        [](const char* d, size_t n, CVertices3D& v, CMesh3D& m) { return LoadMqoModel(d, n, v, m); });
}

} // namespace kiln

#include "scene3d/ModelImport.h"

#include "scene3d/CMesh3D.h"
#include "scene3d/CVertices3D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln {
namespace {

using Face = std::vector<int32_t>;

std::vector<Face> Faces(const CMesh3D& mesh)
{
    std::vector<Face> out;
    for (int32_t i = 0; i < mesh.GetCount(); ++i) {
        const CFace3D& f = *mesh.At(i);
        if (f.num == 4)
            out.push_back({ f.idx0, f.idx1, f.idx2, f.idx3 });
        else
            out.push_back({ f.idx0, f.idx1, f.idx2 });
    }
    return out;
}

std::string Fixture(const std::string& name)
{
    return std::string(PW_TEST_DATA) + "/scene3d/" + name;
}

struct Model {
    CVertices3D vertices;
    CMesh3D mesh;
    bool ok = false;
};

Model Obj(const std::string& text)
{
    Model m;
    m.ok = LoadObjModel(text.data(), text.size(), m.vertices, m.mesh);
    return m;
}

Model Mqo(const std::string& text)
{
    Model m;
    m.ok = LoadMqoModel(text.data(), text.size(), m.vertices, m.mesh);
    return m;
}

TEST(ObjImport, FacesAndVertices)
{
    Model empty;
    ASSERT_TRUE(LoadObjModel(Fixture("obj/empty_model.obj"), empty.vertices, empty.mesh));
    EXPECT_EQ(empty.vertices.GetCount(), 0);
    EXPECT_EQ(empty.mesh.GetCount(), 0);

    // Slashes, a quad; five and two corners, relative numbers, 0, a vertex
    // not read yet and a tab after the keyword make nothing; the fifth vertex
    // comes later and then serves.
    Model m;
    ASSERT_TRUE(LoadObjModel(Fixture("obj/faces.obj"), m.vertices, m.mesh));
    ASSERT_EQ(m.vertices.GetCount(), 5);
    EXPECT_EQ(m.vertices.At(1)->x, 1.0);
    EXPECT_EQ(m.vertices.At(1)->z, 0.0) << "a fourth number is not z";
    EXPECT_EQ(Faces(m.mesh), (std::vector<Face> { { 0, 1, 2 }, { 0, 1, 2 }, { 0, 1, 2, 3 }, { 4, 0, 1 } }));

    // Carriage returns before the line feeds are no part of the numbers.
    Model crlf;
    ASSERT_TRUE(LoadObjModel(Fixture("obj/crlf.obj"), crlf.vertices, crlf.mesh));
    EXPECT_EQ(crlf.vertices.GetCount(), 3);
    EXPECT_EQ(Faces(crlf.mesh), (std::vector<Face> { { 0, 1, 2 } }));
}

TEST(ObjImport, WordsThatMustBeNumbers)
{
    struct Case {
        const char* text;
        bool ok;
        int32_t vertices;
    };
    const Case cases[] = {
        { "v 1 2 3\n", true, 1 },
        { "v 1 2\n", false, 0 },
        { "v 1 2 x\n", false, 0 },
        { "v 1 nan 3\n", false, 0 },
        { "v 1 2 1e999\n", false, 0 },
        { "v 0 0 0\nf 1 2 x\n", false, 1 },
        { "v 0 0 0\nf 1 1 99999999999\n", false, 1 },
        { "v 0 0 0\nf 1 1 2147483647\n", true, 1 },
        { "", false, 0 },
    };
    for (const Case& c : cases) {
        const Model m = Obj(c.text);
        EXPECT_EQ(m.ok, c.ok) << c.text;
        EXPECT_EQ(m.vertices.GetCount(), c.vertices) << c.text;
        EXPECT_EQ(m.mesh.GetCount(), 0) << c.text;
    }
    Model missing;
    EXPECT_FALSE(LoadObjModel(Fixture("obj/none.obj"), missing.vertices, missing.mesh));
}

TEST(MqoImport, ObjectsMergeAndFacesTurn)
{
    Model m;
    ASSERT_TRUE(LoadMqoModel(Fixture("mqo/two_objects.mqo"), m.vertices, m.mesh));
    ASSERT_EQ(m.vertices.GetCount(), 8);
    EXPECT_EQ(m.vertices.At(5)->z, 2.0);
    // The five-corner face is skipped; the second object counts from 4.
    EXPECT_EQ(Faces(m.mesh), (std::vector<Face> { { 0, 3, 2, 1 }, { 6, 5, 4 } }));

    Model crlf;
    ASSERT_TRUE(LoadMqoModel(Fixture("mqo/crlf.mqo"), crlf.vertices, crlf.mesh));
    EXPECT_EQ(Faces(crlf.mesh), (std::vector<Face> { { 2, 1, 0 } }));

    // Binary vertices give none, so the faces name vertices that are not there.
    Model binary;
    EXPECT_FALSE(LoadMqoModel(Fixture("mqo/binary_vertices.mqo"), binary.vertices, binary.mesh));

    // An object without faces does not shift the next object's faces.
    Model noFaces;
    ASSERT_TRUE(LoadMqoModel(Fixture("mqo/object_without_faces.mqo"), noFaces.vertices, noFaces.mesh));
    EXPECT_EQ(Faces(noFaces.mesh), (std::vector<Face> { { 4, 3, 2 } }));
}

TEST(MqoImport, FaceAndVertexLines)
{
    struct Case {
        const char* name;
        std::string body; // inside one object
        bool ok;
        std::vector<Face> faces;
    };
    const std::string eight
        = "vertex 8 {\n" + std::string("0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n") + "}\n";
    const Case cases[] = {
        { "index past the vertices", eight + "face 1 {\n3 V(0 1 8)\n}\n", false, {} },
        { "last vertex", eight + "face 1 {\n3 V(7 1 0)\n}\n", true, { { 0, 1, 7 } } },
        { "four corners in four words", eight + "face 1 {\n4 V(0 1 2)\n}\n", true, {} },
        { "corner count no number", eight + "face 1 {\nx V(0 1 2)\n}\n", false, {} },
        { "index past the int range", eight + "face 1 {\n3 V(0 1 99999999999)\n}\n", false, {} },
        { "vertex not finite", "vertex 1 {\n0 nan 0\n}\n", false, {} },
        // The tab joins two numbers into one word: two words are no vertex.
        { "tab between numbers", "vertex 1 {\n0\t1 2\n}\nface 1 {\n3 V(0 0 0)\n}\n", false, {} },
        { "settings add nothing", eight + "color 0.5 0.5 0.5\ntranslation 1 2 3\nface 1 {\n3 V(0 1 2)\n}\n", true,
            { { 2, 1, 0 } } },
    };
    for (const Case& c : cases) {
        const Model m = Mqo("Object \"o\" {\n" + c.body + "}\n");
        EXPECT_EQ(m.ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(Faces(m.mesh), c.faces) << c.name;
        }
    }
    EXPECT_EQ(KeepDigits("V(12"), "12");
    EXPECT_EQ(StripControlChars("\t3\r\n"), "3");
}

} // namespace
} // namespace kiln

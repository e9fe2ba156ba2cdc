// 3D scene objects of vector layers: round trips through a page and a
// vector object file, the reading rules of hand-written scenes and damaged
// input.
#include "fileio/Scene3DXml.h"

#include <gtest/gtest.h>
#include <string>
#include <tinyxml.h>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "fileio/NativeDocument.h"
#include "fileio/VectorLayerXml.h"
#include "fileio/VectorObjectFile.h"
#include "image/CFontList.h"
#include "support/BoxTextOutput.h"
#include "support/ScratchFolder.h"
#include "util/SafeTrunc.h"
#include "util/XmlHelpers.h"

namespace kiln {
namespace {

// A 900 x 700 page at 600 dpi with one vector layer, the starting point for scenes built in code
// and for those read from text.
struct Page {
    Page()
    {
        doc.Reset(900, 700);
        doc.SetDPI(600);
        layer = doc.InsertLayer(0, TLayerKind::Vector);
    }
    // Inserting at the current count appends, so objects are numbered in the order of the calls.
    CMangaVector& Add() { return *doc.AddVectorObject(layer, layer->vectors.objects.GetCount()); }

    CMangaSystem system;
    // Takes a pointer to system and so must be declared after it: members are destroyed in reverse
    // order, and the page has to go first.
    CMangaEngine doc { nullptr, &system };
    CMangaLayer* layer = nullptr;
};

// Callers pass colours with full alpha. The file holds six hex digits and reading supplies the FF,
// so only solid colours can compare equal after a round trip.
CObject3D& AddSolid(CObjects3DList& list, uint32_t colour, const char* name)
{
    CObject3D& o = *list.Add(nullptr);
    o.color = colour;
    o.name = name;
    return o;
}

// A scene with one object of every kind, no two values alike.
void BuildScene(CMangaVector& s)
{
    // Has to come first, since the lines below fill in the scene and dereference its object list.
    s.InitScene3D("street");
    s.rect = NRECT(31, 47, 520, 390);
    s.scene.culling = true;
    s.scene.shadowing = false;
    s.scene.target = CVector3D(12.5, -3.25, 7.125);
    s.scene.distance = 812.375;
    s.scene.rx = -0.4321;
    s.scene.ry = 1.2345;
    s.scene.rz = 0.0625;
    s.scene.angle = 63.5;
    // Called once the target, distance and turns are set, so that the eye agrees with them;
    // ExpectSameScene compares it with the eye of the scene read back.
    s.scene.UpdateEye();
    CObjects3DList& list = *s.objects3D;
    // The counters differ from each other and from the number of objects added below, so a reader
    // that swapped them or counted the objects anew would be caught.
    list.counters = { 3, 5, 7, 2, 4 };
    CObject3D& camera = AddSolid(list, 0xFF00FF00u, "cam");
    TCamera3D c { 1.5, 2.25, -3.75, 450.5, -0.25, 0.75, 0.125, 48.0 };
    camera.MakeCamera(c);
    camera.camera.defaultCamera = true;
    CObject3D& box = AddSolid(list, 0xFF102030u, "box");
    box.MakeBox(120.5, 80.25, 60.125);
    box.px = 10.5;
    box.py = 20.25;
    box.pz = -30.75;
    box.rx = 0.11;
    box.ry = 0.22;
    box.rz = 0.33;
    box.SetDivLong(3);
    box.SetDivShort(2);
    box.billboard = true;
    CObject3D& roof = AddSolid(list, 0xFF405060u, "roof");
    roof.MakeRoof(90.5, 40.25, 70.125, 0.3);
    roof.visible = false;
    CObject3D& stairs = AddSolid(list, 0xFF708090u, "stairs");
    stairs.MakeStairway(60.5, 45.25, 150.125, 9);
    CObject3D& stage = AddSolid(list, 0xFFA0B0C0u, "stage");
    stage.MakePlane(2000.5, 1500.25, 1, 1);
    stage.planeSize.stage = true;
    CObject3D& model = AddSolid(list, 0xFFD0E0F0u, "mesh");
    // Five vertices carry one quad and one triangle, so both corner counts go through the file.
    // The size passed to SetModel, 44.5 x 33.25 x 22.125, is deliberately unlike the extent of
    // these vertices, 10 x 19 x 11.875.
    CVertices3D v;
    v.AddVertex(0.5, 1.25, 2.125);
    v.AddVertex(10.5, 1.25, 2.125);
    v.AddVertex(10.5, 11.25, 2.125);
    v.AddVertex(0.5, 11.25, -8.875);
    v.AddVertex(5.5, 20.25, 3.0);
    CMesh3D m;
    m.AddQuad(0, 1, 2, 3);
    m.AddTriangle(2, 4, 3);
    model.SetModel(v, m, 44.5, 33.25, 22.125);
    // Selects the roof, neither the first nor the last object, so the check on the current index
    // after reading cannot pass by a selection that was carried over.
    list.SelectOnly(2);
}

// Rounding to six significant digits changes a number by at most 5e-6 of its value, which the
// relative bound of 1e-5 covers: 2000.5 may be off by about 0.02. The added 1e-9 leaves some room
// when the expected value is zero.
void ExpectNear6(double expected, double actual, const std::string& what)
{
    EXPECT_NEAR(actual, expected, std::abs(expected) * 1e-5 + 1e-9) << what;
}

// Here a is the scene that was saved and b the one read back. The ASSERT lines guard what follows
// them: the kind and the list before they are used, and the counts before b is indexed by the
// counts of a. They leave only this function, so the calling test carries on.
void ExpectSameScene(const CMangaVector& a, const CMangaVector& b)
{
    ASSERT_EQ(b.prop.kind, TMangaVectorKind::Scene3D);
    EXPECT_EQ(b.prop.name, a.prop.name);
    EXPECT_EQ(b.rect, a.rect);
    EXPECT_EQ(b.scene.culling, a.scene.culling);
    EXPECT_EQ(b.scene.shadowing, a.scene.shadowing);
    const TCamera3D ca = a.scene.Camera(), cb = b.scene.Camera();
    const double sa[] = { ca.ax, ca.ay, ca.az, ca.distance, ca.rx, ca.ry, ca.rz, ca.angle };
    const double sb[] = { cb.ax, cb.ay, cb.az, cb.distance, cb.rx, cb.ry, cb.rz, cb.angle };
    for (int i = 0; i < 8; ++i)
        ExpectNear6(sa[i], sb[i], "camera value " + std::to_string(i));
    // The eye is checked apart from the eight camera values, because a reader could restore those
    // and still leave the eye out of date.
    ExpectNear6(a.scene.eye.x, b.scene.eye.x, "eye x");
    ExpectNear6(a.scene.eye.z, b.scene.eye.z, "eye z");
    ASSERT_NE(b.objects3D, nullptr);
    const CObjects3DList& la = *a.objects3D;
    const CObjects3DList& lb = *b.objects3D;
    const TObject3DCounters& k = lb.counters;
    // Compared as vectors so that a mismatch prints all five counters at once.
    EXPECT_EQ((std::vector<int32_t> { k.camera, k.box, k.plane, k.roof, k.stairway }),
        (std::vector<int32_t> {
            la.counters.camera, la.counters.box, la.counters.plane, la.counters.roof, la.counters.stairway }));
    ASSERT_EQ(lb.GetCount(), la.GetCount());
    for (int32_t i = 0; i < la.GetCount(); ++i) {
        const CObject3D& x = *la.Get(i);
        const CObject3D& y = *lb.Get(i);
        const std::string at = "object " + std::to_string(i);
        EXPECT_EQ(y.kind, x.kind) << at;
        EXPECT_EQ(y.name, x.name) << at;
        EXPECT_EQ(y.visible, x.visible) << at;
        EXPECT_EQ(y.billboard, x.billboard) << at;
        // A camera's colour does not come back from the file and it is written without a position
        // such as px, so those comparisons are left out and the loop moves on.
        if (x.kind == Object3DCamera) {
            EXPECT_EQ(y.camera.defaultCamera, x.camera.defaultCamera) << at;
            ExpectNear6(x.camera.az, y.camera.az, at);
            ExpectNear6(x.camera.distance, y.camera.distance, at);
            ExpectNear6(x.camera.rz, y.camera.rz, at);
            ExpectNear6(x.camera.angle, y.camera.angle, at);
            continue;
        }
        EXPECT_EQ(y.color, x.color) << at;
        ExpectNear6(x.px, y.px, at);
        ExpectNear6(x.py, y.py, at);
        ExpectNear6(x.pz, y.pz, at);
        ExpectNear6(x.rx, y.rx, at);
        ExpectNear6(x.ry, y.ry, at);
        ExpectNear6(x.rz, y.rz, at);
        EXPECT_EQ(y.GetDivLong(), x.GetDivLong()) << at;
        EXPECT_EQ(y.GetDivShort(), x.GetDivShort()) << at;
        // The size fields of every solid are compared whatever the kind, so a value that lands in
        // the fields of another kind shows up as well.
        ExpectNear6(x.boxSize.y, y.boxSize.y, at);
        ExpectNear6(x.roofSize.m, y.roofSize.m, at);
        ExpectNear6(x.roofSize.z, y.roofSize.z, at);
        ExpectNear6(x.stairwaySize.z, y.stairwaySize.z, at);
        EXPECT_EQ(y.stairwaySize.n, x.stairwaySize.n) << at;
        ExpectNear6(x.planeSize.x, y.planeSize.x, at);
        EXPECT_EQ(y.planeSize.stage, x.planeSize.stage) << at;
        ExpectNear6(x.modelInfo.y, y.modelInfo.y, at);
        // Counts must agree before the loops below, which run to the counts of x and index y with
        // the same numbers.
        ASSERT_EQ(y.vertices.GetCount(), x.vertices.GetCount()) << at;
        ASSERT_EQ(y.mesh.GetCount(), x.mesh.GetCount()) << at;
        if (x.kind != Object3DModel)
            continue;
        for (int32_t j = 0; j < x.vertices.GetCount(); ++j) {
            ExpectNear6(x.vertices.At(j)->x, y.vertices.At(j)->x, at);
            ExpectNear6(x.vertices.At(j)->z, y.vertices.At(j)->z, at);
        }
        for (int32_t j = 0; j < x.mesh.GetCount(); ++j) {
            const CFace3D& f = *x.mesh.At(j);
            const CFace3D& g = *y.mesh.At(j);
            // A triangle is written without idx3, so including it here also checks that the reader
            // leaves the same value in that field as AddTriangle did.
            EXPECT_EQ((std::vector<int32_t> { g.num, g.idx0, g.idx1, g.idx2, g.idx3 }),
                (std::vector<int32_t> { f.num, f.idx0, f.idx1, f.idx2, f.idx3 }))
                << at;
        }
    }
    // The file keeps no current object: the last one read is current.
    EXPECT_EQ(lb.GetCurrentIndex(), la.GetCount() - 1);
}

// The font list and text output are there only because importing a vector object file asks for
// text tools; those hold pointers to both, so they have to outlive the import.
class Scene3DFile : public ::testing::Test {
protected:
    CFontList fonts;
    test::BoxOutput output;
    test::ScratchFolder dir;
};

TEST_F(Scene3DFile, EveryKindComesBackThroughAPageAndAVectorObjectFile)
{
    Page page;
    // A plain object goes in ahead of the scene, so the scene must come back at index 1 with its
    // neighbour still in place.
    page.Add().SetRect(1, 2, 3, 4);
    BuildScene(page.Add());
    const CMangaVector& scene = *page.layer->vectors.objects.Get(1);

    ASSERT_TRUE(SaveNativeDocument(page.doc, dir / "scene.mdp", nullptr));
    // Opened under a system of its own, so the result cannot lean on anything held by the first
    // page.
    CMangaSystem system;
    CMangaEngine opened { nullptr, &system };
    ASSERT_TRUE(OpenNativeDocument(opened, dir / "scene.mdp", nullptr, nullptr));
    const CMangaLayer& layer = *opened.GetLayer(opened.GetLayerCount() - 1);
    ASSERT_EQ(layer.vectors.objects.GetCount(), 2);
    ExpectSameScene(scene, *layer.vectors.objects.Get(1));

    ASSERT_TRUE(SaveVectorLayerXml(900, 700, *page.layer, dir / "scene.rvl"));
    // The target page has the same 900 x 700 size that was written to the file, and the scene's
    // rectangle is expected back unchanged.
    Page placed;
    ASSERT_TRUE(ImportVectorLayerXml(
        placed.doc, *placed.layer, dir / "scene.rvl", TVectorTextTools { &fonts, &output }, nullptr));
    ASSERT_EQ(placed.layer->vectors.objects.GetCount(), 2);
    ExpectSameScene(scene, *placed.layer->vectors.objects.Get(1));
}

// Writes into an element in memory and walks it. TinyXML keeps attributes in the order they were
// added, so the joined names show the order in which the writer set them.
TEST(Scene3DXmlWrite, AttributesAndChildrenComeInTheirOrder)
{
    Page page;
    BuildScene(page.Add());
    TiXmlElement e("S");
    WriteScene3DXml(e, *page.layer->vectors.objects.Get(0));
    std::string names;
    for (const TiXmlAttribute* a = e.FirstAttribute(); a; a = a->Next())
        names += std::string(a->Name()) + " ";
    EXPECT_EQ(names, "type x y w h culling shadowing ");
    const TiXmlElement* objects = GetChildElement(&e, "Objects", 0);
    ASSERT_NE(objects, nullptr);
    // Index 5 is the model, the sixth object added by BuildScene; index 0 is the camera and index
    // 1 the box.
    const TiXmlElement* model = GetChildElement(objects, "Object", 5);
    names.clear();
    for (const TiXmlAttribute* a = model->FirstAttribute(); a; a = a->Next())
        names += std::string(a->Name()) + " ";
    EXPECT_EQ(names, "type x y z px py pz rx ry rz divlong divshort name visible color billboard ");
    EXPECT_EQ(model->FirstChildElement()->ValueStr(), "Vertices");
    EXPECT_EQ(model->FirstChildElement()->NextSiblingElement()->ValueStr(), "Mesh");
    const TiXmlElement* mesh = model->FirstChildElement("Mesh");
    // The first face is the quad 0 1 2 3 and carries its fourth corner; the second is a triangle
    // and must have no idx3 at all.
    EXPECT_EQ(GetAttributeString(GetChildElement(mesh, "Face", 0), "idx3"), "3");
    EXPECT_EQ(GetChildElement(mesh, "Face", 1)->Attribute("idx3"), nullptr);
    const TiXmlElement* camera = GetChildElement(objects, "Object", 0);
    EXPECT_EQ(GetAttributeString(camera, "defaultCamera"), "true");
    EXPECT_EQ(camera->Attribute("px"), nullptr);
    // The box colour 0xFF102030 loses its alpha byte when written.
    EXPECT_EQ(GetAttributeString(GetChildElement(objects, "Object", 1), "color"), "102030");
}

// Reads one "S" element written by hand.
struct ReadScene {
    explicit ReadScene(const std::string& xml)
    {
        TiXmlDocument d;
        d.Parse(xml.c_str());
        object = &page.Add();
        // Text without a root element leaves ok false and never reaches the reader. The parsed
        // document ends with this constructor, so the scene read has to stand without it.
        ok = d.RootElement() && ReadScene3DXml(d.RootElement(), *object);
    }
    // Use only after ok was seen to be true, since the list is dereferenced unchecked.
    const CObject3D& At(int32_t i) const { return *object->objects3D->Get(i); }
    int32_t Count() const { return object->objects3D->GetCount(); }

    Page page;
    CMangaVector* object = nullptr;
    bool ok = false;
};

// The Camera element here has no rz and the S element no shadowing, to show what absent attributes
// become: the roll keeps its reset value and shadowing is off.
TEST(Scene3DXmlRead, CamerasKeepTheirOwnColourAndTheResetRollAndGiveWayToObjectZero)
{
    const ReadScene r(R"(<S type="3d" x="5" y="6" w="70" h="80">
        <Camera ax="3" distance="250" rx="-0.5" ry="0.25" angle="40" />
        <Objects>
          <Object type="box" x="10" y="20" z="30" color="00FF00" />
          <Object type="camera" ax="1" distance="90" rz="0.2" color="123456" defaultCamera="true" />
        </Objects></S>)");
    ASSERT_TRUE(r.ok);
    // The expected roll comes from a freshly reset scene, so the test holds whatever number the
    // reset uses.
    CScene3D reset;
    reset.ResetCamera();
    EXPECT_EQ(r.object->scene.rz, reset.rz);
    EXPECT_EQ(r.object->scene.distance, 250.0);
    EXPECT_EQ(r.object->rect, NRECT(5, 6, 70, 80));
    EXPECT_FALSE(r.object->scene.shadowing);
    EXPECT_EQ(r.At(0).color, 0xFF00FF00u);
    // The file says 123456, yet the camera keeps the colour of a newly made object.
    EXPECT_EQ(r.At(1).color, CObject3D().color);
    EXPECT_EQ(r.At(1).camera.rz, 0.2);
    EXPECT_TRUE(r.At(1).camera.defaultCamera);
    // The last object read would normally be current, but here that is the camera at index 1, so
    // the box at index 0 is current instead.
    EXPECT_EQ(r.object->objects3D->GetCurrentIndex(), 0);
}

// Four vertices make 0 to 3 the valid corners. The first face falls for its count of 5, the third
// for corner 4 and the fourth for corner -1, so the second and the fifth remain, in that order.
// Dropping faces does not fail the read, and an obj without vertices or mesh is kept as an empty
// model.
TEST(Scene3DXmlRead, FacesOfOtherCornerCountsOrMissingVerticesAreDropped)
{
    const ReadScene r(R"(<S type="3d" x="0" y="0" w="10" h="10"><Objects>
        <Object type="obj" x="1" y="2" z="3"><Vertices>
          <Vertex x="0" y="0" z="0" /><Vertex x="1" y="0" z="0" /><Vertex x="1" y="1" z="0" /><Vertex x="0" y="1" z="0.5" />
        </Vertices><Mesh>
          <Face num="5" idx0="0" idx1="1" idx2="2" idx3="3" />
          <Face num="3" idx0="0" idx1="1" idx2="2" />
          <Face num="3" idx0="0" idx1="4" idx2="2" />
          <Face num="4" idx0="0" idx1="1" idx2="2" idx3="-1" />
          <Face num="4" idx0="3" idx1="2" idx2="1" idx3="0" />
        </Mesh></Object>
        <Object type="obj" x="1" y="1" z="1" />
        </Objects></S>)");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.At(0).mesh.GetCount(), 2);
    EXPECT_EQ(r.At(0).mesh.At(0)->num, 3);
    EXPECT_EQ(r.At(0).mesh.At(1)->idx0, 3);
    EXPECT_EQ(r.At(0).vertices.GetCount(), 4);
    EXPECT_EQ(r.At(1).kind, Object3DModel);
    EXPECT_EQ(r.At(1).vertices.GetCount(), 0);
    EXPECT_EQ(r.At(1).mesh.GetCount(), 0);
}

// Each box is as wide as its place in the file, counted from 1. The one kept at index 1023 must
// therefore measure 1024, which shows that the 1025th was dropped and did not replace an earlier
// one. The read still succeeds.
TEST(Scene3DXmlRead, AFullListKeepsTheFirst1024Objects)
{
    std::string xml = R"(<S type="3d" x="0" y="0" w="10" h="10"><Objects>)";
    for (int i = 0; i < 1025; ++i)
        xml += "<Object type=\"box\" x=\"" + std::to_string(i + 1) + "\" />";
    const ReadScene r(xml + "</Objects></S>");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.Count(), 1024);
    EXPECT_EQ(r.At(1023).boxSize.x, 1024.0);
}

TEST(Scene3DXmlRead, DamagedNumbersFailAndHugeOnesAreHeld)
{
    // One damaged number at each level, from the S element down to a face, and each must fail the
    // whole read. The cases include an exponent without digits, and 9999999999, which does not fit
    // in 32 bits.
    const char* const bad[] = {
        R"(<S type="3d" x="0" y="0" w="nan" h="1" />)",
        R"(<S type="3d" x="0" y="0" w="1" h="1"><Camera distance="inf" /></S>)",
        R"(<S type="3d" x="0" y="0" w="1" h="1"><ObjectCount box="many" /></S>)",
        R"(<S type="3d" x="0" y="0" w="1" h="1"><Objects><Object type="box" px="1e" /></Objects></S>)",
        R"(<S type="3d" x="0" y="0" w="1" h="1"><Objects><Object type="obj"><Vertices><Vertex y="x" /></Vertices></Object></Objects></S>)",
        R"(<S type="3d" x="0" y="0" w="1" h="1"><Objects><Object type="obj"><Mesh><Face num="3" idx1="9999999999" /></Mesh></Object></Objects></S>)",
    };
    // Each text gets a fresh page, so one failed read cannot affect the next.
    for (const char* xml : bad)
        EXPECT_FALSE(ReadScene(xml).ok) << xml;

    // These numbers are well formed but out of range, so the read succeeds and brings them within
    // limits instead. 2147483647 still fits a 32-bit integer, unlike the face index above.
    const ReadScene r(R"(<S type="3d" x="0" y="0" w="1e300" h="-1e300">
        <ObjectCount camera="-5" box="7" />
        <Objects><Object type="stairway" x="1e300" y="2" z="3" n="2147483647" divlong="2147483647" divshort="-4" />
        </Objects></S>)");
    ASSERT_TRUE(r.ok);
    // A negative counter becomes 0, while the 7 beside it passes unchanged.
    EXPECT_EQ(r.object->objects3D->counters.camera, 0);
    EXPECT_EQ(r.object->objects3D->counters.box, 7);
    EXPECT_LE(r.At(0).stairwaySize.x, 1e7);
    EXPECT_LE(r.At(0).stairwaySize.n, kMaxDivisions);
    // Divisions are held at both ends: the huge count comes down to kMaxDivisions and -4 comes up
    // to 1.
    EXPECT_EQ(r.At(0).GetDivLong(), kMaxDivisions);
    EXPECT_EQ(r.At(0).GetDivShort(), 1);
    EXPECT_LE(r.object->rect.width, kMaxPixelCoord);
}

} // namespace
} // namespace kiln

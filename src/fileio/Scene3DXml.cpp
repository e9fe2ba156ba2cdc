/*
 * Saves the 3D scene of a vector object as XML and reads it back. WriteScene3DXml writes the
 * rectangle, the drawing flags, the name counters, the camera and an Object element for each entry
 * of the list; ReadScene3DXml starts from a fresh scene and fills it from the same elements. The
 * attribute names in the writers and readers have to stay in step, as nothing else ties them
 * together. A reader that meets a refused number returns false, and the object may then be partly
 * filled.
 */
#include "fileio/Scene3DXml.h"

#include <algorithm>
#include <tinyxml.h>

#include "engine/CMangaVector.h"
#include "fileio/XmlNumbers.h"
#include "scene3d/ModelImport.h"

namespace kiln {

namespace {

// Scene lengths past 100 km only push projected points out of every
// range the line drawing handles; a file may hold anything.
constexpr double kMaxSceneValue = 1e7;

struct TKindName {
    TObject3DKind kind;
    const char* name;
};
// One table serves both directions, so the name a kind is saved under is the name it is recognised
// by. A kind without a row is saved without a type, and changing a name makes existing files lose
// that shape on loading.
constexpr TKindName kKindNames[] = {
    { Object3DCamera, "camera" },
    { Object3DBox, "box" },
    { Object3DPlane, "plane_xz" },
    { Object3DRoof, "roof" },
    { Object3DStairway, "stairway" },
    { Object3DModel, "obj" },
};

const char* KindName(TObject3DKind kind)
{
    for (const TKindName& k : kKindNames)
        if (k.kind == kind)
            return k.name;
    return nullptr;
}

TObject3DKind KindOf(const std::string& name)
{
    for (const TKindName& k : kKindNames)
        if (name == k.name)
            return k.kind;
    // ReadObject does not refuse an unknown name: the object stays in the list with its name,
    // position and colour, but no shape is made for it.
    return Object3DNone;
}

// Serves both the scene's own camera and camera objects in the list; ReadCamera reads both back.
void WriteCamera(TiXmlElement& e, const TCamera3D& c)
{
    SetGeneral(e, "ax", c.ax);
    SetGeneral(e, "ay", c.ay);
    SetGeneral(e, "az", c.az);
    SetGeneral(e, "distance", c.distance);
    SetGeneral(e, "rx", c.rx);
    SetGeneral(e, "ry", c.ry);
    SetGeneral(e, "rz", c.rz);
    SetGeneral(e, "angle", c.angle);
}

void WriteXyz(TiXmlElement& e, const char* x, const char* y, const char* z, double vx, double vy, double vz)
{
    SetGeneral(e, x, vx);
    SetGeneral(e, y, vy);
    SetGeneral(e, z, vz);
}

// A face refers to its corners by their position in the vertex list, so the vertices have to be
// written in list order and without gaps.
void WriteModel(TiXmlElement& e, const CObject3D& o)
{
    TiXmlElement vertices("Vertices");
    for (int32_t i = 0; i < o.vertices.GetCount(); ++i) {
        const CVertex3D& v = *o.vertices.At(i);
        TiXmlElement vertex("Vertex");
        WriteXyz(vertex, "x", "y", "z", v.x, v.y, v.z);
        vertices.InsertEndChild(vertex);
    }
    // InsertEndChild stores a copy, so an element has to be complete before it is inserted; a
    // Vertex added to vertices after this line would not reach the file.
    e.InsertEndChild(vertices);
    TiXmlElement mesh("Mesh");
    for (int32_t i = 0; i < o.mesh.GetCount(); ++i) {
        const CFace3D& f = *o.mesh.At(i);
        TiXmlElement face("Face");
        SetInt(face, "num", f.num);
        SetInt(face, "idx0", f.idx0);
        SetInt(face, "idx1", f.idx1);
        SetInt(face, "idx2", f.idx2);
        // The fourth index is written for quads alone, and ReadModel asks for it under the same
        // condition.
        if (f.num == 4)
            SetInt(face, "idx3", f.idx3);
        mesh.InsertEndChild(face);
    }
    e.InsertEndChild(mesh);
}

void WriteObject(TiXmlElement& e, const CObject3D& o)
{
    if (const char* name = KindName(o.kind))
        e.SetAttribute("type", name);
    switch (o.kind) {
    case Object3DCamera:
        WriteCamera(e, o.camera);
        SetBool(e, "defaultCamera", o.camera.defaultCamera);
        break;
    case Object3DBox:
        WriteXyz(e, "x", "y", "z", o.boxSize.x, o.boxSize.y, o.boxSize.z);
        break;
    case Object3DRoof:
        WriteXyz(e, "x", "y", "z", o.roofSize.x, o.roofSize.y, o.roofSize.z);
        SetGeneral(e, "m", o.roofSize.m);
        break;
    case Object3DStairway:
        WriteXyz(e, "x", "y", "z", o.stairwaySize.x, o.stairwaySize.y, o.stairwaySize.z);
        SetInt(e, "n", o.stairwaySize.n);
        break;
    case Object3DPlane:
        SetGeneral(e, "x", o.planeSize.x);
        SetGeneral(e, "z", o.planeSize.z);
        SetBool(e, "stage", o.planeSize.stage);
        break;
    case Object3DModel:
        WriteXyz(e, "x", "y", "z", o.modelInfo.x, o.modelInfo.y, o.modelInfo.z);
        WriteModel(e, o);
        break;
    default:
        break;
    }
    // A camera has already written its view turns as "rx", "ry" and "rz". The object's own turns
    // use the same names and would clash with them.
    if (o.kind != Object3DCamera) {
        WriteXyz(e, "px", "py", "pz", o.px, o.py, o.pz);
        WriteXyz(e, "rx", "ry", "rz", o.rx, o.ry, o.rz);
        SetInt(e, "divlong", o.GetDivLong());
        SetInt(e, "divshort", o.GetDivShort());
    }
    SetAttributeText(&e, "name", o.name);
    SetBool(e, "visible", o.visible);
    SetColor(e, "color", o.color);
    SetBool(e, "billboard", o.billboard);
}

// The numbers of one element of the scene, each held to the scene range.
class CSceneNumbers {
public:
    explicit CSceneNumbers(const TiXmlElement* e)
        : m_n(e)
    {
    }
    // A missing number counts as 0, and one out of range is pulled to the limit: 5e8 becomes 1e7.
    double G(const char* name) { return std::clamp(m_n.DoubleOr(name, 0.0), -kMaxSceneValue, kMaxSceneValue); }
    // Integers are not held to the range, so callers check them where it matters: ReadModel tests
    // its indices and the counters are raised to at least 0.
    int32_t I(const char* name) { return m_n.IntOr(name, 0); }
    bool Ok() const { return m_n.Ok(); }

private:
    CNumbers m_n;
};

// The look-at point, distance, turns and view angle of e into scene, "rz"
// only when present; then the eye from them.
bool ReadCamera(const TiXmlElement* e, CScene3D& scene)
{
    CSceneNumbers n(e);
    const double ax = n.G("ax"), ay = n.G("ay"), az = n.G("az");
    const double distance = n.G("distance"), rx = n.G("rx"), ry = n.G("ry"), angle = n.G("angle");
    const bool hasRz = Present(e, "rz");
    const double rz = n.G("rz");
    // Every number is read before the scene is touched, so a refused one leaves the camera as it
    // was.
    if (!n.Ok())
        return false;
    scene.target = CVector3D(ax, ay, az);
    scene.distance = distance;
    scene.rx = rx;
    scene.ry = ry;
    scene.angle = angle;
    if (hasRz)
        scene.rz = rz;
    scene.UpdateEye();
    return true;
}

// The vertices and faces are gathered in local lists and handed over at the end, so a refused
// number never leaves o with half a model.
bool ReadModel(const TiXmlElement* e, CObject3D& o, double x, double y, double z)
{
    CVertices3D vertices;
    CMesh3D mesh;
    if (const TiXmlElement* list = e->FirstChildElement("Vertices"))
        for (const TiXmlElement* v = list->FirstChildElement("Vertex"); v; v = v->NextSiblingElement("Vertex")) {
            // Vertices past the limit are dropped without failing the load; faces that name them
            // are then dropped by the index test below.
            if (vertices.GetCount() >= kMaxModelVertices)
                break;
            CSceneNumbers n(v);
            const double vx = n.G("x"), vy = n.G("y"), vz = n.G("z");
            if (!n.Ok())
                return false;
            vertices.AddVertex(vx, vy, vz);
        }
    // The count is final only after the vertex loop, so vertices are read before faces, whatever
    // their order in the file.
    const int32_t count = vertices.GetCount();
    // With 8 vertices the indices 0 to 7 pass, while -1 and 8 do not.
    const auto named = [count](int32_t i) { return i >= 0 && i < count; };
    if (const TiXmlElement* list = e->FirstChildElement("Mesh"))
        for (const TiXmlElement* f = list->FirstChildElement("Face"); f; f = f->NextSiblingElement("Face")) {
            if (mesh.GetCount() >= kMaxModelFaces)
                break;
            CSceneNumbers n(f);
            const int32_t num = n.I("num"), a = n.I("idx0"), b = n.I("idx1"), c = n.I("idx2");
            const int32_t d = num == 4 ? n.I("idx3") : 0;
            if (!n.Ok())
                return false;
            // A face naming a vertex the model lacks would be drawn from
            // past the list: dropped like a face of any other corner count.
            if (!named(a) || !named(b) || !named(c))
                continue;
            // A quad whose fourth index is bad is dropped whole, not cut down to a triangle.
            if (num == 3)
                mesh.AddTriangle(a, b, c);
            else if (num == 4 && named(d))
                mesh.AddQuad(a, b, c, d);
        }
    o.SetModel(vertices, mesh, x, y, z);
    return true;
}

bool ReadObject(const TiXmlElement* e, CObject3D& o)
{
    const uint32_t colour = Present(e, "color") ? ReadColor(e, "color") : 0xFF000000u;
    o.name = GetAttributeText(e, "name");
    if (Present(e, "visible"))
        o.visible = StringToBoolOr(GetAttributeString(e, "visible"), false);
    if (Present(e, "billboard"))
        o.billboard = StringToBoolOr(GetAttributeString(e, "billboard"), false);
    const TObject3DKind kind = KindOf(GetAttributeString(e, "type"));
    CSceneNumbers n(e);
    switch (kind) {
    case Object3DCamera: {
        // ReadCamera fills a scene, so a scratch one takes the values and hands them on as a
        // camera. The reset comes first because ReadCamera leaves rz alone when the file has none.
        CScene3D camera;
        camera.ResetCamera();
        if (!ReadCamera(e, camera))
            return false;
        o.MakeCamera(camera.Camera());
        o.camera.defaultCamera = StringToBoolOr(GetAttributeString(e, "defaultCamera"), false);
        // A camera is finished here. Going on would read its view turns "rx", "ry" and "rz" a
        // second time, as turns of the object.
        return true;
    }
    case Object3DBox: {
        const double x = n.G("x"), y = n.G("y"), z = n.G("z");
        o.MakeBox(x, y, z);
        break;
    }
    case Object3DRoof: {
        const double x = n.G("x"), y = n.G("y"), z = n.G("z"), m = n.G("m");
        o.MakeRoof(x, y, z, m);
        break;
    }
    case Object3DStairway: {
        const double x = n.G("x"), y = n.G("y"), z = n.G("z");
        o.MakeStairway(x, y, z, n.I("n"));
        break;
    }
    case Object3DPlane: {
        const double x = n.G("x"), z = n.G("z");
        o.MakePlane(x, z, 1, 1);
        if (Present(e, "stage"))
            o.planeSize.stage = StringToBoolOr(GetAttributeString(e, "stage"), false);
        break;
    }
    case Object3DModel: {
        const double x = n.G("x"), y = n.G("y"), z = n.G("z");
        // The sizes are checked before the model is read, as ReadModel passes them to SetModel.
        // The other shapes leave that check to the final return.
        if (!n.Ok() || !ReadModel(e, o, x, y, z))
            return false;
        break;
    }
    default:
        break;
    }
    o.px = n.G("px");
    o.py = n.G("py");
    o.pz = n.G("pz");
    o.rx = n.G("rx");
    o.ry = n.G("ry");
    o.rz = n.G("rz");
    o.SetDivLong(n.I("divlong"));
    o.SetDivShort(n.I("divshort"));
    // The alpha is forced to opaque, so 0x00336699 becomes 0xFF336699; an object without the
    // attribute is black.
    o.color = colour | 0xFF000000u;
    // The same reader took the sizes in the switch, so this answer covers them as well as the
    // position, turns and divisions.
    return n.Ok();
}

} // namespace

void WriteScene3DXml(TiXmlElement& e, const CMangaVector& object)
{
    const CScene3D& scene = object.scene;
    e.SetAttribute("type", "3d");
    SetNumber(e, "x", object.rect.x);
    SetNumber(e, "y", object.rect.y);
    SetNumber(e, "w", object.rect.width);
    SetNumber(e, "h", object.rect.height);
    SetBool(e, "culling", scene.culling);
    SetBool(e, "shadowing", scene.shadowing);
    const CObjects3DList* list = object.objects3D.get();
    TiXmlElement counts("ObjectCount");
    // An object without a list is written with counters of 0 and an empty Objects element; the
    // loop below tests list for the same reason.
    const TObject3DCounters c = list ? list->counters : TObject3DCounters {};
    SetInt(counts, "camera", c.camera);
    SetInt(counts, "box", c.box);
    SetInt(counts, "plane", c.plane);
    SetInt(counts, "roof", c.roof);
    SetInt(counts, "stairway", c.stairway);
    e.InsertEndChild(counts);
    TiXmlElement camera("Camera");
    WriteCamera(camera, scene.Camera());
    e.InsertEndChild(camera);
    TiXmlElement objects("Objects");
    for (int32_t i = 0; list && i < list->GetCount(); ++i) {
        TiXmlElement o("Object");
        WriteObject(o, *list->Get(i));
        objects.InsertEndChild(o);
    }
    e.InsertEndChild(objects);
}

bool ReadScene3DXml(const TiXmlElement* e, CMangaVector& object)
{
    // This has to come first: it sets up the scene that the rest fills in, and the object list is
    // dereferenced below without a null test.
    object.InitScene3D(GetAttributeText(e, "name"));
    CNumbers n(e);
    const double x = n.Double("x"), y = n.Double("y"), w = n.Double("w"), h = n.Double("h");
    if (!n.Ok())
        return false;
    object.rect = NRECT(TruncCoord(x), TruncCoord(y), TruncCoord(w), TruncCoord(h));
    CScene3D& scene = object.scene;
    CObjects3DList& list = *object.objects3D;
    scene.culling = StringToBoolOr(GetAttributeString(e, "culling"), false);
    scene.shadowing = StringToBoolOr(GetAttributeString(e, "shadowing"), false);
    if (const TiXmlElement* counts = e->FirstChildElement("ObjectCount")) {
        CSceneNumbers c(counts);
        // Counters only number new objects' names: never below 0.
        const auto counter = [&c](const char* name) { return std::max(c.I(name), 0); };
        list.counters.camera = counter("camera");
        list.counters.box = counter("box");
        list.counters.plane = counter("plane");
        list.counters.roof = counter("roof");
        list.counters.stairway = counter("stairway");
        if (!c.Ok())
            return false;
    }
    // The camera is optional; without the element the scene keeps the view InitScene3D gave it.
    if (const TiXmlElement* camera = e->FirstChildElement("Camera"))
        if (!ReadCamera(camera, scene))
            return false;
    if (const TiXmlElement* objects = e->FirstChildElement("Objects"))
        for (const TiXmlElement* o = objects->FirstChildElement("Object"); o; o = o->NextSiblingElement("Object")) {
            // The object joins the list before it is read and is filled in place. When ReadObject
            // fails it stays there unfinished, so a caller that gets false should not use the
            // scene.
            CObject3D* added = list.Add(nullptr);
            // A refused Add ends the loop but not the load: the objects read so far are kept and
            // the result is still true.
            if (!added)
                break;
            if (!ReadObject(o, *added))
                return false;
        }
    // Runs after the loop because an object just added does not yet have the kind the file gives
    // it.
    list.ActivateFirstIfCamera();
    return true;
}

} // namespace kiln

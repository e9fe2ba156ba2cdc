// The work file: a Project element with the work's settings and one Page
// element per page, in page order.
#include <cmath>
#include <optional>

#include <tinyxml.h>

#include "fileio/WriterBuffers.h"
#include "util/NumberParse.h"
#include "util/NumberText.h"
#include "util/SafeFile.h"
#include "util/SafeTrunc.h"
#include "util/TextConversion.h"
#include "util/XmlHelpers.h"
#include "works/CMangaViewProject.h"

namespace kiln {

namespace {

// A work file is two levels deep and has one element and six attributes a
// page; the caps leave room for long names and hand edits.
constexpr XmlTextLimits kWorkFileLimits { 8u << 20, size_t(kMaxWorkPages) + 64, size_t(kMaxWorkPages) * 8 + 64, 8 };

// A name that could leave the work's folder or name the folder itself is no
// page document.
bool IsBareName(const std::string& name)
{
    return name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

std::optional<double> FiniteDouble(const std::string& text)
{
    const std::optional<double> v = StringToDouble(text);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

// One Project attribute: false when its text is not empty and does not
// convert to a value the field may hold, which ends the settings.
using SettingReader = bool (*)(CMangaViewProject& work, const std::string& text);

template <int32_t CMangaViewProject::*Field> bool ReadInt(CMangaViewProject& work, const std::string& text)
{
    const std::optional<int32_t> v = StringToInt(text);
    if (v)
        work.*Field = *v;
    return v.has_value();
}

template <int32_t CMangaNombreInfo::*Field> bool ReadNombreInt(CMangaViewProject& work, const std::string& text)
{
    const std::optional<int32_t> v = StringToInt(text);
    if (v)
        work.nombreInfo.*Field = *v;
    return v.has_value();
}

template <double CMangaViewProject::*Field> bool ReadDouble(CMangaViewProject& work, const std::string& text)
{
    const std::optional<double> v = FiniteDouble(text);
    if (v)
        work.*Field = *v;
    return v.has_value();
}

bool ReadBegin(CMangaViewProject& work, const std::string& text)
{
    const std::optional<int32_t> v = StringToInt(text);
    if (!v || *v < -kMaxWorkBegin || *v > kMaxWorkBegin)
        return false;
    work.begin = *v;
    return true;
}

bool ReadNombre(CMangaViewProject& work, const std::string& text)
{
    work.nombre = StringToBool(text);
    return true;
}

bool ReadDpi(CMangaViewProject& work, const std::string& text)
{
    // Written as an integer, read as a number truncated toward zero.
    const std::optional<double> v = FiniteDouble(text);
    if (!v || !(*v >= 1.0 && *v < kMaxWorkDpi + 1.0))
        return false;
    work.dpi = ClampedTrunc<int32_t>(*v, 1, kMaxWorkDpi);
    return true;
}

bool ReadNombreFont(CMangaViewProject& work, const std::string& text)
{
    work.nombreInfo.nombreFont = text;
    return true;
}

bool ReadNombreSize(CMangaViewProject& work, const std::string& text)
{
    const std::optional<double> v = FiniteDouble(text);
    if (!v || *v < kMinNombreSize || *v > kMaxNombreSize)
        return false;
    work.nombreInfo.nombreSize = *v;
    return true;
}

bool ReadNombreEdgeEnabled(CMangaViewProject& work, const std::string& text)
{
    work.nombreInfo.nombreEdgeEnabled = StringToBool(text);
    return true;
}

bool ReadNombreEdgePixel(CMangaViewProject& work, const std::string& text)
{
    const std::optional<int32_t> v = StringToInt(text);
    if (!v || *v < 0 || *v > kMaxNombreEdgePixel)
        return false;
    work.nombreInfo.nombreEdgePixel = *v;
    return true;
}

using SettingWriter = std::string (*)(const CMangaViewProject& work);

struct TProjectSetting {
    const char* name;
    SettingReader read;
    SettingWriter write;
    bool text = false; // read through Utf8ToAnsi; the others as they are
};

// In the order they are written and read.
const TProjectSetting kProjectSettings[] = {
    { "begin", ReadBegin, [](const CMangaViewProject& w) { return IntToString(w.begin); } },
    { "dir", ReadInt<&CMangaViewProject::dir>, [](const CMangaViewProject& w) { return IntToString(w.dir); } },
    { "nombre", ReadNombre, [](const CMangaViewProject& w) { return BoolToString(w.nombre); } },
    { "width", ReadDouble<&CMangaViewProject::width>,
        [](const CMangaViewProject& w) { return DoubleToString(w.width); } },
    { "height", ReadDouble<&CMangaViewProject::height>,
        [](const CMangaViewProject& w) { return DoubleToString(w.height); } },
    { "unitx", ReadInt<&CMangaViewProject::unitx>, [](const CMangaViewProject& w) { return IntToString(w.unitx); } },
    { "unity", ReadInt<&CMangaViewProject::unity>, [](const CMangaViewProject& w) { return IntToString(w.unity); } },
    { "dpi", ReadDpi, [](const CMangaViewProject& w) { return IntToString(w.dpi); } },
    { "type", ReadInt<&CMangaViewProject::type>, [](const CMangaViewProject& w) { return IntToString(w.type); } },
    { "nombreFont", ReadNombreFont, [](const CMangaViewProject& w) { return AnsiToUtf8(w.nombreInfo.nombreFont); },
        true },
    { "nombrePos", ReadNombreInt<&CMangaNombreInfo::nombrePos>,
        [](const CMangaViewProject& w) { return IntToString(w.nombreInfo.nombrePos); } },
    { "nombreSize", ReadNombreSize,
        [](const CMangaViewProject& w) { return DoubleToString(w.nombreInfo.nombreSize); } },
    { "nombreAdjustX", ReadNombreInt<&CMangaNombreInfo::nombreAdjustX>,
        [](const CMangaViewProject& w) { return IntToString(w.nombreInfo.nombreAdjustX); } },
    { "nombreAdjustY", ReadNombreInt<&CMangaNombreInfo::nombreAdjustY>,
        [](const CMangaViewProject& w) { return IntToString(w.nombreInfo.nombreAdjustY); } },
    { "nombreEdgeEnabled", ReadNombreEdgeEnabled,
        [](const CMangaViewProject& w) { return BoolToString(w.nombreInfo.nombreEdgeEnabled); } },
    { "nombreEdgePixel", ReadNombreEdgePixel,
        [](const CMangaViewProject& w) { return IntToString(w.nombreInfo.nombreEdgePixel); } },
};

void AppendAttribute(std::string& out, const char* name, const std::string& value)
{
    out += ' ';
    out += name;
    out += "=\"";
    AppendXmlEscaped(out, value);
    out += '"';
}

// A page attribute that is not an integer counts as absent.
void ReadPageInt(const TiXmlElement* element, const char* name, int32_t& field)
{
    const std::string text = GetAttributeString(element, name);
    if (text.empty())
        return;
    if (const std::optional<int32_t> v = StringToInt(text))
        field = *v;
}

// dropped is set when the page names a document the work may not reach.
CMangaPage ReadPage(const TiXmlElement* element, bool& dropped)
{
    CMangaPage page;
    const std::string name = GetAttributeText(element, "filename");
    if (IsBareName(name))
        page.filename = name;
    else if (!name.empty())
        dropped = true;
    page.spread = StringToBoolOr(GetAttributeText(element, "spread"), false);
    ReadPageInt(element, "nombrePos", page.nombrePos);
    ReadPageInt(element, "nombreAdjustX", page.nombreAdjustX);
    ReadPageInt(element, "nombreAdjustY", page.nombreAdjustY);
    page.nombreDisabled = StringToBoolOr(GetAttributeString(element, "nombreDisabled"), false);
    return page;
}

} // namespace

std::string CMangaViewProject::XmlText() const
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Project";
    for (const TProjectSetting& setting : kProjectSettings)
        AppendAttribute(text, setting.name, setting.write(*this));
    if (pages.empty())
        return text + " />\n";
    text += ">\n";
    for (const CMangaPage& page : pages) {
        text += "    <Page";
        AppendAttribute(text, "filename", AnsiToUtf8(page.filename));
        AppendAttribute(text, "spread", BoolToString(page.spread));
        AppendAttribute(text, "nombrePos", IntToString(page.nombrePos));
        AppendAttribute(text, "nombreAdjustX", IntToString(page.nombreAdjustX));
        AppendAttribute(text, "nombreAdjustY", IntToString(page.nombreAdjustY));
        AppendAttribute(text, "nombreDisabled", BoolToString(page.nombreDisabled));
        text += " />\n";
    }
    return text + "</Project>\n";
}

bool CMangaViewProject::Save() const
{
    if (path.empty())
        return false;
    // The text is the write's one buffer: without memory for it the old
    // file stays.
    return CatchWriterRefusal([this] {
        if (!WriterBufferGranted())
            return false;
        const std::string text = XmlText();
        return WriteFileAtomic(path, text.data(), text.size());
    });
}

namespace {

// Everything is checked before the first field changes, so a refused file
// leaves the open work as it was.
// dropped: a page named a document outside the work's folder, which the
// page no longer links, as a missing page's link goes.
bool ApplyDocument(CMangaViewProject& work, const TiXmlDocument& doc, bool& dropped)
{
    const TiXmlElement* root = doc.FirstChildElement("Project");
    if (!root || CountChildElements(root, "Page") > kMaxWorkPages)
        return false;
    for (const TProjectSetting& setting : kProjectSettings) {
        const std::string text
            = setting.text ? GetAttributeText(root, setting.name) : GetAttributeString(root, setting.name);
        if (!text.empty() && !setting.read(work, text))
            break;
    }
    std::vector<CMangaPage> pages;
    for (const TiXmlElement* e = root->FirstChildElement("Page"); e; e = e->NextSiblingElement("Page"))
        pages.push_back(ReadPage(e, dropped));
    work.pages.swap(pages);
    return true;
}

} // namespace

bool CMangaViewProject::ReadXmlText(std::string_view text)
{
    TiXmlDocument doc;
    bool dropped = false;
    return ParseXmlText(text, doc, kWorkFileLimits) && ApplyDocument(*this, doc, dropped);
}

bool CMangaViewProject::Load(const std::string& file, bool& changed)
{
    changed = false;
    TiXmlDocument doc;
    bool dropped = false;
    if (!LoadXmlFile(file, doc, nullptr, kWorkFileLimits) || !ApplyDocument(*this, doc, dropped))
        return false;
    path = file;
    // A page that named a document outside the folder is told like a
    // missing one, not dropped without a word.
    changed = dropped;
    LoadAllThumbnails(changed);
    selected = pages.empty() ? -1 : 0;
    return true;
}

} // namespace kiln

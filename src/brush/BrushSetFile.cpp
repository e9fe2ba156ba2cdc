/*
 * Turns groups of brushes into XML text and back, with the field table supplying attribute names
 * and ranges. Writing builds the whole text in memory, taking the attributes of each brush in a
 * fixed order and its parameter values after them, and then hands it to the atomic file writer.
 * Both readers, from a path and from text, only load the XML in their own way and share one
 * document walk. For each element that walk sets the type first, then a program brush's script
 * slots, then the values, because each step depends on what the one before it left in the brush.
 */
#include "brush/BrushSetFile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tinyxml.h>

#include "brush/BrushFieldTable.h"
#include "brush/CBrushInfo.h"
#include "util/NumberParse.h"
#include "util/NumberText.h"
#include "util/SafeFile.h"
#include "util/TextConversion.h"
#include "util/XmlHelpers.h"

namespace kiln {

namespace {

using F = TBrushFieldId;

// The index is the group number, so the order here decides which file a group is kept in.
constexpr std::string_view kGroupFiles[kBrushGroupCount]
    = { "brush.xml", "brushA.xml", "brushB.xml", "brushC.xml", "brushD.xml", "brushE.xml" };

constexpr const char* kLineEnd = "\r\n";

// The attributes of a Brush element in the order they are written; the
// options follow them.
constexpr F kWriteOrder[]
    = { F::Type, F::Name, F::R, F::MinR, F::Control, F::Alpha, F::PressWidth, F::PressTrans, F::File, F::SoftEdge };

// The settings-sized defaults allow some 800 brushes of every attribute
// and keep TinyXML's per-element attribute scan short.
const XmlTextLimits kLimits;

// Copied into a string because the table holds string views, while the XML calls need a terminated
// C string.
std::string Attribute(F id)
{
    return std::string(BrushField(id).xmlAttribute);
}

// Slot 3, for example, is stored as "option3".
std::string OptionAttribute(int j)
{
    return Attribute(F::Option) + IntToString(j);
}

// The reader applies the same two conditions, so an attribute left out here is not looked for on
// reading either.
bool IsStored(const CBrushInfo& b, F id)
{
    if (id == F::File)
        return b.type == kBrushProgram;
    if (id == F::SoftEdge)
        return b.HasSoftEdge();
    return true;
}

std::string FieldText(const CBrushInfo& b, F id)
{
    switch (id) {
    case F::Type: {
        const TBrushTypeInfo* t = FindBrushType(b.type);
        // A type code without a table row is written as a pen, so the element still carries a type
        // word the reader knows.
        return std::string(t ? t->word : FindBrushType(kBrushPen)->word);
    }
    case F::Name:
        return AnsiToUtf8(b.name);
    case F::R:
        return DoubleToString(b.R);
    case F::MinR:
        return DoubleToString(b.minR);
    case F::Control:
        return DoubleToString(b.control);
    case F::Alpha:
        return DoubleToString(b.alpha);
    case F::PressWidth:
        return BoolToString(b.pressWidth);
    case F::PressTrans:
        return BoolToString(b.pressTrans);
    case F::File:
        return AnsiToUtf8(b.file);
    case F::SoftEdge:
        return BoolToString(b.softEdge);
    // Reached only by fields outside the write order; the parameter values are written by their
    // own loop in BrushSetText.
    default:
        return std::string();
    }
}

void AppendAttribute(std::string& out, const std::string& name, const std::string& value)
{
    out += ' ';
    out += name;
    out += "=\"";
    AppendXmlEscaped(out, value);
    out += '"';
}

// A script's parameter slots as a fresh program brush gets them; every
// brush of one script in one file shares them, so a group of a hundred
// brushes of one script runs it eleven times rather than 1100.
struct TScriptParams {
    CBrushProperty property;
    bool useBase = false;
};
using TScriptCache = std::map<std::string, TScriptParams>;

// Must run before the brush's own option values are read: the cached slots are then those of a
// fresh brush, and the next brush of the same script does not inherit this one's values.
void LoadScriptParamsOnce(IBrushScriptHost& host, CBrushInfo& b, TScriptCache& cache)
{
    const auto found = cache.find(b.file);
    if (found != cache.end()) {
        b.property = found->second.property;
        b.useBase = found->second.useBase;
        return;
    }
    CBrushInfo::LoadScriptParams(host, b, false);
    cache.emplace(b.file, TScriptParams { b.property, b.useBase });
}

// The number of a numeric attribute, held to its field's range; false (out
// untouched) for a text that is not wholly a finite number.
bool ReadNumber(const TiXmlElement* e, F id, double& out)
{
    const std::optional<double> v = StringToDouble(GetAttributeString(e, Attribute(id).c_str()));
    if (!v || !std::isfinite(*v))
        return false;
    const TBrushField& f = BrushField(id);
    // Equal bounds mean no range. An alpha of 1.5 becomes 1, while a control of 3 passes unchanged
    // because its bounds are both 0.
    out = f.minValue < f.maxValue ? std::clamp(*v, f.minValue, f.maxValue) : *v;
    return true;
}

// The values of the brush in the file's order, stopping at the first
// number that does not convert; false then.
bool ReadValues(const TiXmlElement* e, CBrushInfo& b)
{
    b.pressWidth = StringToBool(GetAttributeString(e, Attribute(F::PressWidth).c_str()));
    b.pressTrans = StringToBool(GetAttributeString(e, Attribute(F::PressTrans).c_str()));
    double r = 0.0;
    if (!ReadNumber(e, F::R, r))
        return false;
    // Only R is in the file; the working diameter starts out equal to it.
    b.size = r;
    b.R = r;
    if (!ReadNumber(e, F::MinR, b.minR) || !ReadNumber(e, F::Control, b.control) || !ReadNumber(e, F::Alpha, b.alpha))
        return false;
    // A watercolour brush is soft unless the file says otherwise.
    if (b.HasSoftEdge())
        b.softEdge = StringToBoolOr(GetAttributeString(e, Attribute(F::SoftEdge).c_str()), b.type == kBrushWatercolour);
    // An absent or empty option keeps the value that the type or the script gave the slot, so
    // files with fewer options still load completely.
    for (int j = 0; j < kBrushOptionCount; ++j) {
        const std::string text = GetAttributeString(e, OptionAttribute(j).c_str());
        if (text.empty())
            continue;
        const std::optional<int32_t> v = StringToInt(text);
        if (!v)
            return false;
        b.property.values[j] = *v;
    }
    return true;
}

bool ReadDocument(
    const TiXmlDocument& doc, std::vector<CBrushInfo>& brushes, IBrushScriptHost& host, TBrushSetStatus& status)
{
    // Checked before the caller's list is cleared, so a document without the root element leaves
    // the list as it was.
    const TiXmlElement* root = doc.FirstChildElement("Brushes");
    if (!root) {
        status = TBrushSetStatus::Broken;
        return false;
    }
    brushes.clear();
    status = TBrushSetStatus::Read;
    bool result = false;
    TScriptCache scripts;
    for (const TiXmlElement* e = root->FirstChildElement("Brush"); e; e = e->NextSiblingElement("Brush")) {
        // The reference holds only until the next emplace_back, which may move the elements;
        // nothing keeps it beyond this pass.
        CBrushInfo& b = brushes.emplace_back();
        b.name = GetAttributeText(e, Attribute(F::Name).c_str());
        // An unknown type word leaves the brush the pen it was constructed as. The type has to be
        // set before the values, since it writes default parameters that the file's options then
        // replace, and decides whether softEdge is read.
        if (const TBrushTypeInfo* t = FindBrushTypeWord(GetAttributeString(e, Attribute(F::Type).c_str())))
            b.SetType(t->code);
        if (b.type == kBrushProgram) {
            b.file = GetAttributeText(e, Attribute(F::File).c_str());
            LoadScriptParamsOnce(host, b, scripts);
        }
        // An incomplete brush stays in the list. With three brushes and a bad number in the
        // second, all three are added, the result is true and the status is Broken, so a caller
        // has to look at the status as well as the result. An empty root gives the opposite pair,
        // false with Read.
        const bool complete = ReadValues(e, b);
        // Also after a bad number: the options read before it stay in range.
        b.property.ClampValues();
        if (complete)
            result = true;
        else
            status = TBrushSetStatus::Broken;
    }
    return result;
}

} // namespace

std::string_view BrushGroupFileName(int group)
{
    // The views point at string literals, so they stay valid for the whole run.
    return group >= 0 && group < kBrushGroupCount ? kGroupFiles[group] : std::string_view();
}

std::string BrushSetText(const std::vector<CBrushInfo>& brushes)
{
    std::string out = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>") + kLineEnd;
    if (brushes.empty())
        return out + "<Brushes />" + kLineEnd;
    out += std::string("<Brushes>") + kLineEnd;
    for (const CBrushInfo& b : brushes) {
        out += "    <Brush";
        for (F id : kWriteOrder)
            if (IsStored(b, id))
                AppendAttribute(out, Attribute(id), FieldText(b, id));
        // Only slots in use are written: an edge brush has a count of 1 and stores option0 alone,
        // even if an earlier type left values in later slots. The clamp keeps the loop within the
        // ten option attributes whatever the count holds.
        const int count = std::clamp(b.property.count, 0, kBrushOptionCount);
        for (int j = 0; j < count; ++j)
            AppendAttribute(out, OptionAttribute(j), IntToString(b.property.values[j]));
        out += std::string(" />") + kLineEnd;
    }
    return out + "</Brushes>" + kLineEnd;
}

bool WriteBrushSet(const std::string& path, const std::vector<CBrushInfo>& brushes)
{
    const std::string text = BrushSetText(brushes);
    return WriteFileAtomic(path, text.data(), text.size());
}

bool ReadBrushSet(
    const std::string& path, std::vector<CBrushInfo>& brushes, IBrushScriptHost& scripts, TBrushSetStatus* status)
{
    TBrushSetStatus own = TBrushSetStatus::Broken;
    // Lets the code below set the status unconditionally, whether or not the caller asked for it.
    TBrushSetStatus& s = status ? *status : own;
    TiXmlDocument doc;
    bool missing = false;
    if (!LoadXmlFile(path, doc, &missing, kLimits)) {
        s = missing ? TBrushSetStatus::Missing : TBrushSetStatus::Broken;
        return false;
    }
    return ReadDocument(doc, brushes, scripts, s);
}

bool ReadBrushSetText(
    std::string_view text, std::vector<CBrushInfo>& brushes, IBrushScriptHost& scripts, TBrushSetStatus* status)
{
    TBrushSetStatus own = TBrushSetStatus::Broken;
    TBrushSetStatus& s = status ? *status : own;
    TiXmlDocument doc;
    // Text has no missing case, so a failed parse is reported as Broken.
    if (!ParseXmlText(text, doc, kLimits)) {
        s = TBrushSetStatus::Broken;
        return false;
    }
    return ReadDocument(doc, brushes, scripts, s);
}

} // namespace kiln

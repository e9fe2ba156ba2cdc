#include "fileio/FileTypes.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kiln {
namespace {

// Callers lower-case the extension first; the tests compare bytes, so an
// upper-case one is not recognised. A type is offered only where the program
// has its reader or writer: ".bwk", ".hdr", ".rvl" and ".mdi" have neither
// for a page.
TEST(FileTypes, OpenableAndSaveableTypes)
{
    const struct {
        const char* extension;
        bool openable;
        bool saveable;
    } cases[] = {
        { ".jpg", true, true },
        { ".jpeg", true, true },
        { ".tiff", true, true },
        { ".tga", true, true },
        { ".psd", true, true },
        { ".mdp", true, true },
        { ".mdps", true, false },
        { ".cf2", true, false },
        { ".cfx", true, false },
        { ".mdi", false, false },
        { ".hdr", false, false },
        { ".rvl", false, false },
        { ".bwk", false, false },
        { ".JPG", false, false },
        { "jpg", false, false },
        { ".mdpx", false, false },
        { "", false, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsOpenableExtension(c.extension), c.openable) << c.extension;
        EXPECT_EQ(IsSaveableExtension(c.extension), c.saveable) << c.extension;
    }
}

// The save dialog offers exactly the types with a writer, the native one
// first; every type it offers has a caption; the open filter names every
// type with a reader and no other pattern.
TEST(FileTypes, DialogsOfferWhatTheProgramReadsAndWrites)
{
    const auto saveTypes = SaveFileTypes();
    ASSERT_FALSE(saveTypes.empty());
    // The save order names its types by extension: each names a type, once.
    for (const TFileType* type : saveTypes) {
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(std::count(saveTypes.begin(), saveTypes.end(), type), 1) << type->extension;
    }
    EXPECT_EQ(saveTypes[0]->writer, TFileWriter::Native);
    for (const TFileType& type : FileTypes()) {
        const bool offered = std::find(saveTypes.begin(), saveTypes.end(), &type) != saveTypes.end();
        EXPECT_EQ(offered, type.writer != TFileWriter::None) << type.extension;
        EXPECT_EQ(offered, !type.saveCaption.empty()) << type.extension;
        EXPECT_EQ(FindFileType(type.extension), &type);
        EXPECT_EQ(IsOpenableExtension(type.extension), type.reader != TFileReader::None) << type.extension;
        if (!type.alternate.empty()) {
            EXPECT_EQ(FindFileType(type.alternate), &type);
        }
    }
    EXPECT_EQ(GetOpenFilter(),
        "图像文件|*.png;*.bmp;*.jpg;*.jpeg;*.tga;*.tif;*.tiff;*.mdp;*.mdps;*.cf2;*.cfx;*.psd"
        "|Panelwise标准 (*.mdp)|*.mdp|Panelwise 作品 (*.mdps)|*.mdps|Cellforge2 (*.cf2)|*.cf2"
        "|Cellforge (*.cfx)|*.cfx|PSD (*.psd)|*.psd|PNG (*.png)|*.png|BMP (*.bmp)|*.bmp"
        "|JPEG (*.jpg)|*.jpg;*.jpeg|TGA (*.tga)|*.tga|TIFF (*.tif)|*.tif;*.tiff");
    EXPECT_EQ(GetImageFilter(),
        "图像文件|*.png;*.bmp;*.jpg;*.jpeg;*.tga;*.tif;*.tiff|PNG (*.png)|*.png|BMP (*.bmp)|*.bmp"
        "|JPEG (*.jpg)|*.jpg;*.jpeg|TGA (*.tga)|*.tga|TIFF (*.tif)|*.tif;*.tiff");
}

// What a saved file keeps decides whether the window takes its path: the
// native file always, PSD a page of raster layers unless they are combined,
// a flat lossless picture a page of one plain layer, JPEG never.
TEST(FileTypes, HoldsWholePageByTypeAndPage)
{
    CMangaSystem system;
    CMangaEngine page(nullptr, &system);
    page.NewCanvas(30, 20, TLayerKind::Bits32);
    ASSERT_EQ(page.GetLayerCount(), 1);
    const auto holds
        = [&](const char* extension, bool combine) { return HoldsWholePage(page, *FindFileType(extension), combine); };
    EXPECT_TRUE(holds(".mdp", false));
    EXPECT_TRUE(holds(".png", false));
    EXPECT_TRUE(holds(".psd", true));
    EXPECT_FALSE(holds(".jpg", false));
    page.GetLayer(0)->prop.alpha = 128;
    EXPECT_FALSE(holds(".png", false));
    EXPECT_TRUE(holds(".psd", false));
    EXPECT_FALSE(holds(".psd", true));
    EXPECT_TRUE(holds(".mdp", false));
    page.InsertLayer(1, TLayerKind::Vector);
    EXPECT_FALSE(holds(".psd", false));
    EXPECT_FALSE(holds(".tif", false));
    EXPECT_TRUE(holds(".mdp", false));
}

// Save As with an entry of the save dialog chosen: a name without a type's
// extension gets the chosen one's; a name with a written type's extension
// (any case) keeps it; a dot inside the name is no extension of a type.
TEST(FileTypes, SavePathTakesTheChosenEntrysExtension)
{
    for (const TFileType* chosen : SaveFileTypes()) {
        SCOPED_TRACE(std::string(chosen->saveCaption));
        EXPECT_EQ(FindSaveType(chosen->saveCaption), chosen);
        EXPECT_EQ(SavePathOfChoice("/home/u/two", *chosen), "/home/u/two" + std::string(chosen->extension));
        EXPECT_EQ(SavePathOfChoice("/home/u.v2/two", *chosen), "/home/u.v2/two" + std::string(chosen->extension));
        EXPECT_EQ(SavePathOfChoice("/home/u/two.v2", *chosen), "/home/u/two.v2" + std::string(chosen->extension));
        // The reader-only types are no choice for a save.
        EXPECT_EQ(SavePathOfChoice("/home/u/two.mdps", *chosen), "/home/u/two.mdps" + std::string(chosen->extension));
        EXPECT_EQ(SavePathOfChoice("/home/u/two.PSD", *chosen), "/home/u/two.PSD");
        EXPECT_EQ(SavePathOfChoice("/home/u/two.jpeg", *chosen), "/home/u/two.jpeg");
    }
    EXPECT_EQ(FindSaveType("PSD (*.psd)")->writer, TFileWriter::Psd);
    EXPECT_EQ(FindSaveType("TARGA (*.tga)")->writer, TFileWriter::Tga);
    EXPECT_EQ(FindSaveType("TGA (*.tga)"), nullptr) << "the open dialog's caption";
    EXPECT_EQ(FindSaveType(""), nullptr);
}

} // namespace
} // namespace kiln

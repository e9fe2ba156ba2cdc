/*
 * Checks the memory estimate for an imported picture and the limit it is held against.
 * CImportBudgetScope objects change that limit for as long as they live, and CheckImportBudget
 * refuses what does not fit, normally with a message box. AnsweringBoxes stands in for the real
 * boxes and records their texts.
 */
#include "image/ImportBudget.h"

#include "platform/MessageBox.h"

#include "support/AnsweringBoxes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

// One-bit rows round up to whole bytes: 9 pixels take 2, times 3 rows is 6. 32760 x 32760 x 4 is
// past the 32-bit range, so the sum has to be done in 64 bits, and a negative size counts as 0.
TEST(ImportBudget, CountsEachDepthAsItIsHeld)
{
    const struct {
        int32_t width, height, bits;
        int64_t bytes;
    } cases[] = {
        { 9, 3, 1, 6 }, // whole bytes a row
        { 9, 3, 8, 27 },
        { 9, 3, 24, 108 }, // held in 32 bits
        { 9, 3, 32, 108 },
        { 32760, 32760, 32, int64_t { 32760 } * 32760 * 4 },
        { -4, 3, 32, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImportPictureBytes(c.width, c.height, c.bits), c.bytes) << c.width << " x " << c.height;
    EXPECT_LE(ImportBudgetBytes(), kImportBudgetCap);
    EXPECT_FALSE(ImportFits(32760, 32760, 32));
}

// Scopes lower the budget (never raise it) and nest; a quiet one refuses
// without a box, and only refusals shown are counted.
TEST(ImportBudget, ScopesAndTheRefusalMessage)
{
    test::AnsweringBoxes boxes(kResultOk);
    SetMessageBoxBackend(&boxes);
    // The refusal count outlives a single test, so only its growth is compared.
    const int32_t shown = ImportRefusalCount();
    {
        const CImportBudgetScope outer(int64_t { 1 } << 30, false);
        // The limit is inclusive: 16384 * 16384 * 4 is exactly 1 << 30. One more column adds 64 KB
        // and is refused, shown as 1.1 GB because the size is rounded up.
        EXPECT_TRUE(CheckImportBudget(16384, 16384, 32)); // exactly 1 GB
        EXPECT_FALSE(CheckImportBudget(32760, 32760, 32));
        EXPECT_FALSE(CheckImportBudget(16385, 16384, 32));
        {
            const CImportBudgetScope inner(int64_t { 300 } << 20, true);
            // 9000 * 9000 * 4 = 324,000,000 bytes is over 300 MB (314,572,800); at 8 bits the same
            // picture needs 81,000,000 and fits.
            EXPECT_FALSE(CheckImportBudget(9000, 9000, 32));
            EXPECT_TRUE(CheckImportBudget(9000, 9000, 8));
            // The limit stays at 300 MB, but quiet comes from the newest scope, so this refusal is
            // shown again.
            const CImportBudgetScope larger(kImportBudgetCap * 2, false);
            EXPECT_FALSE(CheckImportBudget(32760, 32760, 32));
        }
        EXPECT_FALSE(CheckImportBudget(30000, 30000, 32)); // back to 1 GB, not quiet
    }
    // boxes is a local object, so the backend has to be reset before it goes away.
    SetMessageBoxBackend(nullptr);
    EXPECT_EQ(boxes.asked,
        (std::vector<std::string> {
            "图像为 32760 x 32760：需要 4 GB 内存，超出导入上限 1 GB。",
            "图像为 16385 x 16384：需要 1.1 GB 内存，超出导入上限 1 GB。",
            "图像为 32760 x 32760：需要 4 GB 内存，超出导入上限 300 MB。",
            "图像为 30000 x 30000：需要 3.4 GB 内存，超出导入上限 1 GB。",
        }));
    EXPECT_EQ(boxes.lastIcon, kIconWarning);
    // Five checks were refused and the quiet one does not count.
    EXPECT_EQ(ImportRefusalCount(), shown + 4);
}

} // namespace
} // namespace kiln

// What every one of the thirteen engines shares: the constructed state, the
// pass loop and its chunks, flush, clear and destruction through the base.
#include "charset/bbl_translate_engine.h"

#include <gtest/gtest.h>

#include <memory>

#include "charset/euc_to_jis_engine.h"
#include "charset/euc_to_sjis_engine.h"
#include "charset/euc_to_unicode_engine.h"
#include "charset/jis_to_euc_engine.h"
#include "charset/jis_to_iso2022jp_engine.h"
#include "charset/jis_to_sjis_engine.h"
#include "charset/sjis_cp932_to_unicode_engine.h"
#include "charset/sjis_to_euc_engine.h"
#include "charset/sjis_to_jis_engine.h"
#include "charset/unicode_to_euc_engine.h"
#include "charset/unicode_to_sjis_cp932_engine.h"
#include "charset/unicode_to_utf8_engine.h"
#include "charset/utf8_to_unicode_engine.h"

namespace {

// The fixture is empty because each test builds its own engine, so no state passes between tests.
template <class Engine> class EveryEngine : public testing::Test {
};

using Engines = testing::Types<babel::sjis_to_euc_engine, babel::euc_to_sjis_engine, babel::sjis_to_jis_engine,
    babel::euc_to_jis_engine, babel::jis_to_sjis_engine, babel::jis_to_euc_engine, babel::jis_to_iso2022jp_engine,
    babel::sjis_cp932_to_unicode_engine, babel::euc_to_unicode_engine, babel::utf8_to_unicode_engine,
    babel::unicode_to_sjis_cp932_engine, babel::unicode_to_euc_engine, babel::unicode_to_utf8_engine>;
// Each typed test below runs once per listed engine; a new engine gets the same checks by being
// added to the list.
TYPED_TEST_SUITE(EveryEngine, Engines);

// Builds n units that cycle through 0x20 to 0x7E, so unit 94 is 0x7E and unit 95 is a space again.
// These characters have the same code in each source and target encoding here, so one generator
// supplies both the input and the expected output, for byte and wide strings alike.
template <class Text> Text ascii_text(std::size_t n)
{
    Text t;
    for (std::size_t i = 0; i < n; ++i)
        t.push_back(static_cast<typename Text::value_type>(0x20 + i % 95));
    return t;
}

TYPED_TEST(EveryEngine, EmptyInputGivesNothing)
{
    TypeParam e;
    EXPECT_EQ(e.ref_count, 0);
    e.translate();
    e.flush();
    EXPECT_TRUE(e.output_text.empty());
    EXPECT_TRUE(e.pending_input.empty());
}

// 3000 printable ASCII units cross three chunks and come out unchanged.
TYPED_TEST(EveryEngine, ChunkingIsInvisible)
{
    using Source = typename TypeParam::source_type;
    using Target = typename TypeParam::target_type;
    TypeParam e;
    e.pending_input = ascii_text<Source>(3000);
    e.translate();
    // ASCII units are complete characters, so translate leaves nothing waiting even before the
    // flush.
    EXPECT_TRUE(e.pending_input.empty());
    e.flush();
    EXPECT_EQ(e.output_text, ascii_text<Target>(3000));
}

TYPED_TEST(EveryEngine, ClearAllowsReuseAndBaseDeleteDestroysAll)
{
    using Source = typename TypeParam::source_type;
    std::unique_ptr<babel::bbl_smart_base> owner = std::make_unique<TypeParam>();
    // The cast is valid because the owner was made from a TypeParam just above; the engine's texts
    // are not reachable through the base pointer.
    auto& e = static_cast<TypeParam&>(*owner);
    e.pending_input = ascii_text<Source>(5000);
    e.translate();
    // Clear comes without a flush, while the output of 5000 units is still held.
    e.clear();
    EXPECT_TRUE(e.pending_input.empty());
    EXPECT_TRUE(e.output_text.empty());
    e.pending_input = ascii_text<Source>(3);
    e.translate();
    e.flush();
    // Exactly three units show that nothing from the first text leaked into the second.
    EXPECT_EQ(e.output_text.size(), 3u);
    owner.reset(); // the sanitizer build sees a leak if the strings survive
}

} // namespace

// CP932 <-> UTF-8 over 10 MB of Japanese text, beside the C library's iconv on
// the same text in the same run.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstdint>
#include <string>

#include "charset/translators.h"

namespace {

// About 10 MB of CP932 shaped like running Japanese prose: mostly kana and
// kanji, some punctuation, ASCII words and half-width katakana.
const std::string& japanese_cp932()
{
    // Built on the first call and then shared; the fixed seed gives each benchmark the same bytes
    // on every run.
    static const std::string text = [] {
        std::string t;
        std::uint32_t seed = 12345;
        auto next = [&seed](std::uint32_t n) {
            // The product wraps modulo 2^32. The result is taken from bit 16 up because the low
            // bits of such a generator repeat with short periods.
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        while (t.size() < 10u * 1024 * 1024) {
            const std::uint32_t kind = next(100);
            if (kind < 45) { // hiragana
                t += static_cast<char>(0x82);
                // Trail bytes run from 0x9F to 0xF1, since next(83) is at most 82.
                t += static_cast<char>(0x9F + next(83));
            } else if (kind < 55) { // katakana
                t += static_cast<char>(0x83);
                // Stops at 0x7E, because 0x7F is not a valid trail byte.
                t += static_cast<char>(0x40 + next(63));
            } else if (kind < 85) { // JIS level 1 kanji
                // Lead bytes 0x88 to 0x97. Kanji under 0x88 start at trail 0x9F, so the trail
                // below starts there for each lead.
                t += static_cast<char>(0x88 + next(0x98 - 0x88));
                t += static_cast<char>(0x9F + next(0xFC - 0x9F));
            } else if (kind < 90) { // 、。
                t += static_cast<char>(0x81);
                t += static_cast<char>(0x41 + next(2));
            } else if (kind < 97) {
                t += static_cast<char>('a' + next(26));
            } else {
                // One byte here, 0xB1 to 0xD8, but three in UTF-8.
                t += static_cast<char>(0xB1 + next(40));
            }
        }
        return t;
    }();
    return text;
}

std::string iconv_convert(iconv_t cd, const std::string& in)
{
    // Room for this mix: 100 average characters take 190 bytes in CP932 and about 286 in UTF-8,
    // roughly 1.5 times as many.
    std::string out(in.size() * 2 + 16, '\0');
    char* inp = const_cast<char*>(in.data());
    size_t inl = in.size();
    char* outp = out.data();
    size_t outl = out.size();
    // The descriptor is reused between passes, so this call puts it back in its initial state
    // before converting.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv(cd, &inp, &inl, &outp, &outl);
    // outl now counts the unused bytes, so the difference is what was written.
    out.resize(out.size() - outl);
    return out;
}

void Cp932ToUtf8_babel(benchmark::State& state)
{
    const std::string& in = japanese_cp932();
    for (auto _ : state)
        benchmark::DoNotOptimize(babel::sjis_to_utf8(in));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

void Cp932ToUtf8_iconv(benchmark::State& state)
{
    const std::string& in = japanese_cp932();
    // Takes the target encoding first. Opened outside the loop, so its cost is not timed.
    iconv_t cd = iconv_open("UTF-8", "CP932");
    for (auto _ : state)
        benchmark::DoNotOptimize(iconv_convert(cd, in));
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

// Measured per CP932 byte, like the forward direction, so the figures compare.
void Utf8ToCp932_babel(benchmark::State& state)
{
    const std::string& cp932 = japanese_cp932();
    const std::string in = babel::sjis_to_utf8(cp932);
    for (auto _ : state)
        benchmark::DoNotOptimize(babel::utf8_to_sjis(in));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * cp932.size()));
}

void Utf8ToCp932_iconv(benchmark::State& state)
{
    const std::string& cp932 = japanese_cp932();
    const std::string in = babel::sjis_to_utf8(cp932);
    iconv_t cd = iconv_open("CP932", "UTF-8");
    // Runs before the timing and checks that both directions agree on this text; after
    // SkipWithError the loop below runs no passes, and the descriptor is still closed.
    if (iconv_convert(cd, in) != cp932)
        state.SkipWithError("iconv does not give the same text back");
    for (auto _ : state)
        benchmark::DoNotOptimize(iconv_convert(cd, in));
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * cp932.size()));
}

} // namespace

BENCHMARK(Cp932ToUtf8_babel)->Unit(benchmark::kMillisecond);
BENCHMARK(Cp932ToUtf8_iconv)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf8ToCp932_babel)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf8ToCp932_iconv)->Unit(benchmark::kMillisecond);

// Writes the fuzz seeds of the tone readers into tests/data/patterns when
// run by hand: patterns_tests --gtest_also_run_disabled_tests
// --gtest_filter=ToneSeeds.*
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/ToneFileWriter.h"

namespace {

using namespace tone_writer;

// The ds2 or ds3 folder in name must already exist, because ofstream creates files but no
// directories. Binary mode keeps a 0x0A byte from being expanded on Windows.
void Write(const std::string& name, const Bytes& bytes)
{
    std::ofstream(std::string(PW_TEST_DATA) + "/patterns/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(ToneSeeds, DISABLED_Write)
{
    // Twenty one-bit pixels take 3 bytes a row, so 20 rows need 60; the 9 by 3 bitmap takes 2
    // bytes a row, so 6.
    Bytes rows(3 * 20);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<uint8_t>(i * 29);
    Write("ds2/tone.ds2",
        Ds2File("tone", 0,
            { Ds2Gray(1, 4, 3, 1, Bytes(12, 40)), Ds2Bitmap(300, 20, 20, Bytes(rows.begin(), rows.end())),
                Ds2Bitmap(600, 9, 3, { 1, 1, 2, 3, 4, 5 }) }));
    // Four bytes for each of the 5 by 2 cells, where the 4 by 3 tone above has one.
    Bytes grey4(4 * 5 * 2);
    for (size_t i = 0; i < grey4.size(); ++i)
        grey4[i] = static_cast<uint8_t>(i * 13);
    Write("ds2/grey4.ds2", Ds2File("\x83\x67\x81\x5B\x83\x93", 2, { Ds2Gray(1, 5, 2, 2, grey4) }));

    Bytes ramp(130 * 40);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<uint8_t>(i * 7);
    Write("ds3/tone.ds3",
        Ds3File({ Ds3Image(0, 20, 9, 4, Bytes(27, 0x35)), Ds3Image(1, 130, 40, 16, ramp),
            Ds3Image(2, 3, 3, 128, Bytes(9, 200)), Ds3Image(3, 5, 5, 2, Bytes(25, 90)),
            Ds3Image(4, 6, 2, 1, Bytes(12, 255)) }));
    // 140 bits round up to 18 bytes a row, and 3 rows make 54.
    Write("ds3/bits.ds3", Ds3File({ Ds3Image(0, 140, 3, 2, Bytes(54, 0xA5)) }));
}

} // namespace

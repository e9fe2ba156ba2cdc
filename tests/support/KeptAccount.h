#pragma once
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace kiln::test {

// The account kept at path for a test to compare against; with
// PW_UPDATE_GOLDEN set, account is written there instead and given back,
// so the comparison holds. Nothing when the file cannot be read.
inline std::optional<std::string> KeptAccount(const std::string& path, const std::string& account)
{
    if (std::getenv("PW_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << account;
        return account;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream kept;
    kept << in.rdbuf();
    return kept.str();
}

// The account against the one kept at path (PW_UPDATE_GOLDEN=1 writes
// it anew), line by line, so a difference names its line.
inline void ExpectKeptAccount(const std::string& path, const std::string& account)
{
    const std::optional<std::string> kept = KeptAccount(path, account);
    ASSERT_TRUE(kept) << path;
    std::istringstream got(account), want(*kept);
    std::string a, b;
    while (std::getline(want, b)) {
        std::getline(got, a);
        EXPECT_EQ(a, b);
    }
    EXPECT_FALSE(std::getline(got, a)) << "more lines than kept: " << a;
}

} // namespace kiln::test

#pragma once
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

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

} // namespace kiln::test

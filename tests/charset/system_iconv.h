#pragma once
// The C library's own converters, used by the tests as the published mappings
// to compare the generated tables against.
#include <iconv.h>

#include <optional>
#include <string>

namespace charset_test {

class system_decoder {
public:
    explicit system_decoder(const char* encoding)
        : cd_(iconv_open("UTF-16LE", encoding))
    {
    }
    ~system_decoder()
    {
        if (ok())
            iconv_close(cd_);
    }
    system_decoder(const system_decoder&) = delete;
    system_decoder& operator=(const system_decoder&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The UTF-16 text of bytes, or nothing when the converter refuses them.
    std::optional<std::u16string> decode(const std::string& bytes)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string in = bytes;
        char out[64];
        char* inp = in.data();
        size_t inl = in.size();
        char* outp = out;
        size_t outl = sizeof out;
        if (iconv(cd_, &inp, &inl, &outp, &outl) == static_cast<size_t>(-1) || inl != 0)
            return std::nullopt;
        std::u16string text;
        for (char* p = out; p + 1 < outp; p += 2)
            text.push_back(
                static_cast<char16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8));
        return text;
    }

private:
    iconv_t cd_;
};

} // namespace charset_test

// The browser build reads the compiled gettext image itself: a header, then two tables of
// (length, offset) pairs, the English texts and their translations. A text with a context
// is stored as "context\x04text"; plural forms follow the singular after a NUL.
#include "client/core/TextCatalogue.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace finshot::texts {

namespace {

class MoCatalogue final : public TextCatalogue {
public:
    MoCatalogue(const unsigned char* data, std::size_t size) : data_(data), size_(size) {
        const std::uint32_t magic = Word(0);
        if (magic == 0xde120495) swapped_ = true;
        else if (magic != 0x950412de) throw std::runtime_error("not a gettext catalogue");
        const std::uint32_t count = Word(8), originals = Word(12), translations = Word(16);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::string_view english = Text(originals + 8 * i);
            const std::string_view translated = Text(translations + 8 * i);
            // Up to the first NUL: the singular of each.
            entries_.emplace(english.substr(0, english.find('\0')), translated.substr(0, translated.find('\0')));
        }
    }

    const char* Find(const char* context, const char* english) const override {
        const std::string key = context ? std::string(context) + '\x04' + english : std::string(english);
        const auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : it->second.c_str();
    }

private:
    std::uint32_t Word(std::size_t at) const {
        if (at + 4 > size_) throw std::runtime_error("gettext catalogue cut short");
        std::uint32_t v;
        std::memcpy(&v, data_ + at, 4);
        return swapped_ ? __builtin_bswap32(v) : v;
    }

    std::string_view Text(std::size_t entry) const {
        const std::uint32_t length = Word(entry), offset = Word(entry + 4);
        if (std::size_t(offset) + length > size_) throw std::runtime_error("gettext catalogue cut short");
        return {reinterpret_cast<const char*>(data_) + offset, length};
    }

    const unsigned char* data_;
    std::size_t size_;
    bool swapped_ = false;
    std::unordered_map<std::string, std::string> entries_;
};

}  // namespace

std::unique_ptr<TextCatalogue> TextCatalogue::Read(const std::string&, const unsigned char* data, std::size_t size) {
    return std::make_unique<MoCatalogue>(data, size);
}

}  // namespace finshot::texts

#pragma once
// One language's built-in catalogue (a compiled gettext .mo image), read once for lookups
// (private to client/core, used by Texts.cpp). Boost.Locale's reader on the desktop; the
// browser build reads the .mo image itself (TextCatalogue.web.cpp).
#include <cstddef>
#include <memory>
#include <string>

namespace finshot::texts {

class TextCatalogue {
public:
    // Throws std::exception when the image cannot be read.
    static std::unique_ptr<TextCatalogue> Read(const std::string& language, const unsigned char* data, std::size_t size);
    virtual ~TextCatalogue() = default;
    // The translation, or null or empty when the catalogue has none.
    virtual const char* Find(const char* context, const char* english) const = 0;
};

}  // namespace finshot::texts

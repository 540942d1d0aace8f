/*
 * Serves translations from a gettext image held in memory, through Boost.Locale's message facet.
 * Read builds a LocaleCatalogue, whose constructor has the facet parse the image; each Find then
 * only queries the stored locale.
 */
#include "client/core/TextCatalogue.h"

#include <boost/locale/gnu_gettext.hpp>
#include <boost/locale/message.hpp>

#include <locale>

namespace finshot::texts {

namespace {

constexpr const char* kDomain = "finshot";

// A locale whose message facet reads the built-in catalogue instead of files.
class LocaleCatalogue final : public TextCatalogue {
public:
    LocaleCatalogue(const std::string& language, const unsigned char* data, std::size_t size) {
        boost::locale::gnu_gettext::messages_info info;
        info.language = language;
        info.encoding = "UTF-8";
        info.domains.emplace_back(kDomain);
        info.paths.emplace_back("");
        // Boost calls this with each candidate path, such as "/vi/LC_MESSAGES/finshot.mo" for
        // "vi". An empty vector means no such file, so only a path for exactly this language gets
        // the image.
        info.callback = [language, data, size](const std::string& file, const std::string&) {
            const std::string wanted = "/" + language + "/LC_MESSAGES/";
            if (file.find(wanted) == std::string::npos) return std::vector<char>{};
            const char* bytes = reinterpret_cast<const char*>(data);
            return std::vector<char>(bytes, bytes + size);
        };
        locale_ = std::locale(std::locale::classic(), boost::locale::gnu_gettext::create_messages_facet<char>(info));
    }

    const char* Find(const char* context, const char* english) const override {
        const auto& facet = std::use_facet<boost::locale::message_format<char>>(locale_);
        // Index 0 is kDomain, the only domain registered above.
        return facet.get(0, context, english);
    }

private:
    std::locale locale_;
};

}  // namespace

std::unique_ptr<TextCatalogue> TextCatalogue::Read(const std::string& language, const unsigned char* data, std::size_t size) {
    return std::make_unique<LocaleCatalogue>(language, data, size);
}

}  // namespace finshot::texts

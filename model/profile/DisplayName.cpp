#include "model/profile/DisplayName.h"

#include "model/profile/UnicodeRules.h"

#include <vector>

namespace finshot::model {

namespace {

// Decodes UTF-8; nothing on a malformed, overlong or surrogate sequence.
std::optional<std::vector<char32_t>> Decode(std::string_view text) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t size = lead < 0x80 ? 1 : (lead & 0xe0) == 0xc0 ? 2 : (lead & 0xf0) == 0xe0 ? 3 : (lead & 0xf8) == 0xf0 ? 4 : 0;
        if (size == 0 || i + size > text.size()) return std::nullopt;
        char32_t cp = size == 1 ? lead : size == 2 ? lead & 0x1f : size == 3 ? lead & 0x0f : lead & 0x07;
        for (std::size_t k = 1; k < size; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xc0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (c & 0x3f);
        }
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[size] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return std::nullopt;
        out.push_back(cp);
        i += size;
    }
    return out;
}

}  // namespace

std::optional<std::size_t> CharacterCount(std::string_view text) {
    auto cps = Decode(text);
    if (!cps) return std::nullopt;
    return cps->size();
}

bool Drawable(char32_t cp) {
    struct Range {
        char32_t from, to;
    };
    // Blocks the name font covers whole; invisible and formatting characters are left out.
    static constexpr Range kRanges[] = {
        {0x0020, 0x007e},  // ASCII letters, digits, space and signs
        {0x00a1, 0x00ac},  // Latin-1 signs (not the no-break space or the soft hyphen)
        {0x00ae, 0x024f},  // Latin-1 letters, Latin Extended-A and -B
        {0x0300, 0x034f},  // combining accents (Vietnamese typed in decomposed form)
        {0x0386, 0x038a},  // Greek
        {0x038c, 0x038c},
        {0x038e, 0x03a1},
        {0x03a3, 0x03ce},
        {0x0400, 0x045f},  // Cyrillic
        {0x1ea0, 0x1ef9},  // Vietnamese letters with tone marks
        {0x2013, 0x2014},  // dashes
        {0x2018, 0x201e},  // quotation marks
        {0x2022, 0x2022},  // bullet
        {0x2026, 0x2026},  // ellipsis
        {0x20ab, 0x20ac},  // dong and euro signs
    };
    for (const Range& r : kRanges)
        if (cp >= r.from && cp <= r.to) return true;
    return false;
}

NameProblem CheckDisplayName(std::string_view name) {
    auto cps = Decode(name);
    if (!cps) return NameProblem::NotText;
    if (cps->size() < kMinDisplayName) return NameProblem::TooShort;
    if (cps->size() > kMaxDisplayName) return NameProblem::TooLong;
    bool visible = false;
    char32_t previous = 0;
    for (char32_t cp : *cps) {
        if (!Drawable(cp)) return NameProblem::Undrawable;
        if (cp == '<' || cp == '>') return NameProblem::Markup;
        // An accent joins the letter before it; one anywhere else would be drawn on a space,
        // a sign or over the name before it.
        if (unicode::IsMark(cp) && !unicode::IsLetter(previous) && !unicode::IsMark(previous)) return NameProblem::BareAccent;
        if (cp != ' ') visible = true;
        previous = cp;
    }
    if (!visible) return NameProblem::Blank;
    if (!unicode::IsComposed(name)) return NameProblem::NotComposed;
    return NameProblem::None;
}

std::string NormalizeDisplayName(std::string_view name) {
    const auto first = name.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = name.find_last_not_of(' ');
    const std::string_view trimmed = name.substr(first, last - first + 1);
    if (!Decode(trimmed)) return std::string(trimmed);
    return unicode::Composed(trimmed);
}

DisplayNameKeys KeysOf(std::string_view name) {
    return {unicode::Skeleton(unicode::Fold(name)), unicode::Fold(unicode::Skeleton(name))};
}

bool SameDisplayName(std::string_view a, std::string_view b) {
    const DisplayNameKeys ka = KeysOf(a), kb = KeysOf(b);
    return ka.folded == kb.folded || ka.look == kb.look;
}

}  // namespace finshot::model

#include "model/profile/DisplayName.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <stdexcept>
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

icu::UnicodeString FromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string out;
    return text.toUTF8String(out);
}

bool IsAccent(char32_t cp) { return (U_GET_GC_MASK(static_cast<UChar32>(cp)) & U_GC_M_MASK) != 0; }
bool IsLetter(char32_t cp) { return (U_GET_GC_MASK(static_cast<UChar32>(cp)) & U_GC_L_MASK) != 0; }

// ICU keeps its normalizers for the life of the program.
const icu::Normalizer2& Normalizer(bool foldCaseAndWidth) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = foldCaseAndWidth ? icu::Normalizer2::getNFKCCasefoldInstance(status)
                                                 : icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !n) throw std::runtime_error("ICU has no normalization data");
    return *n;
}

// Made once and only read afterwards, which ICU allows from any thread.
const USpoofChecker& SpoofChecker() {
    static const USpoofChecker* checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* c = uspoof_open(&status);
        return U_SUCCESS(status) ? c : nullptr;
    }();
    if (!checker) throw std::runtime_error("ICU has no confusable data");
    return *checker;
}

icu::UnicodeString Fold(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out = Normalizer(true).normalize(text, status);
    return U_SUCCESS(status) ? out : text;
}

icu::UnicodeString Skeleton(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out;
    uspoof_getSkeletonUnicodeString(&SpoofChecker(), 0, text, out, &status);
    return U_SUCCESS(status) ? out : text;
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
        if (IsAccent(cp) && !IsLetter(previous) && !IsAccent(previous)) return NameProblem::BareAccent;
        if (cp != ' ') visible = true;
        previous = cp;
    }
    if (!visible) return NameProblem::Blank;
    UErrorCode status = U_ZERO_ERROR;
    if (!Normalizer(false).isNormalized(FromUtf8(name), status) || U_FAILURE(status)) return NameProblem::NotComposed;
    return NameProblem::None;
}

std::string NormalizeDisplayName(std::string_view name) {
    const auto first = name.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = name.find_last_not_of(' ');
    const std::string_view trimmed = name.substr(first, last - first + 1);
    if (!Decode(trimmed)) return std::string(trimmed);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString composed = Normalizer(false).normalize(FromUtf8(trimmed), status);
    return U_SUCCESS(status) ? ToUtf8(composed) : std::string(trimmed);
}

DisplayNameKeys KeysOf(std::string_view name) {
    const icu::UnicodeString text = FromUtf8(name);
    return {ToUtf8(Skeleton(Fold(text))), ToUtf8(Fold(Skeleton(text)))};
}

bool SameDisplayName(std::string_view a, std::string_view b) {
    const DisplayNameKeys ka = KeysOf(a), kb = KeysOf(b);
    return ka.folded == kb.folded || ka.look == kb.look;
}

}  // namespace finshot::model

/*
 * Answers category, normalization and confusable questions through ICU, taking and returning
 * UTF-8. Each string is converted to ICU's UTF-16 form, run through a shared normalizer or the
 * spoof checker, and converted back where text is returned. Missing ICU data throws, while a
 * failure on one string gives the input back or, from IsComposed, false.
 */
#include "model/profile/UnicodeRules.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <stdexcept>

namespace finshot::model::unicode {

namespace {

// Malformed bytes do not fail here: ICU puts U+FFFD in their place, so a caller that must reject
// bad UTF-8 has to check first.
icu::UnicodeString FromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string out;
    return text.toUTF8String(out);
}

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
    // A failed open is kept as null, so later calls throw as well instead of trying again.
    static const USpoofChecker* checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* c = uspoof_open(&status);
        return U_SUCCESS(status) ? c : nullptr;
    }();
    if (!checker) throw std::runtime_error("ICU has no confusable data");
    return *checker;
}

}  // namespace

// The macro gives the category as one bit, so a single AND tests all the mark categories (Mn, Mc,
// Me).
bool IsMark(char32_t cp) { return (U_GET_GC_MASK(static_cast<UChar32>(cp)) & U_GC_M_MASK) != 0; }
bool IsLetter(char32_t cp) { return (U_GET_GC_MASK(static_cast<UChar32>(cp)) & U_GC_L_MASK) != 0; }

bool IsComposed(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    // The order matters: status holds the outcome once isNormalized, on the left of &&, has run.
    return Normalizer(false).isNormalized(FromUtf8(utf8), status) && U_SUCCESS(status);
}

std::string Composed(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString composed = Normalizer(false).normalize(FromUtf8(utf8), status);
    return U_SUCCESS(status) ? ToUtf8(composed) : std::string(utf8);
}

std::string Fold(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = FromUtf8(utf8);
    icu::UnicodeString out = Normalizer(true).normalize(text, status);
    return ToUtf8(U_SUCCESS(status) ? out : text);
}

std::string Skeleton(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = FromUtf8(utf8);
    icu::UnicodeString out;
    uspoof_getSkeletonUnicodeString(&SpoofChecker(), 0, text, out, &status);
    return ToUtf8(U_SUCCESS(status) ? out : text);
}

}  // namespace finshot::model::unicode

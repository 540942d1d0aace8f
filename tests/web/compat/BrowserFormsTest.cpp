// The browser build's own forms of what the desktop takes from its libraries, run under node
// (ctest web.browser_forms): floating-point to_chars/from_chars of compat/libcxx13, the
// Unicode helpers on the browser's tables, and the texts read from the built-in catalogues.
// Prints one line per check and "N passed, M failed".
#include "client/core/Texts.h"
#include "client/core/UnicodeText.h"
#include "model/profile/DisplayName.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <string>
#include <system_error>

namespace {

// Shared by all checks; a non-zero failed count makes the process exit with 1.
int passed = 0, failed = 0;

// Records the result and carries on, so one failure does not hide the checks after it.
void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    (ok ? passed : failed)++;
}

// Keeps T as float or double, because the shortest text depends on the type. A failure gives
// "error", which matches no expected text.
template <class T>
std::string Shortest(T value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return r.ec == std::errc{} ? std::string(buf, r.ptr) : "error";
}

// True only when parsing consumes exactly the characters written and gives an equal value, so
// neither lost digits nor an early stop passes.
template <class T>
bool ReadsBack(T value) {
    char buf[64];
    const auto w = std::to_chars(buf, buf + sizeof buf, value);
    T back{};
    const auto r = std::from_chars(buf, w.ptr, back);
    return r.ec == std::errc{} && r.ptr == w.ptr && back == value;
}

void FloatingPointText() {
    struct Case {
        double value;
        const char* text;
    };
    // Without a format, to_chars picks the shorter of fixed and scientific notation: 100 stays
    // "100" because "1e+02" is longer, while 1e30 becomes "1e+30". The exponent has at least two
    // digits, hence "1.5e-07".
    for (const Case& c : {Case{0.1, "0.1"}, Case{1.5, "1.5"}, Case{100, "100"}, Case{-2.25, "-2.25"}, Case{0, "0"},
                          Case{123456789, "123456789"}, Case{1e30, "1e+30"}, Case{1.5e-7, "1.5e-07"}})
        Check(Shortest(c.value) == c.text, "to_chars(" + std::string(c.text) + ") gives " + Shortest(c.value));
    // Widening to double first would give 0.10000000149011612 instead.
    Check(Shortest(0.1f) == "0.1", "to_chars(0.1f) is the float's shortest form: " + Shortest(0.1f));
    // Includes the largest finite double and the smallest normal one, where rounding in either
    // direction is most likely to go wrong.
    for (double v : {0.1, 1.0 / 3, 2.0 / 3e10, 6.02214076e23, std::numeric_limits<double>::max(), std::numeric_limits<double>::min()})
        Check(ReadsBack(v), "a double reads back exactly: " + Shortest(v));
    for (float v : {0.1f, 1.0f / 3, 3.4e38f, 1.17549435e-38f}) Check(ReadsBack(v), "a float reads back exactly: " + Shortest(v));
    // "1234.5" needs six characters and only three fit.
    char small[3];
    Check(std::to_chars(small, small + sizeof small, 1234.5).ec == std::errc::value_too_large, "a short buffer is too small");

    double d = -1;
    const std::string text = "12.5e2xyz";
    const auto r = std::from_chars(text.data(), text.data() + text.size(), d);
    // "12.5e2" is six characters and equals 1250, so the pointer must stop at the "x".
    Check(r.ec == std::errc{} && d == 1250 && r.ptr == text.data() + 6, "from_chars stops where the number ends");
    // Unlike strtod, from_chars takes neither a leading plus nor leading white space. The 7 shows
    // that a refused parse does not write to its output.
    for (const char* bad : {"", "+1", " 1", "abc"}) {
        double v = 7;
        const std::string s = bad;
        const auto e = std::from_chars(s.data(), s.data() + s.size(), v);
        Check(e.ec == std::errc::invalid_argument && v == 7, "from_chars refuses '" + s + "' and leaves the value");
    }
    // Well-formed but beyond the largest double (about 1.8e308), so the error differs from the one
    // for malformed text.
    const std::string huge = "1e999";
    double h = 0;
    Check(std::from_chars(huge.data(), huge.data() + huge.size(), h).ec == std::errc::result_out_of_range, "1e999 is out of range");
}

void UnicodeHelpers() {
    Check(finshot::UnicodeText::Lower("ĐÀO Ánh") == "đào ánh", "Lower maps Vietnamese capitals");
    // The bytes 0xff and 0xfe never occur in UTF-8, so there is nothing to map.
    Check(finshot::UnicodeText::Lower("\xff\xfe") == "\xff\xfe", "Lower leaves text that is not UTF-8 as it is");
    // U+3000 and U+00A0 lie outside ASCII, so a trim that knows only ASCII spaces would leave
    // them.
    Check(finshot::UnicodeText::Trim("\u3000\u00a0 tên \t\n") == "tên", "Trim takes Unicode white space off both ends");
    Check(finshot::UnicodeText::IsBlank(" \u2003 "), "white space alone is blank");
    using finshot::model::CheckDisplayName;
    using finshot::model::NameProblem;
    Check(CheckDisplayName("Tuấn Anh") == NameProblem::None, "a composed Vietnamese name passes");
    // Here the "a" is followed by a separate circumflex and acute; the composed form is the single
    // letter "ấ". Both look alike on screen but differ in bytes.
    Check(CheckDisplayName("Tua\u0302\u0301n Anh") == NameProblem::NotComposed, "the same name decomposed is not composed");
    Check(finshot::model::NormalizeDisplayName("  Tua\u0302\u0301n Anh ") == "Tuấn Anh", "normalizing composes and trims");
    Check(CheckDisplayName("ab \u0301cdef") == NameProblem::BareAccent, "an accent on a space is bare");
}

void Texts() {
    // The chosen language stays in force for later Tr and TrC calls, so the order of the steps
    // here matters.
    Check(finshot::texts::Use("vi"), "the Vietnamese catalogue reads");
    Check(finshot::Tr("Leave") == "Rời phòng", "a text in Vietnamese: " + finshot::Tr("Leave"));
    Check(finshot::TrC("arena clock", "Finished") == "Kết thúc", "a text with a context: " + finshot::TrC("arena clock", "Finished"));
    Check(finshot::Tr("no such text here") == "no such text here", "a text the catalogue lacks stays English");
    finshot::texts::Use("en");
    Check(finshot::Tr("Leave") == "Leave", "English again");
}

}  // namespace

int main() {
    FloatingPointText();
    UnicodeHelpers();
    Texts();
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

#pragma once
// The display-name rule both sides apply: 6 to 24 characters the name font can draw (the
// Latin, Vietnamese, Greek and Cyrillic letters, digits, spaces and common signs), no
// control characters, no markup signs, composed (NFC), every accent on a letter, and not
// blank. The client checks before sending; the server decides.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace finshot::model {

inline constexpr std::size_t kMinDisplayName = 6;
inline constexpr std::size_t kMaxDisplayName = 24;

// Markup: '<' or '>', which labels could take for formatting tags. NotComposed: not in NFC
// (NormalizeDisplayName composes it). BareAccent: a combining accent not on a letter.
enum class NameProblem { None, TooShort, TooLong, NotText, Undrawable, Blank, Markup, NotComposed, BareAccent };

// Characters as the player sees them counted: code points. Nothing when not UTF-8.
std::optional<std::size_t> CharacterCount(std::string_view text);
bool Drawable(char32_t cp);
NameProblem CheckDisplayName(std::string_view name);
// The name without spaces at either end and composed (NFC): what the server checks and keeps.
// Text that is not UTF-8 comes back only trimmed.
std::string NormalizeDisplayName(std::string_view name);

// What two display names are compared by. Two names are the same name when either key
// matches: `folded` has case and width folded and then look-alike letters mapped to one
// form (Unicode's confusable skeleton), so "ALICE", "alice" and "аlice" meet; `look`
// is the skeleton of the name as typed, case folded after, so "AIice" (capital i) meets
// "Alice". Both keys are needed: folding case first turns a capital I into an i, which no
// longer looks like an l.
struct DisplayNameKeys {
    std::string folded;
    std::string look;
    bool operator==(const DisplayNameKeys&) const = default;
};
DisplayNameKeys KeysOf(std::string_view name);
// True when the two names would be taken for one another.
bool SameDisplayName(std::string_view a, std::string_view b);

}  // namespace finshot::model

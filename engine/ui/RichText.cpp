/*
 * Turns markup into a flat list of styled runs in one scan from left to right. Text before a '<'
 * takes the style on top of a stack. ApplyTag then pushes or pops a style or adds a sprite run,
 * and refuses a tag it does not know, which ParseRichText keeps as literal text. The stack starts
 * with a plain style that is never popped, so its top can be read at any time.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <charconv>

namespace engine::ui {

namespace {

struct Style {
    std::optional<Color> color;
    bool bold = false;
    bool italic = false;
    int size = 0;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Unquote(std::string_view v) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    // Only a matching pair is removed. The size test keeps a lone quote from counting as both
    // ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> ParseColor(std::string_view v) {
    v = Unquote(v);
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        // An even length also keeps v[i + 1] below in range.
        if (v.size() != 6 && v.size() != 8) return std::nullopt;
        // Alpha stays 1 when only six digits are given: #ff8000 gives 1, 128/255 (about 0.5), 0
        // and 1.
        float ch[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < v.size(); i += 2) {
            int hi = HexDigit(v[i]), lo = HexDigit(v[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color{ch[0], ch[1], ch[2], ch[3]};
    }
    std::string name = Lower(v);
    if (name == "white") return Color::White();
    if (name == "black") return Color::Black();
    if (name == "red") return Color{1, 0, 0, 1};
    if (name == "green") return Color{0, 1, 0, 1};
    if (name == "blue") return Color{0, 0, 1, 1};
    if (name == "yellow") return Color{1, 0.92f, 0.016f, 1};
    return std::nullopt;
}

// Applies one tag (the text between < and >) to the style stack; false when not a known tag.
bool ApplyTag(std::string_view tag, std::vector<Style>& stack, std::vector<TextRun>& runs) {
    std::string lower = Lower(tag);
    // A copy, so an opening tag changes one attribute and inherits the rest, and popping it brings
    // back the earlier style.
    Style top = stack.back();
    if (lower.starts_with("sprite")) {
        std::string_view rest = tag.substr(6);
        std::size_t eq = rest.find('=');
        if (eq == std::string_view::npos) return false;
        std::string key = Lower(Unquote(rest.substr(0, eq)));
        // The key is empty for <sprite="x"> and "name" for <sprite name=x>; another key makes the
        // tag plain text.
        if (!key.empty() && key != "name") return false;
        // Cut from tag rather than lower, so the sprite name keeps its case.
        std::string_view name = Unquote(rest.substr(eq + 1));
        if (name.empty()) return false;
        TextRun run;
        run.sprite = std::string(name);
        run.color = top.color;
        run.size = top.size;
        runs.push_back(std::move(run));
        return true;
    }
    if (lower == "b" || lower == "i") {
        (lower == "b" ? top.bold : top.italic) = true;
        stack.push_back(top);
        return true;
    }
    if (lower.starts_with("color=")) {
        auto c = ParseColor(tag.substr(6));
        if (!c) return false;
        top.color = c;
        stack.push_back(top);
        return true;
    }
    if (lower.starts_with("size=")) {
        std::string_view v = Unquote(tag.substr(5));
        int n = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // The whole value must be a positive number: "30px" stops before the end, and 0 is
        // reserved for the label's own size.
        if (ec != std::errc{} || p != v.data() + v.size() || n <= 0) return false;
        top.size = n;
        stack.push_back(top);
        return true;
    }
    if (lower == "/b" || lower == "/i" || lower == "/color" || lower == "/size") {
        // Each of these closing tags pops the newest style, whichever tag pushed it. With only the
        // base style left it is swallowed without effect.
        if (stack.size() > 1) stack.pop_back();
        return true;
    }
    return false;
}

void AppendText(std::vector<TextRun>& runs, const Style& s, std::string_view text) {
    if (text.empty()) return;
    if (!runs.empty()) {
        TextRun& last = runs.back();
        // Joins text to the previous run when the style is the same, so "a < b", which the scan
        // adds in three pieces, still comes out as one run.
        if (last.sprite.empty() && last.color == s.color && last.bold == s.bold && last.italic == s.italic &&
            last.size == s.size) {
            last.text += text;
            return;
        }
    }
    TextRun run;
    run.text = std::string(text);
    run.color = s.color;
    run.bold = s.bold;
    run.italic = s.italic;
    run.size = s.size;
    runs.push_back(std::move(run));
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view markup) {
    std::vector<TextRun> runs;
    std::vector<Style> stack{Style{}};
    std::size_t i = 0;
    while (i < markup.size()) {
        std::size_t open = markup.find('<', i);
        if (open == std::string_view::npos) {
            AppendText(runs, stack.back(), markup.substr(i));
            break;
        }
        AppendText(runs, stack.back(), markup.substr(i, open - i));
        std::size_t close = markup.find('>', open + 1);
        std::size_t nextOpen = markup.find('<', open + 1);
        // In "<3 <b>hi</b>" another '<' comes before the first '>', so only the first '<' is added
        // as text and the scan goes on at "3 ", leaving <b> to be read as a tag.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            AppendText(runs, stack.back(), markup.substr(open, 1));
            i = open + 1;
            continue;
        }
        std::string_view tag = markup.substr(open + 1, close - open - 1);
        if (!ApplyTag(tag, stack, runs)) AppendText(runs, stack.back(), markup.substr(open, close - open + 1));
        i = close + 1;
    }
    return runs;
}

std::string StripRichText(std::string_view markup) {
    std::string out;
    // Sprite runs have empty text and so add nothing.
    for (const TextRun& r : ParseRichText(markup)) out += r.text;
    return out;
}

}  // namespace engine::ui

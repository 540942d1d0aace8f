/*
 * Turns runs of text and sprites into lines with sizes and offsets. LayOutText either keeps the
 * text unwrapped, shrinking and then cutting it, or wraps it at the box's width with optional
 * shrinking. Each scale tried is a new Build from the same runs, because font sizes are whole
 * pixels and widths do not scale exactly. Build grows a pending segment word by word, and Close
 * measures it and adds it to the last line, so a line's width leaves out the pending text until
 * then.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/Utf8.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// Column and Row rely on TextAnchor listing three columns for each row: MiddleRight is 5, which
// gives column 2 and row 1.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }

// A shrunk text rounds down, so that it stays inside the room it was shrunk to.
int Pixels(float size, float fit) {
    // A shrunk 13.9 becomes 13 while an unshrunk one becomes 14. The small addition keeps a
    // product just under 14 through float error from losing a whole pixel, and the result is at
    // least 1.
    const float px = size * fit;
    return std::max(1, static_cast<int>(fit < 1 ? std::floor(px + 1e-3f) : std::lround(px)));
}

class Builder {
public:
    Builder(FontMetrics& metrics, const SpriteLookup& sprites) : metrics_(metrics), sprites_(sprites) {}

    void Measure(LaidOutSegment& s) {
        if (s.sprite) {
            s.h = static_cast<float>(s.pixels);
            // A sprite is as tall as the font size and keeps its proportions: 64 by 32 at 20
            // pixels becomes 40 by 20. One without a height is laid out square.
            s.w = s.sprite->height > 0 ? s.h * static_cast<float>(s.sprite->width) / static_cast<float>(s.sprite->height) : s.h;
        } else {
            const Vec2 size = metrics_.Measure(s.text, s.pixels, s.bold, s.italic);
            s.w = size.x;
            s.h = size.y;
        }
    }

    // Clears the text and sprite after adding the segment but keeps its font and colour, so Build
    // can go on filling the same segment on the next line. An empty segment adds nothing.
    void Close(LaidOutSegment& s) {
        if (s.text.empty() && !s.sprite) return;
        Measure(s);
        LaidOutLine& line = lines.back();
        line.w += s.w;
        line.h = std::max(line.h, s.h);
        line.pixels = std::max(line.pixels, s.pixels);
        line.segments.push_back(s);
        s.text.clear();
        s.sprite.reset();
    }

    void Build(const std::vector<TextRun>& runs, const TextStyle& style, float wrapWidth, float fit) {
        // Starting with one line keeps lines.back() valid throughout, even for no runs, and
        // discards the result of an earlier scale.
        lines.assign(1, {});
        const int base = Pixels(style.fontSize, fit);
        for (const TextRun& run : runs) {
            LaidOutSegment seg;
            seg.pixels = run.size > 0 ? Pixels(static_cast<float>(run.size) * style.markupScale, fit) : base;
            seg.bold = style.bold || run.bold;
            seg.italic = run.italic;
            seg.color = style.color;
            // Markup replaces the label's colour but its alpha is multiplied, so a faded label
            // fades its coloured words too.
            if (run.color) seg.color = {run.color->r, run.color->g, run.color->b, run.color->a * style.color.a};
            if (!run.sprite.empty()) {
                seg.sprite = sprites_ ? sprites_(run.sprite) : nullptr;
                if (seg.sprite) Close(seg);
                continue;
            }
            std::size_t pos = 0;
            const std::string& t = run.text;
            while (pos <= t.size()) {
                const std::size_t nl = t.find('\n', pos);
                const std::string piece = t.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
                std::size_t wpos = 0;
                while (wpos <= piece.size()) {
                    const std::size_t sp = piece.find(' ', wpos);
                    // The word keeps its trailing space, so joining the words gives back the
                    // original text.
                    std::string word = piece.substr(wpos, sp == std::string::npos ? std::string::npos : sp - wpos + 1);
                    std::string tried = seg.text + word;
                    const float already = lines.back().w;
                    const float w = metrics_.Measure(tried, seg.pixels, seg.bold, seg.italic).x;
                    // The first word on a line stays there even when too wide, which avoids an
                    // empty line before it. With a width of 100 and 40 already closed, pending
                    // text of 60.4 still fits within the half pixel of slack, and 61 moves the new
                    // word down.
                    if (wrapWidth > 0 && already + w > wrapWidth + 0.5f && (!seg.text.empty() || already > 0)) {
                        Close(seg);
                        lines.emplace_back();
                        seg.text = std::move(word);
                    } else {
                        seg.text = std::move(tried);
                    }
                    if (sp == std::string::npos) break;
                    wpos = sp + 1;
                }
                if (nl == std::string::npos) break;
                Close(seg);
                if (lines.back().h <= 0) {
                    // A blank line has no segments to give it a height, so it takes the font's
                    // line height.
                    lines.back().h = metrics_.Measure("", seg.pixels, false, false).y;
                    lines.back().pixels = seg.pixels;
                }
                lines.emplace_back();
                pos = nl + 1;
            }
            Close(seg);
        }
    }

    // Drops characters from the end of the one line until it and an ellipsis fit.
    void Ellipsize(float room) {
        LaidOutLine& line = lines.front();
        auto width = [&] {
            float w = 0;
            for (const auto& s : line.segments) w += s.w;
            return w;
        };
        while (!line.segments.empty()) {
            LaidOutSegment& last = line.segments.back();
            if (last.sprite || last.text.empty()) {
                line.segments.pop_back();
            } else {
                std::string text = last.text;
                if (text.size() >= 3 && text.compare(text.size() - 3, 3, "\u2026") == 0) text.resize(text.size() - 3);
                utf8::PopBack(text);
                while (!text.empty() && text.back() == ' ') text.pop_back();
                // A segment with no characters left is removed whole, and the cutting goes on in
                // the one before it.
                if (text.empty()) {
                    line.segments.pop_back();
                    continue;
                }
                last.text = text + "\u2026";
                Measure(last);
            }
            if (width() <= room) break;
        }
        line.w = width();
        line.h = 0;
        for (const auto& s : line.segments) line.h = std::max(line.h, s.h);
    }

    std::vector<LaidOutLine> lines;

private:
    FontMetrics& metrics_;
    const SpriteLookup& sprites_;
};

float MinFitScale(float fontSize) {
    // Size 24 may shrink to 0.7 and size 14 to about 0.86, where it reaches 12 pixels; size 12 or
    // less does not shrink.
    return fontSize > 0 ? std::min(1.0f, std::max(kMinFitScale, kMinFitPixels / fontSize)) : 1;
}

}  // namespace

TextLayout LayOutText(const std::vector<TextRun>& runs, const TextStyle& style, Vec2 box, FontMetrics& metrics,
                      const SpriteLookup& sprites) {
    TextLayout out;
    Builder builder(metrics, sprites);
    const float room = box.x * kFitRoom;
    if (style.fitOneLine && box.x > 0) {
        // A wrap width of 0 turns word wrap off.
        builder.Build(runs, style, 0, 1);
        const float whole = builder.lines.front().w;
        if (whole > room) {
            const float floor = MinFitScale(style.fontSize);
            // In a box 200 wide the room is 180. Text 240 wide gets 0.75, while text 300 wide
            // would need 0.6, stops at the floor of 0.7 for size 24 and goes on to the ellipsis.
            out.scale = std::max(floor, room / whole);
            builder.Build(runs, style, 0, out.scale);
            // Font sizes are whole pixels and glyph advances round: the size the ratio gives
            // may come out a little wide where a step smaller, still above the floor, fits.
            while (builder.lines.front().w > room + 0.5f && out.scale > floor) {
                // Clamping the last step to the floor makes the loop end there.
                out.scale = std::max(floor, out.scale - 0.02f);
                builder.Build(runs, style, 0, out.scale);
            }
            if (builder.lines.front().w > room + 0.5f) {
                builder.Ellipsize(room);
                out.cut = true;
            }
        }
    } else {
        builder.Build(runs, style, box.x, 1);
        // Best fit: a little smaller at a time (narrower text also wraps into fewer lines).
        auto tall = [&] {
            float h = 0;
            for (const LaidOutLine& l : builder.lines) h += l.h;
            // The last line counts its font size instead of its line height: three lines of 30 at
            // 24 pixels need 84, not 90.
            return h - builder.lines.back().h + static_cast<float>(builder.lines.back().pixels) > box.y + 0.5f;
        };
        const float floor = MinFitScale(style.fontSize);
        while (style.bestFit && box.y > 0 && out.scale > floor && tall()) {
            out.scale = std::max(floor, out.scale - 0.05f);
            builder.Build(runs, style, box.x, out.scale);
        }
    }
    out.lines = std::move(builder.lines);
    for (const LaidOutLine& l : out.lines) {
        out.width = std::max(out.width, l.w);
        out.height += l.h;
    }
    float top = 0;
    // Text taller than the box gets a negative top here and spills over equally above and below:
    // 70 in a box of 50 starts at -10.
    if (Row(style.alignment) == 1) top = (box.y - out.height) / 2;
    else if (Row(style.alignment) == 2) top = box.y - out.height;
    for (LaidOutLine& line : out.lines) {
        line.top = top;
        line.x = 0;
        if (Column(style.alignment) == 1) line.x = (box.x - line.w) / 2;
        else if (Column(style.alignment) == 2) line.x = box.x - line.w;
        top += line.h;
    }
    return out;
}

}  // namespace engine::ui

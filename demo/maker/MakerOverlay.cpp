/*
 * Lays out the maker's readout, reload messages and timeline as coloured rectangles and text, and
 * hands them to m_batch. initiate() finds or loads the font and must succeed before draw() is
 * used. draw() derives its sizes from the window's height, opens the batch, adds the timeline,
 * then the readout panel and the messages below it, and sends it all to the device in one go at
 * the end. Each panel is added before its text, since what is added later lies on top. Nothing
 * about the show is kept here between frames: the controls and the readout are passed in each
 * time.
 */
#include "maker/MakerOverlay.h"

#include "core/Log.h"
#include "io/PNGLoader.h"
#include "io/ProgramLibrary.h"
#include "io/TextureLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using Color = OverlayBatch::Color;

constexpr Color kPanel{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Color kText{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kDim{0.72f, 0.75f, 0.8f, 1.0f};
constexpr Color kLoop{1.0f, 0.82f, 0.25f, 1.0f};
constexpr Color kLoopBand{1.0f, 0.82f, 0.25f, 0.45f};
constexpr Color kError{1.0f, 0.45f, 0.4f, 1.0f};
constexpr Color kGood{0.55f, 0.95f, 0.55f, 1.0f};
constexpr Color kPlayhead{1.0f, 1.0f, 1.0f, 1.0f};
// One hue per part, muted, so the playhead and the loop stand out.
constexpr Color kParts[] = {
    {0.25f, 0.35f, 0.6f, 0.85f}, {0.2f, 0.5f, 0.5f, 0.85f},   {0.4f, 0.5f, 0.25f, 0.85f},
    {0.6f, 0.35f, 0.25f, 0.85f}, {0.45f, 0.45f, 0.5f, 0.85f},
};

constexpr const char* kFontName = "font.png";
constexpr size_t kMaxMessageLines = 12;

// The arguments travel as doubles, so patterns must use floating-point conversions, even for whole
// numbers (%3.0f); text past 95 characters is cut.
std::string format(const char* pattern, double a, double b = 0.0, double c = 0.0)
{
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

} // namespace

bool MakerOverlay::initiate(const std::string& dataDirectory)
{
    // A font already in the library is used as it is; one loaded here is added to it, so that the
    // next search finds it.
    RefPtr<Texture> font = TextureLibrary::instance().find(kFontName);
    if (!font) {
        RefPtr<PNGLoader> png = new PNGLoader();
        font = png->load(dataDirectory + "textures/" + kFontName);
        if (!font) {
            Log::instance().writeLine("Overlay: unable to load " + dataDirectory + "textures/" + kFontName);
            return false;
        }
        // Glyphs drawn near their own size: no mipmaps, no wrapping into the next cell.
        TextureState state = font->getTextureState();
        state.magFilter = state.minFilter = LINEAR;
        state.wrapS = state.wrapT = CLAMP_TO_EDGE;
        font->bind();
        font->setTextureState(state);
        font->unbind();
        TextureLibrary::instance().add(kFontName, font);
    }
    return m_batch.initiate(ProgramLibrary::instance().find("text"), font);
}

float MakerOverlay::timelineX(float beat, float endBeat, int width)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative ends,
    // before the division.
    if (!(endBeat > 0.0f))
        return 0.0f;
    // Beat 96 of 384 on 1280 pixels gives 320; beats outside the show stick to the edges.
    return std::clamp(beat / endBeat, 0.0f, 1.0f) * static_cast<float>(width);
}

std::vector<std::string> MakerOverlay::readoutLines(const MakerControls& controls, const Readout& readout)
{
    const float beat = readout.beat;
    const double whole = std::floor(static_cast<double>(beat));
    // Bars and beats count from 1: beat 37.5 has whole 37, bar floor(37 / 4) + 1 = 10 and beat 37
    // - 36 + 1 = 2, shown as 10.2.
    const int bar = static_cast<int>(std::floor(whole / MakerControls::kBeatsPerBar)) + 1;
    const int beatInBar = static_cast<int>(whole - (bar - 1) * MakerControls::kBeatsPerBar) + 1;
    const PartRange* part = controls.partAt(beat);
    std::vector<std::string> lines;
    lines.push_back(format("beat %7.2f  bar %3.0f.%.0f  ", beat, bar, beatInBar) + (part ? part->name : "end") +
                    (readout.paused ? "  paused" : ""));
    lines.push_back(format("%5.1f fps  %5.1f ms  scale %.3g", readout.framesPerSecond, readout.msPerFrame,
                           static_cast<double>(readout.scale)));
    std::string loop;
    // A running loop hides the marks. With only one mark set, the other side shows a bare bracket,
    // so a half-made range can be told from a full one.
    if (controls.loop())
        loop = format("loop %g-%g", controls.loop()->start, controls.loop()->end);
    else if (controls.loopStartMark() || controls.loopEndMark())
        loop = "marks " + (controls.loopStartMark() ? format("[%g", *controls.loopStartMark()) : std::string("[ ")) +
               " " + (controls.loopEndMark() ? format("%g]", *controls.loopEndMark()) : std::string(" ]"));
    if (!loop.empty())
        lines.push_back(loop);
    return lines;
}

void MakerOverlay::drawTimeline(int width, int height, float scale, const MakerControls& controls, float beat)
{
    const float end = controls.endBeat();
    // 6 pixels at scale 1 and 12 at scale 2, with a floor of 3 so the strip stays visible in small
    // windows.
    const float bar = std::max(3.0f, std::round(6.0f * scale));
    const float top = static_cast<float>(height) - bar;
    size_t index = 0;
    for (const PartRange& part : controls.parts()) {
        const float x0 = timelineX(part.beats.start, end, width);
        const float x1 = timelineX(part.beats.end, end, width);
        // A pixel's gap shows where one part hands over to the next.
        m_batch.rect(x0 + 1.0f, top, std::max(x1 - x0 - 1.0f, 1.0f), bar, kParts[index++ % std::size(kParts)]);
    }
    if (controls.loop()) {
        const float x0 = timelineX(controls.loop()->start, end, width);
        const float x1 = timelineX(controls.loop()->end, end, width);
        m_batch.rect(x0, top, std::max(x1 - x0, 1.0f), bar, kLoopBand);
        m_batch.rect(x0, top - std::max(2.0f, bar / 3.0f), std::max(x1 - x0, 1.0f), std::max(2.0f, bar / 3.0f), kLoop);
    }
    for (const std::optional<float>* mark : {&controls.loopStartMark(), &controls.loopEndMark()})
        if (*mark)
            m_batch.rect(timelineX(**mark, end, width) - 1.0f, top - bar, 2.0f, 2.0f * bar, kLoop);
    const float head = std::max(2.0f, std::round(2.0f * scale));
    // Added last, so it lies over the parts, the loop and the marks; like the marks it rises one
    // bar's height above the strip.
    m_batch.rect(timelineX(beat, end, width) - head / 2.0f, top - bar, head, 2.0f * bar, kPlayhead);
}

void MakerOverlay::draw(RefPtr<Device>& device, int width, int height, const MakerControls& controls,
                        const Readout& readout)
{
    if (width <= 0 || height <= 0)
        return;
    // A window 1080 high gives scale 1.5, glyphs of 30 pixels, lines of 36 and margins of 12;
    // sizes stop changing below 360 and above 1440.
    const float scale = std::clamp(static_cast<float>(height) / 720.0f, 0.5f, 2.0f);
    const float glyph = std::round(20.0f * scale);
    const float step = OverlayBatch::advance(glyph);
    const float line = std::round(glyph * 1.2f);
    const float margin = std::round(8.0f * scale);
    // Four margins are the panel's gap and padding on both sides. At least one column remains,
    // since a very narrow window would make the value negative, which a size_t cannot hold.
    const size_t columns = static_cast<size_t>(std::max(1.0f, (width - 4.0f * margin) / step));

    m_batch.begin(width, height);
    drawTimeline(width, height, scale, controls, readout.beat);

    const std::vector<std::string> lines = readoutLines(controls, readout);
    size_t longest = 0;
    for (const std::string& text : lines)
        longest = std::max(longest, std::min(text.size(), columns));
    float y = margin;
    m_batch.rect(margin, y, float(longest) * step + 2.0f * margin, float(lines.size()) * line + margin, kPanel);
    y += margin / 2.0f;
    for (size_t i = 0; i < lines.size(); ++i) {
        m_batch.text(2.0f * margin, y, glyph, std::string_view(lines[i]).substr(0, columns),
                     i == 0   ? kText
                     : i == 1 ? kDim
                              : kLoop);
        y += line;
    }
    y += margin;

    // Reports, a line each, cut to the window; long compiler messages keep their first lines.
    std::vector<std::pair<std::string, bool>> shown;
    for (const Message& message : readout.messages) {
        size_t start = 0;
        // The limit on lines is shared by the messages together, so earlier ones can use it up;
        // MakerMode puts failures first.
        while (start < message.text.size() && shown.size() < kMaxMessageLines) {
            size_t end = message.text.find('\n', start);
            if (end == std::string::npos)
                end = message.text.size();
            // Blank lines are skipped and do not count towards the limit.
            if (end > start)
                shown.emplace_back(message.text.substr(start, std::min(end - start, columns)), message.error);
            start = end + 1;
        }
    }
    if (!shown.empty()) {
        longest = 0;
        for (const auto& [text, error] : shown)
            longest = std::max(longest, text.size());
        m_batch.rect(margin, y, float(longest) * step + 2.0f * margin, float(shown.size()) * line + margin, kPanel);
        y += margin / 2.0f;
        for (const auto& [text, error] : shown) {
            m_batch.text(2.0f * margin, y, glyph, text, error ? kError : kGood);
            y += line;
        }
    }
    m_batch.draw(device);
}

// Listens to the committed voice clips with outside tools, so that a change
// to the clips or their processing cannot make the voice harder to
// understand: English through a speech recogniser (pocketsphinx with a
// grammar of the voice's own words), Mandarin through a pitch tracker
// (aubio's yinfft) against the contour each tone must have.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kModel = "/usr/share/pocketsphinx/model/en-us";

std::string resources() {
    const char* env = std::getenv("VOCALINO_RESOURCES");
    return env && *env ? env : std::string(VOCALINO_SOURCE_DIR) + "/resources";
}

std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a shell command; true when it succeeded, with its standard output.
bool run(const std::string& command, std::string* out) {
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return false;
    char buf[4096];
    out->clear();
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out->append(buf, n);
    return ::pclose(pipe) == 0;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> v;
    for (std::string w; in >> w;) v.push_back(w);
    return v;
}

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/vocalino-listen-XXXXXX";
        path_ = ::mkdtemp(tmpl);
    }
    ~TempDir() { std::system(("rm -rf " + shellQuoted(path_)).c_str()); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct EnglishClip {
    const char* clip;
    const char* word;
};

const EnglishClip kEnglish[] = {
    {"en_number_0.wav", "zero"},
    {"en_number_1.wav", "one"},
    {"en_number_2.wav", "two"},
    {"en_number_3.wav", "three"},
    {"en_number_4.wav", "four"},
    {"en_number_5.wav", "five"},
    {"en_number_6.wav", "six"},
    {"en_number_7.wav", "seven"},
    {"en_number_8.wav", "eight"},
    {"en_number_9.wav", "nine"},
    {"en_number_10.wav", "ten"},
    {"en_number_11.wav", "eleven"},
    {"en_number_12.wav", "twelve"},
    {"en_number_13.wav", "thirteen"},
    {"en_number_14.wav", "fourteen"},
    {"en_number_15.wav", "fifteen"},
    {"en_number_16.wav", "sixteen"},
    {"en_number_17.wav", "seventeen"},
    {"en_number_18.wav", "eighteen"},
    {"en_number_19.wav", "nineteen"},
    {"en_number_20.wav", "twenty"},
    {"en_number_30.wav", "thirty"},
    {"en_number_40.wav", "forty"},
    {"en_number_50.wav", "fifty"},
    {"en_number_60.wav", "sixty"},
    {"en_number_70.wav", "seventy"},
    {"en_number_80.wav", "eighty"},
    {"en_number_90.wav", "ninety"},
    {"en_number_100.wav", "hundred"},
    {"en_number_1k.wav", "thousand"},
    {"en_number_1kk.wav", "million"},
    {"en_number_1kkk.wav", "billion"},
    {"en_number_point.wav", "point"},
    {"en_number_neg.wav", "negative"},
    {"en_operator_and.wav", "and"},
    {"en_operator_plus.wav", "plus"},
    {"en_operator_minus.wav", "minus"},
    {"en_operator_times.wav", "times"},
    {"en_operator_divide.wav", "divided by"},
    {"en_operator_equals.wav", "equals"},
};

// One grammar for every check: any of the voice's words, once or in a row.
std::string writeGrammar(const TempDir& dir, bool phrase) {
    std::string alternatives;
    for (const EnglishClip& c : kEnglish) {
        alternatives += (alternatives.empty() ? "" : " | ") + std::string(c.word);
    }
    std::string path = dir.file(phrase ? "phrase.jsgf" : "word.jsgf");
    std::ofstream(path) << "#JSGF V1.0;\ngrammar vocalino;\npublic <s> = <w>" << (phrase ? "+" : "")
                        << ";\n<w> = " << alternatives << ";\n";
    return path;
}

// What the recogniser hears in a WAV file played into a quiet room: the
// file at its 16 kHz model rate, with some silence before and after so that
// its voice detector has heard the room before the first word. No dither:
// its random noise in the pauses changes what the recogniser hears from
// one run to the next.
std::string hear(const std::string& wav, const std::string& grammar, const std::string& scratch) {
    std::string out;
    if (!run("sox -D " + shellQuoted(wav) + " -r 16000 -c 1 -b 16 " + shellQuoted(scratch) +
                 " pad 0.3 0.3",
             &out)) {
        return "(sox failed)";
    }
    if (!run("pocketsphinx_continuous -hmm " + kModel + "/en-us -dict " + kModel +
                 "/cmudict-en-us.dict -jsgf " + shellQuoted(grammar) + " -infile " +
                 shellQuoted(scratch),
             &out)) {
        return "(pocketsphinx failed)";
    }
    std::string joined;
    for (const std::string& w : words(out)) joined += (joined.empty() ? "" : " ") + w;
    return joined;
}

// Runs f(i) for i in [0, n), a few at a time: each recogniser run is a
// process of its own, so no run sees what another heard.
template <typename F>
std::vector<std::string> each(size_t n, F f) {
    std::vector<std::string> results(n);
    constexpr size_t kAtOnce = 4;
    for (size_t start = 0; start < n; start += kAtOnce) {
        std::vector<std::future<std::string>> batch;
        for (size_t i = start; i < std::min(n, start + kAtOnce); ++i) {
            batch.push_back(std::async(std::launch::async, f, i));
        }
        for (size_t k = 0; k < batch.size(); ++k) results[start + k] = batch[k].get();
    }
    return results;
}

size_t editDistance(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

TEST(EnglishListening, EveryClipIsHeardAsItsWord) {
    TempDir dir;
    const std::string grammar = writeGrammar(dir, false);
    const std::string folder = resources() + "/class/home/sound/sound_number/en/";
    const size_t n = std::size(kEnglish);
    const std::vector<std::string> heard = each(n, [&](size_t i) {
        return hear(folder + kEnglish[i].clip, grammar,
                    dir.file("clip" + std::to_string(i) + ".wav"));
    });
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(heard[i], kEnglish[i].word) << kEnglish[i].clip;
}

struct Phrase {
    const char* number;
    const char* words;
};

// Phrases with every scale word, the joining and, teens, tens, a sign and a
// fraction; "thousand" after a digit is the word that got lost before.
const Phrase kPhrases[] = {
    {"1050", "one thousand and fifty"},
    {"2001000", "two million and one thousand"},
    {"120045", "one hundred twenty thousand and forty five"},
    {"1000105", "one million and one hundred and five"},
    {"-3.25", "negative three point two five"},
    {"7018", "seven thousand and eighteen"},
    {"613.4", "six hundred thirteen point four"},
    {"84060", "eighty four thousand and sixty"},
    {"1234", "one thousand two hundred thirty four"},
    {"12345.67", "twelve thousand three hundred forty five point six seven"},
    {"1050000000", "one billion and fifty million"},
    {"999999", "nine hundred ninety nine thousand nine hundred ninety nine"},
};

// Word accuracy over the phrases, rendered by the program itself with the
// player's own timing. The clips must be heard at least as well as the
// voice they come from saying the same words as one sentence (66 of 71,
// 93 %); clips that blurred onsets and bursts scored about 60 %.
constexpr double kPhraseWordAccuracy = 66.0 / 71.0;

TEST(EnglishListening, PhrasesAreHeardWordForWord) {
    TempDir dir;
    const std::string grammar = writeGrammar(dir, true);
    const size_t n = std::size(kPhrases);
    const std::vector<std::string> heard = each(n, [&](size_t i) -> std::string {
        const std::string wav = dir.file("phrase" + std::to_string(i) + ".wav");
        std::string out;
        if (!run(shellQuoted(VOCALINO_EXE) + " speak --voice en --resources " +
                     shellQuoted(resources()) + " --wav " + shellQuoted(wav) + " -- " +
                     shellQuoted(kPhrases[i].number),
                 &out)) {
            return "(vocalino failed)";
        }
        return hear(wav, grammar, dir.file("heard" + std::to_string(i) + ".wav"));
    });
    size_t total = 0;
    size_t errors = 0;
    std::string report;
    for (size_t i = 0; i < n; ++i) {
        const std::vector<std::string> want = words(kPhrases[i].words);
        const size_t e = editDistance(want, words(heard[i]));
        total += want.size();
        errors += e;
        if (e) report += std::string("\n  ") + kPhrases[i].words + " -> " + heard[i];
    }
    // Counted in whole words, so that exactly 66 of 71 meets 66.0 / 71.0.
    const double accuracy =
        (static_cast<double>(total) - static_cast<double>(errors)) / static_cast<double>(total);
    EXPECT_GE(accuracy, kPhraseWordAccuracy)
        << errors << " of " << total << " words wrong:" << report;
}

enum class Tone { Level = 1, Rising = 2, Low = 3, Falling = 4 };

struct MandarinClip {
    const char* clip;
    const char* hanzi;
    Tone tone;
};

const MandarinClip kMandarin[] = {
    {"zh_number_0.wav", "零", Tone::Rising},        {"zh_number_1.wav", "一", Tone::Level},
    {"zh_number_2.wav", "二", Tone::Falling},       {"zh_number_3.wav", "三", Tone::Level},
    {"zh_number_4.wav", "四", Tone::Falling},       {"zh_number_5.wav", "五", Tone::Low},
    {"zh_number_6.wav", "六", Tone::Falling},       {"zh_number_7.wav", "七", Tone::Level},
    {"zh_number_8.wav", "八", Tone::Level},         {"zh_number_9.wav", "九", Tone::Low},
    {"zh_number_10.wav", "十", Tone::Rising},       {"zh_number_100.wav", "百", Tone::Low},
    {"zh_number_1k.wav", "千", Tone::Level},        {"zh_number_10k.wav", "万", Tone::Falling},
    {"zh_number_100kk.wav", "亿", Tone::Falling},   {"zh_number_point.wav", "点", Tone::Low},
    {"zh_number_neg.wav", "负", Tone::Falling},     {"zh_operator_plus.wav", "加", Tone::Level},
    {"zh_operator_minus.wav", "减", Tone::Low},     {"zh_operator_times.wav", "乘", Tone::Rising},
    {"zh_operator_divide.wav", "除", Tone::Rising},
};

// The tone rules, in semitones. Speakers fall about an octave on the
// falling tone and rise about half of one on the rising tone; the minimums
// leave room below that but not below what a flattened contour gives.
constexpr double kMinVoicedSeconds = 0.200;  // long enough to carry a contour
constexpr double kLevelMaxSpan = 2.0;        // tone 1: flat ...
constexpr double kLevelNearHigh = 1.5;       // ... at the voice's high level
constexpr double kMinRise = 4.5;             // tone 2
constexpr double kRisingEndsBelowHigh = 2.0;
constexpr double kLowDipBelowHigh = 8.0;      // tone 3
constexpr double kMinFall = 8.0;              // tone 4 ...
constexpr double kFallStartsBelowHigh = 1.0;  // ... from the high level

struct Contour {
    double seconds = 0;  // length of the tracked voiced stretch
    double start = 0, end = 0, low = 0, high = 0, median = 0;
};

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The syllable's pitch: the longest stretch of frames in the voice's range
// where the pitch moves smoothly. The tracker's readings of fricatives and
// bursts jump about or lie far outside the range; a stretch bridges up to
// kBridgedFrames such readings, as a listener hears through a short glitch.
constexpr int kBridgedFrames = 2;
constexpr double kMaxStepSemitones = 1.0;  // per 5.8 ms frame

Contour contourOf(const std::string& tracked) {
    std::vector<std::pair<double, double>> best, run;
    int glitches = 0;
    std::istringstream in(tracked);
    auto keep = [&] {
        if (run.size() > best.size()) best = run;
    };
    for (double t, midi; in >> t >> midi;) {
        const bool voiced = midi >= 36 && midi <= 84;
        if (voiced && !run.empty() &&
            std::abs(midi - run.back().second) < kMaxStepSemitones * (1 + glitches)) {
            run.push_back({t, midi});
            glitches = 0;
        } else if (!run.empty() && glitches < kBridgedFrames) {
            ++glitches;
        } else {
            keep();
            run.clear();
            glitches = 0;
            if (voiced) run.push_back({t, midi});
        }
    }
    keep();
    Contour c;
    if (best.size() < 5) return c;
    c.seconds = best.back().first - best.front().first;
    std::vector<double> all;
    for (const auto& p : best) all.push_back(p.second);
    const size_t fifth = std::max<size_t>(1, all.size() / 5);
    c.start = medianOf({all.begin(), all.begin() + static_cast<long>(fifth)});
    c.end = medianOf({all.end() - static_cast<long>(fifth), all.end()});
    c.low = *std::min_element(all.begin(), all.end());
    c.high = *std::max_element(all.begin(), all.end());
    c.median = medianOf(all);
    return c;
}

TEST(MandarinListening, EveryOneSyllableClipHasItsTone) {
    const std::string folder = resources() + "/class/home/sound/sound_number/zh/";
    std::vector<Contour> contours;
    for (const MandarinClip& m : kMandarin) {
        std::string out;
        ASSERT_TRUE(
            run("aubiopitch -p yinfft -u midi -s -50 -i " + shellQuoted(folder + m.clip), &out))
            << m.clip;
        contours.push_back(contourOf(out));
    }
    // The voice's high level: where its level tones sit.
    std::vector<double> levels;
    for (size_t i = 0; i < contours.size(); ++i) {
        if (kMandarin[i].tone == Tone::Level) levels.push_back(contours[i].median);
    }
    const double high = medianOf(levels);
    for (size_t i = 0; i < contours.size(); ++i) {
        const MandarinClip& m = kMandarin[i];
        const Contour& c = contours[i];
        std::ostringstream where;
        where << m.clip << " (" << m.hanzi << "): voiced " << c.seconds << " s, " << c.start
              << " -> " << c.end << ", low " << c.low << ", high " << c.high << " (level tones at "
              << high << ")";
        SCOPED_TRACE(where.str());
        EXPECT_GE(c.seconds, kMinVoicedSeconds);
        switch (m.tone) {
            case Tone::Level:
                EXPECT_LE(c.high - c.low, kLevelMaxSpan);
                EXPECT_NEAR(c.median, high, kLevelNearHigh);
                break;
            case Tone::Rising:
                EXPECT_GE(c.end - c.start, kMinRise);
                EXPECT_GE(c.end, high - kRisingEndsBelowHigh);
                break;
            case Tone::Low:
                EXPECT_LE(c.low, high - kLowDipBelowHigh);
                break;
            case Tone::Falling:
                EXPECT_GE(c.start, high - kFallStartsBelowHigh);
                EXPECT_GE(c.start - c.end, kMinFall);
                break;
        }
    }
}

}  // namespace

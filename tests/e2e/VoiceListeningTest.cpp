// Listens to the committed voice clips with outside tools, so that a change
// to the clips or their processing cannot make the voice harder to
// understand: English through a speech recogniser (pocketsphinx with a
// grammar of the voice's own words), clip by clip and in phrases on random
// numbers against Debian's own voices saying the same words; Mandarin
// through a pitch tracker (aubio's yinfft) against the contour each tone
// must have.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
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

// Runs a shell command; its exit status (-1 when it could not be run), with
// its standard output.
int run(const std::string& command, std::string* out) {
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    out->clear();
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out->append(buf, n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
// one run to the next. Every file is a recogniser run of its own, so no
// result depends on what was heard before.
std::vector<std::string> hear(const std::string& wav, const std::string& grammar,
                              const std::string& scratch) {
    std::string out;
    if (run("sox -D " + shellQuoted(wav) + " -r 16000 -c 1 -b 16 " + shellQuoted(scratch) +
                " pad 0.3 0.3",
            &out) != 0) {
        return {"(sox failed)"};
    }
    if (run("pocketsphinx_continuous -hmm " + kModel + "/en-us -dict " + kModel +
                "/cmudict-en-us.dict -jsgf " + shellQuoted(grammar) + " -infile " +
                shellQuoted(scratch),
            &out) != 0) {
        return {"(pocketsphinx failed)"};
    }
    return words(out);
}

std::string joined(const std::vector<std::string>& v, const char* between = " ") {
    std::string s;
    for (const std::string& w : v) s += (s.empty() ? "" : between) + w;
    return s;
}

// Runs f(i) for every i in [0, n) on all cores: decoding is most of the
// test's time, and every job is processes of its own.
template <typename T, typename F>
std::vector<T> onAllCores(size_t n, F f) {
    std::vector<T> results(n);
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    for (size_t w = 0; w < std::min(cores, n); ++w) {
        workers.emplace_back([&] {
            for (size_t i; (i = next++) < n;) results[i] = f(i);
        });
    }
    for (std::thread& t : workers) t.join();
    return results;
}

TEST(EnglishListening, EveryClipIsHeardAsItsWord) {
    TempDir dir;
    const std::string grammar = writeGrammar(dir, false);
    const std::string folder = resources() + "/class/home/sound/sound_number/en/";
    const size_t n = std::size(kEnglish);
    const auto heard = onAllCores<std::vector<std::string>>(n, [&](size_t i) {
        return hear(folder + kEnglish[i].clip, grammar,
                    dir.file("clip" + std::to_string(i) + ".wav"));
    });
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(joined(heard[i]), kEnglish[i].word) << kEnglish[i].clip;
}

// ---- Whole phrases, on numbers nobody picked ----

// Changed by hand, never by the run: one seed always hears the same numbers,
// so a failure can be listened to again.
constexpr uint32_t kSeed = 2424;
constexpr size_t kScoredPhrases = 150;

// Draws from mt19937's fixed sequence: its numbers are the same with every
// standard library, the standard's distributions are not.
class Draw {
public:
    explicit Draw(uint32_t seed) : engine_(seed) {}
    unsigned below(unsigned n) { return static_cast<unsigned>(engine_() % n); }
    bool percent(unsigned p) { return below(100) < p; }
    char digit() { return static_cast<char>('0' + below(10)); }

private:
    std::mt19937 engine_;
};

// A whole number of `count` digits. Each number draws how often a place is
// zero, from never to nearly always, so that skipped places and empty
// groups (1,000,105; 2,001,000; 100,500,000) come up as often as full ones.
std::string digitsWithZeros(Draw& d, unsigned count) {
    static const unsigned kZeroPercent[] = {0, 30, 60, 90};
    const unsigned zeros = kZeroPercent[d.below(4)];
    std::string s(1, static_cast<char>('1' + d.below(9)));
    while (s.size() < count) s += d.percent(zeros) ? '0' : d.digit();
    return s;
}

// As the display writes it: 1,234,567.
std::string grouped(const std::string& digits) {
    std::string s;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) s += ',';
        s += digits[i];
    }
    return s;
}

// A number as a person meets it on the display: whole numbers of 1 to 12
// digits, decimals, negatives of both, and the exponent texts the display
// shows for results beyond its digits.
std::string drawNumber(Draw& d) {
    const unsigned kind = d.below(100);
    std::string text = d.percent(15) ? "-" : "";
    if (kind < 5) {
        text += static_cast<char>('1' + d.below(9));
        if (const unsigned more = d.below(12)) {
            text += '.';
            for (unsigned i = 1; i < more; ++i) text += d.digit();
            text += static_cast<char>('1' + d.below(9));
        }
        const bool large = d.percent(80);
        return text + (large ? "e+" : "e-") +
               std::to_string(large ? 12 + d.below(90) : 5 + d.below(90));
    }
    if (kind < 75) return text + grouped(digitsWithZeros(d, 1 + d.below(12)));
    const unsigned whole = d.below(7);
    text += whole ? grouped(digitsWithZeros(d, whole)) : "0";
    text += '.';
    for (unsigned i = 0, n = 1 + d.below(4); i < n; ++i) text += d.digit();
    return text;
}

// Debian's English voices saying the same words as text: the bar the clips
// must clear. TEXT and WAV stand for the files. Festival's HTS voice also
// hears the words with commas, pausing between them as the clips do.
struct Speaker {
    const char* name;
    const char* command;
    const char* between;  // how the words are joined into the text
};

const Speaker kSpeakers[] = {
    {"festival slt HTS", "text2wave -eval '(voice_cmu_us_slt_arctic_hts)' -o WAV TEXT", " "},
    {"festival slt HTS, commas", "text2wave -eval '(voice_cmu_us_slt_arctic_hts)' -o WAV TEXT",
     ", "},
    {"flite slt", "flite -voice slt -f TEXT -o WAV", " "},
    {"flite rms", "flite -voice rms -f TEXT -o WAV", " "},
    {"flite awb", "flite -voice awb -f TEXT -o WAV", " "},
    {"flite kal16", "flite -voice kal16 -f TEXT -o WAV", " "},
    {"flite kal", "flite -voice kal -f TEXT -o WAV", " "},
    {"espeak-ng en-us", "espeak-ng -v en-us -w WAV -f TEXT", " "},
};

// Every `what` in s replaced; the search goes on after each replacement, so
// a path that happens to contain `what` is left alone.
std::string replaced(std::string s, const std::string& what, const std::string& with) {
    for (size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += with.size()) {
        s.replace(at, what.size(), with);
    }
    return s;
}

const char* wordOf(const std::string& clip) {
    for (const EnglishClip& c : kEnglish) {
        if (clip == c.clip) return c.word;
    }
    return nullptr;
}

// One listening of all phrases, shared by the tests below.
struct Listening {
    std::vector<std::string> readExponents;  // exponent texts read aloud all the same
    std::vector<std::string> exponentTexts;
    std::vector<std::string> texts;              // scored phrases, as drawn
    std::vector<std::vector<std::string>> said;  // the program's words for each
    // heard[0] is the program, heard[1 + k] kSpeakers[k]
    std::vector<std::vector<std::vector<std::string>>> heard;
    std::string failure;  // why the listening could not be done
};

Listening listenToPhrases() {
    Listening l;
    TempDir dir;
    const std::string grammar = writeGrammar(dir, true);
    Draw draw(kSeed);
    while (l.texts.size() < kScoredPhrases) {
        std::string t = drawNumber(draw);
        (t.find('e') != std::string::npos ? l.exponentTexts : l.texts).push_back(t);
    }
    // The program renders each phrase with the player's own timing and says
    // which clips it played; those are the words a listener should hear.
    struct Rendered {
        int status = -1;
        std::vector<std::string> clips;
        std::vector<std::string> heard;
    };
    auto render = [&](const std::string& text, const std::string& wav, bool listen) {
        Rendered r;
        std::string out;
        r.status = run(shellQuoted(VOCALINO_EXE) + " speak --voice en --resources " +
                           shellQuoted(resources()) + " --wav " + shellQuoted(wav) + " -- " +
                           shellQuoted(text),
                       &out);
        r.clips = words(out);
        if (listen && r.status == 0) r.heard = hear(wav, grammar, wav + ".16k.wav");
        return r;
    };
    const auto exponents = onAllCores<Rendered>(l.exponentTexts.size(), [&](size_t i) {
        return render(l.exponentTexts[i], dir.file("exp" + std::to_string(i) + ".wav"), false);
    });
    for (size_t i = 0; i < exponents.size(); ++i) {
        // Refused: exit status 1, and no clip named (it says why instead).
        const auto& clips = exponents[i].clips;
        if (exponents[i].status != 1 ||
            std::any_of(clips.begin(), clips.end(),
                        [](const std::string& c) { return wordOf(c); })) {
            l.readExponents.push_back(l.exponentTexts[i]);
        }
    }
    const auto ours = onAllCores<Rendered>(l.texts.size(), [&](size_t i) {
        return render(l.texts[i], dir.file("ours" + std::to_string(i) + ".wav"), true);
    });
    l.heard.emplace_back();
    for (size_t i = 0; i < ours.size(); ++i) {
        std::vector<std::string> said;
        for (const std::string& clip : ours[i].clips) {
            const char* w = wordOf(clip);
            if (!w) {
                l.failure = l.texts[i] + ": unknown clip " + clip;
                return l;
            }
            for (const std::string& part : words(w)) said.push_back(part);
        }
        if (ours[i].status != 0 || said.empty()) {
            l.failure = l.texts[i] + ": vocalino speak failed (status " +
                        std::to_string(ours[i].status) + ")";
            return l;
        }
        l.said.push_back(said);
        l.heard[0].push_back(ours[i].heard);
    }
    const size_t n = l.texts.size(), speakers = std::size(kSpeakers);
    const auto peers = onAllCores<std::vector<std::string>>(n * speakers, [&](size_t job) {
        const Speaker& s = kSpeakers[job / n];
        const size_t i = job % n;
        const std::string stem = dir.file("peer" + std::to_string(job));
        std::ofstream(stem + ".txt") << joined(l.said[i], s.between) << "\n";
        std::string out;
        const std::string command =
            replaced(replaced(s.command, "TEXT", shellQuoted(stem + ".txt")), "WAV",
                     shellQuoted(stem + ".wav"));
        if (run(command, &out) != 0)
            return std::vector<std::string>{"(" + std::string(s.name) + " failed)"};
        return hear(stem + ".wav", grammar, stem + ".16k.wav");
    });
    // A voice that could not speak or be heard would lower the bar unseen.
    for (size_t job = 0; job < peers.size(); ++job) {
        if (!peers[job].empty() && peers[job][0].front() == '(') {
            l.failure = kSpeakers[job / n].name + std::string(" on ") + l.texts[job % n] + ": " +
                        peers[job][0];
            return l;
        }
    }
    for (size_t k = 0; k < speakers; ++k) {
        l.heard.emplace_back(peers.begin() + static_cast<long>(k * n),
                             peers.begin() + static_cast<long>((k + 1) * n));
    }
    return l;
}

const Listening& listening() {
    static const Listening l = listenToPhrases();
    return l;
}

// Word error alignment: the said and heard words paired up with the fewest
// substitutions, deletions and insertions; a missing side is "".
using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs align(const std::vector<std::string>& said, const std::vector<std::string>& heard) {
    const size_t n = said.size(), m = heard.size();
    std::vector<std::vector<size_t>> cost(n + 1, std::vector<size_t>(m + 1));
    for (size_t i = 0; i <= n; ++i) cost[i][0] = i;
    for (size_t j = 0; j <= m; ++j) cost[0][j] = j;
    for (size_t i = 1; i <= n; ++i) {
        for (size_t j = 1; j <= m; ++j) {
            cost[i][j] = std::min({cost[i - 1][j] + 1, cost[i][j - 1] + 1,
                                   cost[i - 1][j - 1] + (said[i - 1] != heard[j - 1])});
        }
    }
    Pairs pairs;
    for (size_t i = n, j = m; i > 0 || j > 0;) {
        if (i > 0 && j > 0 && cost[i][j] == cost[i - 1][j - 1] + (said[i - 1] != heard[j - 1])) {
            pairs.emplace_back(said[--i], heard[--j]);
        } else if (i > 0 && cost[i][j] == cost[i - 1][j] + 1) {
            pairs.emplace_back(said[--i], "");
        } else {
            pairs.emplace_back("", heard[--j]);
        }
    }
    std::reverse(pairs.begin(), pairs.end());
    return pairs;
}

size_t errorsOf(const Pairs& pairs) {
    return static_cast<size_t>(std::count_if(pairs.begin(), pairs.end(),
                                             [](const auto& p) { return p.first != p.second; }));
}

// Phrase word accuracy in per mille: (words − substituted − deleted −
// inserted) / words. Insertions count, so it can go below zero.
struct Score {
    size_t words = 0, errors = 0;
    double perMille() const {
        return 1000.0 * (static_cast<double>(words) - static_cast<double>(errors)) /
               static_cast<double>(words);
    }
};

Score scoreOf(const Listening& l, size_t speaker, std::string* wrong = nullptr) {
    Score s;
    for (size_t i = 0; i < l.said.size(); ++i) {
        const size_t e = errorsOf(align(l.said[i], l.heard[speaker][i]));
        s.words += l.said[i].size();
        s.errors += e;
        if (e && wrong) {
            *wrong += "\n  " + l.texts[i] + ": " + joined(l.said[i]) + " -> " +
                      joined(l.heard[speaker][i]);
        }
    }
    return s;
}

// What the clips must clear: the best of Debian's voices, by this much.
constexpr size_t kMarginPerMille = 10;

TEST(EnglishPhrases, AreHeardBetterThanDebiansVoicesSayingTheSameWords) {
    const Listening& l = listening();
    ASSERT_EQ(l.failure, "");
    std::string wrong;
    const Score ours = scoreOf(l, 0, &wrong);
    std::printf("%zu phrases (seed %u), %zu words; phrase word accuracy, insertions counted:\n",
                l.said.size(), kSeed, ours.words);
    std::printf("  %-26s %6.1f ‰  (%zu errors)\n", "Vocalino", ours.perMille(), ours.errors);
    size_t best = 1;
    for (size_t k = 0; k < std::size(kSpeakers); ++k) {
        const Score peer = scoreOf(l, 1 + k);
        std::printf("  %-26s %6.1f ‰  (%zu errors)\n", kSpeakers[k].name, peer.perMille(),
                    peer.errors);
        if (peer.errors < scoreOf(l, best).errors) best = 1 + k;
    }
    const Score bar = scoreOf(l, best);
    // In whole words: 1000 (bar.errors − ours.errors) / words >= margin.
    EXPECT_GE(1000 * (static_cast<double>(bar.errors) - static_cast<double>(ours.errors)),
              static_cast<double>(kMarginPerMille * ours.words))
        << "Vocalino " << ours.perMille() << " ‰ against " << kSpeakers[best - 1].name << " "
        << bar.perMille() << " ‰; wrong phrases:" << wrong;
    if (!wrong.empty()) std::printf("Vocalino's wrong phrases:%s\n", wrong.c_str());
}

// The scale words differ by one consonant (million, billion) or carry the
// number's size: each must be heard as itself in phrases.
constexpr double kScaleWordHeardRight = 0.95;

TEST(EnglishPhrases, ScaleWordsAreHeardAsThemselves) {
    const Listening& l = listening();
    ASSERT_EQ(l.failure, "");
    const std::vector<std::string> scale = {"hundred", "thousand", "million", "billion"};
    // heardAs[said][column]: the scale words, then any other word, then none.
    std::vector<std::vector<size_t>> heardAs(scale.size(), std::vector<size_t>(scale.size() + 2));
    for (size_t i = 0; i < l.said.size(); ++i) {
        for (const auto& [said, heard] : align(l.said[i], l.heard[0][i])) {
            const auto row = std::find(scale.begin(), scale.end(), said);
            if (row == scale.end()) continue;
            const auto col = std::find(scale.begin(), scale.end(), heard);
            const size_t c =
                heard.empty() ? scale.size() + 1 : static_cast<size_t>(col - scale.begin());
            ++heardAs[static_cast<size_t>(row - scale.begin())][c];
        }
    }
    std::printf("scale words said (rows) and heard (columns) in %zu phrases:\n%10s", l.said.size(),
                "");
    for (const std::string& w : scale) std::printf("%10s", w.c_str());
    std::printf("%10s%10s%8s\n", "other", "missing", "right");
    for (size_t r = 0; r < scale.size(); ++r) {
        size_t said = 0;
        std::printf("%10s", scale[r].c_str());
        for (size_t c = 0; c < scale.size() + 2; ++c) {
            std::printf("%10zu", heardAs[r][c]);
            said += heardAs[r][c];
        }
        const double right =
            said ? static_cast<double>(heardAs[r][r]) / static_cast<double>(said) : 0;
        std::printf("%7.1f%%\n", 100 * right);
        EXPECT_GT(said, 0u) << scale[r] << " never said: draw more phrases";
        EXPECT_GE(right, kScaleWordHeardRight) << scale[r];
    }
}

TEST(EnglishPhrases, ExponentTextsAreRefusedAndNotSpoken) {
    const Listening& l = listening();
    EXPECT_FALSE(l.exponentTexts.empty()) << "no exponent text drawn";
    EXPECT_EQ(joined(l.readExponents, ", "), "") << "read aloud although in exponent form";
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
        ASSERT_EQ(
            run("aubiopitch -p yinfft -u midi -s -50 -i " + shellQuoted(folder + m.clip), &out), 0)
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

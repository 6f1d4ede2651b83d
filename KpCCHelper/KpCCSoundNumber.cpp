/*
 * Reads typed numbers aloud in English or Chinese by turning them into a list of clip names and
 * playing the clips one after another. A number is parsed, checked against the supported range,
 * split into scale groups and spelled group by group; the finished list becomes the queue. A
 * repeating timer tick then starts the next clip whenever the previous one's catalogued length
 * plus a gap has passed, and notifications mark the start and the end. While a list is playing, a
 * new list is turned down, not queued. Single key clips bypass the queue and play at once.
 */
#include "KpCCHelper/KpCCSoundNumber.h"

#include "KpUtility/KpUtility.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/time/NotificationCenter.h"

#include <cmath>
#include <iterator>
#include <utility>

namespace {

// Both schedule and unschedule use this key, so there is one playing timer at a time.
const char* const kPlayingKey = "KpCCSoundNumber::doPlaying";
const char* const kEventPlayStart = "KpCCSoundNumberEventPlayStart";
const char* const kEventPlayEnd = "KpCCSoundNumberEventPlayEnd";

// Clip lengths in seconds, as the recordings were cut.
const std::pair<const char*, float> kCatalogue[] = {
    {"en_number_0.wav", 0.6f},        {"en_number_1.wav", 0.6f},
    {"en_number_2.wav", 0.6f},        {"en_number_3.wav", 0.6f},
    {"en_number_4.wav", 0.6f},        {"en_number_5.wav", 0.6f},
    {"en_number_6.wav", 0.7f},        {"en_number_7.wav", 0.6f},
    {"en_number_8.wav", 0.6f},        {"en_number_9.wav", 0.6f},
    {"en_number_10.wav", 0.6f},       {"en_number_11.wav", 0.8f},
    {"en_number_12.wav", 0.8f},       {"en_number_13.wav", 0.8f},
    {"en_number_14.wav", 0.8f},       {"en_number_15.wav", 0.8f},
    {"en_number_16.wav", 0.8f},       {"en_number_17.wav", 0.8f},
    {"en_number_18.wav", 0.8f},       {"en_number_19.wav", 0.8f},
    {"en_number_20.wav", 0.8f},       {"en_number_30.wav", 0.8f},
    {"en_number_40.wav", 0.8f},       {"en_number_50.wav", 0.8f},
    {"en_number_60.wav", 0.8f},       {"en_number_70.wav", 0.8f},
    {"en_number_80.wav", 0.8f},       {"en_number_90.wav", 0.8f},
    {"en_number_100.wav", 0.8f},      {"en_number_1k.wav", 0.8f},
    {"en_number_1kk.wav", 0.8f},      {"en_number_1kkk.wav", 0.8f},
    {"en_number_point.wav", 0.7f},    {"en_number_neg.wav", 0.8f},
    {"en_operator_and.wav", 0.6f},    {"en_operator_plus.wav", 0.8f},
    {"en_operator_minus.wav", 0.8f},  {"en_operator_times.wav", 0.8f},
    {"en_operator_divide.wav", 0.8f}, {"en_operator_equals.wav", 0.8f},

    {"zh_number_0.wav", 0.6f},        {"zh_number_1.wav", 0.6f},
    {"zh_number_2.wav", 0.6f},        {"zh_number_3.wav", 0.6f},
    {"zh_number_4.wav", 0.7f},        {"zh_number_5.wav", 0.6f},
    {"zh_number_6.wav", 0.6f},        {"zh_number_7.wav", 0.6f},
    {"zh_number_8.wav", 0.6f},        {"zh_number_9.wav", 0.7f},
    {"zh_number_10.wav", 0.8f},       {"zh_number_100.wav", 0.8f},
    {"zh_number_1k.wav", 0.8f},       {"zh_number_10k.wav", 0.8f},
    {"zh_number_100kk.wav", 0.8f},    {"zh_number_point.wav", 0.8f},
    {"zh_number_neg.wav", 0.8f},      {"zh_operator_plus.wav", 0.8f},
    {"zh_operator_minus.wav", 0.8f},  {"zh_operator_times.wav", 0.8f},
    {"zh_operator_divide.wav", 0.8f}, {"zh_operator_is.wav", 0.8f},
};

// A clip that the catalogue does not know is given this long.
constexpr float kUnknownClipLength = 1.0f;

// Null stands for any language without clips; playKeyClip takes it as voice off.
const char* languagePrefix(KpCCSoundNumberLanguage language) {
    switch (language) {
        case KpCCSoundNumberLanguageEnglish:
            return "en_";
        case KpCCSoundNumberLanguageChinese:
            return "zh_";
        default:
            return nullptr;
    }
}

// The clip body of a digit, point or sign key; empty for any other character.
std::string digitBody(char c) {
    if (c >= '0' && c <= '9') return std::string("number_") + c + ".wav";
    if (c == '.') return "number_point.wav";
    // The same '-' is a sign here and a minus in operatorBody, so the caller's choice of
    // soundOneDigit or soundOneOperator decides which clip is heard.
    if (c == '-') return "number_neg.wav";
    return std::string();
}

// The clip body of an operator or equals key; empty for any other character.
std::string operatorBody(char c) {
    switch (c) {
        case '+':
            return "operator_plus.wav";
        case '-':
            return "operator_minus.wav";
        case '*':
            return "operator_times.wav";
        case '/':
            return "operator_divide.wav";
        case '=':
            return "operator_equals.wav";
        default:
            return std::string();
    }
}

// A key clip plays at once and keeps nothing of the id; voice off accepts
// the key and plays nothing.
bool playKeyClip(const std::string& text, KpCCSoundNumberLanguage language,
                 std::string (*bodyOf)(char)) {
    // The checks run in this order so that a bad key is refused even with voice off: "12" or "x"
    // gives false in every language, while "7" gives true even when there is no prefix to play it
    // with.
    if (text.size() != 1) return false;
    const std::string body = bodyOf(text[0]);
    if (body.empty()) return false;
    const char* prefix = languagePrefix(language);
    if (prefix == nullptr) return true;
    // The playing queue is neither consulted nor delayed here, so a key clip can sound over a
    // number that is being read.
    engine::AudioEngine::getInstance().playEffect(prefix + body, false, 1.0f, 0.0f, 1.0f);
    return true;
}

// The names prefix + n + ".wav" of one language's number clips. A reading
// runs on every speak key, so the names of 0..100 are made once.
struct NumberClips {
    explicit NumberClips(const char* clipPrefix) : prefix(clipPrefix) {
        for (unsigned int n = 0; n < kMade; ++n) made[n] = prefix + std::to_string(n) + ".wav";
    }
    // Any n works: names up to 100 come from the table, larger ones are built on the spot. The
    // result is a copy, so callers may move it away without harming the table.
    std::string of(unsigned int n) const {
        return n < kMade ? made[n] : prefix + std::to_string(n) + ".wav";
    }

    static constexpr unsigned int kMade = 101;
    std::string prefix;
    std::string made[kMade];
};

const NumberClips& englishClips() {
    // Built on the first reading and kept from then on, so later readings only copy names.
    static const NumberClips clips("en_number_");
    return clips;
}

const NumberClips& chineseClips() {
    static const NumberClips clips("zh_number_");
    return clips;
}

// Takes the count of whole `size`s out of the rest: count = trunc(rest /
// size), rest = rest - count * size, in doubles.
unsigned int takeGroup(double& rest, double size) {
    // The rest must not be negative and the count must fit an unsigned int; the range check before
    // the first call sees to that. With rest 1234567.5 and size 1000000 the count is 1 and the
    // rest becomes 234567.5, the fraction staying in the rest for the end of the reading.
    const unsigned int count = static_cast<unsigned int>(std::trunc(rest / size));
    rest = rest - count * size;
    return count;
}

// Moves the strings out, which leaves the source with unspecified contents. The group readers
// clear their output before filling it, so one group vector can serve every call.
void append(std::vector<std::string>& to, std::vector<std::string>& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// The fraction is spoken character by character from the text as typed, so
// trailing zeros are said and the double's rounding is never heard.
void appendFractionDigits(const std::string& text, const NumberClips& clips,
                          std::vector<std::string>& names) {
    // Text without a point adds nothing. "3.50" adds the clips for 5 and 0, though the double 3.5
    // no longer knows about the zero.
    const std::string::size_type point = text.find('.');
    if (point == std::string::npos) return;
    for (std::string::size_type i = point + 1; i < text.size(); ++i) {
        const char c = text[i];
        names.push_back(c >= '0' && c <= '9' ? clips.of(static_cast<unsigned int>(c - '0'))
                                             : clips.prefix + c + ".wav");
    }
}

// Exponent forms are refused even when their value is in range, because the fraction is read from
// the characters: "1.5e3" would have its "e" spelled as a digit.
bool isRefusedText(const std::string& text, double value, double minimum, double maximum) {
    return value < minimum || value > maximum || text.find_first_of("eE") != std::string::npos;
}

}  // namespace

KpCCSoundNumber* KpCCSoundNumber::instance_ = nullptr;

KpCCSoundNumber* KpCCSoundNumber::shared() {
    if (instance_ == nullptr) {
        instance_ = new KpCCSoundNumber();
        // The instance is stored before init runs, so a call to shared() from within init would
        // find it and not create another.
        instance_->init();
    }
    return instance_;
}

bool KpCCSoundNumber::init() {
    // Calling init again restores the catalogue lengths and the default gap, but leaves a list
    // that is being played alone.
    soundDurationMap.clear();
    for (const auto& row : kCatalogue) soundDurationMap[row.first] = row.second;
    soundGap = 0.1;
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    for (const auto& clip : soundDurationMap) audio.preloadEffect(clip.first);
    return true;
}

// The limit follows from the top group of each language. 999999999999 holds 999 billions, the most
// the English group reader takes, and 9999 units of 100000000, the most the Chinese one takes. A
// fraction above it, such as 999999999999.5, is already out of range.
double KpCCSoundNumber::maxSupportedNumber() const { return 999999999999.0; }

double KpCCSoundNumber::minSupportedNumber() const { return -999999999999.0; }

bool KpCCSoundNumber::soundOneDigit(std::string text, KpCCSoundNumberLanguage language) {
    return playKeyClip(text, language, digitBody);
}

bool KpCCSoundNumber::soundOneOperator(std::string text, KpCCSoundNumberLanguage language) {
    return playKeyClip(text, language, operatorBody);
}

// Unlike the single keys, a number in a language without clips is reported as not spoken: the
// result is false, not true.
bool KpCCSoundNumber::soundNumber(std::string text, KpCCSoundNumberLanguage language) {
    switch (language) {
        case KpCCSoundNumberLanguageEnglish:
            return soundNumberInEnglish(std::move(text));
        case KpCCSoundNumberLanguageChinese:
            return soundNumberInChinese(std::move(text));
        default:
            return false;
    }
}

bool KpCCSoundNumber::soundNumberInEnglish(std::string text) {
    std::vector<std::string> names;
    if (!numberToFilenameArrayInEnglish(std::move(text), names)) return false;
    return soundFilenameArray(names);
}

bool KpCCSoundNumber::soundNumberInChinese(std::string text) {
    std::vector<std::string> names;
    if (!numberToFilenameArrayInChinese(std::move(text), names)) return false;
    return soundFilenameArray(names);
}

// True means the list was accepted, not that it has been heard: the first clip starts on a later
// timer tick. An empty list is accepted too and yields a start event, then an end event on the
// next tick that runs.
bool KpCCSoundNumber::soundFilenameArray(std::vector<std::string>& names) {
    // Logged before the busy check, so a dropped list shows up too.
    std::string line = "Sound: [";
    for (const auto& name : names) line += name + "; ";
    line += "]";
    engine::Log::print("%s", line.c_str());

    if (isPlayingNumbers()) return false;

    // The queue is a copy, so the caller's list stays whole while doPlaying eats this one from the
    // front.
    playingFilenameArray = names;
    // Rescheduling a tick that is still live keeps that one timer and its
    // phase, so a list accepted just before the last tick plays on it.
    schedule([this](float delta) { doPlaying(delta); }, 0.1f, kPlayingKey);
    engine::NotificationCenter::getInstance().postNotification(kEventPlayStart);
    return true;
}

// Both tests are needed: the queue is already empty while its last clip is still sounding, and
// only the end time covers that stretch. Once that time has passed, a new list is accepted even if
// the closing tick has not run; one end event then serves both lists.
bool KpCCSoundNumber::isPlayingNumbers() {
    if (!playingFilenameArray.empty()) return true;
    return playingEndTime > KpUtility::timeIntervalSince1970();
}

void KpCCSoundNumber::doPlaying(float /*delta*/) {
    const double now = KpUtility::timeIntervalSince1970();
    // The timer ticks about every 0.1 s, far more often than clips change. A 0.6 s clip with the
    // 0.1 s gap holds the queue for 0.7 s, and the next clip starts on the first tick after that.
    if (playingEndTime > now) return;

    if (playingFilenameArray.empty()) {
        // State and timer are cleared before the end event goes out, so a handler that starts a
        // new number during the post does not have its fresh timer removed afterwards.
        playingEndTime = 0.0;
        unschedule(kPlayingKey);
        engine::NotificationCenter::getInstance().postNotification(kEventPlayEnd);
        return;
    }

    // Copied, not referenced, because the erase below destroys the front element while the name is
    // still needed for the lookup, the playback and the log.
    const std::string name = playingFilenameArray.front();
    playingFilenameArray.erase(playingFilenameArray.begin());

    const auto found = soundDurationMap.find(name);
    const float length = found != soundDurationMap.end() ? found->second : kUnknownClipLength;
    // Timing rests on the catalogue, not on the audio engine reporting that a clip has finished. A
    // replaced recording therefore needs its new length there, or clips overlap or leave long
    // pauses.
    playingEndTime = length + now + soundGap;

    const unsigned int soundId =
        engine::AudioEngine::getInstance().playEffect(name, false, 1.0f, 0.0f, 1.0f);
    engine::Log::print("[%s], ret = %d, now = %.3f, end = %.3f", name.c_str(),
                       static_cast<int>(soundId), now, playingEndTime);
}

// Splits the value into billions, millions, thousands and units, and has each group below 1000
// spelled by the same helper, followed by its scale word. 2000105 becomes 2, 1kk, and, 1, 100,
// and, 5 only if each group said its own joiner; joinerSaid prevents a second one straight after
// the first, so the "and" before the units group is said here and the helper adds just the one
// inside "one hundred and five".
bool KpCCSoundNumber::numberToFilenameArrayInEnglish(std::string text,
                                                     std::vector<std::string>& names) {
    const double value = KpUtility::stringToDouble(text, 0);
    if (isRefusedText(text, value, minSupportedNumber(), maxSupportedNumber())) return false;

    // A refused text leaves the caller's list as it was, since clearing comes after the check.
    names.clear();
    const bool negative = value < 0;
    // The groups are split from the absolute value. The sign is kept apart, so "-0.5" reads neg,
    // 0, point, 5.
    double rest = std::fabs(value);
    bool joinerSaid = false;
    unsigned int billions = 0;
    unsigned int millions = 0;
    unsigned int thousands = 0;
    std::vector<std::string> group;
    // The sign goes in front once the rest has been read.
    const auto finish = [&] {
        if (negative) names.insert(names.begin(), "en_number_neg.wav");
        return true;
    };

    if (rest >= 1000000000.0) {
        billions = takeGroup(rest, 1000000000.0);
        if (!subIntNumberToFilenameArrayInEnglish(billions, true, false, joinerSaid, group)) {
            return false;
        }
        append(names, group);
        names.push_back("en_number_1kkk.wav");
        // Just a shortcut: with nothing left, the steps below would add no clips.
        if (rest == 0) return finish();
    }

    if (rest >= 1000000.0) {
        millions = takeGroup(rest, 1000000.0);
        // A group is leading only when no larger one was read. In 1002000000 the millions group 2
        // is not leading, so the helper puts "and" before it: 1, 1kkk, and, 2, 1kk.
        if (!subIntNumberToFilenameArrayInEnglish(millions, billions == 0, false, joinerSaid,
                                                  group)) {
            return false;
        }
        append(names, group);
        names.push_back("en_number_1kk.wav");
        joinerSaid = false;
        if (rest == 0) return finish();
    } else if (billions > 0 && !joinerSaid && rest >= 1) {
        // The joining word only before whole-number digits: "one billion
        // point five", not "one billion and point five".
        names.push_back("en_operator_and.wav");
        // Tells the helper that the joiner is already there. 1000005000 reads 1, 1kkk, and, 5, 1k,
        // with a single "and".
        joinerSaid = true;
    }

    // No early end here: an empty units group below says nothing.
    if (rest >= 1000.0) {
        thousands = takeGroup(rest, 1000.0);
        if (!subIntNumberToFilenameArrayInEnglish(thousands, billions == 0 && millions == 0, false,
                                                  joinerSaid, group)) {
            return false;
        }
        append(names, group);
        names.push_back("en_number_1k.wav");
        // A new scale word allows a new joiner. 1000005005 has said "and" before its thousands,
        // and this reset lets the units say another: 1, 1kkk, and, 5, 1k, and, 5.
        joinerSaid = false;
    } else if ((billions > 0 || millions > 0) && !joinerSaid && rest >= 1) {
        names.push_back("en_operator_and.wav");
        joinerSaid = true;
    }

    const unsigned int units = static_cast<unsigned int>(std::trunc(rest));
    // What remains is the fraction, between 0 and 1, and it only decides whether a point is
    // spoken: "5.0" leaves 0 and reads as a plain 5.
    rest = rest - units;
    if (!subIntNumberToFilenameArrayInEnglish(
            units, billions == 0 && millions == 0 && thousands == 0, true, joinerSaid, group)) {
        return false;
    }
    append(names, group);

    if (rest > 0 && rest < 1) {
        names.push_back("en_number_point.wav");
        appendFractionDigits(text, englishClips(), names);
    }
    return finish();
}

// Spells one group from 0 to 999 without its scale word; a larger number fails and leaves the list
// untouched. The flags only govern the zero and the joiner: a leading zero is spoken, so "0.5"
// starts with 0, while a zero units group after a larger group stays silent, so 1000000.5 goes
// from 1kk straight to the point.
bool KpCCSoundNumber::subIntNumberToFilenameArrayInEnglish(unsigned int number, bool leadingGroup,
                                                           bool lastGroup, bool joinerSaid,
                                                           std::vector<std::string>& names) {
    if (number >= 1000) return false;
    names.clear();

    if (number == 0) {
        if (leadingGroup) {
            names.push_back("en_number_0.wav");
        } else if (!lastGroup && !joinerSaid) {
            names.push_back("en_operator_and.wav");
        }
        return true;
    }

    const NumberClips& clips = englishClips();
    unsigned int r = number;
    bool hundredsRead = false;
    if (r >= 100) {
        const unsigned int h = r / 100;
        r = r - 100 * h;
        names.push_back(clips.of(h));
        names.push_back("en_number_100.wav");
        hundredsRead = true;
    }
    if (r == 0) return true;

    // "one hundred and five", but "one hundred ten"; a group after a scale
    // word gets its "and" unless one was said since that word.
    if (hundredsRead ? r <= 9 : (!leadingGroup && !joinerSaid)) {
        names.push_back("en_operator_and.wav");
    }

    // Numbers up to 20 and whole tens are one clip. The others take two: 45 gives 45 / 10 * 10 =
    // 40 by integer division, then 45 % 10 = 5.
    if (r <= 20 || r % 10 == 0) {
        names.push_back(clips.of(r));
    } else {
        names.push_back(clips.of(r / 10 * 10));
        names.push_back(clips.of(r % 10));
    }
    return true;
}

// Groups by four digits, not three: counts of 100000000, then of 10000, then the units. 123456789
// splits into 1, 2345 and 6789, each spelled by the helper, with the scale clip after the first
// two.
bool KpCCSoundNumber::numberToFilenameArrayInChinese(std::string text,
                                                     std::vector<std::string>& names) {
    const double value = KpUtility::stringToDouble(text, 0);
    if (isRefusedText(text, value, minSupportedNumber(), maxSupportedNumber())) return false;

    names.clear();
    const bool negative = value < 0;
    double rest = std::fabs(value);
    bool joinerSaid = false;
    unsigned int yi = 0;
    unsigned int wan = 0;
    std::vector<std::string> group;
    // The sign goes in front once the rest has been read.
    const auto finish = [&] {
        if (negative) names.insert(names.begin(), "zh_number_neg.wav");
        return true;
    };

    if (rest >= 100000000.0) {
        yi = takeGroup(rest, 100000000.0);
        if (!subIntNumberToFilenameArrayInChinese(yi, true, true, joinerSaid, group)) return false;
        append(names, group);
        names.push_back("zh_number_100kk.wav");
        if (rest == 0) return finish();
    }

    if (rest >= 10000.0) {
        wan = takeGroup(rest, 10000.0);
        if (!subIntNumberToFilenameArrayInChinese(wan, yi == 0, true, joinerSaid, group)) {
            return false;
        }
        append(names, group);
        names.push_back("zh_number_10k.wav");
        joinerSaid = false;
        if (rest == 0) return finish();
    } else if (yi > 0 && !joinerSaid && rest >= 1) {
        // The linking zero only before whole-number digits: 一亿点五, not 一亿零点五.
        names.push_back("zh_number_0.wav");
        // Keeps the helper from adding its own zero: 100000005 reads 1, 100kk, 0, 5.
        joinerSaid = true;
    }

    const unsigned int units = static_cast<unsigned int>(std::trunc(rest));
    rest = rest - units;
    // Every call passes lastGroup as true, so a zero group is heard only when it leads: "0.5"
    // starts with 0, but 10000.5 reads 1, 10k, point, 5.
    if (!subIntNumberToFilenameArrayInChinese(units, yi == 0 && wan == 0, true, joinerSaid,
                                              group)) {
        return false;
    }
    append(names, group);

    if (rest > 0 && rest < 1) {
        names.push_back("zh_number_point.wav");
        appendFractionDigits(text, chineseClips(), names);
    }
    return finish();
}

// Spells one group from 0 to 9999. The list is cleared before the range check, so a number that is
// too large fails with an empty list. Going down the places, each step either says its digit and
// unit or leaves a linking zero, and it stops as soon as nothing is left, so trailing zeros stay
// silent: 2300 is 2, 1k, 3, 100.
bool KpCCSoundNumber::subIntNumberToFilenameArrayInChinese(unsigned int number, bool leadingGroup,
                                                           bool lastGroup, bool joinerSaid,
                                                           std::vector<std::string>& names) {
    names.clear();
    if (number > 9999) return false;

    if (number == 0) {
        if (leadingGroup || (!lastGroup && !joinerSaid)) names.push_back("zh_number_0.wav");
        return true;
    }

    // At most one linking zero stands for a run of skipped places.
    const NumberClips& clips = chineseClips();
    unsigned int r = number;
    bool thousandsRead = false;
    if (r >= 1000) {
        const unsigned int k = r / 1000;
        r = r - 1000 * k;
        names.push_back(clips.of(k));
        names.push_back("zh_number_1k.wav");
        if (r == 0) return true;
        thousandsRead = true;
    } else if (!leadingGroup && !joinerSaid) {
        // A later group without thousands starts with the linking zero: 10005 reads 1, 10k, 0, 5.
        // thousandsRead stays false, so the hundreds step adds no second one.
        names.push_back("zh_number_0.wav");
    }

    bool hundredsRead = false;
    if (r >= 100) {
        const unsigned int h = r / 100;
        r = r - 100 * h;
        names.push_back(clips.of(h));
        names.push_back("zh_number_100.wav");
        if (r == 0) return true;
        hundredsRead = true;
    } else if (thousandsRead && r > 0) {
        // 1005 reads 1, 1k, 0, 5. hundredsRead stays false here, so the missing tens place does
        // not bring another zero.
        names.push_back("zh_number_0.wav");
    }
    if (r == 0) return true;

    // The tens digit is always said, one included: 10 is "one ten".
    if (r >= 10) {
        const unsigned int t = r / 10;
        r = r - 10 * t;
        names.push_back(clips.of(t));
        names.push_back("zh_number_10.wav");
        if (r == 0) return true;
    } else if (hundredsRead && r > 0) {
        // Reached when the hundreds were said and the tens are missing: 105 reads 1, 100, 0, 5.
        names.push_back("zh_number_0.wav");
    }
    if (r == 0) return true;

    names.push_back(clips.of(r));
    return true;
}

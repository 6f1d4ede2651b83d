#include "KpCCHelper/KpCCSoundNumber.h"

#include "KpUtility/KpUtility.h"

#include "engine/AudioEngine.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"

#include <cmath>
#include <iterator>
#include <utility>

namespace {

const char* const kPlayingKey = "KpCCSoundNumber::doPlaying";
const char* const kEventPlayStart = "KpCCSoundNumberEventPlayStart";
const char* const kEventPlayEnd = "KpCCSoundNumberEventPlayEnd";

// Clip lengths in seconds, as the recordings were cut.
const std::pair<const char*, float> kCatalogue[] = {
    {"en_number_0.wav", 0.6f},     {"en_number_1.wav", 0.6f},     {"en_number_2.wav", 0.6f},
    {"en_number_3.wav", 0.6f},     {"en_number_4.wav", 0.6f},     {"en_number_5.wav", 0.6f},
    {"en_number_6.wav", 0.7f},     {"en_number_7.wav", 0.6f},     {"en_number_8.wav", 0.6f},
    {"en_number_9.wav", 0.6f},     {"en_number_10.wav", 0.6f},    {"en_number_11.wav", 0.8f},
    {"en_number_12.wav", 0.8f},    {"en_number_13.wav", 0.8f},    {"en_number_14.wav", 0.8f},
    {"en_number_15.wav", 0.8f},    {"en_number_16.wav", 0.8f},    {"en_number_17.wav", 0.8f},
    {"en_number_18.wav", 0.8f},    {"en_number_19.wav", 0.8f},    {"en_number_20.wav", 0.8f},
    {"en_number_30.wav", 0.8f},    {"en_number_40.wav", 0.8f},    {"en_number_50.wav", 0.8f},
    {"en_number_60.wav", 0.8f},    {"en_number_70.wav", 0.8f},    {"en_number_80.wav", 0.8f},
    {"en_number_90.wav", 0.8f},    {"en_number_100.wav", 0.8f},   {"en_number_1k.wav", 0.8f},
    {"en_number_1kk.wav", 0.8f},   {"en_number_1kkk.wav", 0.8f},  {"en_number_point.wav", 0.7f},
    {"en_number_neg.wav", 0.8f},   {"en_operator_and.wav", 0.6f}, {"en_operator_plus.wav", 0.8f},
    {"en_operator_minus.wav", 0.8f}, {"en_operator_times.wav", 0.8f},
    {"en_operator_divide.wav", 0.8f}, {"en_operator_equals.wav", 0.8f},

    {"zh_number_0.wav", 0.6f},     {"zh_number_1.wav", 0.6f},     {"zh_number_2.wav", 0.6f},
    {"zh_number_3.wav", 0.6f},     {"zh_number_4.wav", 0.7f},     {"zh_number_5.wav", 0.6f},
    {"zh_number_6.wav", 0.6f},     {"zh_number_7.wav", 0.6f},     {"zh_number_8.wav", 0.6f},
    {"zh_number_9.wav", 0.7f},     {"zh_number_10.wav", 0.8f},    {"zh_number_100.wav", 0.8f},
    {"zh_number_1k.wav", 0.8f},    {"zh_number_10k.wav", 0.8f},   {"zh_number_100kk.wav", 0.8f},
    {"zh_number_point.wav", 0.8f}, {"zh_number_neg.wav", 0.8f},   {"zh_operator_plus.wav", 0.8f},
    {"zh_operator_minus.wav", 0.8f}, {"zh_operator_times.wav", 0.8f},
    {"zh_operator_divide.wav", 0.8f}, {"zh_operator_is.wav", 0.8f},
};

// A clip that the catalogue does not know is given this long.
constexpr float kUnknownClipLength = 1.0f;

const char* languagePrefix(KpCCSoundNumberLanguage language) {
    switch (language) {
        case KpCCSoundNumberLanguageEnglish: return "en_";
        case KpCCSoundNumberLanguageChinese: return "zh_";
        default: return nullptr;
    }
}

// Plays one clip at once; single key clips keep nothing of the id.
void playClipNow(const std::string& file) {
    engine::AudioEngine::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

// "en_number_" + n + ".wav" and its Chinese twin. Readings run on every
// speak key, so the names of 0..100 are made once.
struct NumberClipNames {
    explicit NumberClipNames(const char* prefix) {
        for (unsigned int n = 0; n < kCount; ++n) names[n] = prefix + std::to_string(n) + ".wav";
    }
    static constexpr unsigned int kCount = 101;
    std::string names[kCount];
};

std::string englishNumberClip(unsigned int n) {
    static const NumberClipNames table("en_number_");
    return n < NumberClipNames::kCount ? table.names[n] : "en_number_" + std::to_string(n) + ".wav";
}

std::string chineseNumberClip(unsigned int n) {
    static const NumberClipNames table("zh_number_");
    return n < NumberClipNames::kCount ? table.names[n] : "zh_number_" + std::to_string(n) + ".wav";
}

void append(std::vector<std::string>& to, std::vector<std::string>& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// The fraction is spoken digit by digit from the text as typed, so trailing
// zeros are said and the double's rounding is never heard.
void appendFractionDigits(const std::string& text, const char* clipPrefix,
                          std::string (*numberClip)(unsigned int),
                          std::vector<std::string>& names) {
    const std::string::size_type point = text.find('.');
    if (point == std::string::npos) return;
    for (std::string::size_type i = point + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            names.push_back(numberClip(static_cast<unsigned int>(c - '0')));
        } else {
            names.push_back(std::string(clipPrefix) + c + ".wav");
        }
    }
}

bool isRefusedText(const std::string& text, double value, double minimum, double maximum) {
    return value < minimum || value > maximum || text.find_first_of("eE") != std::string::npos;
}

}  // namespace

KpCCSoundNumber* KpCCSoundNumber::instance_ = nullptr;

KpCCSoundNumber* KpCCSoundNumber::shared() {
    if (instance_ == nullptr) {
        instance_ = new KpCCSoundNumber();
        instance_->init();
    }
    return instance_;
}

bool KpCCSoundNumber::init() {
    soundDurationMap.clear();
    for (const auto& row : kCatalogue) soundDurationMap[row.first] = row.second;
    soundGap = 0.1;
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    for (const auto& clip : soundDurationMap) audio.preloadEffect(clip.first);
    return true;
}

double KpCCSoundNumber::maxSupportedNumber() const { return 999999999999.0; }

double KpCCSoundNumber::minSupportedNumber() const { return -999999999999.0; }

bool KpCCSoundNumber::soundOneDigit(std::string text, KpCCSoundNumberLanguage language) {
    if (text.size() != 1) return false;
    const char c = text[0];
    std::string body;
    if (c >= '0' && c <= '9') {
        body = std::string("number_") + c + ".wav";
    } else if (c == '.') {
        body = "number_point.wav";
    } else if (c == '-') {
        body = "number_neg.wav";
    } else {
        return false;
    }
    const char* prefix = languagePrefix(language);
    if (prefix == nullptr) return true;
    playClipNow(prefix + body);
    return true;
}

bool KpCCSoundNumber::soundOneOperator(std::string text, KpCCSoundNumberLanguage language) {
    if (text.size() != 1) return false;
    const char* body = nullptr;
    switch (text[0]) {
        case '+': body = "operator_plus.wav"; break;
        case '-': body = "operator_minus.wav"; break;
        case '*': body = "operator_times.wav"; break;
        case '/': body = "operator_divide.wav"; break;
        case '=': body = "operator_equals.wav"; break;
        default: return false;
    }
    const char* prefix = languagePrefix(language);
    if (prefix == nullptr) return true;
    playClipNow(std::string(prefix) + body);
    return true;
}

bool KpCCSoundNumber::soundNumber(std::string text, KpCCSoundNumberLanguage language) {
    switch (language) {
        case KpCCSoundNumberLanguageEnglish: return soundNumberInEnglish(std::move(text));
        case KpCCSoundNumberLanguageChinese: return soundNumberInChinese(std::move(text));
        default: return false;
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

bool KpCCSoundNumber::soundFilenameArray(std::vector<std::string>& names) {
    // Logged before the busy check, so a dropped list shows up too.
    std::string line = "Sound: [";
    for (const auto& name : names) line += name + "; ";
    line += "]";
    engine::Log::print("%s", line.c_str());

    if (isPlayingNumbers()) return false;

    playingFilenameArray = names;
    // Rescheduling a tick that is still live keeps that one timer and its
    // phase, so a list accepted just before the last tick plays on it.
    schedule([this](float delta) { doPlaying(delta); }, 0.1f, kPlayingKey);
    engine::NotificationCenter::getInstance().postNotification(kEventPlayStart);
    return true;
}

bool KpCCSoundNumber::isPlayingNumbers() {
    if (!playingFilenameArray.empty()) return true;
    return playingEndTime > KpUtility::timeIntervalSince1970();
}

void KpCCSoundNumber::doPlaying(float /*delta*/) {
    const double now = KpUtility::timeIntervalSince1970();
    if (playingEndTime > now) return;

    if (playingFilenameArray.empty()) {
        playingEndTime = 0.0;
        unschedule(kPlayingKey);
        engine::NotificationCenter::getInstance().postNotification(kEventPlayEnd);
        return;
    }

    const std::string name = playingFilenameArray.front();
    playingFilenameArray.erase(playingFilenameArray.begin());

    const auto found = soundDurationMap.find(name);
    const float length = found != soundDurationMap.end() ? found->second : kUnknownClipLength;
    playingEndTime = length + now + soundGap;

    const unsigned int soundId =
        engine::AudioEngine::getInstance().playEffect(name, false, 1.0f, 0.0f, 1.0f);
    engine::Log::print("[%s], ret = %d, now = %.3f, end = %.3f", name.c_str(),
                       static_cast<int>(soundId), now, playingEndTime);
}

bool KpCCSoundNumber::numberToFilenameArrayInEnglish(std::string text,
                                                     std::vector<std::string>& names) {
    const double value = KpUtility::stringToDouble(text, 0);
    if (isRefusedText(text, value, minSupportedNumber(), maxSupportedNumber())) return false;

    names.clear();
    const bool negative = value < 0;
    double rest = std::fabs(value);
    bool joinerSaid = false;
    unsigned int billions = 0;
    unsigned int millions = 0;
    unsigned int thousands = 0;
    std::vector<std::string> group;
    bool done = false;

    if (rest >= 1000000000.0) {
        billions = static_cast<unsigned int>(std::trunc(rest / 1000000000.0));
        rest = rest - billions * 1000000000.0;
        if (!subIntNumberToFilenameArrayInEnglish(billions, true, false, joinerSaid, group)) {
            return false;
        }
        append(names, group);
        names.push_back("en_number_1kkk.wav");
        done = rest == 0;
    }

    if (!done) {
        if (rest >= 1000000.0) {
            millions = static_cast<unsigned int>(std::trunc(rest / 1000000.0));
            rest = rest - millions * 1000000.0;
            if (!subIntNumberToFilenameArrayInEnglish(millions, billions == 0, false, joinerSaid,
                                                      group)) {
                return false;
            }
            append(names, group);
            names.push_back("en_number_1kk.wav");
            joinerSaid = false;
            done = rest == 0;
        } else if (billions > 0 && !joinerSaid) {
            names.push_back("en_operator_and.wav");
            joinerSaid = true;
        }
    }

    if (!done) {
        if (rest >= 1000.0) {
            thousands = static_cast<unsigned int>(std::trunc(rest / 1000.0));
            rest = rest - thousands * 1000.0;
            if (!subIntNumberToFilenameArrayInEnglish(thousands, billions == 0 && millions == 0,
                                                      false, joinerSaid, group)) {
                return false;
            }
            append(names, group);
            names.push_back("en_number_1k.wav");
            joinerSaid = false;
        } else if ((billions > 0 || millions > 0) && !joinerSaid) {
            names.push_back("en_operator_and.wav");
            joinerSaid = true;
        }

        const unsigned int units = static_cast<unsigned int>(std::trunc(rest));
        rest = rest - units;
        if (!subIntNumberToFilenameArrayInEnglish(
                units, billions == 0 && millions == 0 && thousands == 0, true, joinerSaid, group)) {
            return false;
        }
        append(names, group);

        if (rest > 0 && rest < 1) {
            names.push_back("en_number_point.wav");
            appendFractionDigits(text, "en_number_", englishNumberClip, names);
        }
    }

    if (negative) names.insert(names.begin(), "en_number_neg.wav");
    return true;
}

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

    unsigned int r = number;
    bool hundredsRead = false;
    if (r >= 100) {
        const unsigned int h = r / 100;
        r = r - 100 * h;
        names.push_back(englishNumberClip(h));
        names.push_back("en_number_100.wav");
        hundredsRead = true;
    }
    if (r == 0) return true;

    // "one hundred and five", but "one hundred ten"; a group after a scale
    // word gets its "and" unless one was said since that word.
    if (hundredsRead ? r <= 9 : (!leadingGroup && !joinerSaid)) {
        names.push_back("en_operator_and.wav");
    }

    if (r <= 20 || r % 10 == 0) {
        names.push_back(englishNumberClip(r));
    } else {
        names.push_back(englishNumberClip(r / 10 * 10));
        names.push_back(englishNumberClip(r % 10));
    }
    return true;
}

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
    bool done = false;

    if (rest >= 100000000.0) {
        yi = static_cast<unsigned int>(std::trunc(rest / 100000000.0));
        rest = rest - yi * 100000000.0;
        if (!subIntNumberToFilenameArrayInChinese(yi, true, true, joinerSaid, group)) return false;
        append(names, group);
        names.push_back("zh_number_100kk.wav");
        done = rest == 0;
    }

    if (!done) {
        if (rest >= 10000.0) {
            wan = static_cast<unsigned int>(std::trunc(rest / 10000.0));
            rest = rest - wan * 10000.0;
            if (!subIntNumberToFilenameArrayInChinese(wan, yi == 0, true, joinerSaid, group)) {
                return false;
            }
            append(names, group);
            names.push_back("zh_number_10k.wav");
            joinerSaid = false;
            done = rest == 0;
        } else if (yi > 0 && !joinerSaid) {
            names.push_back("zh_number_0.wav");
            joinerSaid = true;
        }
    }

    if (!done) {
        const unsigned int units = static_cast<unsigned int>(std::trunc(rest));
        rest = rest - units;
        if (!subIntNumberToFilenameArrayInChinese(units, yi == 0 && wan == 0, true, joinerSaid,
                                                  group)) {
            return false;
        }
        append(names, group);

        if (rest > 0 && rest < 1) {
            names.push_back("zh_number_point.wav");
            appendFractionDigits(text, "zh_number_", chineseNumberClip, names);
        }
    }

    if (negative) names.insert(names.begin(), "zh_number_neg.wav");
    return true;
}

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
    unsigned int r = number;
    bool thousandsRead = false;
    if (r >= 1000) {
        const unsigned int k = r / 1000;
        r = r - 1000 * k;
        names.push_back(chineseNumberClip(k));
        names.push_back("zh_number_1k.wav");
        if (r == 0) return true;
        thousandsRead = true;
    } else if (!leadingGroup && !joinerSaid) {
        names.push_back("zh_number_0.wav");
    }

    bool hundredsRead = false;
    if (r >= 100) {
        const unsigned int h = r / 100;
        r = r - 100 * h;
        names.push_back(chineseNumberClip(h));
        names.push_back("zh_number_100.wav");
        if (r == 0) return true;
        hundredsRead = true;
    } else if (thousandsRead && r > 0) {
        names.push_back("zh_number_0.wav");
    }
    if (r == 0) return true;

    // The tens digit is always said, one included: 10 is "one ten".
    if (r >= 10) {
        const unsigned int t = r / 10;
        r = r - 10 * t;
        names.push_back(chineseNumberClip(t));
        names.push_back("zh_number_10.wav");
        if (r == 0) return true;
    } else if (hundredsRead && r > 0) {
        names.push_back("zh_number_0.wav");
    }
    if (r == 0) return true;

    names.push_back(chineseNumberClip(r));
    return true;
}

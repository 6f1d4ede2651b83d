#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

// The voice language; persisted by the calculator as this integer. The fixed
// underlying type keeps any stored integer a valid value (read as voice off).
enum KpCCSoundNumberLanguage : int {
    KpCCSoundNumberLanguageNone = 0,     // voice off
    KpCCSoundNumberLanguageChinese = 1,  // clips "zh_..."
    KpCCSoundNumberLanguageEnglish = 2,  // clips "en_..."
};

// The app's voice: plays single key clips at once, and speaks whole numbers
// as a timed sequence of clips whose lengths come from a fixed catalogue.
// A node only so that it can own its scheduler tick; never added to a scene.
class KpCCSoundNumber : public engine::Node {
public:
    // Created (catalogue filled, every clip preloaded) on the first call.
    static KpCCSoundNumber* shared();

    // Fills the catalogue, sets the gap between clips and preloads every
    // catalogue clip in key order. shared() calls it once.
    bool init();

    double maxSupportedNumber() const;
    double minSupportedNumber() const;

    // One-character text; false for any other length or an unknown character.
    // Voice off plays nothing and still returns true.
    bool soundOneDigit(std::string text, KpCCSoundNumberLanguage language);
    bool soundOneOperator(std::string text, KpCCSoundNumberLanguage language);

    // Speaks the number text as a sequence; false when the voice is off, the
    // reading refuses the number or a sequence is still playing.
    bool soundNumber(std::string text, KpCCSoundNumberLanguage language);
    bool soundNumberInEnglish(std::string text);
    bool soundNumberInChinese(std::string text);

    // Starts the timed playback of the list; false (the list dropped) while
    // a sequence is playing.
    bool soundFilenameArray(std::vector<std::string>& names);
    bool isPlayingNumbers();

    // The scheduler tick; the delta is not used, the clock decides.
    void doPlaying(float delta);

    // English reading. On refusal (out of range, exponent notation) the list
    // is left as it was.
    bool numberToFilenameArrayInEnglish(std::string text, std::vector<std::string>& names);
    // One group 0..999; the list is cleared first. False for 1000 or more.
    bool subIntNumberToFilenameArrayInEnglish(unsigned int number, bool leadingGroup,
                                              bool lastGroup, bool joinerSaid,
                                              std::vector<std::string>& names);

    // Chinese reading. On refusal the list is left as it was.
    bool numberToFilenameArrayInChinese(std::string text, std::vector<std::string>& names);
    // One group 0..9999; the list is cleared first. False above 9999.
    bool subIntNumberToFilenameArrayInChinese(unsigned int number, bool leadingGroup,
                                              bool lastGroup, bool joinerSaid,
                                              std::vector<std::string>& names);

protected:
    KpCCSoundNumber() = default;
    ~KpCCSoundNumber() override = default;

private:
    static KpCCSoundNumber* instance_;

    std::map<std::string, float> soundDurationMap;
    double soundGap = 0.0;
    std::vector<std::string> playingFilenameArray;
    double playingEndTime = 0.0;
};

#pragma once

#include "Classes/Calculater.h"
#include "Classes/KeyTable.h"
#include "KpCCHelper/KpCCSoundNumber.h"
#include "KpUtility/KpUtility.h"

#include "engine/audio/AudioEngine.h"
#include "engine/backends/testing/RecordingAudio.h"
#include "engine/base/LogCapture.h"
#include "engine/director/Director.h"
#include "engine/platform/MemorySettingsBackend.h"
#include "engine/platform/SettingsStore.h"
#include "engine/time/NotificationCenter.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// Keys for press(), named as the hosts name them (KeyTable): words
// separated by spaces; a word that is no key's name is typed character by
// character ("12.5" is 1, 2, point, 5).
inline std::vector<CalculaterTag> calculaterKeys(const std::string& keys) {
    std::vector<CalculaterTag> tags;
    std::istringstream in(keys);
    std::string word;
    while (in >> word) {
        if (const KeyBinding* key = KeyTable::byToken(word)) {
            tags.push_back(static_cast<CalculaterTag>(key->tag));
            continue;
        }
        for (size_t at = 0; at < word.size();) {
            const std::string c = KeyTable::characterAt(word, at);
            at += c.size();
            const KeyBinding* key = KeyTable::byCharacter(c, KeyTable::Typing::Script);
            if (key) {
                tags.push_back(static_cast<CalculaterTag>(key->tag));
            } else {
                ADD_FAILURE() << "no key for '" << c << "' in \"" << keys << "\"";
            }
        }
    }
    return tags;
}

// English clip names for the keys of a sequence written with the same words
// as press(), for comparing with what the voice was asked to play.
inline std::vector<std::string> englishClips(const std::string& keys) {
    static const std::map<std::string, std::string> named = {
        {"+", "en_operator_plus.wav"},   {"-", "en_operator_minus.wav"},
        {"*", "en_operator_times.wav"},  {"/", "en_operator_divide.wav"},
        {"=", "en_operator_equals.wav"}, {"neg", "en_number_neg.wav"},
    };
    std::vector<std::string> clips;
    std::istringstream in(keys);
    std::string word;
    while (in >> word) {
        const auto it = named.find(word);
        if (it != named.end()) {
            clips.push_back(it->second);
            continue;
        }
        for (char c : word) {
            clips.push_back(c == '.' ? std::string("en_number_point.wav")
                                     : "en_number_" + std::string(1, c) + ".wav");
        }
    }
    return clips;
}

// Everything the screen can see of the calculator, plus the two expression
// lists, so that "nothing changed" can be checked in one comparison.
struct CalculaterSnapshot {
    std::string display0;
    std::string display1;
    std::string displayM;
    int acStatus = 0;
    std::list<std::string> midOperExpression;
    std::list<std::string> lastOperation;

    static CalculaterSnapshot of(const Calculater& calc) {
        return {calc.getDisplay0(),        calc.getDisplay1(),          calc.getDisplayM(),
                calc.getDisplayAcStatus(), calc.getMidOperExpression(), calc.getLastOperation()};
    }
    bool operator==(const CalculaterSnapshot& o) const {
        return display0 == o.display0 && display1 == o.display1 && displayM == o.displayM &&
               acStatus == o.acStatus && midOperExpression == o.midOperExpression &&
               lastOperation == o.lastOperation;
    }
};

inline std::ostream& operator<<(std::ostream& os, const CalculaterSnapshot& s) {
    os << "{d0=\"" << s.display0 << "\" d1=\"" << s.display1 << "\" m=\"" << s.displayM
       << "\" ac=" << s.acStatus << " mid=[";
    for (const auto& t : s.midOperExpression) {
        os << " " << t;
    }
    os << " ] last=[";
    for (const auto& t : s.lastOperation) {
        os << " " << t;
    }
    return os << " ]}";
}

// The calculator in its start state as the app configures it (width 12,
// nine digits), English voice, key sounds on, settings in memory, and a
// clock that only moves when a test moves it.
class CalculaterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        now_ = 1000000.0;
        KpUtility::setClock([this] { return now_; });
        engine::SettingsStore::getInstance().setBackend(
            std::make_unique<engine::MemorySettingsBackend>());
        KpCCSoundNumber::shared();  // its preloading is not what these tests look at
        calc = Calculater::shared();
        calc->setDisplayConfig(12, 9);
        calc->setSoundLanguage(KpCCSoundNumberLanguageEnglish);
        calc->setSoundEffect(true);
        calc->init();
        engine::NotificationCenter::getInstance().addObserver(
            this, "CalculaterEventDisplayChanged", [this](const engine::Value&) { ++posts; });
        engine::NotificationCenter::getInstance().addObserver(
            this, "KpCCSoundNumberEventPlayStart", [this](const engine::Value&) { ++playStarts; });
        engine::NotificationCenter::getInstance().addObserver(
            this, "KpCCSoundNumberEventPlayEnd", [this](const engine::Value&) { ++playEnds; });
        audio.clear();
    }

    void TearDown() override {
        finishSpeaking();
        engine::NotificationCenter::getInstance().removeAllObservers(this);
        KpUtility::setClock(nullptr);
    }

    void press(const std::string& keys) {
        for (CalculaterTag tag : calculaterKeys(keys)) {
            calc->enter(tag);
        }
    }

    // Lets a spoken phrase run to its end on the test clock.
    void finishSpeaking() {
        for (int i = 0; i < 1000 && KpCCSoundNumber::shared()->isPlayingNumbers(); ++i) {
            tick();
        }
        tick();  // the tick that ends the phrase
    }
    void tick() {
        now_ += 5.0;
        engine::Director::getInstance().getScheduler().update(0.25f);
    }

    // Played files, without forgetting them.
    std::vector<std::string> played() const { return audio.playedFiles(); }
    void forget() {
        audio.clear();
        posts = 0;
    }

    engine::LogCapture quietLog;  // keeps the key log out of the test output
    Calculater* calc = nullptr;
    engine::RecordingAudio audio;
    int posts = 0;  // "CalculaterEventDisplayChanged"
    int playStarts = 0;
    int playEnds = 0;
    double now_ = 0.0;
};

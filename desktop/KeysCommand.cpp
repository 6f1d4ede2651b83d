#include "desktop/KeysCommand.h"

#include "Classes/Calculater.h"
#include "Classes/HostControl.h"
#include "KpUtility/KpUtility.h"
#include "desktop/CommandOptions.h"
#include "desktop/HostSetup.h"
#include "desktop/JsonLine.h"
#include "desktop/KeyToken.h"
#include "desktop/MessageText.h"
#include "desktop/RealTimePacer.h"
#include "desktop/StandardOutput.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backends/ondemand/DrawingModule.h"
#include "engine/backends/sdl2/SdlAudioOutput.h"
#include "engine/backends/testing/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/director/HeadlessLoop.h"
#include "engine/time/FrameClock.h"
#include "engine/time/NotificationCenter.h"

#include <cstdio>
#include <memory>

namespace vocalino {
namespace {

struct StepResult {
    std::string key;
    std::string display0, display1, displayM;
    int acStatus = 0;
    bool playing = false;
    std::vector<std::string> sounds;
    HostControl control;
    std::vector<std::string> events;
};

std::string jsonLine(const StepResult& r) {
    return JsonLine()
        .text("key", r.key)
        .text("display0", r.display0)
        .text("display1", r.display1)
        .text("displayM", r.displayM)
        .number("acStatus", r.acStatus)
        .flag("playing", r.playing)
        .texts("sounds", r.sounds)
        .texts("events", r.events)
        .str();
}

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) {
        if (!out.empty()) out += " ";
        out += s;
    }
    return out;
}

// Pads to a width in characters (not bytes), so "×" and "÷" line up.
std::string pad(const std::string& text, size_t width) {
    size_t chars = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++chars;
    }
    return chars >= width ? text : text + std::string(width - chars, ' ');
}

void printTapeHeader() {
    std::printf("%s %s %s %s %s %s %s\n", pad("key", 8).c_str(), pad("display", 14).c_str(),
                pad("line 2", 16).c_str(), pad("M", 2).c_str(), pad("clear", 6).c_str(),
                pad("voice", 9).c_str(), "sounds");
}

void printTapeRow(const StepResult& r) {
    std::printf("%s %s %s %s %s %s %s\n", pad(r.key, 8).c_str(), pad(r.display0, 14).c_str(),
                pad(r.display1, 16).c_str(), pad(r.displayM, 2).c_str(),
                pad(r.acStatus ? "C" : "AC", 6).c_str(),
                pad(r.playing ? "speaking" : "-", 9).c_str(), join(r.sounds).c_str());
}

}  // namespace

const char* KeysCommand::help() {
    return "usage: vocalino keys [--voice zh|en|off] [--sound on|off] [--json] [--play]\n"
           "                     [--settings FILE] [--resources DIR] [--system-language CODE] "
           "TOKEN...\n"
           "\n"
           "Presses keys on a fresh calculator and prints the display after each one.\n"
           "Tokens: a run of one-character keys from 0123456789.+-*/= (\"12+3=\" is five\n"
           "presses), or one of the words speak, C (AC/C), back (delete), neg (sign),\n"
           "MC, MR, M+, M-, and wait:SECONDS (lets virtual time pass, so a spoken number\n"
           "plays on and ends; time in which nothing plays passes at once).\n"
           "  --voice zh|en|off  voice language (default: Chinese on a Chinese system, else "
           "English)\n"
           "  --sound on|off     key sounds (default on)\n"
           "  --json             one JSON object per step\n"
           "  --play             hear it on the audio device in real time\n"
           "  --settings FILE    read and write this settings file (default: settings in memory)\n"
           "Exit status: 0 done, 2 bad input or output that could not be written.\n";
}

int KeysCommand::run(const std::vector<std::string>& args) {
    CommandOptions options;
    if (int status = options.parseForCommand("keys", help(), args, {"--voice", "--sound"});
        status >= 0)
        return status;
    std::string error;
    const bool json = options.json, play = options.play;
    int voice = -1;
    int sound = -1;
    std::vector<std::string> tokens;
    for (size_t i = 0; i < options.rest.size(); ++i) {
        const std::string& a = options.rest[i];
        if (a == "--") {
            tokens.insert(tokens.end(), options.rest.begin() + static_cast<long>(i) + 1,
                          options.rest.end());
            break;
        } else if (a == "--voice" || a == "--sound") {
            std::string v;
            if (!options.takeValue("keys", &i, &v)) return 2;
            if (a == "--voice" && !HostSetup::parseVoice(v, &voice)) {
                std::fprintf(stderr, "vocalino keys: unknown voice \"%s\"; use zh, en or off\n",
                             MessageText::shown(v).c_str());
                return 2;
            }
            if (a == "--sound") {
                if (v != "on" && v != "off") {
                    std::fprintf(stderr, "vocalino keys: --sound takes on or off, not \"%s\"\n",
                                 MessageText::shown(v).c_str());
                    return 2;
                }
                sound = v == "on";
            }
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            std::fprintf(stderr, "vocalino keys: unknown option %s\n%s",
                         MessageText::shown(a).c_str(), help());
            return 2;
        } else {
            tokens.push_back(a);
        }
    }
    std::vector<KeyStep> steps;
    if (!KeyToken::parse(tokens, &steps, &error)) {
        // The message quotes the token as typed.
        std::fprintf(stderr, "vocalino keys: %s\n", MessageText::printable(error).c_str());
        return 2;
    }
    if (steps.empty()) {
        std::fprintf(stderr, "vocalino keys: no keys given\n%s", help());
        return 2;
    }

    HostSetup::quietLog(options.verbose);
    engine::DrawingModule::setEnabled(false);  // shows no frame: no fonts, no pictures
    if (!HostSetup::prepare(options, HostSetup::Settings::InMemory, &error)) {
        std::fprintf(stderr, "vocalino keys: %s\n", error.c_str());
        return 2;
    }
    Calculater* calc = Calculater::shared();
    if (voice >= 0) calc->setSoundLanguage(static_cast<KpCCSoundNumberLanguage>(voice));
    if (sound >= 0) calc->setSoundEffect(sound == 1);
    HostSetup::launch();

    engine::Director& director = engine::Director::getInstance();
    engine::HeadlessLoop loop(director, 60);
    loop.setDrawFrames(false);  // keys shows texts, never a frame
    // The voice reads the one frame clock that the loop sets on virtual
    // time: the same run always gives the same schedule.
    KpUtility::setClock([] { return engine::FrameClock::shared().now(); });
    bool device = false;
    if (play) {
        auto out = std::make_unique<engine::SdlAudioOutput>();
        out->sync(0.0);  // opens the device, or says there is none
        device = out->isOpen();
        engine::AudioEngine::getInstance().setOutput(std::move(out));
    }
    // Without a device there is nothing to wait for.
    RealTimePacer pacer(loop, device);

    HostControl control;
    std::vector<std::string> events;
    engine::NotificationCenter::getInstance().setPostHook(
        [&events](const std::string& name, const engine::Value&) { events.push_back(name); });

    if (!json) printTapeHeader();
    for (const auto& step : steps) {
        engine::RecordingAudio recording;
        events.clear();
        if (step.isWait()) {
            // Frame by frame while a phrase plays; the rest passes at once.
            loop.advance(step.waitSeconds, [&control] { return control.display().speaking; });
        } else {
            control.tapKey(step.tag);
        }
        const HostControl::Display shown = control.display();
        StepResult r;
        r.key = step.name;
        r.display0 = shown.number;
        r.display1 = shown.line;
        r.displayM = shown.memory;
        r.acStatus = shown.clearIsC ? 1 : 0;
        r.playing = shown.speaking;
        r.sounds = recording.playedFiles();
        r.events = events;
        if (json) {
            std::printf("%s\n", jsonLine(r).c_str());
        } else {
            printTapeRow(r);
        }
        StandardOutput::flush();
    }
    // Let the last sounds be heard before the device closes.
    if (device) {
        pacer.drain(calc->isPlaying() ? 30.0 : 1.0, [calc] { return !calc->isPlaying(); });
    }
    engine::NotificationCenter::getInstance().setPostHook(nullptr);
    KpUtility::setClock(nullptr);
    HostSetup::shutDown();
    return StandardOutput::finish("keys", 0);
}

}  // namespace vocalino

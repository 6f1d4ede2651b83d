#include "desktop/KeysCommand.h"

#include "Classes/Calculater.h"
#include "Classes/HostControl.h"
#include "KpUtility/KpCrypto.h"
#include "desktop/CommandOptions.h"
#include "desktop/HostSession.h"
#include "desktop/JsonLine.h"
#include "desktop/KeyToken.h"
#include "desktop/MessageText.h"
#include "desktop/RealTimePacer.h"
#include "desktop/StandardOutput.h"
#include "engine/backends/ondemand/DrawingModule.h"
#include "engine/backends/sdl2/SdlAudioOutput.h"
#include "engine/backends/testing/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/director/HeadlessLoop.h"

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
    const auto chars = static_cast<size_t>(KpCrypto::utf8StringLength(text));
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
    return "usage: vocalino keys [OPTIONS] TOKEN...\n"
           "\n"
           "Presses keys on a fresh calculator and prints the display after each one.\n"
           "Tokens: a run of one-character keys from 0123456789.+-*/= (\"12+3=\" is five\n"
           "presses; x, X and × are times too, : and ÷ divide; spaces are ignored), or one\n"
           "of the words speak, C (AC/C), back (delete), neg (sign), MC, MR, M+, M-, and\n"
           "wait:SECONDS (lets virtual time pass, so a spoken number plays on and ends;\n"
           "time in which nothing plays passes at once). Put -- before tokens that begin\n"
           "with - (such as -+), or write them with a space (\"- +\").\n"
           "Exit status: 0 done, 2 bad input or output that could not be written.\n";
}

int KeysCommand::run(const std::vector<std::string>& args) {
    CommandOptions options;
    if (int status = options.parseForCommand(Command::Keys, help(), args); status >= 0) {
        return status;
    }
    std::string error;
    // Every token is checked before any key is pressed; none is kept: the
    // run below reads them again, one step at a time.
    size_t keyCount = 0;
    for (const std::string& token : options.rest) {
        const bool ok = KeyToken::forEachStep(
            token,
            [&keyCount](const KeyStep&) {
                ++keyCount;
                return true;
            },
            &error);
        if (!ok) {
            // The message quotes the token as typed.
            std::fprintf(stderr, "vocalino keys: %s\n", MessageText::printable(error).c_str());
            return 2;
        }
    }
    if (keyCount == 0) {
        std::fprintf(stderr, "vocalino keys: no keys given\n%s", help());
        return 2;
    }

    HostSession session(options);
    engine::DrawingModule::setEnabled(false);  // shows no frame: no fonts, no pictures
    if (!session.prepare(HostSetup::Settings::InMemory, &error)) {
        std::fprintf(stderr, "vocalino keys: %s\n", error.c_str());
        return 2;
    }
    Calculater* calc = Calculater::shared();
    if (options.voice >= 0) {
        calc->setSoundLanguage(static_cast<KpCCSoundNumberLanguage>(options.voice));
    }
    if (options.sound >= 0) calc->setSoundEffect(options.sound == 1);
    session.launch();
    HostControl& control = session.control();

    engine::Director& director = engine::Director::getInstance();
    engine::HeadlessLoop loop(director, 60);
    loop.setDrawFrames(false);  // keys shows texts, never a frame
    // The voice reads the one frame clock that the loop sets on virtual
    // time: the same run always gives the same schedule.
    session.useFrameClock();
    bool device = false;
    if (options.play) {
        auto out = std::make_unique<engine::SdlAudioOutput>();
        out->sync(0.0);  // opens the device, or says there is none
        device = out->isOpen();
        session.setAudioOutput(std::move(out));
    }
    // Without a device there is nothing to wait for.
    RealTimePacer pacer(loop, device);

    std::vector<std::string> events;
    session.setPostHook(
        [&events](const std::string& name, const engine::Value&) { events.push_back(name); });

    const bool json = options.json;
    if (!json) printTapeHeader();
    StepResult r;
    auto runStep = [&](const KeyStep& step) {
        engine::RecordingAudio recording;
        events.clear();
        if (step.isWait()) {
            // Frame by frame while a phrase plays; the rest passes at once.
            loop.advance(step.waitSeconds, [&control] { return control.display().speaking; });
        } else {
            control.tapKey(step.tag);
        }
        const HostControl::Display shown = control.display();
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
        return true;
    };
    for (const std::string& token : options.rest) KeyToken::forEachStep(token, runStep, &error);
    // Let the last sounds be heard before the device closes.
    if (device) {
        pacer.drain(calc->isPlaying() ? 30.0 : 1.0, [calc] { return !calc->isPlaying(); });
    }
    return StandardOutput::finish("keys", 0);
}

}  // namespace vocalino

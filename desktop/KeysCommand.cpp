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
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/HeadlessLoop.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

namespace vocalino {
namespace {

// Texts collected during a step, in buffers kept for the whole run: a
// million keys make no allocation each.
struct TextList {
    std::vector<std::string> items;
    size_t count = 0;

    void add(const std::string& text) {
        if (count < items.size()) {
            items[count].assign(text);
        } else {
            items.push_back(text);
        }
        ++count;
    }
    const std::string* begin() const { return items.data(); }
    const std::string* end() const { return items.data() + count; }
};

// What one step shows, written as one row or one JSON object.
struct StepResult {
    const std::string* key = nullptr;
    HostControl::Display shown;
    TextList sounds;
    TextList events;
};

// Where the rows go. On a terminal, or while a device plays in real time,
// each row is out as soon as its step is done. Anywhere else a million keys
// take no real time: rows go out in blocks, and a diagnostic first lets the
// rows before it out, so standard output and standard error keep their
// order wherever both end up.
class RowOutput {
public:
    explicit RowOutput(bool rowByRow) : rowByRow_(rowByRow) {
        if (rowByRow_) return;
        std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
        previousSink_ = engine::Log::setSink(nullptr);
        engine::Log::setSink([previous = previousSink_](const std::string& line) {
            StandardOutput::flush();
            if (previous) {
                previous(line);
            } else {
                std::fprintf(stderr, "%s\n", line.c_str());
            }
        });
    }
    ~RowOutput() {
        if (!rowByRow_) engine::Log::setSink(previousSink_);
    }
    RowOutput(const RowOutput&) = delete;
    RowOutput& operator=(const RowOutput&) = delete;

    void write(const std::string& rows) {
        std::fwrite(rows.data(), 1, rows.size(), stdout);
        if (rowByRow_) StandardOutput::flush();
    }

private:
    bool rowByRow_;
    engine::Log::Sink previousSink_;
};

// The tape's columns before the last ("sounds"), padded to a width in
// characters (not bytes), so "×" and "÷" line up.
const size_t kColumnWidths[6] = {8, 14, 16, 2, 6, 9};
const char kBlanks[] = "                ";  // the widest column's padding
static_assert(sizeof(kBlanks) - 1 == 16, "as wide as the widest column");

void appendTapeLine(std::string& out, const std::string* const (&cells)[6],
                    const std::string* lastFirst, const std::string* lastEnd) {
    for (size_t i = 0; i < 6; ++i) {
        out += *cells[i];
        const auto chars = static_cast<size_t>(KpCrypto::utf8StringLength(*cells[i]));
        if (chars < kColumnWidths[i]) out.append(kBlanks, kColumnWidths[i] - chars);
        out += ' ';
    }
    for (const std::string* s = lastFirst; s != lastEnd; ++s) {
        if (s != lastFirst) out += ' ';
        out += *s;
    }
    out += '\n';
}

void appendTapeHeader(std::string& out) {
    static const std::string kNames[7] = {"key",   "display", "line 2", "M",
                                          "clear", "voice",   "sounds"};
    const std::string* const cells[6] = {&kNames[0], &kNames[1], &kNames[2],
                                         &kNames[3], &kNames[4], &kNames[5]};
    appendTapeLine(out, cells, &kNames[6], &kNames[7]);
}

void appendTapeRow(std::string& out, const StepResult& r) {
    static const std::string kC = "C", kAc = "AC", kSpeaking = "speaking", kQuiet = "-";
    const std::string* const cells[6] = {r.key,
                                         &r.shown.number,
                                         &r.shown.line,
                                         &r.shown.memory,
                                         r.shown.clearIsC ? &kC : &kAc,
                                         r.shown.speaking ? &kSpeaking : &kQuiet};
    appendTapeLine(out, cells, r.sounds.begin(), r.sounds.end());
}

void appendJsonRow(std::string& out, JsonLine& line, const StepResult& r) {
    line.clear()
        .text("key", *r.key)
        .text("display0", r.shown.number)
        .text("display1", r.shown.line)
        .text("displayM", r.shown.memory)
        .number("acStatus", r.shown.clearIsC ? 1 : 0)
        .flag("playing", r.shown.speaking)
        .texts("sounds", r.sounds.begin(), r.sounds.count)
        .texts("events", r.events.begin(), r.events.count)
        .appendTo(out);
    out += '\n';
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
    RowOutput output(options.play || isatty(STDOUT_FILENO));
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

    StepResult r;
    session.setPostHook(
        [&r](const std::string& name, const engine::Value&) { r.events.add(name); });

    const bool json = options.json;
    std::string out;
    JsonLine jsonLine;
    if (!json) {
        appendTapeHeader(out);
        output.write(out);
    }
    engine::RecordingAudio recording;
    auto runStep = [&](const KeyStep& step) {
        recording.clear();
        r.events.count = 0;
        if (step.isWait()) {
            // Frame by frame while a phrase plays; the rest passes at once.
            loop.advance(step.waitSeconds, [&control] { return control.display().speaking; });
        } else {
            control.tapKey(step.tag);
        }
        r.shown = control.display();
        r.key = &step.name;
        r.sounds.count = 0;
        for (const engine::AudioEngine::Call& call : recording.calls()) {
            if (call.kind == engine::AudioEngine::Call::Play) r.sounds.add(call.file);
        }
        out.clear();
        if (json) {
            appendJsonRow(out, jsonLine, r);
        } else {
            appendTapeRow(out, r);
        }
        output.write(out);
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

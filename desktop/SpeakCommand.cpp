#include "desktop/SpeakCommand.h"

#include "Classes/Calculater.h"
#include "KpCCHelper/KpCCSoundNumber.h"
#include "desktop/CommandOptions.h"
#include "desktop/HostSession.h"
#include "desktop/JsonLine.h"
#include "desktop/MessageText.h"
#include "desktop/ReaderWait.h"
#include "desktop/RealTimePacer.h"
#include "desktop/SignalCleanup.h"
#include "desktop/StandardOutput.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backends/offline/WavRenderOutput.h"
#include "engine/backends/ondemand/DrawingModule.h"
#include "engine/backends/sdl2/SdlAudioOutput.h"
#include "engine/director/Director.h"
#include "engine/director/HeadlessLoop.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>

namespace vocalino {
namespace {

const char* kEndEvent = "KpCCSoundNumberEventPlayEnd";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

const char* refusalReason(SpeakCommand::NumberText kind) {
    if (kind == SpeakCommand::NumberText::Exponent) {
        return "numbers in exponent form are not read aloud";
    }
    return "too large to read aloud (the voice reads up to 999,999,999,999)";
}

}  // namespace

SpeakCommand::NumberText SpeakCommand::classify(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && text[i] == '-') ++i;
    // Integer part: plain digits, or groups as the display writes them: one
    // to three digits first, then commas each followed by exactly three.
    size_t digits = 0;
    size_t group = 0;  // digits since the last comma
    bool grouped = false;
    for (; i < n && (isDigit(text[i]) || text[i] == ','); ++i) {
        if (text[i] == ',') {
            if (group == 0 || (grouped ? group != 3 : group > 3)) return NumberText::Invalid;
            grouped = true;
            group = 0;
        } else {
            ++digits;
            ++group;
        }
    }
    if (digits == 0 || (grouped && group != 3)) return NumberText::Invalid;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) ++i;
    }
    if (i == n) return NumberText::Plain;
    if (text[i] != 'e' && text[i] != 'E') return NumberText::Invalid;
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++expDigits;
    }
    return (expDigits > 0 && i == n) ? NumberText::Exponent : NumberText::Invalid;
}

const char* SpeakCommand::help() {
    return "usage: vocalino speak [OPTIONS] [--] NUMBER...\n"
           "\n"
           "Prints the voice clips that read each number aloud, in order.\n"
           "A number is what the display shows: -1,234.5, 0.25, 1000000 (up to\n"
           "999,999,999,999; exponent forms such as 1e+20 are refused).\n"
           "Exit status: 0 all spoken, 1 a number was refused, a clip could not be played,\n"
           "the voice is off or --play found no audio device, 2 bad input or output that\n"
           "could not be written.\n";
}

int SpeakCommand::run(const std::vector<std::string>& args) {
    CommandOptions options;
    if (int status = options.parseForCommand(Command::Speak, help(), args); status >= 0) {
        return status;
    }
    std::string error;
    const bool json = options.json, play = options.play;
    const std::string& wavPath = options.wavFile;
    const std::vector<std::string>& numbers = options.rest;
    if (numbers.empty()) {
        std::fprintf(stderr, "vocalino speak: no number given\n%s", help());
        return 2;
    }
    std::vector<NumberText> kinds;
    for (const auto& n : numbers) {
        NumberText kind = classify(n);
        if (kind == NumberText::Invalid) {
            std::fprintf(stderr,
                         "vocalino speak: \"%s\" is not a number (write it as the display does, "
                         "e.g. -1,234.5)\n",
                         MessageText::shown(n).c_str());
            return 2;
        }
        kinds.push_back(kind);
    }
    // As on the calculator: with the voice off, nothing is read aloud.
    if (options.voice == KpCCSoundNumberLanguageNone) {
        std::fprintf(stderr,
                     "vocalino speak: the voice is off, so nothing is spoken; use --voice zh or "
                     "--voice en\n");
        return 1;
    }

    HostSession session(options);
    // The program ends with the command. A device is closed as usual.
    if (!play) session.leaveEngineToExit();
    engine::DrawingModule::setEnabled(false);  // shows no frame: no fonts, no pictures
    // The render's and the device's problems end the command: said as its
    // errors, in its words.
    session.setWarningObserver([play](const std::string& line) {
        static const std::string kRender = "Warning: WavRenderOutput: ";
        static const std::string kNoDevice = "Warning: no audio device";
        if (line.compare(0, kRender.size(), kRender) == 0) {
            std::fprintf(stderr, "vocalino speak: error: %s\n",
                         line.substr(kRender.size()).c_str());
        } else if (play && line.compare(0, kNoDevice.size(), kNoDevice) == 0) {
            std::fprintf(stderr, "vocalino speak: error: %s\n", line.substr(9).c_str());
        } else {
            std::fprintf(stderr, "vocalino: %s\n", line.c_str());
        }
    });
    // A one-shot render, or a run that only lists clips, may map them:
    // nothing rewrites them meanwhile. A device plays for seconds: read.
    engine::AudioEngine::getInstance().setMappedFiles(!play);
    if (!session.prepare(HostSetup::Settings::InMemory, &error)) {
        std::fprintf(stderr, "vocalino speak: %s\n", error.c_str());
        return 2;
    }
    session.launch();
    // Standard output carries the WAV; the clip lists would spoil it.
    const bool printLists = wavPath != "-";
    int voice = options.voice >= 0 ? options.voice : Calculater::shared()->getSoundLanguage();
    if (voice != KpCCSoundNumberLanguageChinese) voice = KpCCSoundNumberLanguageEnglish;
    const auto language = static_cast<KpCCSoundNumberLanguage>(voice);

    engine::Director& director = engine::Director::getInstance();
    engine::HeadlessLoop loop(director, 60);
    loop.setDrawFrames(false);  // a voice has no frames to draw
    // The voice reads the one frame clock that the loop sets on virtual
    // time: the same run always gives the same schedule.
    session.useFrameClock();
    KpCCSoundNumber* player = KpCCSoundNumber::shared();

    engine::WavRenderOutput* render = nullptr;
    bool device = false;
    if (!wavPath.empty()) {
        // Ctrl-C in a long render leaves no temporary file behind.
        SignalCleanup::install();
        auto out = std::make_unique<engine::WavRenderOutput>(44100, director.getTotalTime());
        // Written as it renders: memory stays flat however many numbers. A
        // target refused here is refused before anything is printed; the
        // line saying why is the render's.
        if (!out->streamTo(wavPath, sayWaitingForReader("speak", wavPath))) return 2;
        render = out.get();
        session.setAudioOutput(std::move(out));
    } else if (play) {
        auto out = std::make_unique<engine::SdlAudioOutput>();
        out->sync(0.0);  // opens the device, or says there is none
        device = out->isOpen();
        session.setAudioOutput(std::move(out));
    }
    // Without a device there is nothing to wait for.
    RealTimePacer pacer(loop, device);
    // A clip that cannot be played is a phrase with a hole in it.
    bool clipMissing = false;
    session.setCallObserver([&clipMissing](const engine::AudioEngine::Call& call) {
        if (call.kind == engine::AudioEngine::Call::Play && call.soundId == 0) {
            clipMissing = true;
        }
    });

    bool ended = false;
    session.observe(kEndEvent, [&ended] { ended = true; });
    int status = 0;
    for (size_t k = 0; k < numbers.size(); ++k) {
        const std::string& text = numbers[k];
        std::vector<std::string> clips;
        bool ok = language == KpCCSoundNumberLanguageChinese
                      ? player->numberToFilenameArrayInChinese(text, clips)
                      : player->numberToFilenameArrayInEnglish(text, clips);
        if (!ok) {
            status = 1;
            if (!printLists) {
                std::fprintf(stderr, "vocalino speak: refused %s: %s\n", text.c_str(),
                             refusalReason(kinds[k]));
            } else if (json) {
                std::printf("%s\n",
                            JsonLine().text("number", text).flag("refused", true).str().c_str());
            } else {
                std::printf("refused %s: %s\n", text.c_str(), refusalReason(kinds[k]));
            }
            continue;
        }
        if (!printLists) {
            // The WAV goes to standard output.
        } else if (json) {
            std::printf("%s\n",
                        JsonLine().text("number", text).texts("clips", clips).str().c_str());
        } else {
            std::string line;
            for (const auto& c : clips) line += (line.empty() ? "" : " ") + c;
            std::printf("%s\n", line.c_str());
        }
        if (printLists) StandardOutput::flush();
        if (render || play) {
            ended = false;
            if (player->soundFilenameArray(clips)) {
                // A phrase lasts at most a few seconds per clip; the bound
                // only guards against a player that never ends.
                double limit = 2.0 * static_cast<double>(clips.size()) + 5.0;
                double until = loop.now() + limit;
                while (!ended && loop.now() < until) loop.stepFrame();
            }
        }
    }
    if (render && !render->finish(wavPath)) {
        status = 2;  // the line saying why is the render's
    }
    if (device) loop.advance(0.3);
    if (clipMissing && status == 0) {
        std::fprintf(stderr, "vocalino speak: %s\n",
                     render ? "a clip is missing or broken; the WAV file has a gap"
                            : "a clip is missing or broken; the phrase had a gap");
        status = 1;
    }
    // --play promises sound: without a device nothing was heard.
    if (play && !render && !device && status == 0) status = 1;
    return StandardOutput::finish("speak", status);
}

}  // namespace vocalino

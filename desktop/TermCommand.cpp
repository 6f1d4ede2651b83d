/*
 * Runs the calculator as a loop over terminal keys. Each pass redraws if something changed, reads
 * a key, advances the engine by the time gone by, then turns the key into a tag for HostControl to
 * tap, or into a voice, key sound, memory or quit action. Keys do not draw by themselves: the
 * branches and observers set one shared dirty flag, and the next pass draws from
 * control.display(). The screen has two forms, a box redrawn in place, and plain lines for piped
 * input or when the options ask for them.
 */
#include "desktop/TermCommand.h"

#include "Classes/HostControl.h"
#include "Classes/KeyTable.h"
#include "KpUtility/KpCrypto.h"
#include "desktop/CommandOptions.h"
#include "desktop/HostSession.h"
#include "desktop/MessageText.h"
#include "desktop/RawTerminal.h"
#include "engine/backends/ondemand/DrawingModule.h"
#include "engine/backends/sdl2/SdlAudioOutput.h"
#include "engine/director/Director.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace vocalino {
namespace {

// Columns between the side borders. The top row fills them as 1 space, a one-column memory mark,
// 27 for the line and 1 space; the number row as 28 between two spaces.
const int kInnerWidth = 30;

// Pads by characters, not bytes, so a multi-byte sign such as × does not shift the right border.
// "12" in 28 columns gets 26 spaces; text as wide as the field or wider comes back whole, never
// cut.
std::string rightAlign(const std::string& text, size_t width) {
    const auto w = static_cast<size_t>(KpCrypto::utf8StringLength(text));
    return w >= width ? text : std::string(width - w, ' ') + text;
}

class TermScreen {
public:
    explicit TermScreen(bool plain) : plain_(plain) {}

    // `notice` is a problem worth keeping on screen (settings not saved, no
    // audio device) until another replaces it.
    void draw(const HostControl::Display& shown, const std::string& status,
              const std::string& notice) {
        const std::string& line1 = shown.line;
        const std::string& m = shown.memory;
        const std::string& number = shown.number;
        const bool speaking = shown.speaking;
        std::string clear = shown.clearIsC ? "C" : "AC";
        std::string voice = HostSetup::voiceName(shown.voice);
        std::string sounds = shown.keySounds ? "on" : "off";
        if (plain_) {
            // One line per change: what a screen reader should say.
            std::string text = number;
            // A single space is the line's blank state, so it adds nothing to what is read out.
            if (line1 != " ") text += "   " + line1;
            if (m == "M") text += "   memory";
            if (speaking) text += "   speaking";
            if (!status.empty()) text += "   (" + status + ")";
            // A redraw that leaves the text the same prints nothing, so a screen reader does not
            // hear it twice. Only the previous line counts: 5, 6, 5 prints three lines.
            if (text != lastPlain_) std::printf("%s\n", text.c_str());
            lastPlain_ = text;
            std::fflush(stdout);
            return;
        }
        std::string top = " " + m + rightAlign(line1, kInnerWidth - 3) + " ";
        std::string mid = rightAlign(number, kInnerWidth - 2);
        std::string bar;
        // The bar character takes three bytes in UTF-8, so it is appended as a string;
        // std::string(n, c) repeats single bytes only.
        for (int i = 0; i < kInnerWidth; ++i) bar += "─";
        // Moves the cursor home and erases the screen. The rows end in \r\n because a raw terminal
        // may not return to the first column on \n alone.
        std::printf("\x1b[H\x1b[2J");
        std::printf("┌%s┐\r\n", bar.c_str());
        std::printf("│%s│\r\n", top.c_str());
        std::printf("│ %s │\r\n", mid.c_str());
        std::printf("└%s┘\r\n", bar.c_str());
        std::printf(" [%s]  voice: %s  key sounds: %s%s\r\n", clear.c_str(), voice.c_str(),
                    sounds.c_str(), speaking ? "  ♪ speaking" : "");
        std::printf(" %s\r\n", status.c_str());
        std::printf(" %s\r\n", notice.c_str());
        std::printf(
            " 0-9 .(or ,) + - *(or x) / Enter(=) Backspace Esc/c(clear) n(sign) s(speak)\r\n");
        std::printf(" m then c/r/+/-(memory)  v(voice)  e(key sounds)  q(quit)\r\n");
        std::fflush(stdout);
    }

private:
    bool plain_;
    std::string lastPlain_;
};

// Finds the calculator key for a terminal key, 0 if there is none. Enter, Backspace and Escape go
// by name; a Text key goes by the characters in `text`, which carries signs beyond ASCII; codes 1
// to 127 become a one-character string. Any other code gives an empty string and so 0.
int keyToTag(int key, const std::string& text) {
    const char* named = key == RawTerminal::Enter       ? "Enter"
                        : key == RawTerminal::Backspace ? "Backspace"
                        : key == RawTerminal::Escape    ? "Escape"
                                                        : nullptr;
    if (named) {
        const KeyBinding* binding = KeyTable::byTerminalKey(named);
        return binding ? binding->tag : 0;
    }
    const std::string typed = key == RawTerminal::Text ? text
                              : key > 0 && key < 128   ? std::string(1, static_cast<char>(key))
                                                       : "";
    const KeyBinding* binding =
        typed.empty() ? nullptr : KeyTable::byCharacter(typed, KeyTable::Typing::Terminal);
    return binding ? binding->tag : 0;
}

int memoryTag(int key) {
    const KeyBinding* binding = KeyTable::byMemoryLetter(key);
    return binding ? binding->tag : 0;
}

}  // namespace

const char* TermCommand::help() {
    return "usage: vocalino term [OPTIONS]\n"
           "\n"
           "The talking calculator in the terminal. Keys:\n"
           "  0-9 . ,        digits and the point        + - * / operators\n"
           "  x X \u00D7 : \u00F7    times (x, X, \u00D7) and divide (:, \u00F7) too\n"
           "  Enter or =     equals                      Backspace delete the last digit\n"
           "  Esc or c       clear (C, then AC)          n         change the sign\n"
           "  s              speak the number            m c/r/+/- memory "
           "clear/recall/add/subtract\n"
           "  v              voice: off, Chinese, English\n"
           "  e              key sounds on/off           q         quit\n"
           "  Ctrl-C         quit too; the terminal is put back as it was\n"
           "Settings persist in $XDG_CONFIG_HOME/vocalino/settings.json unless --settings is "
           "given.\n";
}

int TermCommand::run(const std::vector<std::string>& args) {
    CommandOptions options;
    // A status of 0 or more ends the command here; a negative one means go on.
    if (int status = options.parseForCommand(Command::Term, help(), args); status >= 0) {
        return status;
    }
    if (!options.rest.empty()) {
        std::fprintf(stderr, "vocalino term: unknown argument %s\n",
                     MessageText::shown(options.rest.front()).c_str());
        return 2;
    }
    std::string error;
    bool plain = options.plain;
    // What the warning observer writes lives longer than the session.
    bool dirty = true;
    std::string status, notice;
    HostSession session(options);
    engine::DrawingModule::setEnabled(false);  // shows no frame: no fonts, no pictures
    // Declared after the session, so it is destroyed first on each return below.
    RawTerminal terminal(STDIN_FILENO);
    if (!terminal.isActive()) plain = true;  // piped input: no screen to draw on
    // Set before prepare() and the audio check, so that warnings raised there can already reach
    // the notice.
    if (!plain) {
        // Lines on stderr would be wiped by the next redraw.
        session.setWarningObserver([&](const std::string& line) {
            // The prefix is nine characters long: "Warning: no device" is kept as "! no device".
            notice = "! " + (line.compare(0, 9, "Warning: ") == 0 ? line.substr(9) : line);
            dirty = true;
        });
    }
    if (!session.prepare(HostSetup::Settings::DefaultFile, &error)) {
        std::fprintf(stderr, "vocalino term: %s%s\n", error.c_str(), plain ? "" : "\r");
        return 2;
    }
    auto output = std::make_unique<engine::SdlAudioOutput>();
    output->sync(0.0);  // a missing device is told now, not at the first key
    session.setAudioOutput(std::move(output));
    session.launch();

    HostControl& control = session.control();
    TermScreen screen(plain);
    // Only marks the screen: several changes within one pass cost a single redraw.
    control.setChangeObserver([&dirty] { dirty = true; });

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool memoryPrefix = false;
    bool running = true;
    while (running) {
        if (dirty) {
            screen.draw(control.display(), status, notice);
            dirty = false;
        }
        int key = terminal.readKey(16);
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // Runs on each pass, before the check for no key, so that timers and speech go on while
        // nobody types.
        engine::Director::getInstance().mainLoop(dt);
        if (key == RawTerminal::None) continue;
        if (key == RawTerminal::EndOfInput) break;
        status.clear();
        if (memoryPrefix) {
            // The prefix holds for one key. It is dropped before the lookup, and a key without a
            // memory binding is used up by the hint instead of acting as an ordinary key.
            memoryPrefix = false;
            int tag = memoryTag(key);
            if (tag) {
                control.tapKey(tag);
            } else {
                status = "after m, press c, r, + or -";
            }
            // Set even after a tap: the hint shown for m must leave the screen although the tap
            // may change nothing.
            dirty = true;
            continue;
        }
        // These four letters are tested before the key table, so a binding there cannot take them
        // over.
        if (key == 'q') {
            running = false;
        } else if (key == 'm') {
            memoryPrefix = true;
            status = "memory: c clear, r recall, + add, - subtract";
            dirty = true;
        } else if (key == 'v') {
            // Off, Chinese, English, as the settings panel steps.
            const int next = control.stepVoice();
            status = std::string("voice: ") + HostSetup::voiceName(next);
            dirty = true;
        } else if (key == 'e') {
            const bool on = control.switchKeySounds();
            status = std::string("key sounds: ") + (on ? "on" : "off");
            dirty = true;
        } else if (int tag = keyToTag(key, terminal.text())) {
            control.tapKey(tag);
        } else {
            status = "that key does nothing here; press q to quit";
            dirty = true;
        }
    }
    control.setChangeObserver(nullptr);
    // Leaves an empty row between the box and whatever is printed next.
    if (!plain) std::printf("\r\n");
    return 0;
}

}  // namespace vocalino
